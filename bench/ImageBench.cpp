#include <benchmark/benchmark.h>

#include <QImage>
#include <QImageWriter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <malloc.h>
#include <unistd.h>
#include <vector>

#include <QBuffer>
#include <QByteArray>
#include <random>

#include "app/pictures/GreyConversion.h"
#include "app/pictures/ImageFileChecks.h"
#include "app/pictures/ImageLoader.h"
#include "app/pictures/PictureDecoding.h"
#include "app/pictures/PictureFileBytes.h"
#include "app/pictures/decoders/JpegDecoder.h"
#include "platform/runtime/ByteFields.h"
#include "tests/app/pictures/HonestPictures.h"
#include "tests/app/pictures/LibjpegCoding.h"
#include "tests/app/pictures/LyingPictures.h"

namespace orvale {
namespace {

namespace fs = std::filesystem;

// A camera-sized colour interferogram: cosine fringes of a tilted, defocused wavefront.
fs::path MakeCameraJpeg() {
  const int width = 2592, height = 1944;
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      const double u = (x - width / 2.0) / (height / 2.0);
      const double v = (y - height / 2.0) / (height / 2.0);
      const double phase = 2 * M_PI * (12 * u + 3 * v + 6 * (u * u + v * v));
      const int level = static_cast<int>(127.5 + 120 * std::cos(phase));
      line[x] = qRgb(level, level * 3 / 4, level / 3);
    }
  }
  const fs::path path = fs::temp_directory_path() / ("orvale-bench-" + std::to_string(::getpid()) + ".jpg");
  QImageWriter writer(QString::fromStdString(path.string()), "jpeg");
  writer.setQuality(90);
  writer.write(image);
  return path;
}

// Loading and converting a 2592 x 1944 colour JPEG into the intensity buffer.
void BM_LoadCameraJpeg(benchmark::State& state) {
  const fs::path path = MakeCameraJpeg();
  for (auto _ : state) {
    LoadedImage image;
    const ImageLoadStatus status = LoadFileIntoDataBuffer(path, false, image);
    if (status != ImageLoadStatus::Loaded) state.SkipWithError("the picture did not load");
    benchmark::DoNotOptimize(image.Data.data());
  }
  fs::remove(path);
}
BENCHMARK(BM_LoadCameraJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();


fs::path SaveBench(const std::string& suffix, const std::vector<std::uint8_t>& bytes) {
  const fs::path path = fs::temp_directory_path() / ("orvale-bench-" + std::to_string(::getpid()) + suffix);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

// A bitmap header with `code` as its run-length coded pixels.
std::vector<std::uint8_t> RunLengthBitmap(int width, int height, int bitCount, std::uint32_t compression,
                                          const std::vector<std::uint8_t>& code) {
  constexpr std::uint32_t kBitsOffset = 14 + 40 + 1024;
  std::vector<std::uint8_t> file(kBitsOffset + code.size(), 0);
  file[0] = 'B', file[1] = 'M';
  WriteLE32(&file[2], static_cast<std::uint32_t>(file.size()));
  WriteLE32(&file[10], kBitsOffset);
  WriteLE32(&file[14], 40);
  WriteLE32(&file[18], static_cast<std::uint32_t>(width));
  WriteLE32(&file[22], static_cast<std::uint32_t>(height));
  WriteLE16(&file[26], 1);
  WriteLE16(&file[28], static_cast<std::uint16_t>(bitCount));
  WriteLE32(&file[30], compression);
  std::copy(code.begin(), code.end(), file.begin() + kBitsOffset);
  return file;
}

// An 8-bit bitmap header of `width` x `height` whose pixels start at `offset`.
std::vector<std::uint8_t> BitmapWithPixelsAt(int width, int height, std::uint32_t offset) {
  std::vector<std::uint8_t> file = RunLengthBitmap(width, height, 8, 0, {});
  WriteLE32(&file[10], offset);
  return file;
}

// Refusing each kind of file whose header claims far more than its data can describe,
// through the whole load.
void BM_RefusePictureBeyondItsData(benchmark::State& state, const std::string& suffix,
                           const std::vector<std::uint8_t>& bytes, std::uintmax_t size) {
  const fs::path path = SaveBench(suffix, bytes);
  if (size > bytes.size()) fs::resize_file(path, size);
  for (auto _ : state) {
    LoadedImage image;
    if (LoadFileIntoDataBuffer(path, true, image) != ImageLoadStatus::OpenFailed)
      state.SkipWithError("the picture was not refused");
    benchmark::DoNotOptimize(image.Data.data());
  }
  fs::remove(path);
}
// A 1 KB run-length coded bitmap whose header claims 320 x 524528 pixels, its data one
// end-of-bitmap code.
BENCHMARK_CAPTURE(BM_RefusePictureBeyondItsData, rle8_ended_320x524528, ".rle", RunLengthBitmap(320, 524528, 8, 1, {0, 1}), 0)
    ->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_RefusePictureBeyondItsData, gif_screen_16000x15000, ".bmp", testing::GifWithScreen(16000, 15000), 0)
    ->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_RefusePictureBeyondItsData, jpeg_decoy_frame_30000x8000, ".jpg",
                  testing::JpegWithDecoyFrame(30000, 8000, false), 0)
    ->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_RefusePictureBeyondItsData, jpeg_progressive_padded_470KB, ".jpg",
                  testing::JpegPaddedWithComments(30000, 8000, 470 * 1024), 0)
    ->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_RefusePictureBeyondItsData, png_1bit_16000x15000, ".bmp", testing::BlankPng(16000, 15000, 1), 0)
    ->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_RefusePictureBeyondItsData, png_8bit_10000x10000, ".jpg", testing::BlankPng(10000, 10000, 8), 0)
    ->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_RefusePictureBeyondItsData, rle8_sixteenth_32767x7629, ".rle",
                  RunLengthBitmap(32767, 7629, 8, 1, testing::Rle8PaintingASixteenth(32767, 7629)), 0)
    ->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_RefusePictureBeyondItsData, rle4_with_8bit_codes_32767x7629, ".rle",
                  RunLengthBitmap(32767, 7629, 8, 2, testing::Rle8PaintingASixteenth(32767, 7629)), 0)
    ->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_RefusePictureBeyondItsData, truncated_2GB_bmp, ".bmp", std::vector<std::uint8_t>{},
                  std::uintmax_t{2} << 30)
    ->Unit(benchmark::kMicrosecond)->UseRealTime();
