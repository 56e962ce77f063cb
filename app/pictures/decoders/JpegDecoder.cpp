#include "app/pictures/decoders/JpegDecoder.h"

// clang-format off
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <algorithm>
#include <csetjmp>
#include <new>
#include <vector>

namespace orvale {

namespace {

// What libjpeg's read of the bytes asks for at once.
constexpr std::size_t kSourceChunk = 64 * 1024;

// The coefficients the refinement scans went over that their data did not pay for, as
// the decoder reaches them: each scan's own data pays for its own.
class RefinementLedger {
 public:
  // The scan `scan` has gone over `coefficients` so far, on `bytes` bytes read since it
  // began (a new scan number begins a new scan).
  void Update(int scan, std::uint64_t coefficients, std::uint64_t bytes) {
    if (scan != scan_) {
      settled_ += current_;
      current_ = 0;
      scan_ = scan;
      scanStart_ = bytes;
    }
    current_ = UnpaidRefinements(coefficients, bytes - scanStart_);
  }
  std::uint64_t Unpaid() const { return settled_ + current_; }

 private:
  int scan_ = 0;
  std::uint64_t scanStart_ = 0;
  std::uint64_t settled_ = 0;
  std::uint64_t current_ = 0;
};

// The scans the decoder has met, and the work they make (JpegScanWork), counted as each
// begins.
class ScanLedger {
 public:
  // The scan `scan` covers `blocks` blocks and `band` coefficients of each.
  void Update(int scan, std::uint64_t blocks, std::uint64_t band) {
    if (scan == scan_) return;
    scan_ = scan;
    ++scans_;
    work_ += JpegScanWork(blocks, band);
  }
  std::uint64_t Scans() const { return scans_; }
  std::uint64_t Work() const { return work_; }

