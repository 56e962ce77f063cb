#include "app/pictures/decoders/GifCodeWalk.h"

namespace orvale {

GifCodeWalk::GifCodeWalk(int codeSize, std::uint64_t pixels)
    : codeSize_(codeSize), clear_(1 << codeSize), end_(clear_ + 1), pixels_(pixels) {
  Clear();
  clears_ = 0;  // the reset giflib starts a frame with is no clear code
  if (pixels_ == 0) state_ = State::Ended;
}

void GifCodeWalk::Clear() {
  ++clears_;
  ++current_;
  running_ = end_ + 1;
  bits_ = codeSize_ + 1;
  limit_ = 1 << bits_;
  last_ = kNoCode;
}

void GifCodeWalk::Define(int code, std::uint32_t length) {
  generation_[static_cast<std::size_t>(code)] = current_;
  length_[static_cast<std::size_t>(code)] = length;
}

GifCodeWalk::State GifCodeWalk::Code(int code) {
  // giflib counts every code read towards the next free one, and widens its codes when
  // that passes what the width can say.
  if (running_ < kMostCodes + 1 && ++running_ > limit_ && bits_ < kMostBits) {
    limit_ <<= 1;
    ++bits_;
  }
  if (code == end_) return State::Ended;
  if (code == clear_) {
    Clear();
    return State::Going;
  }
  const int next = running_ - 2;
  std::uint32_t length = 1;
  if (code > end_) {
    // The one code not yet defined that a coder may send is the next one: the last
    // string and its first pixel again.
    if (Defined(code)) {
      length = length_[static_cast<std::size_t>(code)];
    } else if (code == next && last_ != kNoCode) {
      length = LengthOf(last_) + 1;
    } else {
      return State::Ended;
    }
  }
  if (last_ != kNoCode && next < kMostCodes && !Defined(next)) Define(next, LengthOf(last_) + 1);
  last_ = code;
  made_ += length;
  return made_ >= pixels_ ? State::Whole : State::Going;
}

GifCodeWalk::State GifCodeWalk::Walk(std::span<const std::uint8_t> data, std::size_t& used) {
  for (std::size_t i = 0; i < data.size() && state_ == State::Going; ++i) {
    held_ |= std::uint64_t{data[i]} << heldBits_;
    heldBits_ += 8;
    while (heldBits_ >= bits_ && state_ == State::Going) {
      const int code = static_cast<int>(held_ & ((std::uint64_t{1} << bits_) - 1));
      held_ >>= bits_;
      heldBits_ -= bits_;
      state_ = Code(code);
    }
    if (state_ == State::Whole) used = i + 1;
  }
  return state_;
}

}  // namespace orvale