// A whole small picture whose header claims far more, then 2 GB: read up to its end.
BENCHMARK_CAPTURE(BM_RefusePictureBeyondItsData, jpeg_ended_12000x12000_in_2GB, ".jpg", testing::JpegClaiming(12000, 12000),
                  std::uintmax_t{2} << 30)
    ->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_RefusePictureBeyondItsData, gif_ended_16000x15000_in_2GB, ".bmp", testing::GifWithScreen(16000, 15000),
                  std::uintmax_t{2} << 30)
    ->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_RefusePictureBeyondItsData, png_ended_1bit_16000x15000_in_2GB, ".bmp", testing::BlankPng(16000, 15000, 1),
                  std::uintmax_t{2} << 30)
    ->Unit(benchmark::kMicrosecond)->UseRealTime();
// A bitmap whose pixels lie past the end of its 2 GB file.
BENCHMARK_CAPTURE(BM_RefusePictureBeyondItsData, bmp_pixels_past_its_end_2GB, ".bmp", BitmapWithPixelsAt(4000, 3000, 0xFFFF0000),
                  std::uintmax_t{2} << 30)
    ->Unit(benchmark::kMicrosecond)->UseRealTime();
// A format only Qt's readers know, whose size they cannot tell from its head.
BENCHMARK_CAPTURE(BM_RefusePictureBeyondItsData, xpm_head_in_2GB, ".jpg",
                  std::vector<std::uint8_t>{'/', '*', ' ', 'X', 'P', 'M', ' ', '*', '/', '\n', '/', '*'},
                  std::uintmax_t{2} << 30)
    ->Unit(benchmark::kMicrosecond)->UseRealTime();
// Costly codings: more scans or passes over the picture than any encoder writes.
BENCHMARK_CAPTURE(BM_RefusePictureBeyondItsData, jpeg_301_scans, ".jpg", testing::ProgressiveJpegOfScans(301), 0)
    ->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_RefusePictureBeyondItsData, jpeg_17_passes, ".jpg", testing::ProgressiveJpegOfScans(19), 0)
    ->Unit(benchmark::kMicrosecond)->UseRealTime();

// A 24-megapixel camera frame: a 6000 x 4000 fringe pattern with sensor noise, coded by
// Qt's JPEG writer at quality 90.
const std::vector<std::uint8_t>& CameraJpeg24Megapixels() {
  static const std::vector<std::uint8_t> bytes = [] {
    const int width = 6000, height = 4000;
    QImage image(width, height, QImage::Format_RGB32);
    std::mt19937 noise(7);
    std::uniform_int_distribution<int> jitter(-6, 6);
    for (int y = 0; y < height; ++y) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < width; ++x) {
        const double u = (x - width / 2.0) / (height / 2.0);
        const double v = (y - height / 2.0) / (height / 2.0);
        const int level = std::clamp(static_cast<int>(127.5 + 110 * std::cos(2 * M_PI * (10 * u + 4 * (u * u + v * v)))) +
                                         jitter(noise), 0, 255);
        line[x] = qRgb(level, level, level * 7 / 8);
      }
    }
    return testing::JpegCodedByQt(image, false, 90);
  }();
  return bytes;
}

// A grey camera interferogram as a camera writes it: a disc of fringes (tilt and
// defocus, radius 0.3 x the height) with a little sensor noise on a black frame, coded
// by Qt's JPEG writer at quality 90.
std::vector<std::uint8_t> GreyDiscJpeg(int width, int height) {
  QImage image(width, height, QImage::Format_Grayscale8);
  image.fill(0);
  std::mt19937 noise(7);
  std::uniform_int_distribution<int> jitter(-2, 2);
  const double radius = 0.3 * height;
  for (int y = 0; y < height; ++y) {
    std::uint8_t* line = image.scanLine(y);
    const double v = (y - height / 2.0) / radius;
    for (int x = 0; x < width; ++x) {
      const double u = (x - width / 2.0) / radius;
      const double q = u * u + v * v;
      if (q <= 1)
        line[x] = static_cast<std::uint8_t>(
            std::clamp(static_cast<int>(128 + 115 * std::cos(2 * M_PI * (6 * u + 2 * v + 5 * q))) + jitter(noise), 0, 255));
    }
  }
  return testing::JpegCodedByQt(image, false, 90);
}

// Resets the peak of the process's resident memory to what it holds now, which it
// gives in bytes; memory freed before is handed back first, so that a load cannot
// reuse it unseen.
std::int64_t ResetPeakMemory() {
  ::malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
  std::ifstream status("/proc/self/status");
  std::int64_t kb = 0;
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) kb = std::stoll(line.substr(6));
  return kb * 1024;
}

// The peak of the process's resident memory since the last reset, in bytes.
std::int64_t PeakMemory() {
  std::ifstream status("/proc/self/status");
  std::int64_t kb = 0;
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) kb = std::stoll(line.substr(6));
  return kb * 1024;
}

