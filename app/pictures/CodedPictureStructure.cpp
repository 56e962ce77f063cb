#include "app/pictures/CodedPictureStructure.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "app/pictures/decoders/GifCodeWalk.h"
#include "app/pictures/PictureFormat.h"
#include "app/pictures/decoders/JpegDecoder.h"
#include "platform/runtime/ByteFields.h"

namespace orvale {

namespace {

// Start-of-frame markers: every coding but the Huffman table (C4), arithmetic
// conditioning (CC) and the reserved C8.
bool IsJpegFrameMarker(std::uint8_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool IsRestartMarker(std::uint8_t marker) { return marker >= 0xD0 && marker <= 0xD7; }

// What a frame header says about the work and memory of its decoder: whether it is
// progressive, and each component's identifier and sampling factors.
struct JpegFrame {
  struct Component {
    std::uint8_t id = 0;
    int h = 1, v = 1;  // sampling factors
  };
  bool progressive = false;
  bool acceptable = false;
  int sampleBits = 0;
  std::vector<Component> components;

  static JpegFrame Read(std::uint8_t marker, std::span<const std::uint8_t> body) {
    JpegFrame frame;
    frame.progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
    if (body.size() < 6) return frame;
    frame.sampleBits = body[0];
    const std::size_t count = std::min<std::size_t>(body[5], (body.size() - 6) / 3);
    // libjpeg decodes 8-bit samples of one, three or four components, and a frame
    // header of just their length.
    frame.acceptable = body[0] == 8 && (count == 1 || count == 3 || count == 4) && body.size() == 6 + 3 * count;
    for (std::size_t c = 0; c < count; ++c) {
      const std::uint8_t factors = body[6 + 3 * c + 1];
      frame.components.push_back({body[6 + 3 * c], std::max(1, factors >> 4), std::max(1, factors & 0x0F)});
    }
    return frame;
  }

  // The blocks of the component `c`, the picture padded to whole units of the largest
  // sampling.
  std::uint64_t Blocks(const PictureSize& size, const Component& c) const {
    int hMax = 1, vMax = 1;
    for (const Component& each : components) hMax = std::max(hMax, each.h), vMax = std::max(vMax, each.v);
    const auto unitsAcross = static_cast<std::uint64_t>((size.Width + 8 * hMax - 1) / (8 * hMax));
    const auto unitsDown = static_cast<std::uint64_t>((size.Height + 8 * vMax - 1) / (8 * vMax));
    return unitsAcross * static_cast<std::uint64_t>(c.h) * unitsDown * static_cast<std::uint64_t>(c.v);
  }

  std::uint64_t AllBlocks(const PictureSize& size) const {
    std::uint64_t blocks = 0;
    for (const Component& c : components) blocks += Blocks(size, c);
    return blocks;
  }

  // The coefficients of a block a scan (its header's body) goes over: all 64 in a
  // sequential frame; in a progressive one its band, the start and end of spectral
  // selection after the components (0 for a band no decoder takes).
  std::uint64_t Band(std::span<const std::uint8_t> body) const {
    if (!progressive) return 64;
    const std::size_t at = SelectionAt(body);
    if (body.size() < at + 3 || body[at] > body[at + 1] || body[at + 1] > 63) return 0;
    return std::uint64_t{body[at + 1]} - body[at] + 1;
  }

  // The same for a refinement scan; 0 for any other.
  std::uint64_t RefinedBand(std::span<const std::uint8_t> body) const {
    const std::size_t at = SelectionAt(body);
    return progressive && body.size() >= at + 3 && (body[at + 2] >> 4) != 0 ? Band(body) : 0;
  }

  // Where a scan header's spectral selection and successive approximation begin: after
  // its components.
  static std::size_t SelectionAt(std::span<const std::uint8_t> body) {
    return body.empty() ? 1 : 1 + 2 * std::size_t{body[0]};
  }

  // The blocks a scan header (its body) covers: those of every component it names.
  std::uint64_t ScanBlocks(const PictureSize& size, std::span<const std::uint8_t> body) const {
    if (body.empty()) return 0;
    const std::size_t count = std::min<std::size_t>(body[0], (body.size() - 1) / 2);
    std::uint64_t blocks = 0;
    for (std::size_t s = 0; s < count; ++s) {
      for (const Component& c : components)
        if (c.id == body[1 + 2 * s]) blocks += Blocks(size, c);
    }
    return blocks;
  }

  // 64 coefficients of 2 bytes for every block of every component.
  std::uint64_t CoefficientBytes(const PictureSize& size) const { return AllBlocks(size) * 128; }
};

// The bytes of a file a walk has before it, read by their offsets in the file: from
// `base` (those before are gone) to the end read so far.
class FileBytes {
 public:
  FileBytes(std::span<const std::uint8_t> window, std::size_t base) : window_(window), base_(base) {}
  std::size_t size() const { return base_ + window_.size(); }
  const std::uint8_t& operator[](std::size_t i) const { return window_[i - base_]; }
  std::span<const std::uint8_t> subspan(std::size_t i, std::size_t count) const {
    return window_.subspan(i - base_, count);
  }
  // The bytes from `i` to the end read so far.
  std::span<const std::uint8_t> From(std::size_t i) const { return window_.subspan(i - base_); }

 private:
  std::span<const std::uint8_t> window_;
  std::size_t base_;
};

// The first 0xFF from `i` on, or the end of `bytes`.
std::size_t NextFF(const FileBytes& bytes, std::size_t i) {
  const std::span<const std::uint8_t> rest = bytes.From(i);
  const void* mark = std::memchr(rest.data(), 0xFF, rest.size());
  return mark != nullptr ? i + static_cast<std::size_t>(static_cast<const std::uint8_t*>(mark) - rest.data()) : bytes.size();
}

// The end of the run of 0xFF from `i` on (fill bytes), looked at a word at a time.
std::size_t PastFillBytes(const FileBytes& bytes, std::size_t i) {
  const std::span<const std::uint8_t> rest = bytes.From(i);
  std::size_t n = 0;
  for (std::uint64_t word = 0; n + sizeof word <= rest.size(); n += sizeof word) {
    std::memcpy(&word, rest.data() + n, sizeof word);
    if (word != ~std::uint64_t{0}) break;
  }
  while (n < rest.size() && rest[n] == 0xFF) ++n;
  return i + n;
}

// The entropy-coded data of a scan from `i` on, its bytes added to `coding`: true with
// `i` at the 0xFF of the marker that ends it, false with `i` where the walk goes on
// when `bytes` end first.
bool WalkJpegScan(const FileBytes& bytes, std::size_t& i, std::uint64_t& coding) {
  const std::size_t size = bytes.size();
  while (i < size) {
    // Most of a scan is data: on to its next 0xFF at once.
    const std::size_t at = NextFF(bytes, i);
    coding += at - i;
    i = at;
    if (i >= size) return false;
    const std::size_t next = PastFillBytes(bytes, i);
    if (next >= size) {
      i = size - 1;  // what the last 0xFF starts is still to come; the fill before it is passed
      return false;
    }
    if (bytes[next] == 0x00) {
      ++coding;  // a stuffed 0xFF of the data
    } else if (!IsRestartMarker(bytes[next])) {
      return true;
    }
    i = next + 1;
  }
  return false;
}

// The marker found from `i` on as libjpeg finds it between segments: stray bytes up
// to an 0xFF, then fill bytes; an 0xFF 0x00 there is no marker. None when `bytes` end
// first, with `i` at the last 0xFF they end in, or at their end.
std::optional<std::uint8_t> NextJpegMarker(const FileBytes& bytes, std::size_t& i) {
  const std::size_t size = bytes.size();
  for (;;) {
    i = NextFF(bytes, i);
    if (i >= size) return std::nullopt;
    i = PastFillBytes(bytes, i);
    if (i >= size) {
      i = size - 1;
      return std::nullopt;
    }
    const std::uint8_t marker = bytes[i++];
    if (marker != 0x00) return marker;
  }
}

// The data sub-blocks of a GIF from `i` on: true with `i` past their terminator, false
// with `i` at the sub-block that `bytes` end in.
bool WalkGifSubBlocks(const FileBytes& bytes, std::size_t& i) {
  const std::span<const std::uint8_t> rest = bytes.From(i);
  const std::uint8_t* const p = rest.data();
  const std::size_t size = rest.size();
  std::size_t at = 0;
  while (at < size) {
    const std::size_t count = p[at];
    if (count == 0) {
      i += at + 1;
      return true;
    }
    // Sub-blocks of one length in a row, as encoders write them, four at a time: each
    // count is read where the one before puts it, without waiting for that one.
    const std::size_t step = 1 + count;
    while (size - at > 4 * step && p[at + step] == count && p[at + 2 * step] == count && p[at + 3 * step] == count &&
           p[at + 4 * step] == count) {
      at += 4 * step;
    }
    if (count >= size - at) break;
    at += step;
  }
  i += at;
  return false;
}

std::size_t GifColourTableBytes(std::uint8_t flags) {
  return (flags & 0x80) != 0 ? std::size_t{3} << ((flags & 7) + 1) : 0;
}

// The bit depths the PNG decoder takes for each colour type.
bool PngDepthSuitsColourType(std::uint8_t depth, std::uint8_t colourType) {
  switch (colourType) {
    case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6: return depth == 8 || depth == 16;
    default: return false;
  }
}

// Whether the bytes that code no pixel, out of `walked`, pass what any file holds.
bool HoldsTooMuchMetadata(std::size_t walked, std::uint64_t pictureData) {
  return walked > pictureData && walked - pictureData > kMostPictureMetadataBytes;
}

// What every walk that goes on as the bytes arrive keeps: the structure so far, and
// whether the walk is over. `Format` walks its own segments, chunks or blocks, one a
// Step, false when the bytes end first or the walk is over.
template <class Format>
class ResumableWalk {
 public:
  CodedPictureStructure Continue(const FileBytes& bytes) {
    Format& format = static_cast<Format&>(*this);
    out_.CutShort = false;
    if (format.Started(bytes)) {
      while (!ended_ && format.Step(bytes)) {
      }
    }
    return format.Result();
  }
  std::uint64_t Position() const { return at_; }

 protected:
  bool Started(const FileBytes&) { return true; }
  CodedPictureStructure Result() const { return out_; }
  // Ends the walk: complete, with the picture's bytes ending at `end`, or damaged.
  bool End(bool complete, bool refused = false, std::size_t end = 0) {
    out_.Complete = complete;
    out_.Refused = refused;
    out_.End = complete ? end : 0;
    ended_ = true;
    return false;
  }

  CodedPictureStructure out_;
  bool ended_ = false;
  std::size_t at_ = 0;  // where the walk goes on; no byte before it is read again
};

// Walks a JPEG on as its bytes arrive.
class JpegWalk : public ResumableWalk<JpegWalk> {
  friend ResumableWalk;

  // One segment or scan; false when `bytes` end first or the walk is over.
  bool Step(const FileBytes& bytes) {
    const std::size_t size = bytes.size();
    if (inScan_) {
      if (!WalkJpegScan(bytes, at_, out_.CodingBytes)) return false;
      inScan_ = false;
      out_.UnpaidRefinements += UnpaidRefinements(scanRefines_, out_.CodingBytes - scanStart_);
    }
    if (HoldsTooMuchMetadata(at_, out_.CodingBytes)) return End(false, true);
    std::size_t i = at_;
    const std::optional<std::uint8_t> marker = NextJpegMarker(bytes, i);
    if (!marker) {
      at_ = i;  // stray bytes passed over for good
      return false;
    }
    if (*marker == 0xD9) return End(true, false, i);
    if (*marker == 0x01 || IsRestartMarker(*marker)) {  // no length follows
      at_ = i;
      return true;
    }
    if (*marker == 0xD8) return End(false);  // a second start of image, which libjpeg refuses
    if (size - i < 2 || ReadBE16(&bytes[i]) > size - i) {
      out_.CutShort = true;
      return false;
    }
    const std::size_t length = ReadBE16(&bytes[i]);
    if (length < 2) return End(false);
    if (IsJpegFrameMarker(*marker)) {
      // A second frame header is refused by libjpeg as well.
      if (out_.Size || length < 8) return End(false);
      out_.Size = PictureSize{ReadBE16(&bytes[i + 5]), ReadBE16(&bytes[i + 3])};  // height first
      frame_ = JpegFrame::Read(*marker, bytes.subspan(i + 2, length - 2));
      out_.Components = static_cast<int>(frame_.components.size());
      out_.SampleBits = frame_.sampleBits;
      if (!frame_.acceptable) return End(false, true);
    }
    if (*marker == 0xDA) {
      scanRefines_ = 0;
      scanStart_ = out_.CodingBytes;
      if (out_.Size) {
        const std::span<const std::uint8_t> body = bytes.subspan(i + 2, length - 2);
        const std::uint64_t blocks = frame_.ScanBlocks(*out_.Size, body);
        out_.ScanWork += JpegScanWork(blocks, frame_.Band(body));
        scanRefines_ = blocks * frame_.RefinedBand(body);
      }
    }
    at_ = i + length;
    if (*marker == 0xDA) {
      ++out_.Scans;
      inScan_ = true;
    }
    return true;
  }

  CodedPictureStructure Result() const {
    CodedPictureStructure out = out_;
    if (out.Size && (frame_.progressive || out.Scans > 1)) out.KeptCoefficientBytes = frame_.CoefficientBytes(*out.Size);
    if (const std::uint64_t all = out.Size ? frame_.AllBlocks(*out.Size) : 0; all > 0) {
      out.ScanPasses = JpegScanPasses(out.ScanWork, all);
      out.Coefficients = 64 * all;
    }
    return out;
  }

 public:
  JpegWalk() { at_ = 2; }  // after the start of image

 private:
  JpegFrame frame_;
  std::uint64_t scanRefines_ = 0;  // the coefficients the scan being walked goes over
  std::uint64_t scanStart_ = 0;    // the coding bytes before it
  bool inScan_ = false;
};

// Walks a PNG on as its bytes arrive, chunk by chunk, up to the chunk after its image
// data. Only the header chunk is read; the others are passed over by their length, so
// that a long chunk need not be held to be walked.
class PngWalk : public ResumableWalk<PngWalk> {
  friend ResumableWalk;

  bool Step(const FileBytes& bytes) {
    const std::size_t size = bytes.size();
    if (at_ > size || size - at_ < 8) {
      out_.CutShort = at_ != size;  // a chunk, or its length and type, cut off
      return false;
    }
    const std::size_t length = ReadBE32(&bytes[at_]);
    const std::uint8_t* type = &bytes[at_ + 4];
    const std::size_t start = at_ + 8;
    const auto is = [type](const char* name) { return std::equal(type, type + 4, name); };
    const bool imageData = is("IDAT");
    // The picture's data is whole once another chunk follows it: what comes after (the
    // end, text, the frames of an animation) is not read.
    if (sawImageData_ && !imageData) return End(true, false, at_);
    if (is("IEND")) return End(false);  // an end before any image data
    // A chunk that codes no pixel is judged by the length it declares, before it is
    // read: metadata past what any file holds is damage.
    if (!imageData && HoldsTooMuchMetadata(start + length + 4, out_.CodingBytes)) return End(false, true);
    // The decoder takes the header only as the first chunk, and only values it knows:
    // a depth its colour type allows, the one compression and filter method, no
    // interlacing or Adam7.
    if (first_ && is("IHDR") && length >= 13) {
      if (length > size - start) {  // the header is read, so it must be here
        out_.CutShort = true;
        return false;
      }
      const std::uint8_t* header = &bytes[start];
      out_.Size = PictureSize{ReadBE32(header), ReadBE32(header + 4)};
      if (length != 13 || !PngDepthSuitsColourType(header[8], header[9]) || header[10] != 0 || header[11] != 0 ||
          header[12] > 1) {
        return End(false, true);
      }
    }
    // The chunks its decoder is shown past the header; libpng refuses a second palette or
    // header, and a critical chunk it does not know.
    if (is("PLTE")) {
      if (out_.Shown.PaletteAt != 0) return End(false, true);
      out_.Shown.PaletteAt = at_;
    } else if (is("tRNS")) {
      if (out_.Shown.TransparencyAt == 0) out_.Shown.TransparencyAt = at_;
    } else if (imageData) {
      if (out_.Shown.ImageDataAt == 0) out_.Shown.ImageDataAt = at_;
    } else if ((type[0] & 0x20) == 0 && !(first_ && is("IHDR"))) {
      return End(false, true);
    }
    first_ = false;
    if (imageData) {
      out_.CodingBytes += length;
      sawImageData_ = true;
    }
    at_ = start + length + 4;  // the data and its CRC, whether here yet or not
    return true;
  }

 public:
  PngWalk() { at_ = kPngSignature.size(); }

 private:
  bool first_ = true;
  bool sawImageData_ = false;
};

// Walks a GIF on as its bytes arrive, block by block, up to the last pixel of its first
// frame, whose codes it follows.
class GifWalk : public ResumableWalk<GifWalk> {
  friend ResumableWalk;

  // The logical screen, once its bytes are there.
  bool Started(const FileBytes& bytes) {
    if (started_) return true;
    constexpr std::size_t kScreenEnd = 13;  // signature, version and logical screen
    if (bytes.size() < kScreenEnd) return false;
    screenWidth_ = ReadLE16(&bytes[6]);
    screenHeight_ = ReadLE16(&bytes[8]);
    out_.Size = PictureSize{screenWidth_, screenHeight_};
    at_ = kScreenEnd + GifColourTableBytes(bytes[10]);
    started_ = true;
    return true;
  }

  // The first frame's sub-blocks from `at_`, through its codes up to its last pixel.
  bool StepFrame(const FileBytes& bytes) {
    const std::size_t size = bytes.size();
    while (at_ < size) {
      const std::size_t count = bytes[at_];
      if (count == 0) return End(false, true);  // the frame's codes end before its last pixel
      if (count >= size - at_) break;           // the sub-block is still to come
      std::size_t used = 0;
      const GifCodeWalk::State state = codes_->Walk(bytes.subspan(at_ + 1, count), used);
      out_.ClearCodes = codes_->ClearCodes();
      if (state == GifCodeWalk::State::Ended) return End(false, true);
      if (state == GifCodeWalk::State::Whole) {
        // Codes past what its pixels can take, like those after its last pixel, code nothing.
        out_.CodingBytes = std::min<std::uint64_t>(frameData_ + used, out_.FramePixels * kMostGifBytesPerPixel);
        return End(true, false, at_ + 1 + count);
      }
      frameData_ += count;
      at_ += 1 + count;
    }
    out_.CutShort = true;
    return false;
  }

  // An extension's sub-blocks from `at_`, up to its terminator: what was walked of them is
  // let go of even when the bytes end among them, so that no extension is held whole.
  bool StepExtension(const FileBytes& bytes) {
    const bool whole = WalkGifSubBlocks(bytes, at_);
    if (HoldsTooMuchMetadata(at_, 0)) return End(false, true);
    inExtension_ = !whole;
    out_.CutShort = !whole;
    return whole;
  }

  bool Step(const FileBytes& bytes) {
    if (codes_) return StepFrame(bytes);
    if (inExtension_) return StepExtension(bytes);
    const std::size_t size = bytes.size();
    if (HoldsTooMuchMetadata(at_, 0)) return End(false, true);
    if (at_ >= size) {
      out_.CutShort = at_ > size;  // a colour table cut off
      return false;
    }
    const std::uint8_t block = bytes[at_];
    if (block == 0x21) {  // extension: its label, then sub-blocks
      if (size - at_ < 2) {
        out_.CutShort = true;
        return false;
      }
      if (bytes[at_ + 1] == 0xF9) out_.Shown.FrameControlAt = at_;  // a graphic control
      at_ += 2;
      return StepExtension(bytes);
    }
    if (block != 0x2C) return End(false);  // the trailer, or no block at all, before any frame
    if (size - at_ < 11) {
      out_.CutShort = true;
      return false;
    }
    const std::uint8_t* descriptor = &bytes[at_ + 1];
    const std::int64_t frameWidth = ReadLE16(descriptor + 4);
    const std::int64_t frameHeight = ReadLE16(descriptor + 6);
    const std::size_t data = at_ + 1 + 9 + GifColourTableBytes(descriptor[8]) + 1;  // descriptor, colour table, code size
    if (data > size) {
      out_.CutShort = true;
      return false;
    }
    const std::int64_t right = std::int64_t{ReadLE16(descriptor)} + frameWidth;
    const std::int64_t bottom = std::int64_t{ReadLE16(descriptor + 2)} + frameHeight;
    out_.Size = PictureSize{std::max(screenWidth_, right), std::max(screenHeight_, bottom)};
    out_.FramePixels = static_cast<std::uint64_t>(frameWidth * frameHeight);
    out_.Shown.FrameAt = at_;
    // giflib takes codes of 1 to 8 bits a pixel.
    const int codeSize = bytes[data - 1];
    if (codeSize < 1 || codeSize > 8 || out_.FramePixels == 0) return End(false, true);
    codes_.emplace(codeSize, out_.FramePixels);
    at_ = data;
    return true;
  }

  std::int64_t screenWidth_ = 0, screenHeight_ = 0;
  std::optional<GifCodeWalk> codes_;  // the first frame's, once its data begins
  std::uint64_t frameData_ = 0;       // its sub-blocks' bytes walked before the current one
  bool started_ = false;
  bool inExtension_ = false;          // among an extension's sub-blocks
};

}  // namespace

struct CodedPictureWalk::Walk {
  std::variant<std::monostate, JpegWalk, PngWalk, GifWalk> format;
};

CodedPictureWalk::CodedPictureWalk(std::span<const std::uint8_t> head) : walk_(std::make_unique<Walk>()) {
  switch (PictureFormatOf(head)) {
    case PictureFormat::Jpeg: walk_->format = JpegWalk(); break;
    case PictureFormat::Png: walk_->format = PngWalk(); break;
    case PictureFormat::Gif: walk_->format = GifWalk(); break;
    default: break;
  }
}

CodedPictureWalk::~CodedPictureWalk() = default;
CodedPictureWalk::CodedPictureWalk(CodedPictureWalk&&) noexcept = default;
CodedPictureWalk& CodedPictureWalk::operator=(CodedPictureWalk&&) noexcept = default;

CodedPictureStructure CodedPictureWalk::Continue(std::span<const std::uint8_t> bytes) { return Continue(bytes, 0); }

CodedPictureStructure CodedPictureWalk::Continue(std::span<const std::uint8_t> window, std::uint64_t base) {
  const FileBytes bytes(window, static_cast<std::size_t>(base));
  return std::visit(
      [&](auto& walk) -> CodedPictureStructure {
        if constexpr (std::is_same_v<std::decay_t<decltype(walk)>, std::monostate>) {
          return {};
        } else {
          return walk.Continue(bytes);
        }
      },
      walk_->format);
}

std::uint64_t CodedPictureWalk::Position() const {
  return std::visit(
      [](const auto& walk) -> std::uint64_t {
        if constexpr (std::is_same_v<std::decay_t<decltype(walk)>, std::monostate>) {
          return 0;
        } else {
          return walk.Position();
        }
      },
      walk_->format);
}

CodedPictureStructure WalkJpeg(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 2 || bytes[0] != 0xFF || bytes[1] != 0xD8) return {};
  return JpegWalk().Continue(FileBytes(bytes, 0));
}

CodedPictureStructure WalkPng(std::span<const std::uint8_t> bytes) {
  if (PictureFormatOf(bytes) != PictureFormat::Png) return {};
  return PngWalk().Continue(FileBytes(bytes, 0));
}

CodedPictureStructure WalkGif(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 13 || !std::equal(bytes.begin(), bytes.begin() + 3, "GIF")) return {};
  return GifWalk().Continue(FileBytes(bytes, 0));
}

}  // namespace orvale