 private:
  int scan_ = 0;
  std::uint64_t scans_ = 0;
  std::uint64_t work_ = 0;
};

// Everything one decoding needs, reached from libjpeg's callbacks through client_data.
// libjpeg reports errors by a jump back to where the decoding started (never by ending
// the process), so no object with a destructor may live in the frames it jumps over:
// the callbacks keep none.
struct Decoding {
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr errors{};
  jpeg_source_mgr source{};
  jpeg_progress_mgr progress{};
  std::jmp_buf escape{};
  PictureSource* bytes = nullptr;
  DecodingWork* work = nullptr;
  const DecoderLimits* limits = nullptr;
  PictureRows* rows = nullptr;
  DecoderResult failure = DecoderResult::Damaged;  // what an error of ours means
  RefinementLedger ledger;
  ScanLedger scans;
  std::uint64_t allBlocks = 0;
  std::vector<JSAMPLE> decoded;      // one row as libjpeg gives it
  std::vector<std::uint8_t> colour;  // a CMYK row as red, green and blue
};

Decoding& Of(j_common_ptr c) { return *static_cast<Decoding*>(c->client_data); }

[[noreturn]] void Escape(j_common_ptr c) {
  Decoding& d = Of(c);
  if (d.failure == DecoderResult::Damaged) {
    if (c->err->msg_code == JERR_OUT_OF_MEMORY) d.failure = DecoderResult::OutOfMemory;
    // The memory limit leaves libjpeg wanting a backing store, which it has none of.
    if (c->err->msg_code == JERR_NO_BACKING_STORE) d.failure = DecoderResult::BeyondMemory;
  }
  std::longjmp(d.escape, 1);
}

void Quiet(j_common_ptr) {}

// Stops the decoding from a callback, for `why`.
[[noreturn]] void Stop(j_common_ptr c, DecoderResult why, int code) {
  Of(c).failure = why;
  c->err->msg_code = code;
  (*c->err->error_exit)(c);
  std::longjmp(Of(c).escape, 1);  // error_exit does not return
}

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillInput(j_decompress_ptr cinfo) {
  Decoding& d = Of(reinterpret_cast<j_common_ptr>(cinfo));
  const std::span<const std::uint8_t> next = d.bytes->Next(kSourceChunk);
  d.work->BytesRead = d.bytes->BytesRead();
  // The walk found the end-of-image marker: bytes that end before it mean the file
  // changed since.
  if (next.empty())
    Stop(reinterpret_cast<j_common_ptr>(cinfo), d.bytes->Failed() ? DecoderResult::ReadError : DecoderResult::Damaged,
         JERR_INPUT_EOF);
  cinfo->src->next_input_byte = next.data();
  cinfo->src->bytes_in_buffer = next.size();
  return TRUE;
}

// What libjpeg passes over (comments, EXIF, colour profiles) past the bytes it has is
// not read.
void SkipInput(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  const auto skipped = static_cast<std::size_t>(count);
  if (skipped <= cinfo->src->bytes_in_buffer) {
    cinfo->src->next_input_byte += skipped;
    cinfo->src->bytes_in_buffer -= skipped;
    return;
  }
  Decoding& d = Of(reinterpret_cast<j_common_ptr>(cinfo));
  const std::uint64_t past = d.bytes->Position() + (skipped - cinfo->src->bytes_in_buffer);
  cinfo->src->bytes_in_buffer = 0;
  if (!d.bytes->PassOverTo(past))
    Stop(reinterpret_cast<j_common_ptr>(cinfo), d.bytes->Failed() ? DecoderResult::ReadError : DecoderResult::Damaged,
         JERR_INPUT_EOF);
}

std::uint64_t BlocksOf(const jpeg_component_info& component) {
  return std::uint64_t{component.width_in_blocks} * component.height_in_blocks;
}

// Counts each scan as it begins, stopping the decoding at one past those the walk found
// or past the work they made (each scan covers no more blocks here than the walk
// counted, which pads the picture to whole units); and charges the refinement scan
// being read for the coefficients it has gone over, stopping the decoding when what its
// data does not pay for passes the allowance.
void Monitor(j_common_ptr c) {
  Decoding& d = Of(c);
  const j_decompress_ptr cinfo = &d.cinfo;
  if (cinfo->comps_in_scan <= 0 || cinfo->total_iMCU_rows == 0) return;
  std::uint64_t blocks = 0;
  for (int i = 0; i < cinfo->comps_in_scan; ++i) blocks += BlocksOf(*cinfo->cur_comp_info[i]);
  const auto band = cinfo->progressive_mode ? static_cast<std::uint64_t>(std::max(0, cinfo->Se - cinfo->Ss + 1)) : 64;
  d.scans.Update(cinfo->input_scan_number, blocks, band);
  if (d.scans.Scans() > d.limits->Scans || d.scans.Work() > d.limits->ScanWork)
    Stop(c, DecoderResult::Damaged, JERR_BAD_PROGRESSION);
  if (!cinfo->progressive_mode) return;
  std::uint64_t coefficients = 0;
  if (cinfo->Ah != 0) {
    const auto done = static_cast<std::uint64_t>(std::min(cinfo->input_iMCU_row, cinfo->total_iMCU_rows));
    coefficients = blocks * band * done / cinfo->total_iMCU_rows;
  }
  const std::uint64_t consumed = d.bytes->BytesRead() - cinfo->src->bytes_in_buffer;
  d.ledger.Update(cinfo->input_scan_number, coefficients, consumed);
  d.work->UnpaidRefinements = d.ledger.Unpaid();
  if (PassesRefinementAllowance(d.ledger.Unpaid(), 64 * d.allBlocks))
    Stop(c, DecoderResult::TooMuchRefinement, JERR_BAD_PROGRESSION);
}

// CMYK as Adobe writes it (inverted) to red, green and blue.
void CmykToRgb(const JSAMPLE* cmyk, std::uint8_t* rgb, std::size_t width) {
  for (std::size_t x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
    const unsigned k = cmyk[3];
    rgb[0] = static_cast<std::uint8_t>(k * cmyk[0] / 255);
    rgb[1] = static_cast<std::uint8_t>(k * cmyk[1] / 255);
    rgb[2] = static_cast<std::uint8_t>(k * cmyk[2] / 255);
  }
}

// The decoding itself; false when it stopped, `d.failure` saying why. The jump of an
// error lands here, and nothing this function owns needs destroying.
bool Run(Decoding& d) {
  if (setjmp(d.escape) != 0) return false;
  j_decompress_ptr cinfo = &d.cinfo;
  jpeg_read_header(cinfo, TRUE);
  const auto width = static_cast<std::int64_t>(cinfo->image_width);
  const auto height = static_cast<std::int64_t>(cinfo->image_height);
  if (width <= 0 || height <= 0 || width != d.limits->Width || height != d.limits->Height) return false;
  switch (cinfo->num_components) {
    case 1: cinfo->out_color_space = JCS_GRAYSCALE; break;
    case 3: cinfo->out_color_space = JCS_RGB; break;
    case 4: cinfo->out_color_space = JCS_CMYK; break;
    default: return false;
  }
  for (int i = 0; i < cinfo->num_components; ++i) d.allBlocks += BlocksOf(cinfo->comp_info[i]);
  if (!d.rows->Begin(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height))) {
    d.failure = DecoderResult::OutOfMemory;
    return false;
  }
  jpeg_start_decompress(cinfo);  // a progressive picture's scans are all read here
  const auto pixels = static_cast<std::size_t>(cinfo->output_width);
  const auto components = static_cast<std::size_t>(cinfo->output_components);
  d.decoded.resize(pixels * components);
  if (components == 4) d.colour.resize(pixels * 3);
  PixelRow row{components == 1 ? PixelForm::Grey : PixelForm::Rgb, components == 4 ? d.colour.data() : d.decoded.data()};
  while (cinfo->output_scanline < cinfo->output_height) {
    const auto y = static_cast<std::int32_t>(cinfo->output_scanline);
    JSAMPROW into = d.decoded.data();
    if (jpeg_read_scanlines(cinfo, &into, 1) != 1) return false;
    if (components == 4) CmykToRgb(d.decoded.data(), d.colour.data(), pixels);
    d.rows->Put(y, 0, static_cast<std::int32_t>(pixels), 1, row);
    ++d.work->RowsPut;
  }
  // What follows the last row (the end-of-image marker) is not read.
  return true;
}

// Creates the decompressor of `d`, reading from its bytes; false when libjpeg could not.
bool Create(Decoding& d) {
  if (setjmp(d.escape) != 0) return false;
  jpeg_create_decompress(&d.cinfo);
  d.cinfo.mem->max_memory_to_use = static_cast<long>(d.limits->MostMemoryBytes);
  d.source.init_source = InitSource;
  d.source.fill_input_buffer = FillInput;
  d.source.skip_input_data = SkipInput;
  d.source.resync_to_restart = jpeg_resync_to_restart;
  d.source.term_source = TermSource;
  d.cinfo.src = &d.source;
  d.progress.progress_monitor = Monitor;
  d.cinfo.progress = &d.progress;
  return true;
}

}  // namespace

DecoderResult DecodeJpeg(PictureSource& source, const DecoderLimits& limits, PictureRows& rows, DecodingWork& work) {
  Decoding d;
  d.bytes = &source;
  d.work = &work;
  d.limits = &limits;
  d.rows = &rows;
  d.cinfo.err = jpeg_std_error(&d.errors);
  d.errors.error_exit = Escape;
  d.errors.output_message = Quiet;  // warnings of damaged data are not printed
  d.cinfo.client_data = &d;
  bool decoded = false;
  try {
    decoded = Create(d) && Run(d);
  } catch (const std::bad_alloc&) {
    d.failure = DecoderResult::OutOfMemory;
  }
  work.BytesRead = source.BytesRead();
  jpeg_destroy_decompress(&d.cinfo);
  return decoded ? DecoderResult::Decoded : d.failure;
}

}  // namespace orvale
