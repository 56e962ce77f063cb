#pragma once
// An advisory lock on a folder (flock on the folder itself, so nothing is left beside the
// user's files), held for the object's lifetime: exclusive for a writer of a shared file
// in it, shared for a reader. A thread that holds the lock of a folder already takes it
// again at once, in whatever mode, so a read or an in-place write inside an update does
// not wait for the update's own lock.
//
// Anyone who may open the folder may hold its lock, for as long as they like, so:
// - a reader never waits: it takes the shared lock when it is free and otherwise goes on
//   without it;
// - a writer waits in the system's queue of the lock's waiters (a blocked flock, woken
//   when the lock is let go, so that a program that takes it again and again cannot keep
//   it from its turn), a few seconds at most, far longer than any writer of ours holds
//   it, and then gives up (ENOLCK, "... is locked by another program"), so nothing waits
//   for ever; and a writer that let the lock go while others waited for it, and takes
//   it again a moment later, first leaves it free for as long as it held it (the kernel
//   hands a lock let go to whoever asks first, not to the longest waiter), so that a
//   program that writes without pause cannot keep the others from their turn;
// - the writes of one batch (ScopedLockWaitBound) wait once: together no longer than the
//   bound, and once it has passed, their later locks are only tried.
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>

namespace orvale {

class FolderLock {
 public:
  enum class Mode { Shared, Exclusive };
  // How long a writer waits for a lock held by someone else.
  static constexpr std::chrono::milliseconds kLongestWait{5000};

  // Shared: takes the lock when it is free, never waits. Exclusive: waits for it within
  // the thread's bound (kLongestWait, or the enclosing ScopedLockWaitBound's). The folder
  // is only opened for reading, never made.
  FolderLock(const std::filesystem::path& folder, Mode mode);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // False when the folder could not be opened or locked (errno says why: ENOLCK when
  // another program held the lock).
  bool Held() const { return held_; }

  // How many times this process has found a lock held by another and waited for it; for
  // tests that count a batch's waits.
  static std::uint64_t WaitsSoFar();

  // The lock of one open file `fd`, on the file itself: the writer of a file written in its
  // place holds it exclusive while it copies the new text over the old, and readers hold
  // it shared while they read it (FileReplacement.h). Exclusive waits for it as a writer
  // waits for a folder's lock, within the thread's bound; shared only tries it, or, with
  // `wait`, waits kLongestReaderWait at most. Let go when `fd` is closed. False with errno
  // set: ENOLCK when another held it, anything else where the file system keeps no locks.
  static bool LockFile(int fd, Mode mode, bool wait);
  // How long a reader waits for a file's lock that is held without a write in place to
  // show for it: only the end of one, but for another program's lock on the file.
  static constexpr std::chrono::milliseconds kLongestReaderWait{1000};

 private:
  // Takes the lock on `fd`: at once when it is free; otherwise a reader goes without it
  // and a writer waits within its bound. False with errno set (ENOLCK when another held it).
  static bool Lock(int fd, Mode mode);

  int fd_ = -1;
  bool held_ = false;
  bool nested_ = false;    // the thread held it already
  bool recorded_ = false;  // among the thread's held folders
  bool exclusive_ = false;
  std::chrono::steady_clock::time_point heldSince_{};
  dev_t device_ = 0;
  ino_t inode_ = 0;
};

// While one lives on a thread, the waits of that thread's writers for folder locks share
// one bound of `longest`, counted from the first of them that has to wait: a batch of
// writes, or a quit, waits that long at most in all, and once the bound has passed, the
// locks of its later writes are only tried. Bounds nest: the nearest end counts, and a
// bound of zero lets the writes inside only try the lock (a write nobody waits for).
class ScopedLockWaitBound {
 public:
  explicit ScopedLockWaitBound(std::chrono::milliseconds longest = FolderLock::kLongestWait);
  ~ScopedLockWaitBound();
  ScopedLockWaitBound(const ScopedLockWaitBound&) = delete;
  ScopedLockWaitBound& operator=(const ScopedLockWaitBound&) = delete;

 private:
  friend class FolderLock;
  // Until when a lock found held at `now` may be waited for, by the thread's bounds; a
  // wait that is not over at once starts the bounds that have not started.
  static std::chrono::steady_clock::time_point GiveUpAt(std::chrono::steady_clock::time_point now);

  std::chrono::milliseconds longest_;
  bool started_ = false;
  std::chrono::steady_clock::time_point giveUp_{};
  ScopedLockWaitBound* outer_;
};

}  // namespace orvale
