#pragma once
// The bytes of a picture file as a decoder reads them: in order from the start and no
// further than the end the program's walk passed, through a buffer of its own, so that
// the file is never held whole. What the decoder has no use for is passed over unread,
// and what has been read is counted.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace orvale {

class ReadableFile;

class PictureSource {
 public:
  // `file` read again from its start, up to `end` bytes.
  PictureSource(ReadableFile& file, std::uint64_t end);
  // Bytes in memory.
  explicit PictureSource(std::span<const std::uint8_t> bytes);
  PictureSource(const PictureSource&) = delete;
  PictureSource& operator=(const PictureSource&) = delete;

  // The next bytes, at most `most` of them, valid until the next call: empty at the end,
  // or when the file cannot be read (Failed()).
  std::span<const std::uint8_t> Next(std::size_t most);
  // The next `count` bytes copied to `out`: false when the bytes end first.
  bool ReadExactly(std::uint8_t* out, std::size_t count);
  // Passes over the bytes up to `offset` of the file without reading them: false when
  // they end first, or when the source is past it already.
  bool PassOverTo(std::uint64_t offset);

  bool Failed() const { return failed_; }
  int Errno() const { return errno_; }  // of the read that failed
  // Where the next byte lies in the file.
  std::uint64_t Position() const { return at_; }
  // The bytes handed to the decoder, those passed over not counted.
  std::uint64_t BytesRead() const { return read_; }

 private:
  void Fail(int error);

  ReadableFile* file_ = nullptr;
  std::span<const std::uint8_t> memory_;
  std::uint64_t end_ = 0;
  std::uint64_t at_ = 0;
  std::uint64_t read_ = 0;
  std::vector<std::uint8_t> buffer_;
  std::span<const std::uint8_t> pending_;  // read from the file, not yet handed out
  std::size_t readAhead_ = 0;              // what the next read of the file asks for
  bool failed_ = false;
  int errno_ = 0;
};

}  // namespace orvale
