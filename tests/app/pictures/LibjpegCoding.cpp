/*
 * Builds JPEG byte streams with libjpeg from a Qt image or from a per-pixel CMYK callback.
 * CodedByLibjpeg and CmykCodedByLibjpeg fill in size and colour space and call jpeg_set_defaults,
 * then hand over to Code. Code applies quality, arithmetic coding, sampling and a scan script,
 * then writes the rows one at a time into a memory buffer. The script comes from `script` if it is
 * given, else from `refinements`, else from libjpeg's simple progression. Compressor ties the
 * libjpeg struct to a scope and turns its errors into exceptions through Throw.
 */
#include "LibjpegCoding.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <jpeglib.h>

namespace orvale::testing {

namespace {

// libjpeg's own handler ends the process.
[[noreturn]] void Throw(j_common_ptr cinfo) {
  // JMSG_LENGTH_MAX is the buffer size format_message writes into.
  char message[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, message);
  // The exception unwinds through libjpeg's calls to the caller, where Compressor's destructor
  // frees the struct.
  throw std::runtime_error(message);
}

// Zero-initialised fields leave the DC scan at Ss = Se = Ah = Al = 0. For example, 3 components
// with 2 refinements give 1 + 3 × (1 + 2) = 10 scans, and component 0 gets (Ah 0, Al 2), (2, 1),
// (1, 0).
std::vector<jpeg_scan_info> RefinementScript(int components, int refinements) {
  std::vector<jpeg_scan_info> script;
  jpeg_scan_info dc{};
  dc.comps_in_scan = components;
  for (int c = 0; c < components; ++c) dc.component_index[c] = c;
  script.push_back(dc);
  for (int c = 0; c < components; ++c) {
    jpeg_scan_info ac{};
    ac.comps_in_scan = 1;
    ac.component_index[0] = c;
    ac.Ss = 1, ac.Se = 63, ac.Ah = 0, ac.Al = refinements;
    script.push_back(ac);
    for (int bit = refinements; bit > 0; --bit) {
      ac.Ah = bit, ac.Al = bit - 1;
      script.push_back(ac);
    }
  }
  return script;
}

std::vector<jpeg_scan_info> ScriptOf(const std::vector<JpegScan>& scans) {
  std::vector<jpeg_scan_info> script;
  for (const JpegScan& scan : scans) {
    jpeg_scan_info info{};
    info.comps_in_scan = static_cast<int>(scan.components.size());
    // Components go in the order the JpegScan lists them.
    for (std::size_t c = 0; c < scan.components.size(); ++c) info.component_index[c] = scan.components[c];
    info.Ss = scan.Ss, info.Se = scan.Se, info.Ah = scan.Ah, info.Al = scan.Al;
    script.push_back(info);
  }
  return script;
}

// Codes the rows `row`(y) gives with `cinfo` set up for its input.
std::vector<std::uint8_t> Code(jpeg_compress_struct& cinfo, const LibjpegCoding& coding,
                               const std::function<const std::uint8_t*(int)>& row) {
  // jpeg_mem_dest allocates the buffer and sets `out` and `size` once compression finishes.
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &out, &size);
  // TRUE clamps the scaled quantisation tables to 1..255, which keeps them baseline.
  jpeg_set_quality(&cinfo, coding.quality, TRUE);
  cinfo.arith_code = coding.arithmetic ? TRUE : FALSE;
  // Setting every factor to 1 gives 4:4:4; otherwise the sampling jpeg_set_defaults chose stays in
  // place.
  if (!coding.subsampled)
    for (int c = 0; c < cinfo.num_components; ++c) cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
  // cinfo.scan_info points into this vector, so it must outlive jpeg_finish_compress, which it
  // does as a local here.
  std::vector<jpeg_scan_info> script;
  if (!coding.script.empty()) {
    script = ScriptOf(coding.script);
  } else if (coding.refinements > 0) {
    script = RefinementScript(cinfo.num_components, coding.refinements);
  } else if (coding.progressive) {
    // This sets scan_info itself, so `script` stays empty.
    jpeg_simple_progression(&cinfo);
  }
  if (!script.empty()) {
    cinfo.scan_info = script.data();
    cinfo.num_scans = static_cast<int>(script.size());
  }
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    // The const_cast is needed only because JSAMPROW is a non-const pointer type.
    JSAMPROW line = const_cast<JSAMPROW>(row(static_cast<int>(cinfo.next_scanline)));
    jpeg_write_scanlines(&cinfo, &line, 1);
  }
  jpeg_finish_compress(&cinfo);
  // The bytes are copied out before the libjpeg-allocated buffer is freed.
  std::vector<std::uint8_t> bytes(out, out + size);
  std::free(out);
  return bytes;
}

