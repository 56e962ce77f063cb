#include "platform/registry/IniSettingsStore.h"

#include "platform/registry/IniFormat.h"
#include "platform/runtime/ConfigFolder.h"
#include "platform/runtime/FileReplacement.h"
#include "platform/runtime/FolderLock.h"
#include "platform/runtime/LockedFileUpdate.h"
#include "platform/runtime/TextOutput.h"

namespace orvale {

namespace {

// A file that is no text of settings is read as no file at all, and never written.
RunError NotText(const std::filesystem::path& file) {
  RunError error = RunError::FromNumber(errnum::kInvalidFileFormat);
  error.Description += ": " + file.string() + " holds bytes that are no text of settings";
  return error;
}

// False, with `error` set, when the existing file `file` may not be written (made read-only,
// or reached through a link that is not followed).
bool MayWrite(const std::filesystem::path& file, RunError& error) {
  const std::optional<std::filesystem::path> target = WriteTargetOf(file, error);
  return target && MayWriteFile(*target, file, error);
}

// The identity a reading may be kept under: the file's now, all zeros for a missing
// file, nullopt when it cannot be had or changed too lately to tell a later change by.
std::optional<FileIdentity> KeepableIdentity(const FileIdentity& identity, const timespec& readStart) {
  if (identity == FileIdentity{}) return identity;
  if (!identity.SettledBefore(readStart)) return std::nullopt;
  return identity;
}

}  // namespace

IniSettingsStore::IniSettingsStore(std::filesystem::path file, BeforeReplacing beforeReplacing)
    : file_(std::move(file)), beforeReplacing_(std::move(beforeReplacing)) {}

const SettingsSections& IniSettingsStore::Current() {
  if (readBatchDepth_ > 0 && batchLooked_ && view_) return view_->contents;
  batchLooked_ = readBatchDepth_ > 0;
  const std::optional<FileIdentity> now = FileIdentity::OfOrMissing(file_);
  if (view_ && view_->identity && now && *view_->identity == *now) return view_->contents;
  const timespec readStart = RealTimeNow();
  std::string text;
  RunError failure;
  FileIdentity read;
  bool readable = ReadWholeFile(file_, text, &failure, &read);
  if (readable && !IsIniText(text)) {
    readable = false;
    failure = NotText(file_);
  }
  if (!readable) {
    NoteProblem(failure);
  } else if (!(read == FileIdentity{}) && !MayWrite(file_, failure)) {
    NoteProblem(failure);  // read, but changes will not be kept: said before any is made
  }
  if (view_ && view_->readable == readable && view_->text == text) {
    view_->identity = KeepableIdentity(read, readStart);  // the same text: no need to parse
    return view_->contents;
  }
  View fresh{KeepableIdentity(read, readStart), readable, std::move(text), SettingsSections()};
  if (readable) fresh.contents = ParseIniSettings(fresh.text);
  for (const Change& change : unsaved_) change.ApplyTo(fresh.contents);
  view_ = std::move(fresh);
  return view_->contents;
}

bool IniSettingsStore::Update(Change change, Waiting waiting) {
  // The program's own settings folder, the registry's stand-in, is made when missing.
  std::error_code ignored;
  std::filesystem::create_directories(file_.parent_path(), ignored);
  const timespec readStart = RealTimeNow();
  std::optional<ScopedLockWaitBound> tryOnly;
  if (waiting == Waiting::TryOnly) tryOnly.emplace(std::chrono::milliseconds{0});
  std::optional<KeptFileText> kept;
  if (view_ && view_->readable && view_->identity) kept = KeptFileText{*view_->identity, &view_->text};
  // The edit may run again on a newer text (an editor saved meanwhile): the kept reading
  // takes the change once, and a newer text gets a reading of its own.
  bool edited = false;
  bool notText = false;
  bool keptTookChange = false;
  bool keptChanged = false;
  std::optional<View> fresh;
  bool rewritten = false;
  std::string written;
  RunError failure;
  FileIdentity read;
  const bool done = UpdateFileLocked(
      file_,
      [&](std::string& text) {
        edited = true;
        notText = !IsIniText(text);
        if (notText) {
          // Left as it is: what it holds, to the store, is nothing but the changes.
          fresh.emplace(View{std::nullopt, false, text, SettingsSections()});
          for (const Change& earlier : unsaved_) earlier.ApplyTo(fresh->contents);
          change.ApplyTo(fresh->contents);
          return false;
        }
        const SettingsSections* contents = nullptr;
        bool changed = false;
        if (view_ && view_->readable && view_->text == text) {
          // The file is the one kept, whose reading holds the changes not taken yet.
          fresh.reset();
          if (!keptTookChange) keptChanged = change.ApplyTo(view_->contents);
          keptTookChange = true;
          changed = keptChanged;
          contents = &view_->contents;
        } else {
          fresh.emplace(View{std::nullopt, true, text, ParseIniSettings(text)});
          for (const Change& earlier : unsaved_) earlier.ApplyTo(fresh->contents);
          changed = change.ApplyTo(fresh->contents);
          contents = &fresh->contents;
        }
        std::string formatted = FormatIniSettings(*contents);
        rewritten = formatted != text;
        text = std::move(formatted);
        written = text;
        return changed;
      },
      &failure, &read, kept ? &*kept : nullptr, beforeReplacing_);
  batchLooked_ = readBatchDepth_ > 0;
  if (notText) failure = NotText(file_);
  if (failure.Number == 0) {
    // The file holds it all now, other copies' values included.
    unsaved_.clear();
    sectionsAwaitBatchEnd_ = false;
    if (fresh) view_ = std::move(fresh);
    view_->text = std::move(written);
    // A file just written is read again at the next look (it changed too lately to be
    // known by its identity), but not parsed again: its text is this one.
    view_->identity = rewritten ? std::nullopt : KeepableIdentity(read, readStart);
    return done;
  }
  if (edited) {
    // Read but not written: what was read, with the changes on top, while the file holds.
    if (fresh) view_ = std::move(fresh);
    view_->identity = KeepableIdentity(read, readStart);
  } else if (view_) {
    // Not read (the lock was not had, or the file cannot be read): the last reading takes
    // the change, and is read again only when the file changes.
    change.ApplyTo(view_->contents);
  }
  if (!change.Empty()) unsaved_.push_back(std::move(change));
  if (!view_) Current();  // never read: the file as it reads, with the changes on top
  // What only tried the lock loses nothing for want of it: it goes with the next change.
  // Whatever keeps the file itself from being used was found by reading it, or is found
  // by the first change that reads it.
  if (edited || waiting == Waiting::Bounded) NoteProblem(failure);
  return false;
}

void IniSettingsStore::NoteProblem(const RunError& problem) {
  problem_ = problem;
  if (reported_ || !report_) return;
  reported_ = true;
  report_(problem);
}

bool IniSettingsStore::Read(std::string_view section, std::string_view key, std::string& value,
                            bool createSection) {
  const SettingsSections& contents = Current();
  if (createSection && !contents.FindSection(section)) {
    Change created{std::string(section), {}};
    if (readBatchDepth_ > 0) {
      created.ApplyTo(view_->contents);
      unsaved_.push_back(std::move(created));
      sectionsAwaitBatchEnd_ = true;
    } else {
      // Another copy may create it meanwhile; Update re-reads under the lock.
      Update(std::move(created), Waiting::TryOnly);
    }
    return false;
  }
  return contents.ReadValue(section, key, value);
}

void IniSettingsStore::BeginReadBatch() { ++readBatchDepth_; }

void IniSettingsStore::EndReadBatch() {
  if (readBatchDepth_ == 0 || --readBatchDepth_ > 0) return;
  batchLooked_ = false;
  if (!sectionsAwaitBatchEnd_) return;
  sectionsAwaitBatchEnd_ = false;
  if (!unsaved_.empty()) Update(Change{}, Waiting::TryOnly);
}

bool IniSettingsStore::Apply(std::span<const SettingChange> changes) {
  return Update(Change{std::nullopt, {changes.begin(), changes.end()}}, Waiting::Bounded);
}

bool IniSettingsStore::Change::ApplyTo(SettingsSections& contents) const {
  if (NewSection) contents.AddSection(*NewSection);
  return contents.Apply(Values);
}

std::filesystem::path DefaultSettingsFile() { return HalvernConfigFolder() / "Orvale.ini"; }

}  // namespace orvale
