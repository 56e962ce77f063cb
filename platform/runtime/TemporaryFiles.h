#pragma once
// The temporary files of the one file writer (TextOutput.h, FileReplacement.h):
// "<name>.tmp-XXXXXX" beside the file "<name>" they are written for, the X made unique by
// mkstemp (or mkdtemp, for the folder of a file written by name). A writer that is killed
// before its file takes the target's place leaves it behind.
#include <filesystem>
#include <string>

namespace orvale {

// The mkstemp template of a temporary file for `file`: "<file>.tmp-XXXXXX".
std::string TemporaryFileTemplate(const std::filesystem::path& file);

// Makes a new, empty temporary file of this process's user (mode 0600) beside `file`,
// under a name nobody can foresee, and opens it for reading and writing: its descriptor,
// with its name in `temp`; -1 with errno set when it cannot.
int MakeTemporaryFile(const std::filesystem::path& file, std::filesystem::path& temp);
// The same for a temporary folder (mode 0700) beside `file`; false with errno set when it
// cannot be made.
bool MakeTemporaryFolder(const std::filesystem::path& file, std::filesystem::path& folder);

// Removes what writers of `file` left behind: the regular files of this process's user in
// `file`'s folder named as its temporary files. Only while the folder's exclusive lock is
// held (FolderLock.h): every writer of a shared file holds it from the making of its
// temporary file to its replacement, so none found then belongs to a writer still at work,
// in this process or another.
void RemoveLeftTemporaryFiles(const std::filesystem::path& file);

}  // namespace orvale