// Loads `path` into the intensity buffer once an iteration, every check included: the
// peak of the memory a load takes over what the process held before, in bytes; `loaded`
// tells whether the loads loaded.
double PeakOfLoads(benchmark::State& state, const fs::path& path, bool& loaded) {
  double peak = 0;
  for (auto _ : state) {
    const std::int64_t before = ResetPeakMemory();
    LoadedImage image;
    loaded = LoadFileIntoDataBuffer(path, true, image) == ImageLoadStatus::Loaded;
    benchmark::DoNotOptimize(image.Data.data());
    peak = std::max(peak, static_cast<double>(PeakMemory() - before));
  }
  return peak;
}

// Loading a grey camera JPEG of `width` x `height` into the intensity buffer, every
// check included: its time, and the peak memory it takes over what the process held
// before, in bytes a pixel.
void BM_LoadGreyCameraJpeg(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  const std::vector<std::uint8_t> bytes = GreyDiscJpeg(width, height);
  const fs::path path = SaveBench(".jpg", bytes);
  bool loaded = false;
  const double peak = PeakOfLoads(state, path, loaded);
  if (!loaded) state.SkipWithError("the picture did not load");
  const double pixels = static_cast<double>(width) * height;
  state.counters["file_MB"] = static_cast<double>(bytes.size()) / 1e6;
  state.counters["megapixels"] = pixels / 1e6;
  state.counters["peak_bytes_a_pixel"] = peak / pixels;
  fs::remove(path);
}
BENCHMARK(BM_LoadGreyCameraJpeg)->Args({6000, 4000})->Args({11648, 8736})->Unit(benchmark::kMillisecond)->UseRealTime();

