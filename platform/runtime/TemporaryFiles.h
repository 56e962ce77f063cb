#pragma once
// The temporary files of the atomic writer (TextOutput.h): "<name>.tmp-XXXXXX" beside the
// file "<name>" they are written for, the X made unique by mkstemp. A writer that is
// killed before its file takes the target's place leaves it behind.
#include <filesystem>
#include <string>

namespace orvale {

// The mkstemp template of a temporary file for `file`: "<file>.tmp-XXXXXX".
std::string TemporaryFileTemplate(const std::filesystem::path& file);

// Removes what writers of `file` left behind: the regular files of this process's user in
// `file`'s folder named as its temporary files. Only while the folder's exclusive lock is
// held (FolderLock.h): every writer of a shared file holds it from the making of its
// temporary file to its replacement, so none found then belongs to a writer still at work,
// in this process or another.
void RemoveLeftTemporaryFiles(const std::filesystem::path& file);

}  // namespace orvale
