#pragma once
// Read-change-write of a text file that several processes share (the settings store,
// private profile files). The change happens under an exclusive advisory lock on the
// file's folder (FolderLock.h), on the file as it is now, and the result is written by
// the atomic writer (TextOutput.h), so no writer loses another's values and a failure
// leaves the old file whole; readers take the lock shared when it is free, but never wait
// for it, and read a file written in its place whole (ReadableFile.h). Writers of other
// files in the same folder wait their turn too. Each update first clears what writers of
// its file left when they were killed, and puts in place the whole new text of a write in
// place they cut short (KilledWriters.h); so does a read, when it finds one and the
// folder's lock is free. A file reached through a symbolic link is the file the link
// names, in that file's folder; the link stays.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/runtime/FileIdentity.h"
#include "platform/runtime/FileReplacement.h"
#include "platform/runtime/RunError.h"

namespace orvale {

// The largest settings, profile or INI file that is read. The program and the libraries
// write a few kilobytes; a hand-kept file of 100,000 values is about 3 MB, and one of 16
// MB still reads in a fraction of a second. A larger one is no file of ours: it is refused
// with "Invalid file format" and never written over.
inline constexpr std::uint64_t kMostSharedTextFileBytes = std::uint64_t{16} << 20;

// The whole file; a missing file reads as empty (and its identity as all zeros). False,
// with `error` set when given, when it exists but cannot be read or is larger than
// kMostSharedTextFileBytes. `identity`, when given, is the identity of the file read.
bool ReadWholeFile(const std::filesystem::path& file, std::string& text, RunError* error = nullptr,
                   FileIdentity* identity = nullptr);

// What a caller kept of the file from an earlier reading: its text, and the identity the
// file had then, taken when the file had settled (FileIdentity::SettledBefore), so that
// any later change shows in it.
struct KeptFileText {
  FileIdentity Identity;
  const std::string* Text = nullptr;
};

// Takes the lock, reads the file and lets `edit` change the text; writes it back when it
// changed. Returns `edit`'s result, or false, with `error` set when given, when the lock,
// the read or the write failed (`error` is left alone otherwise). `identity`, when given,
// is the identity of the file as read under the lock. The folder must exist: a missing
// one fails and is not made. A file that cannot be read is never overwritten.
//
// With `kept`, a file that still has the kept identity is not read: the kept text is
// taken for its text. Editors take no lock: the new text takes the file's place only while
// the file is still the one read, unchanged, in one step with the look at it
// (AtomicFileWriter::CommitIfUnchanged). A file replaced or changed meanwhile is read
// again and `edit` runs again on its text, so that the editor's save and the change are
// both kept; when it keeps changing, the update gives up and says the change was not
// written. `edit` must therefore give the same result whenever it is given the same text.
// A result larger than kMostSharedTextFileBytes, line ends included, is not written: it
// fails as too large, and the file stays as it was. `beforeReplacing`, when set, runs at
// the last moment before each replacement (for tests: another program acting there).
bool UpdateFileLocked(const std::filesystem::path& file,
                      const std::function<bool(std::string& text)>& edit, RunError* error = nullptr,
                      FileIdentity* identity = nullptr, const KeptFileText* kept = nullptr,
                      const BeforeReplacing& beforeReplacing = {});

}  // namespace orvale
