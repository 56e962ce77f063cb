/*
 * Keeps a picture file's bytes in an anonymous memory mapping that grows by remapping, so growing
 * neither clears nor copies what was read. Reserve rounds the wanted room up to whole pages, then
 * maps fresh memory or remaps the old mapping. ReadFrom appends the file's bytes a chunk at a
 * time, doubling the room whenever it is full, until it reaches the limit or the end of the file.
 * The destructor and move assignment unmap the mapping held, and a moved-from buffer is left
 * empty.
 */
#include "app/pictures/PictureFileBuffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/runtime/ReadableFile.h"

namespace orvale {

namespace {

std::size_t PageSize() {
  // The page size is asked of the system once and kept in a static.
  static const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  return page;
}

// With 4096-byte pages, for example, 5000 bytes round up to 8192.
std::size_t RoundedToPages(std::size_t bytes) { return (bytes + PageSize() - 1) / PageSize() * PageSize(); }

// Each read at most this much, so that a read is never more than a moment.
constexpr std::size_t kReadChunk = std::size_t{1} << 20;

}  // namespace

PictureFileBuffer::~PictureFileBuffer() {
  if (data_ != nullptr) ::munmap(data_, capacity_);
}

PictureFileBuffer::PictureFileBuffer(PictureFileBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

PictureFileBuffer& PictureFileBuffer::operator=(PictureFileBuffer&& other) noexcept {
  if (this != &other) {
    if (data_ != nullptr) ::munmap(data_, capacity_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

bool PictureFileBuffer::Reserve(std::size_t bytes) {
  if (bytes <= capacity_) return true;
  const std::size_t room = RoundedToPages(bytes);
  // Fresh pages of an anonymous mapping take memory only once written, and moving
  // them to a larger mapping copies none.
  void* grown = data_ == nullptr ? ::mmap(nullptr, room, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                                 : ::mremap(data_, capacity_, room, MREMAP_MAYMOVE);
  // On failure, data_ and capacity_ stay as they were, so the bytes already read remain usable.
  if (grown == MAP_FAILED) return false;
  data_ = static_cast<std::uint8_t*>(grown);
  capacity_ = room;
  return true;
}

bool PictureFileBuffer::ReadFrom(ReadableFile& file, std::uint64_t limit, RunError& error) {
  while (size_ < limit) {
    // The room doubles each time it fills, from at least kReadChunk: 1 MiB, then 2 MiB, then 4
    // MiB.
    if (size_ == capacity_ && !Reserve(std::max(kReadChunk, 2 * capacity_))) {
      error = RunError::FromNumber(errnum::kOutOfMemory);
      return false;
    }
    // Takes the smallest of the room left, one chunk and what remains to the limit; a 64 KiB limit
    // with 1 MiB of room reads 65536 bytes.
    const auto chunk = static_cast<std::size_t>(std::min<std::uint64_t>({capacity_ - size_, kReadChunk, limit - size_}));
    const long got = file.Read(data_ + size_, chunk);
    // A read of 0 bytes is the end of the file, which is a success with whatever was read so far.
    if (got == 0) return true;
    if (got < 0) {
      error = RunError::FromErrno(errno, file.Path());
      return false;
    }
    size_ += static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace orvale
