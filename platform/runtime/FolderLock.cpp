#include "platform/runtime/FolderLock.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

namespace orvale {

namespace {

using Clock = std::chrono::steady_clock;

// The folders this thread holds locked, by device and inode, once per lock held. Plain
// data, as is every thread-local here: a thread-local object with a destructor would keep
// a library that links this (korrin32, zelvo32, the plug-in) from ever being unloaded.
struct HeldFolders {
  static constexpr int kMost = 16;  // far more than locks are ever nested
  std::pair<dev_t, ino_t> folders[kMost];
  int count;
};
thread_local HeldFolders held{};

// The innermost wait bound of this thread.
thread_local ScopedLockWaitBound* innermostBound = nullptr;

std::atomic<std::uint64_t> waitsSoFar{0};

bool HeldByThisThread(dev_t device, ino_t inode) {
  return std::find(held.folders, held.folders + held.count, std::pair(device, inode)) !=
         held.folders + held.count;
}

void WakeWaiter(int) {}

// The signal that ends a blocked flock at its bound: a real-time signal that nothing else
// in the process handles, given a handler that does nothing (and no SA_RESTART), so that
// flock returns EINTR. It is only ever sent by a timer of a waiting thread to that thread,
// and is handed back as the last waiter ends, so that no handler of a library that is
// unloaded stays behind.
struct WakeSignalUse {
  std::mutex guard;
  int users;
  int signal;
  struct sigaction before;
};
WakeSignalUse wakeSignalUse{};

// The wake signal for one more waiter; 0 when every real-time signal is taken.
int TakeWakeSignal() {
  const std::lock_guard<std::mutex> lock(wakeSignalUse.guard);
  if (wakeSignalUse.users > 0) {
    ++wakeSignalUse.users;
    return wakeSignalUse.signal;
  }
  for (int s = SIGRTMAX; s >= SIGRTMIN; --s) {
    struct sigaction current {};
    if (::sigaction(s, nullptr, &current) != 0) continue;
    if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) continue;
    struct sigaction wake {};
    wake.sa_handler = WakeWaiter;
    sigemptyset(&wake.sa_mask);
    if (::sigaction(s, &wake, nullptr) != 0) continue;
    wakeSignalUse.users = 1;
    wakeSignalUse.signal = s;
    wakeSignalUse.before = current;
    return s;
  }
  return 0;
}

void GiveBackWakeSignal() {
  const std::lock_guard<std::mutex> lock(wakeSignalUse.guard);
  if (--wakeSignalUse.users == 0) ::sigaction(wakeSignalUse.signal, &wakeSignalUse.before, nullptr);
}

// Waits in flock's queue for the lock on `fd` until `giveUp`; false with errno set (ENOLCK
// when it stayed held). A timer of this thread sends the wake signal at `giveUp` and
// every few milliseconds after, so that one sent just before flock blocked still ends it.
bool WaitInQueue(int fd, int operation, Clock::time_point giveUp) {
  const int signal = TakeWakeSignal();
  if (signal == 0) {
    errno = ENOLCK;  // no way to bound the wait: it is not begun
    return false;
  }
  sigevent event{};
  event.sigev_notify = SIGEV_THREAD_ID;
  event.sigev_signo = signal;
  event._sigev_un._tid = ::gettid();  // glibc's name for sigev_notify_thread_id
  timer_t timer{};
  if (::timer_create(CLOCK_MONOTONIC, &event, &timer) != 0) {
    GiveBackWakeSignal();
    errno = ENOLCK;
    return false;
  }
  const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(giveUp - Clock::now());
  const auto first = std::max(left, std::chrono::nanoseconds(1));
  itimerspec when{};
  when.it_value = {static_cast<time_t>(first.count() / 1'000'000'000), static_cast<long>(first.count() % 1'000'000'000)};
  when.it_interval = {0, 10'000'000};
  sigset_t wake;
  sigset_t before;
  sigemptyset(&wake);
  sigaddset(&wake, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &wake, &before);
  ::timer_settime(timer, 0, &when, nullptr);
  bool locked = false;
  int reason = 0;
  for (;;) {
    if (::flock(fd, operation) == 0) {
      locked = true;
      break;
    }
    reason = errno;
    if (reason != EINTR) break;
    if (Clock::now() >= giveUp) {
      reason = ENOLCK;
      break;
    }
  }
  // A signal the timer sent before it went is taken, by the handler, as this call returns:
  // none is left pending when the mask is restored and the handler given back.
  ::timer_delete(timer);
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  GiveBackWakeSignal();
  errno = reason;
  return locked;
}

// The exclusive locks this process let go of lately while others waited for them. The
// kernel does not queue flock's waiters: whoever asks first once the lock is free gets it,
// so a program that takes the lock again at once, in a loop, would win over a waiter that
// is woken but not yet running, again and again. A writer that let the lock go while
// others waited, and takes it again a moment later, first leaves it free for as long as
// it held it (at most a second): long enough for the waiters that were woken to take
// their turn.
struct LetGo {
  dev_t device;
  ino_t inode;
  Clock::time_point freeUntil;
};
struct RecentlyLetGo {
  static constexpr int kMost = 8;
  std::mutex guard;
  LetGo locks[kMost];
  int next;
};
RecentlyLetGo recentlyLetGo{};

constexpr std::chrono::milliseconds kLongestTurnGiven{1000};

void RecordLetGo(dev_t device, ino_t inode, Clock::duration heldFor) {
  const Clock::time_point now = Clock::now();
  const Clock::time_point freeUntil = now + std::min<Clock::duration>(heldFor, kLongestTurnGiven);
  const std::lock_guard<std::mutex> lock(recentlyLetGo.guard);
  for (LetGo& entry : recentlyLetGo.locks) {
    if (entry.device == device && entry.inode == inode) {
      entry.freeUntil = freeUntil;
      return;
    }
  }
  recentlyLetGo.locks[recentlyLetGo.next] = {device, inode, freeUntil};
  recentlyLetGo.next = (recentlyLetGo.next + 1) % RecentlyLetGo::kMost;
}

// Whether another holder of a lock waits for the flock of the folder `device`/`inode`, as
// the kernel's table of locks shows; false where it cannot be read (no /proc).
bool OthersWaitFor(dev_t device, ino_t inode) {
  std::FILE* table = std::fopen("/proc/locks", "re");
  if (table == nullptr) return false;
  // A waiter's line: "<n>: -> FLOCK ADVISORY WRITE <pid> <major>:<minor>:<inode> 0 EOF",
  // major and minor in hex.
  char wanted[64];
  std::snprintf(wanted, sizeof wanted, "%02x:%02x:%lu", major(device), minor(device),
                static_cast<unsigned long>(inode));
  bool waiting = false;
  char line[256];
  while (!waiting && std::fgets(line, sizeof line, table) != nullptr) {
    char arrow[8];
    char kind[16];
    char place[64];
    waiting = std::sscanf(line, "%*s %7s %15s %*s %*s %*s %63s", arrow, kind, place) == 3 &&
              std::strcmp(arrow, "->") == 0 && std::strcmp(kind, "FLOCK") == 0 && std::strcmp(place, wanted) == 0;
  }
  std::fclose(table);
  return waiting;
}

// Waits out the turn this process gives the others after letting the lock go.
void GiveOthersTheirTurn(dev_t device, ino_t inode) {
  Clock::time_point freeUntil{};
  {
    const std::lock_guard<std::mutex> lock(recentlyLetGo.guard);
    for (const LetGo& entry : recentlyLetGo.locks) {
      if (entry.device == device && entry.inode == inode) freeUntil = entry.freeUntil;
    }
  }
  if (freeUntil > Clock::now()) std::this_thread::sleep_until(freeUntil);
}

}  // namespace

