#pragma once
// The pixels a GIF frame's LZW codes make, counted code by code as giflib decodes them,
// so that the walk of the file knows the byte where the frame's last pixel is coded
// (codes after it buy nothing and are not read), and the decoder the clear codes it
// meets on the way.
#include <array>
#include <cstdint>
#include <span>

namespace orvale {

class GifCodeWalk {
 public:
  enum class State {
    Going,  // the frame is not whole yet
    Whole,  // its last pixel is coded
    Ended,  // its end code came first, or a code no decoder can follow
  };

  // For a frame of `pixels` pixels whose codes start one bit wider than `codeSize`.
  GifCodeWalk(int codeSize, std::uint64_t pixels);

  // Walks on over `data`, bytes of the frame's sub-blocks; when the frame is whole,
  // `used` gets the bytes of `data` up to the one that ends its last pixel's code.
  State Walk(std::span<const std::uint8_t> data, std::size_t& used);

  // The clear codes walked, each of which costs a decoder a fresh table.
  std::uint64_t ClearCodes() const { return clears_; }

 private:
  static constexpr int kMostCodes = 4096;
  static constexpr int kMostBits = 12;
  static constexpr int kNoCode = -1;

  // The pixels `code` makes (1 for a pixel value).
  std::uint32_t LengthOf(int code) const { return code < clear_ ? 1 : length_[static_cast<std::size_t>(code)]; }
  bool Defined(int code) const { return generation_[static_cast<std::size_t>(code)] == current_; }
  void Define(int code, std::uint32_t length);
  void Clear();
  State Code(int code);

  int codeSize_, clear_, end_;
  std::uint64_t pixels_, made_ = 0, clears_ = 0;
  int running_ = 0, bits_ = 0, limit_ = 0, last_ = kNoCode;
  std::uint64_t held_ = 0;  // bits read and not yet taken, the lowest first
  int heldBits_ = 0;
  // A clear leaves every code undefined at once: codes defined in an earlier table
  // carry an older generation.
  std::uint32_t current_ = 1;
  std::array<std::uint32_t, kMostCodes> generation_{};
  std::array<std::uint32_t, kMostCodes> length_{};
  State state_ = State::Going;
};

}  // namespace orvale
