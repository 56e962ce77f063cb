#pragma once
// Another program holding a folder's lock (FolderLock.h) while it lives, as
// `flock -x <folder> cat` does: run as the other user where the test can act as one.
#include <filesystem>

#include "tests/support/OtherUserProcess.h"

namespace orvale::testing {

class HeldFolderLock {
 public:
  explicit HeldFolderLock(const std::filesystem::path& folder, bool asOtherUser = false)
      : holder_({"flock", "-x", folder.string(), "sh", "-c", "echo held; exec cat"}, asOtherUser),
        held_(holder_.Started() && holder_.ReadLine() == "held") {}

  // Whether the lock was taken; it is let go when this object goes.
  bool Held() const { return held_; }

 private:
  OtherUserProcess holder_;
  bool held_;
};

}  // namespace orvale::testing
