#pragma once
// Makes the kernel answer one system call of this process with an error from now on, as a
// file system or kernel without it does (a seccomp filter): for a child process
// (RunsWithinBounds) that shows how the program copes without, say, fallocate or
// renameat2. It cannot be undone.
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <cerrno>
#include <cstddef>
#include <functional>
#include <iterator>

#include "tests/support/BoundedChild.h"

namespace orvale::testing {

// False when the filter could not be installed.
inline bool RefuseSystemCall(long number, int error) {
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(number), 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<unsigned>(error) & SECCOMP_RET_DATA)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// Runs `work` where the file system can exchange two files (renameat2), here, or, without
// `exchange`, in a child process where it cannot, as on NFS. True when `work` returned.
inline bool RunsWithOrWithoutExchange(bool exchange, const std::function<void()>& work) {
  if (!exchange) {
    return RunsWithinBounds([&work] {
      if (!RefuseSystemCall(SYS_renameat2, EINVAL)) throw 0;
      work();
    });
  }
  try {
    work();
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace orvale::testing