bool FolderLock::Lock(int fd, Mode mode) {
  const int operation = mode == FolderLock::Mode::Exclusive ? LOCK_EX : LOCK_SH;
  while (::flock(fd, operation | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return false;
    if (mode == FolderLock::Mode::Shared) {
      errno = ENOLCK;
      return false;
    }
    const Clock::time_point now = Clock::now();
    const Clock::time_point giveUp = ScopedLockWaitBound::GiveUpAt(now);
    if (giveUp <= now) {
      errno = ENOLCK;
      return false;
    }
    ++waitsSoFar;
    return WaitInQueue(fd, operation, giveUp);
  }
  return true;
}

FolderLock::FolderLock(const std::filesystem::path& folder, Mode mode)
    : fd_(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  struct stat st {};
  if (fd_ < 0) return;
  if (::fstat(fd_, &st) != 0) return;
  device_ = st.st_dev;
  inode_ = st.st_ino;
  nested_ = HeldByThisThread(device_, inode_);
  if (!nested_ && mode == Mode::Exclusive) GiveOthersTheirTurn(device_, inode_);
  if (!nested_ && !Lock(fd_, mode)) return;
  held_ = true;
  exclusive_ = mode == Mode::Exclusive;
  heldSince_ = Clock::now();
  recorded_ = held.count < HeldFolders::kMost;
  if (recorded_) held.folders[held.count++] = {device_, inode_};
}

FolderLock::~FolderLock() {
  if (recorded_) {
    // Locks end in the reverse order they were taken: this one is the last recorded.
    --held.count;
  }
  if (fd_ >= 0) {
    const int reason = errno;
    const bool othersWaited = held_ && !nested_ && exclusive_ && OthersWaitFor(device_, inode_);
    ::close(fd_);  // closing releases the lock
    if (othersWaited) RecordLetGo(device_, inode_, Clock::now() - heldSince_);
    errno = reason;
  }
}

std::uint64_t FolderLock::WaitsSoFar() { return waitsSoFar.load(); }

bool FolderLock::LockFile(int fd, Mode mode, bool wait) {
  const int operation = mode == Mode::Exclusive ? LOCK_EX : LOCK_SH;
  while (::flock(fd, operation | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return false;
    const Clock::time_point now = Clock::now();
    const Clock::time_point giveUp = mode == Mode::Exclusive ? ScopedLockWaitBound::GiveUpAt(now)
                                     : wait                  ? now + kLongestReaderWait
                                                             : now;
    if (giveUp <= now) {
      errno = ENOLCK;
      return false;
    }
    return WaitInQueue(fd, operation, giveUp);
  }
  return true;
}

ScopedLockWaitBound::ScopedLockWaitBound(std::chrono::milliseconds longest)
    : longest_(longest), outer_(innermostBound) {
  innermostBound = this;
}

ScopedLockWaitBound::~ScopedLockWaitBound() { innermostBound = outer_; }

Clock::time_point ScopedLockWaitBound::GiveUpAt(Clock::time_point now) {
  if (innermostBound == nullptr) return now + FolderLock::kLongestWait;
  Clock::time_point giveUp = Clock::time_point::max();
  for (const ScopedLockWaitBound* bound = innermostBound; bound != nullptr; bound = bound->outer_)
    giveUp = std::min(giveUp, bound->started_ ? bound->giveUp_ : now + bound->longest_);
  if (giveUp <= now) return giveUp;
  for (ScopedLockWaitBound* bound = innermostBound; bound != nullptr; bound = bound->outer_) {
    if (bound->started_) continue;
    bound->started_ = true;
    bound->giveUp_ = now + bound->longest_;
  }
  return giveUp;
}

}  // namespace orvale