// Loading it into the intensity buffer, every check included ...
void BM_Load24MegapixelJpeg(benchmark::State& state) {
  const fs::path path = SaveBench(".jpg", CameraJpeg24Megapixels());
  for (auto _ : state) {
    LoadedImage image;
    if (LoadFileIntoDataBuffer(path, false, image) != ImageLoadStatus::Loaded) state.SkipWithError("the picture did not load");
    benchmark::DoNotOptimize(image.Data.data());
  }
  state.counters["file_MB"] = static_cast<double>(CameraJpeg24Megapixels().size()) / 1e6;
  fs::remove(path);
}
BENCHMARK(BM_Load24MegapixelJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();

// ... its decoder alone on the same bytes, without any of the checks (the limits it keeps
// to are those of its walk, made once) ...
void BM_Decode24MegapixelJpegWithoutChecks(benchmark::State& state) {
  const std::vector<std::uint8_t>& bytes = CameraJpeg24Megapixels();
  const DecoderLimits limits = DecoderLimitsOf(PictureFormat::Jpeg, InspectPictureFile(bytes));
  for (auto _ : state) {
    PictureSource source(bytes);
    GreyRows rows;
    DecodingWork work;
    if (DecodeJpeg(source, limits, rows, work) != DecoderResult::Decoded) state.SkipWithError("the picture did not decode");
    benchmark::DoNotOptimize(rows.Take().data());
  }
}
BENCHMARK(BM_Decode24MegapixelJpegWithoutChecks)->Unit(benchmark::kMillisecond)->UseRealTime();

// ... and the checks alone: reading the file within its extent and walking its markers.
void BM_Check24MegapixelJpeg(benchmark::State& state) {
  const fs::path path = SaveBench(".jpg", CameraJpeg24Megapixels());
  for (auto _ : state) {
    std::vector<std::uint8_t> bytes;
    RunError error;
    if (!ReadPictureFileBytes(path, bytes, error)) state.SkipWithError("the file was not read");
    benchmark::DoNotOptimize(InspectPictureFile(bytes).CodingBytes);
  }
  fs::remove(path);
}
BENCHMARK(BM_Check24MegapixelJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();

// Files whose coding or structure costs far more than their pixels, each beside the
// honest picture of the size it really decodes to. Each is made once, written to a file
// and loaded through the whole load; its time, and its peak memory over what the
// process held before, in bytes for each pixel of the picture its header claims.
struct BenchFile {
  fs::path path;
  std::int64_t pixels = 0;
};

std::vector<std::uint8_t> QtCoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter(&buffer, format).write(image);
  return {bytes.begin(), bytes.end()};
}

std::vector<std::uint8_t> Text(std::size_t bytes) {
  std::vector<std::uint8_t> text{'k', 0};
  text.resize(bytes, 'v');
  return text;
}

// The file of `name`, made by `make` the first time it is asked for and kept until the
// benchmarks end; `size`, when larger, makes it sparse up to that size.
BenchFile MadeFile(const std::string& name, std::int64_t pixels, const std::function<std::vector<std::uint8_t>()>& make,
                   std::uintmax_t size = 0) {
  static std::map<std::string, BenchFile> made;
  if (const auto found = made.find(name); found != made.end()) return found->second;
  const fs::path path = SaveBench("-" + name, make());
  if (size > fs::file_size(path)) fs::resize_file(path, size);
  return made[name] = BenchFile{path, pixels};
}

struct RemovesBenchFiles {
  ~RemovesBenchFiles() {
    for (const auto& entry : fs::directory_iterator(fs::temp_directory_path()))
      if (entry.path().filename().string().rfind("orvale-bench-" + std::to_string(::getpid()) + "-", 0) == 0)
        fs::remove(entry.path());
  }
} removesBenchFiles;

constexpr std::int64_t k8192Squared = std::int64_t{8192} * 8192;

BenchFile CostlyOrHonestFile(const std::string& name) {
  testing::LibjpegCoding refinements;
  refinements.arithmetic = true;
  refinements.refinements = 10;
  testing::LibjpegCoding progressive;
  progressive.progressive = true;
  testing::LibjpegCoding arithmeticProgressive = progressive;
  arithmeticProgressive.arithmetic = true;
  testing::LibjpegCoding best = progressive;
  best.quality = 100;
  const auto black = [](int width, int height, QImage::Format format) {
    QImage image(width, height, format);
    image.fill(Qt::black);
    return image;
  };
  testing::LibjpegCoding greyRefinements = refinements;
  testing::LibjpegCoding optimiser;
  optimiser.script = testing::OptimisersScript(1);
  testing::LibjpegCoding subsampledOptimiser;
  subsampledOptimiser.script = testing::OptimisersScript(3);
  subsampledOptimiser.subsampled = true;
  testing::LibjpegCoding subsampledProgressive = progressive;
  subsampledProgressive.subsampled = true;
  const auto withoutItsEnd = [](std::vector<std::uint8_t> jpeg) {
    jpeg.resize(jpeg.size() - 2);
    return jpeg;
  };
  const auto cmyk = [](int x, int y) {
    const auto c = static_cast<std::uint8_t>(testing::FlatBlockLevel(x, y));
    return std::array<std::uint8_t, 4>{c, static_cast<std::uint8_t>(255 - c), static_cast<std::uint8_t>(c * 3),
                                       static_cast<std::uint8_t>(200 + c % 56)};
  };
  const auto storedCut = [] {
    std::vector<std::uint8_t> png = testing::PngHeader(16000, 15000, 16, 6);
    png.insert(png.end(), {0x7F, 0xFF, 0xFF, 0xFF, 'I', 'D', 'A', 'T', 0x78, 0x01});
    return png;
  };
  const auto frames = [](int count, int width, int height) {
    std::vector<QImage> all(static_cast<std::size_t>(count), testing::Noise(width, height));
    all.front() = testing::FlatBlocks(width, height, QImage::Format_Grayscale8);
    return all;
  };
  const auto flat = [](int width, int height) {
    QImage image(width, height, QImage::Format_Grayscale8);
    image.fill(77);
    return image;
  };
  const std::vector<std::uint8_t> smallJpeg = testing::JpegCodedByQt(testing::DiscOfFringes(640, 480, QImage::Format_Grayscale8), false, 90);
  const std::map<std::string, std::function<BenchFile()>> files = {
      // Arithmetic-coded successive-approximation refinements of a black 8192 x 8192
      // 4:4:4 picture, beside honest progressive 4:4:4 pictures of that size.
      {"jpeg_arithmetic_refinements_8192", [&] { return MadeFile(name, k8192Squared, [&] { return testing::CodedByLibjpeg(black(8192, 8192, QImage::Format_RGB32), refinements); }); }},
      {"honest_jpeg_progressive_444_8192", [&] { return MadeFile(name, k8192Squared, [&] { return testing::CodedByLibjpeg(testing::DiscOfFringes(8192, 8192, QImage::Format_RGB32), progressive); }); }},
      {"honest_jpeg_arithmetic_progressive_444_8192", [&] { return MadeFile(name, k8192Squared, [&] { return testing::CodedByLibjpeg(testing::DiscOfFringes(8192, 8192, QImage::Format_RGB32), arithmeticProgressive); }); }},
      // A PNG of 8192 x 8192 whose zlib stream goes on for 4 GB of zeros past its rows,
      // beside an honest one.
      {"png_stream_past_its_rows_8192", [&] { return MadeFile(name, k8192Squared, [] { return testing::PngWhoseStreamGoesOn(8192, 8192, std::size_t{4} << 30); }); }},
      {"honest_png_grey_8192", [&] { return MadeFile(name, k8192Squared, [] { return QtCoded(testing::DiscOfFringes(8192, 8192, QImage::Format_Grayscale8), "png"); }); }},
      // 1 MB of GIF codes in a 1 x 1 frame, or in a frame never decoded, buying a screen.
      {"gif_idle_codes_16000x15000", [&] { return MadeFile(name, 16000 * 15000, [] { return testing::GifWithIdleCodes(16000, 15000, 1 << 20, false); }); }},
      {"gif_codes_never_decoded_16000x15000", [&] { return MadeFile(name, 16000 * 15000, [] { return testing::GifWithIdleCodes(16000, 15000, 1 << 20, true); }); }},
      {"gif_idle_codes_8192", [&] { return MadeFile(name, k8192Squared, [] { return testing::GifWithIdleCodes(8192, 8192, 1 << 20, false); }); }},
      // 44 bytes declaring a 2 GB text chunk.
      {"png_44_bytes_declaring_2GB_of_text", [&] { return MadeFile(name, 64 * 64, [] { return testing::PngDeclaringAChunkOf("tEXt", 0x7FFFFFFF); }); }},
      // Header values no decoder takes, at the head of 2 GB sparse files.
      {"jpeg_10_components_in_2GB", [&] { return MadeFile(name, 4000 * 4000, [] { return testing::JpegFrameOfComponents(4000, 4000, 10); }, std::uintmax_t{2} << 30); }},
      {"png_depth_255_in_2GB", [&] { return MadeFile(name, 4000 * 4000, [] { return testing::PngHeader(4000, 4000, 255, 0); }, std::uintmax_t{2} << 30); }},
      // 100 MB of metadata after the header of a black 8192 x 8192 picture.
      {"jpeg_100MB_comments_8192", [&] { return MadeFile(name, k8192Squared, [&] { return testing::WithJpegComments(testing::JpegCodedByQt(black(8192, 8192, QImage::Format_Grayscale8), false, 50), std::size_t{100} << 20); }); }},
      {"png_100MB_text_8192", [&] { return MadeFile(name, k8192Squared, [] { return testing::WithPngChunk(testing::BlankPng(8192, 8192, 1), "tEXt", Text(std::size_t{100} << 20)); }); }},
      // Honest pictures whose file is large beside their picture.
      {"honest_png_stored_16bit_rgba_4000x3000", [&] { return MadeFile(name, 4000 * 3000, [] { return testing::StoredBlankPng(4000, 3000, 16, true); }); }},
      {"honest_png_16bit_rgba_4000x3000", [&] { return MadeFile(name, 4000 * 3000, [] { return testing::BlankPng(4000, 3000, 16, true); }); }},
      {"honest_jpeg_q100_progressive_444_noise_4000x3000", [&] { return MadeFile(name, 4000 * 3000, [&] { return testing::CodedByLibjpeg(testing::Noise(4000, 3000), best); }); }},
      // Animations, beside their first frame alone.
      {"honest_gif_400_frames_256x192", [&] { return MadeFile(name, 256 * 192, [&] { return testing::GifCodedByGiflib(frames(400, 256, 192)); }); }},
      {"honest_gif_1_frame_256x192", [&] { return MadeFile(name, 256 * 192, [&] { return testing::GifCodedByGiflib(frames(1, 256, 192)); }); }},
      {"honest_apng_70_frames_640x480", [&] { return MadeFile(name, 640 * 480, [&] { return testing::AnimatedGreyPng(frames(70, 640, 480)); }); }},
      {"honest_png_1_frame_640x480", [&] { return MadeFile(name, 640 * 480, [&] { return testing::AnimatedGreyPng(frames(1, 640, 480)); }); }},
      // Progressive scripts of image optimisers, beside libjpeg's own; refinements of a
      // black grey picture within the allowance (ten bits) and past it (repeated).
      {"honest_jpeg_optimiser_grey_6000x4000", [&] { return MadeFile(name, 6000 * 4000, [&] { return testing::CodedByLibjpeg(testing::DiscOfFringes(6000, 4000, QImage::Format_Grayscale8), optimiser); }); }},
      {"honest_jpeg_optimiser_420_6000x4000", [&] { return MadeFile(name, 6000 * 4000, [&] { return testing::CodedByLibjpeg(testing::DiscOfFringes(6000, 4000, QImage::Format_RGB32), subsampledOptimiser); }); }},
      {"honest_jpeg_progressive_grey_6000x4000", [&] { return MadeFile(name, 6000 * 4000, [&] { return testing::CodedByLibjpeg(testing::DiscOfFringes(6000, 4000, QImage::Format_Grayscale8), progressive); }); }},
      {"honest_jpeg_progressive_420_6000x4000", [&] { return MadeFile(name, 6000 * 4000, [&] { return testing::CodedByLibjpeg(testing::DiscOfFringes(6000, 4000, QImage::Format_RGB32), subsampledProgressive); }); }},
      {"jpeg_arithmetic_refinements_grey_8192", [&] { return MadeFile(name, k8192Squared, [&] { return testing::CodedByLibjpeg(black(8192, 8192, QImage::Format_Grayscale8), greyRefinements); }); }},
      {"jpeg_arithmetic_refinements_repeated_8192", [&] { return MadeFile(name, k8192Squared, [&] { return testing::JpegWithLastScanRepeated(testing::CodedByLibjpeg(black(8192, 8192, QImage::Format_RGB32), refinements), 4); }); }},
      // The same with its scans padded (300 KB each) to pass the walk: stopped by the decoder.
      {"jpeg_arithmetic_refinements_padded_8192", [&] { return MadeFile(name, k8192Squared, [&] { return testing::WithJpegScansPadded(testing::CodedByLibjpeg(black(8192, 8192, QImage::Format_RGB32), refinements), 300'000); }); }},
      {"honest_jpeg_progressive_grey_8192", [&] { return MadeFile(name, k8192Squared, [&] { return testing::CodedByLibjpeg(testing::DiscOfFringes(8192, 8192, QImage::Format_Grayscale8), progressive); }); }},
      {"honest_jpeg_arithmetic_progressive_grey_8192", [&] { return MadeFile(name, k8192Squared, [&] { return testing::CodedByLibjpeg(testing::DiscOfFringes(8192, 8192, QImage::Format_Grayscale8), arithmeticProgressive); }); }},
      // Progressive CMYK 4:4:4: honest, and a frame claimed over the scans of 8 x 8 pixels.
      {"honest_jpeg_progressive_cmyk_6000x4000", [&] { return MadeFile(name, 6000 * 4000, [&] { return testing::CmykCodedByLibjpeg(6000, 4000, cmyk, progressive); }); }},
      {"jpeg_cmyk_claiming_6000x4000", [&] { return MadeFile(name, 6000 * 4000, [] { return testing::CmykJpegClaiming(6000, 4000); }); }},
      {"jpeg_cmyk_claiming_8192x8192", [&] { return MadeFile(name, k8192Squared, [] { return testing::CmykJpegClaiming(8192, 8192); }); }},
      // Empty segments after the start of a 640 x 480 JPEG, beside the JPEG alone.
      {"honest_jpeg_640x480", [&] { return MadeFile(name, 640 * 480, [&] { return smallJpeg; }); }},
      {"jpeg_100000_empty_comments_640x480", [&] { return MadeFile(name, 640 * 480, [&] { return testing::WithEmptyJpegSegments(smallJpeg, 100'000, 0xFE); }); }},
      {"jpeg_200000_empty_app1_640x480", [&] { return MadeFile(name, 640 * 480, [&] { return testing::WithEmptyJpegSegments(smallJpeg, 200'000, 0xE1); }); }},
      {"jpeg_1000000_empty_app2_640x480", [&] { return MadeFile(name, 640 * 480, [&] { return testing::WithEmptyJpegSegments(smallJpeg, 1'000'000, 0xE2); }); }},
      // GIF codes past the frame's last pixel, beside the frame as giflib codes it.
      {"gif_codes_past_frame_640x480", [&] { return MadeFile(name, 640 * 480, [] { return testing::GifWithCodesPastItsFrame(640, 480, 600'000); }); }},
      {"honest_gif_640x480", [&] { return MadeFile(name, 640 * 480, [&] { return testing::GifCodedByGiflib({flat(640, 480)}); }); }},
      {"gif_codes_past_frame_1024x1024", [&] { return MadeFile(name, 1024 * 1024, [] { return testing::GifWithCodesPastItsFrame(1024, 1024, 2'000'000); }); }},
      {"honest_gif_1024x1024", [&] { return MadeFile(name, 1024 * 1024, [&] { return testing::GifCodedByGiflib({flat(1024, 1024)}); }); }},
      {"gif_codes_past_frame_1x1_16MB", [&] { return MadeFile(name, 1, [] { return testing::GifWithCodesPastItsFrame(1, 1, 16'500'000); }); }},
      // 2 GB files whose header claims a large picture, refused, beside an honest picture.
      {"jpeg_colour_8192_without_its_end_in_2GB", [&] { return MadeFile(name, k8192Squared, [&] { return withoutItsEnd(testing::JpegClaiming(8192, 8192, true)); }, std::uintmax_t{2} << 30); }},
      {"honest_jpeg_colour_8192", [&] { return MadeFile(name, k8192Squared, [] { return testing::JpegCodedByQt(testing::DiscOfFringes(8192, 8192, QImage::Format_RGB32), false, 90); }); }},
      {"jpeg_cmyk_32767x7629_without_its_end_in_2GB", [&] { return MadeFile(name, std::int64_t{32767} * 7629, [&] { return withoutItsEnd(testing::CmykJpegClaiming(32767, 7629)); }, std::uintmax_t{2} << 30); }},
      {"png_stored_rgba16_16000x15000_cut_in_2GB", [&] { return MadeFile(name, 16000 * 15000, storedCut, std::uintmax_t{2} << 30); }},
  };
  return files.at(name)();
}

void BM_LoadCostlyOrHonestFile(benchmark::State& state, const std::string& name) {
  const BenchFile file = CostlyOrHonestFile(name);
  bool loaded = false;
  const double peak = PeakOfLoads(state, file.path, loaded);
  state.counters["file_MB"] = static_cast<double>(fs::file_size(file.path)) / 1e6;
  state.counters["loaded"] = loaded ? 1 : 0;
  state.counters["peak_bytes_a_pixel"] = peak / static_cast<double>(file.pixels);
}
#define ORVALE_COSTLY_OR_HONEST(name) \
  BENCHMARK_CAPTURE(BM_LoadCostlyOrHonestFile, name, std::string(#name))->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)
ORVALE_COSTLY_OR_HONEST(jpeg_arithmetic_refinements_8192);
ORVALE_COSTLY_OR_HONEST(honest_jpeg_progressive_444_8192);
ORVALE_COSTLY_OR_HONEST(honest_jpeg_arithmetic_progressive_444_8192);
ORVALE_COSTLY_OR_HONEST(png_stream_past_its_rows_8192);
ORVALE_COSTLY_OR_HONEST(honest_png_grey_8192);
ORVALE_COSTLY_OR_HONEST(gif_idle_codes_16000x15000);
ORVALE_COSTLY_OR_HONEST(gif_codes_never_decoded_16000x15000);
ORVALE_COSTLY_OR_HONEST(gif_idle_codes_8192);
ORVALE_COSTLY_OR_HONEST(png_44_bytes_declaring_2GB_of_text);
ORVALE_COSTLY_OR_HONEST(jpeg_10_components_in_2GB);
ORVALE_COSTLY_OR_HONEST(png_depth_255_in_2GB);
ORVALE_COSTLY_OR_HONEST(jpeg_100MB_comments_8192);
ORVALE_COSTLY_OR_HONEST(png_100MB_text_8192);
ORVALE_COSTLY_OR_HONEST(honest_png_stored_16bit_rgba_4000x3000);
ORVALE_COSTLY_OR_HONEST(honest_png_16bit_rgba_4000x3000);
ORVALE_COSTLY_OR_HONEST(honest_jpeg_q100_progressive_444_noise_4000x3000);
ORVALE_COSTLY_OR_HONEST(honest_gif_400_frames_256x192);
ORVALE_COSTLY_OR_HONEST(honest_gif_1_frame_256x192);
ORVALE_COSTLY_OR_HONEST(honest_apng_70_frames_640x480);
ORVALE_COSTLY_OR_HONEST(honest_png_1_frame_640x480);
ORVALE_COSTLY_OR_HONEST(honest_jpeg_optimiser_grey_6000x4000);
ORVALE_COSTLY_OR_HONEST(honest_jpeg_progressive_grey_6000x4000);
ORVALE_COSTLY_OR_HONEST(honest_jpeg_optimiser_420_6000x4000);
ORVALE_COSTLY_OR_HONEST(honest_jpeg_progressive_420_6000x4000);
ORVALE_COSTLY_OR_HONEST(jpeg_arithmetic_refinements_grey_8192);
ORVALE_COSTLY_OR_HONEST(honest_jpeg_progressive_grey_8192);
ORVALE_COSTLY_OR_HONEST(honest_jpeg_arithmetic_progressive_grey_8192);
ORVALE_COSTLY_OR_HONEST(jpeg_arithmetic_refinements_repeated_8192);
ORVALE_COSTLY_OR_HONEST(jpeg_arithmetic_refinements_padded_8192);
ORVALE_COSTLY_OR_HONEST(honest_jpeg_progressive_cmyk_6000x4000);
ORVALE_COSTLY_OR_HONEST(jpeg_cmyk_claiming_6000x4000);
ORVALE_COSTLY_OR_HONEST(jpeg_cmyk_claiming_8192x8192);
ORVALE_COSTLY_OR_HONEST(honest_jpeg_640x480);
ORVALE_COSTLY_OR_HONEST(jpeg_100000_empty_comments_640x480);
ORVALE_COSTLY_OR_HONEST(jpeg_200000_empty_app1_640x480);
ORVALE_COSTLY_OR_HONEST(jpeg_1000000_empty_app2_640x480);
ORVALE_COSTLY_OR_HONEST(gif_codes_past_frame_640x480);
ORVALE_COSTLY_OR_HONEST(honest_gif_640x480);
ORVALE_COSTLY_OR_HONEST(gif_codes_past_frame_1024x1024);
ORVALE_COSTLY_OR_HONEST(honest_gif_1024x1024);
ORVALE_COSTLY_OR_HONEST(gif_codes_past_frame_1x1_16MB);
ORVALE_COSTLY_OR_HONEST(jpeg_colour_8192_without_its_end_in_2GB);
ORVALE_COSTLY_OR_HONEST(honest_jpeg_colour_8192);
ORVALE_COSTLY_OR_HONEST(jpeg_cmyk_32767x7629_without_its_end_in_2GB);
ORVALE_COSTLY_OR_HONEST(png_stored_rgba16_16000x15000_cut_in_2GB);
#undef ORVALE_COSTLY_OR_HONEST

// Metadata beside a picture, each file beside its twin without it: a PNG's one text
// chunk of 1 to 15 MiB; a GIF comment of 15 MiB in sub-blocks of 1 and of 255 bytes,
// and of a JPEG's fill bytes; 3 million one-byte GIF comments; a 100 MB GIF comment,
// refused. Through the whole load, every check included: time, and peak memory over
// what the process held before, in MB.
constexpr std::size_t kMebibyte = std::size_t{1} << 20;

std::vector<std::uint8_t> PngWithText(std::size_t bytes) {
  std::vector<std::uint8_t> png = QtCoded(testing::DiscOfFringes(640, 480, QImage::Format_Grayscale8), "png");
  return bytes == 0 ? png : testing::WithPngChunk(png, "tEXt", Text(bytes));
}

const std::vector<std::uint8_t>& FringesGif(int width, int height) {
  static std::map<std::pair<int, int>, std::vector<std::uint8_t>> made;
  auto& gif = made[{width, height}];
  if (gif.empty()) gif = testing::GifCodedByGiflib({testing::DiscOfFringes(width, height, QImage::Format_Grayscale8)});
  return gif;
}

BenchFile FileBesideItsTwin(const std::string& name) {
  const auto jpeg = [] { return testing::JpegCodedByQt(testing::DiscOfFringes(640, 480, QImage::Format_Grayscale8), false, 90); };
  const std::map<std::string, std::function<BenchFile()>> files = {
      {"png_640x480", [&] { return MadeFile(name, 640 * 480, [] { return PngWithText(0); }); }},
      {"png_text_1MiB_640x480", [&] { return MadeFile(name, 640 * 480, [] { return PngWithText(kMebibyte); }); }},
      {"png_text_2MiB_640x480", [&] { return MadeFile(name, 640 * 480, [] { return PngWithText(2 * kMebibyte); }); }},
      {"png_text_4MiB_640x480", [&] { return MadeFile(name, 640 * 480, [] { return PngWithText(4 * kMebibyte); }); }},
      {"png_text_8MiB_640x480", [&] { return MadeFile(name, 640 * 480, [] { return PngWithText(8 * kMebibyte); }); }},
      {"png_text_15MiB_640x480", [&] { return MadeFile(name, 640 * 480, [] { return PngWithText(15 * kMebibyte); }); }},
      {"gif_640x480", [&] { return MadeFile(name, 640 * 480, [] { return FringesGif(640, 480); }); }},
      {"gif_comment_15MiB_in_1_byte_sub_blocks_640x480", [&] { return MadeFile(name, 640 * 480, [] { return testing::WithGifComment(FringesGif(640, 480), 15 * kMebibyte / 2, 1); }); }},
      {"gif_comment_15MiB_in_255_byte_sub_blocks_640x480", [&] { return MadeFile(name, 640 * 480, [] { return testing::WithGifComment(FringesGif(640, 480), 15 * kMebibyte / 256 * 255, 255); }); }},
      {"gif_comment_100MB_640x480", [&] { return MadeFile(name, 640 * 480, [] { return testing::WithGifComment(FringesGif(640, 480), 100'000'000, 255); }); }},
      {"jpeg_640x480", [&] { return MadeFile(name, 640 * 480, jpeg); }},
      {"jpeg_fill_bytes_15MiB_640x480", [&] { return MadeFile(name, 640 * 480, [&] { return testing::WithJpegFillBytes(jpeg(), 15 * kMebibyte); }); }},
      {"jpeg_comments_15MiB_640x480", [&] { return MadeFile(name, 640 * 480, [&] { return testing::WithJpegComments(jpeg(), 15 * kMebibyte); }); }},
      {"png_1000000_empty_texts_640x480", [&] { return MadeFile(name, 640 * 480, [] {
         std::vector<std::uint8_t> png = PngWithText(0);
         const std::vector<std::uint8_t> empty = testing::PngChunk("tEXt", {});
         std::vector<std::uint8_t> texts;
         for (int i = 0; i < 1'000'000; ++i) texts.insert(texts.end(), empty.begin(), empty.end());
         png.insert(png.begin() + 33, texts.begin(), texts.end());
         return png; }); }},
      {"gif_3008x2000", [&] { return MadeFile(name, 3008 * 2000, [] { return FringesGif(3008, 2000); }); }},
      {"gif_3000000_comments_3008x2000", [&] { return MadeFile(name, 3008 * 2000, [] { return testing::WithGifComments(FringesGif(3008, 2000), 3'000'000); }); }},
  };
  return files.at(name)();
}

void BM_LoadBesideItsTwin(benchmark::State& state, const std::string& name) {
  const BenchFile file = FileBesideItsTwin(name);
  bool loaded = false;
  const double peak = PeakOfLoads(state, file.path, loaded);
  state.counters["file_MB"] = static_cast<double>(fs::file_size(file.path)) / 1e6;
  state.counters["loaded"] = loaded ? 1 : 0;
  state.counters["peak_MB"] = peak / 1e6;
}
#define ORVALE_BESIDE_ITS_TWIN(name) \
  BENCHMARK_CAPTURE(BM_LoadBesideItsTwin, name, std::string(#name))->Unit(benchmark::kMillisecond)->UseRealTime()
ORVALE_BESIDE_ITS_TWIN(png_640x480);
ORVALE_BESIDE_ITS_TWIN(png_text_1MiB_640x480);
ORVALE_BESIDE_ITS_TWIN(png_text_2MiB_640x480);
ORVALE_BESIDE_ITS_TWIN(png_text_4MiB_640x480);
ORVALE_BESIDE_ITS_TWIN(png_text_8MiB_640x480);
ORVALE_BESIDE_ITS_TWIN(png_text_15MiB_640x480);
ORVALE_BESIDE_ITS_TWIN(gif_640x480);
ORVALE_BESIDE_ITS_TWIN(gif_comment_15MiB_in_1_byte_sub_blocks_640x480);
ORVALE_BESIDE_ITS_TWIN(gif_comment_15MiB_in_255_byte_sub_blocks_640x480);
ORVALE_BESIDE_ITS_TWIN(gif_comment_100MB_640x480);
ORVALE_BESIDE_ITS_TWIN(jpeg_640x480);
ORVALE_BESIDE_ITS_TWIN(jpeg_fill_bytes_15MiB_640x480);
ORVALE_BESIDE_ITS_TWIN(jpeg_comments_15MiB_640x480);
ORVALE_BESIDE_ITS_TWIN(png_1000000_empty_texts_640x480);
ORVALE_BESIDE_ITS_TWIN(gif_3008x2000);
ORVALE_BESIDE_ITS_TWIN(gif_3000000_comments_3008x2000);
#undef ORVALE_BESIDE_ITS_TWIN

// Honest camera-sized pictures of 24 and 64 megapixels (6000 x 4000, 9248 x 6936) in each
// coded format, loaded into the intensity buffer through the whole load: a disc of
// fringes on a black frame, as Qt's writers code it (JPEG colour at quality 90, PNG grey
// and colour) or giflib (GIF). Time, and peak memory in bytes a pixel.
enum class HonestKind { JpegColour, PngGrey, PngColour, Gif };

std::vector<std::uint8_t> HonestPicture(HonestKind kind, int width, int height) {
  switch (kind) {
    case HonestKind::JpegColour:
      return testing::JpegCodedByQt(testing::DiscOfFringes(width, height, QImage::Format_RGB32), false, 90);
    case HonestKind::PngGrey: return QtCoded(testing::DiscOfFringes(width, height, QImage::Format_Grayscale8), "png");
    case HonestKind::PngColour: return QtCoded(testing::DiscOfFringes(width, height, QImage::Format_RGB32), "png");
    case HonestKind::Gif: return testing::GifCodedByGiflib({testing::DiscOfFringes(width, height, QImage::Format_Grayscale8)});
  }
  return {};
}

void BM_LoadHonestPicture(benchmark::State& state, HonestKind kind, const std::string& suffix) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  const fs::path path = SaveBench(suffix, HonestPicture(kind, width, height));
  bool loaded = false;
  const double peak = PeakOfLoads(state, path, loaded);
  if (!loaded) state.SkipWithError("the picture did not load");
  const double pixels = static_cast<double>(width) * height;
  state.counters["file_MB"] = static_cast<double>(fs::file_size(path)) / 1e6;
  state.counters["peak_bytes_a_pixel"] = peak / pixels;
  fs::remove(path);
}
#define ORVALE_HONEST_PICTURE(name, kind, suffix)                                       \
  BENCHMARK_CAPTURE(BM_LoadHonestPicture, name, kind, std::string(suffix))             \
      ->Args({6000, 4000})->Args({9248, 6936})->Unit(benchmark::kMillisecond)->UseRealTime()
ORVALE_HONEST_PICTURE(jpeg_colour_q90, HonestKind::JpegColour, "-honest.jpg");
ORVALE_HONEST_PICTURE(png_grey, HonestKind::PngGrey, "-honest-grey.png");
ORVALE_HONEST_PICTURE(png_colour, HonestKind::PngColour, "-honest-colour.png");
ORVALE_HONEST_PICTURE(gif, HonestKind::Gif, "-honest.gif");
#undef ORVALE_HONEST_PICTURE

}  // namespace
}  // namespace orvale
