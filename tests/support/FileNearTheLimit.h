#pragma once
// Writes near the shared-file limit, for every writer of settings, profile and INI files:
// a write that takes a file exactly to the limit is written; one that would take it a byte
// past, or that turns an LF file one byte under the limit into CR LF, is refused, and the
// file keeps every byte it had, with nothing left beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "platform/runtime/LockedFileUpdate.h"

namespace orvale::testing {

// "[Camera]" and "K<n>=<n>vvv..." lines ending in `lineEnd`, `size` bytes in all, the last
// line "Pad=ppp..." padded to fit.
inline std::string CameraTextOfSize(std::size_t size, const std::string& lineEnd) {
  const std::string filler(200, 'v');  // lines of some length: fewer to parse
  std::string text = "[Camera]" + lineEnd;
  text.reserve(size);
  for (int n = 0; text.size() + 2 * filler.size() < size; ++n)
    text += 'K' + std::to_string(n) + '=' + std::to_string(n) + filler + lineEnd;
  text += "Pad=";
  text.append(size - text.size() - lineEnd.size(), 'p');
  text += lineEnd;
  return text;
}

// Runs `write` (a writer's change of the [Camera] section, made afresh at each call) on
// each file of the table, made at `file`. `write` returns whether the writer reports the
// file written.
inline void ExpectWritesNearTheLimit(const std::filesystem::path& file,
                                     const std::function<bool(const std::filesystem::path&)>& write) {
  const auto text = [&file] {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const auto make = [&file](const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  };
  // How many bytes the write adds to a file of this shape.
  const std::string small = CameraTextOfSize(64, "\r\n");
  make(small);
  ASSERT_TRUE(write(file));
  const std::size_t growth = text().size() - small.size();
  ASSERT_GT(growth, 0u);

  constexpr std::size_t kLimit = kMostSharedTextFileBytes;
  struct Case {
    const char* name;
    std::string original;
    bool written;
  };
  const Case cases[] = {
      {"CR LF text the write takes to the limit", CameraTextOfSize(kLimit - growth, "\r\n"), true},
      {"CR LF text the write takes a byte past the limit", CameraTextOfSize(kLimit - growth + 1, "\r\n"), false},
      {"LF text a byte under the limit", CameraTextOfSize(kLimit - 1, "\n"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    make(c.original);
    EXPECT_EQ(write(file), c.written);
    const std::string now = text();
    if (c.written) {
      EXPECT_EQ(now.size(), kLimit);
    } else {
      EXPECT_TRUE(now == c.original);
    }
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
      EXPECT_NE(entry.path().filename().string().rfind(file.filename().string() + ".tmp-", 0), 0u) << entry.path();
  }
}

}  // namespace orvale::testing
