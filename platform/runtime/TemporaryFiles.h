#pragma once
// The files the one file writer (TextOutput.h, FileReplacement.h) keeps beside a file
// "<name>" while it writes it, by their names:
// - "<name>.tmp-XXXXXX": a temporary file that holds nothing but its writer's new text
//   (the X made unique by mkstemp), or a folder of the writer's own, for a file written by
//   name (mkdtemp);
// - "<name>.tmp-<E>-<N>": the new file, inode N, right before it is exchanged with the
//   file, inode E; afterwards the name holds what came out of the file's place;
// - "<name>.tmp-whole-<F>": the whole new text of the file, inode F, while it is written in
//   its place;
// - "<name without its extension>.kept-XXXXXX<extension>": a file kept on purpose, whose
//   name the program has told; no writer removes it.
// Inode numbers are written in hexadecimal. Where a name with these endings would be too
// long for the file system, every writer shortens "<name>" the same way: its start, "~"
// and a hash of the whole name.
//
// A writer holds a shared lock (flock) on each file and folder of its own for as long as
// it works on it, so that what a writer killed at work left is known by the lock nobody
// holds (KilledWriters.h).
#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace orvale {

// The longest name the file system of `folder` takes, in bytes.
std::size_t LongestNameIn(const std::filesystem::path& folder);

// "<name>" as the names above begin, for `file`: its own name, or shortened.
std::string TemporaryStem(const std::filesystem::path& file);

// The mkstemp template of a temporary file for `file`: "<name>.tmp-XXXXXX".
std::string TemporaryFileTemplate(const std::filesystem::path& file);

// Makes a new, empty temporary file of this process's user (mode 0600) beside `file`,
// under a name nobody can foresee, holds its lock and opens it for reading and writing:
// its descriptor, with its name in `temp`; -1 with errno set when it cannot.
int MakeTemporaryFile(const std::filesystem::path& file, std::filesystem::path& temp);
// The same for a temporary folder (mode 0700) beside `file`: a descriptor of the folder,
// open for reading, that holds its lock. -1 with errno set when it cannot be made, or
// when it can no longer be opened as the folder made (ELOOP, ENOTDIR, ENOENT: another
// program put something in its place); `folder` is then its name.
int MakeTemporaryFolder(const std::filesystem::path& file, std::filesystem::path& folder);

// The name the new file `made` takes beside `file` right before it is exchanged with the
// file `examined`.
std::filesystem::path ExchangeName(const std::filesystem::path& file, ino_t examined, ino_t made);
// The name of the whole new text of `file`, inode `inode`, while it is written in place.
std::filesystem::path WholeCopyName(const std::filesystem::path& file, ino_t inode);

// Gives `from`, a file of the writer's beside `file`, a new name of its own that no writer
// ever removes: true with the name in `kept`; false with errno set when it cannot, and
// `from` is left where it was.
bool KeepUnderNameOfItsOwn(const std::filesystem::path& from, const std::filesystem::path& file,
                           std::filesystem::path& kept);

// What the name `entry` is to the writer of the file whose TemporaryStem is `stem`.
struct LeftName {
  enum class Kind { None, Temporary, Exchange, WholeCopy };
  Kind kind = Kind::None;
  ino_t examined = 0;  // Exchange: the file it was to be exchanged with; WholeCopy: the file
  ino_t made = 0;      // Exchange: the new file itself
};
LeftName ReadLeftName(std::string_view entry, std::string_view stem);

// Whether no writer works on the file or folder open as `fd` any more: nobody holds its
// lock, and the caller now holds it (exclusive) until `fd` is closed. False too where the
// file system keeps no such locks: there nobody can tell.
bool NoWriterAtWork(int fd);

}  // namespace orvale