// A compressor whose errors throw, destroyed whichever way the coding leaves.
struct Compressor {
  // cinfo.err points at `errors`, so both live in one object and copying is deleted.
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  Compressor() {
    cinfo.err = jpeg_std_error(&errors);
    // Overriding after jpeg_std_error and before jpeg_create_compress makes errors during creation
    // throw as well.
    errors.error_exit = Throw;
    jpeg_create_compress(&cinfo);
  }
  ~Compressor() { jpeg_destroy_compress(&cinfo); }
  Compressor(const Compressor&) = delete;
  Compressor& operator=(const Compressor&) = delete;
};

}  // namespace

// With 3 components this gives 13 scans: DC with Al 1, component 0 in bands 1–5 and 6–63 at Al 3,
// components 1 and 2 at Al 2, three refinements for component 0, two rounds for 1 and 2, then the
// DC's last bit. With 1 component it gives 7 scans.
std::vector<JpegScan> OptimisersScript(int components) {
  std::vector<int> all;
  for (int c = 0; c < components; ++c) all.push_back(c);
  std::vector<JpegScan> script{{all, 0, 0, 0, 1}, {{0}, 1, 5, 0, 3}, {{0}, 6, 63, 0, 3}};
  for (int c = 1; c < components; ++c) script.push_back({{c}, 1, 63, 0, 2});
  for (int bit = 3; bit > 0; --bit) script.push_back({{0}, 1, 63, bit, bit - 1});
  for (int bit = 2; bit > 0; --bit)
    for (int c = 1; c < components; ++c) script.push_back({{c}, 1, 63, bit, bit - 1});
  script.push_back({all, 0, 0, 1, 0});
  return script;
}

std::vector<std::uint8_t> CodedByLibjpeg(const QImage& source, const LibjpegCoding& coding) {
  const bool grey = source.format() == QImage::Format_Grayscale8;
  // Other formats become RGB888 so each scanline holds width × 3 bytes, matching input_components.
  const QImage image = grey ? source : source.convertToFormat(QImage::Format_RGB888);
  Compressor compressor;
  jpeg_compress_struct& cinfo = compressor.cinfo;
  cinfo.image_width = static_cast<JDIMENSION>(image.width());
  cinfo.image_height = static_cast<JDIMENSION>(image.height());
  cinfo.input_components = grey ? 1 : 3;
  cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  // jpeg_set_defaults picks the JPEG colour space and tables from in_color_space, so it must come
  // after that is set.
  jpeg_set_defaults(&cinfo);
  return Code(cinfo, coding, [&](int y) { return image.constScanLine(y); });
}

std::vector<std::uint8_t> CmykCodedByLibjpeg(int width, int height,
                                             const std::function<std::array<std::uint8_t, 4>(int, int)>& pixel,
                                             const LibjpegCoding& coding) {
  Compressor compressor;
  jpeg_compress_struct& cinfo = compressor.cinfo;
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 4;
  cinfo.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&cinfo);
  // This must follow jpeg_set_defaults, because jpeg_set_defaults would reset the colour space.
  if (coding.ycck) jpeg_set_colorspace(&cinfo, JCS_YCCK);
  // One row buffer is refilled for each callback; jpeg_write_scanlines has taken the row before
  // the next one is asked for.
  std::vector<std::uint8_t> line(static_cast<std::size_t>(width) * 4);
  return Code(cinfo, coding, [&](int y) {
    for (int x = 0; x < width; ++x) {
      const std::array<std::uint8_t, 4> p = pixel(x, y);
      // Samples are interleaved c, m, y, k, 4 bytes per pixel.
      std::copy(p.begin(), p.end(), line.begin() + 4 * x);
    }
    return line.data();
  });
}

}  // namespace orvale::testing
