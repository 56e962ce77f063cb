// Honest pictures of every kind encoders write open with exactly their pixels, and the
// crafted file beside each still costs no more than its honest twin: its work counted
// through the decoding's own counts, or its memory measured, never its time.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "HonestPictures.h"
#include "LibjpegCoding.h"
#include "LibpngCoding.h"
#include "LoadInChild.h"
#include "LyingPictures.h"
#include "app/pictures/GreyConversion.h"
#include "app/pictures/ImageLoader.h"
#include "app/pictures/PictureDecoding.h"
#include "app/pictures/decoders/GifDecoder.h"
#include "app/pictures/decoders/JpegDecoder.h"
#include "app/pictures/decoders/PngDecoder.h"
#include "tests/app/document/DocumentTestSupport.h"
#include "tests/support/BoundedChild.h"

namespace orvale {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

constexpr std::size_t kMegabyte = std::size_t{1} << 20;

// The rows of an 8-bit grey picture as a PNG packs them.
std::vector<std::vector<std::uint8_t>> GreyRowsOf(const QImage& grey) {
  std::vector<std::vector<std::uint8_t>> rows;
  for (int y = 0; y < grey.height(); ++y) rows.emplace_back(grey.constScanLine(y), grey.constScanLine(y) + grey.width());
  return rows;
}

testing::LibjpegCoding AtQuality(int quality) {
  testing::LibjpegCoding coding;
  coding.quality = quality;
  return coding;
}

struct Decoded {
  PictureDecodeStatus status = PictureDecodeStatus::NotAPicture;
  std::int32_t width = 0, height = 0;
  std::vector<std::uint8_t> grey;
  DecodingWork work;
};

class DecodingBoundsTest : public testing::ScratchFolderTest {
 protected:
  fs::path Save(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const auto path = Path(name);
    testing::WriteBytes(path, bytes);
    return path;
  }
  static Decoded Decode(const fs::path& path) {
    Decoded d;
    GreyRows rows;
    RunError error;
    d.status = DecodePictureFile(path, rows, nullptr, error, &d.work);
    d.width = rows.Width();
    d.height = rows.Height();
    d.grey = rows.Take();
    return d;
  }
  // The bytes of `image` (8-bit grey), rows from the top.
  static std::vector<std::uint8_t> GreyOf(const QImage& image) {
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    std::vector<std::uint8_t> bytes;
    for (int y = 0; y < grey.height(); ++y) bytes.insert(bytes.end(), grey.constScanLine(y), grey.constScanLine(y) + grey.width());
    return bytes;
  }
  std::string Refusal(const fs::path& path, const std::string& reason = "") const {
    return "Could not open image file " + path.string() + reason;
  }
};

// An animation opens at its first frame, whatever follows it: neither the frames after
// it nor anything else past it is judged or read, so that no size cap on its file cuts
// a later frame short and calls the file damaged (GIFs of hundreds of frames, animated
// PNGs whose frame data passes what a file holds of metadata).
TEST_F(DecodingBoundsTest, AnAnimationOpensAtItsFirstFrameAndIsReadNoFurther) {
  const QImage first = testing::FlatBlocks(256, 192, QImage::Format_Grayscale8);
  std::vector<QImage> gifFrames(400, testing::Noise(256, 192));
  gifFrames.front() = first;
  const QImage apngFirst = testing::FlatBlocks(640, 480, QImage::Format_Grayscale8);
  std::vector<QImage> apngFrames(70, testing::Noise(640, 480));
  apngFrames.front() = apngFirst;
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    QImage first;
  };
  const Case cases[] = {
      {"animation.bmp", testing::GifCodedByGiflib(gifFrames), first},
      {"animation.jpg", testing::AnimatedGreyPng(apngFrames), apngFirst},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Past 16 MB, and past 16 MB and 2 bytes a pixel of the screen.
    ASSERT_GT(c.bytes.size(), 17 * kMegabyte);
    const auto path = Save(c.name, c.bytes);
    LoadedImage image;
    ASSERT_EQ(LoadFileIntoDataBuffer(path, false, image), ImageLoadStatus::Loaded) << ::testing::PrintToString(Texts());
    EXPECT_EQ(image.Width, c.first.width());
    EXPECT_EQ(image.Height, c.first.height());
    EXPECT_EQ(image.Data, GreyOf(c.first));
    // The first frame is a few kilobytes of the file: the walk reads on a chunk at a time
    // and stops within the first, and the decoder reads no further than the walk.
    const Decoded d = Decode(path);
    ASSERT_EQ(d.status, PictureDecodeStatus::Decoded);
    EXPECT_LE(d.work.BytesWalked, 64 * 1024 + kMegabyte);
    EXPECT_LT(d.work.BytesRead, 64 * 1024u);
  }
  // Beside them: a 1 x 1 first frame on a screen of 16000 x 15000, 1 MB of codes in a
  // second frame: refused for its claim, the second frame never read.
  const auto crafted = Save("second-frame.bmp", testing::GifWithIdleCodes(16000, 15000, kMegabyte, true));
  const Decoded d = Decode(crafted);
  EXPECT_EQ(d.status, PictureDecodeStatus::BeyondItsData);
  EXPECT_LE(d.work.BytesWalked, 64 * 1024u);  // its first bytes alone
  EXPECT_EQ(d.work.BytesRead, 0u);
}

// A PNG's zlib stream that goes on past its last row is read no further than that row:
// the picture opens, at the cost of its rows.
TEST_F(DecodingBoundsTest, APngIsReadNoFurtherThanItsLastRow) {
  const auto path = Save("stream-goes-on.bmp", testing::PngWhoseStreamGoesOn(64, 64, 64 * kMegabyte));
  const Decoded d = Decode(path);
  ASSERT_EQ(d.status, PictureDecodeStatus::Decoded);
  EXPECT_EQ(d.grey, std::vector<std::uint8_t>(64 * 64, 0));
  EXPECT_EQ(d.work.RowsPut, 64);
  EXPECT_LT(d.work.BytesRead, 2 * 64 * 1024u);  // a piece of the stream past the rows, of 64 MB
}

// Every scan script an encoder writes opens: image optimisers' successive approximation
// from three bits held back for the brightness and two for the colours, libjpeg's own,
// and libjpeg's deepest, ten bits refined one at a time; grey, 4:2:0 and 4:4:4, Huffman
// and arithmetic coding. Each decodes to exactly the pixels of the same picture coded
// in one scan, whose coefficients are the same.
TEST_F(DecodingBoundsTest, ProgressiveJpegsOfEveryEncodersScriptOpen) {
  struct Case {
    const char* name;
    QImage::Format format;
    testing::LibjpegCoding coding;
  };
  testing::LibjpegCoding optimiser = AtQuality(90);
  optimiser.script = testing::OptimisersScript(1);
  testing::LibjpegCoding colourOptimiser = AtQuality(90);
  colourOptimiser.script = testing::OptimisersScript(3);
  testing::LibjpegCoding subsampledOptimiser = colourOptimiser;
  subsampledOptimiser.subsampled = true;
  testing::LibjpegCoding libjpegs = AtQuality(90);
  libjpegs.progressive = true;
  libjpegs.subsampled = true;
  testing::LibjpegCoding deepest = AtQuality(90);
  deepest.refinements = 10;
  testing::LibjpegCoding arithmeticDeepest = deepest;
  arithmeticDeepest.arithmetic = true;
  const Case cases[] = {
      {"optimiser's grey", QImage::Format_Grayscale8, optimiser},
      {"optimiser's 4:2:0", QImage::Format_RGB32, subsampledOptimiser},
      {"optimiser's 4:4:4", QImage::Format_RGB32, colourOptimiser},
      {"libjpeg's 4:2:0", QImage::Format_RGB32, libjpegs},
      {"ten bits refined, grey", QImage::Format_Grayscale8, deepest},
      {"ten bits refined, arithmetic 4:4:4", QImage::Format_RGB32, arithmeticDeepest},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage picture = testing::DiscOfFringes(640, 480, c.format);
    testing::LibjpegCoding oneScan = AtQuality(90);
    oneScan.arithmetic = c.coding.arithmetic;
    oneScan.subsampled = c.coding.subsampled;
    const Decoded twin = Decode(Save("one-scan.jpg", testing::CodedByLibjpeg(picture, oneScan)));
    ASSERT_EQ(twin.status, PictureDecodeStatus::Decoded);
    const auto path = Save("progressive.jpg", testing::CodedByLibjpeg(picture, c.coding));
    LoadedImage image;
    ASSERT_EQ(LoadFileIntoDataBuffer(path, false, image), ImageLoadStatus::Loaded) << ::testing::PrintToString(Texts());
    ASSERT_EQ(image.Width, 640);
    EXPECT_EQ(image.Data, twin.grey);
  }
}

// A refinement scan goes over every coefficient of its band however little data it
// holds: what their data does not pay for, the scans may take for at most eight passes
// over the picture. libjpeg's deepest script on a black picture (ten refinements of
// nothing, a few bytes) is refused by the walk, before any decoder; the same with its
// scans padded to look paid for passes the walk, and the decoder, which counts the data
// it decodes, stops as soon as the allowance is passed. The same script on a picture
// with detail opens.
TEST_F(DecodingBoundsTest, RefinementsPastWhatTheirDataPaysForAreRefusedAsSoonAsTheyPassIt) {
  QImage black(256, 256, QImage::Format_Grayscale8);
  black.fill(0);
  const std::uint64_t coefficients = 64 * 32 * 32;
  const std::string reason =
      "\nIts refinement scans go over the coefficients of its picture more than 8 times with too little data; the "
      "program opens JPEG pictures whose refinement scans, past that, carry a byte for every 256 coefficients they go "
      "over.";
  for (const bool arithmetic : {false, true}) {
    SCOPED_TRACE(arithmetic ? "arithmetic" : "Huffman");
    testing::LibjpegCoding deepest = AtQuality(90);
    deepest.refinements = 10;
    deepest.arithmetic = arithmetic;
    const Decoded twin = Decode(Save("detail.jpg", testing::CodedByLibjpeg(testing::DiscOfFringes(256, 256, QImage::Format_Grayscale8), deepest)));
    ASSERT_EQ(twin.status, PictureDecodeStatus::Decoded);
    EXPECT_LE(twin.work.UnpaidRefinements, kFreeRefinementPasses * coefficients);
    const std::vector<std::uint8_t> crafted = testing::CodedByLibjpeg(black, deepest);
    const auto path = Save("black.jpg", crafted);
    const Decoded judged = Decode(path);
    EXPECT_EQ(judged.status, PictureDecodeStatus::TooManyRefinements);
    EXPECT_EQ(judged.work.BytesRead, 0u);
    LoadedImage image;
    EXPECT_EQ(LoadFileIntoDataBuffer(path, false, image), ImageLoadStatus::OpenFailed);
    EXPECT_EQ(Texts().back(), Refusal(path, reason));
    // 300 bytes after each scan pay, as the walk counts, for its 63 x 1024 coefficients.
    const Decoded padded = Decode(Save("padded.jpg", testing::WithJpegScansPadded(crafted, 300)));
    EXPECT_EQ(padded.status, PictureDecodeStatus::TooManyRefinements);
    EXPECT_GT(padded.work.BytesRead, 0u);
    // Stopped within a row of blocks past the allowance: no more work than its twin's.
    EXPECT_GT(padded.work.UnpaidRefinements, kFreeRefinementPasses * coefficients);
    EXPECT_LE(padded.work.UnpaidRefinements, kFreeRefinementPasses * coefficients + 63 * 32);
    EXPECT_EQ(padded.work.RowsPut, 0);
  }
}

// An honest progressive CMYK picture of 24 megapixels opens: its decoder keeps 8 bytes
// of coefficients a pixel beside the grey picture it fills, within what the program
// allows. A frame of that size claimed over the scans of an 8 x 8 picture costs no more.
TEST_F(DecodingBoundsTest, AnHonestProgressiveCmykPictureOf24MegapixelsOpens) {
  const auto cmyk = [](int x, int y) {
    const auto c = static_cast<std::uint8_t>(testing::FlatBlockLevel(x, y));
    return std::array<std::uint8_t, 4>{c, static_cast<std::uint8_t>(255 - c), static_cast<std::uint8_t>(c * 3),
                                       static_cast<std::uint8_t>(200 + c % 56)};
  };
  testing::LibjpegCoding progressive = AtQuality(100);
  progressive.progressive = true;
  const auto path = Save("cmyk.jpg", testing::CmykCodedByLibjpeg(6000, 4000, cmyk, progressive));
  LoadedImage image;
  ASSERT_EQ(LoadFileIntoDataBuffer(path, false, image), ImageLoadStatus::Loaded) << ::testing::PrintToString(Texts());
  ASSERT_EQ(image.Width, 6000);
  ASSERT_EQ(image.Height, 4000);
  bool exact = true;
  for (int y = 0; y < 4000 && exact; y += 7) {
    for (int x = 0; x < 6000 && exact; x += 5) {
      const auto p = cmyk(x, y);
      const unsigned k = p[3];
      const auto grey = static_cast<std::uint8_t>(MeanOfThree(k * p[0] / 255 + k * p[1] / 255 + k * p[2] / 255));
      exact = image.Data[static_cast<std::size_t>(y) * 6000 + x] == grey;
      EXPECT_TRUE(exact) << x << ", " << y;
    }
  }
  image = {};
  if (testing::kAddressSpaceReserved) GTEST_SKIP() << "the sanitizers' own memory hides the load's";
  const double honest = testing::PeakBytesAPixelOfLoading(path);
  const double claimed = testing::PeakBytesAPixelOfLoading(Save("claimed.jpg", testing::CmykJpegClaiming(6000, 4000)));
  EXPECT_GT(honest, 0);
  EXPECT_LE(honest, 11.0);
  EXPECT_GT(claimed, 0);
  EXPECT_LE(claimed, 1.5 * honest);
}

// Segments the program does not need (comments, EXIF, colour profiles) are passed over,
// not kept: a million empty ones cost a millionth of a million, not the square. A load
// that took the square of their count would take hours; the bound only catches that.
TEST_F(DecodingBoundsTest, ManySmallJpegSegmentsCostTimeInTheirCount) {
  testing::LibjpegCoding best = AtQuality(100);
  const std::vector<std::uint8_t> picture = testing::CodedByLibjpeg(testing::FlatBlocks(64, 48, QImage::Format_Grayscale8), best);
  std::vector<std::uint8_t> expected;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) expected.push_back(static_cast<std::uint8_t>(testing::FlatBlockLevel(x, y)));
  for (const std::uint8_t marker : {std::uint8_t{0xFE}, std::uint8_t{0xE1}, std::uint8_t{0xE2}}) {
    SCOPED_TRACE(static_cast<int>(marker));
    const auto path = Save("segments.jpg", testing::WithEmptyJpegSegments(picture, 1'000'000, marker));
    EXPECT_EQ(testing::LoadWithLittleMemory(path, std::size_t{200} << 20, 60), "Loaded");
    const Decoded d = Decode(path);
    ASSERT_EQ(d.status, PictureDecodeStatus::Decoded);
    EXPECT_EQ(d.grey, expected);
  }
}

// A GIF's codes after its frame's last pixel buy nothing: they are neither decoded nor
// read, however long the strings a crafted code table gives them. Each opens with its
// pixels, as its honest twin (the same frame, coded by giflib) does.
TEST_F(DecodingBoundsTest, CodesPastAGifFramesLastPixelAreNeitherDecodedNorRead) {
  struct Case {
    int width, height;
    std::size_t past;
  };
  for (const Case& c : {Case{640, 480, 600'000}, Case{1024, 1024, 2'000'000}, Case{1, 1, 16'500'000}}) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const auto path = Save("past.bmp", testing::GifWithCodesPastItsFrame(c.width, c.height, c.past));
    const Decoded crafted = Decode(path);
    ASSERT_EQ(crafted.status, PictureDecodeStatus::Decoded);
    // Colour 0 of its table: red 10, green 20, blue 30.
    EXPECT_EQ(crafted.grey, std::vector<std::uint8_t>(static_cast<std::size_t>(c.width) * c.height, 20));
    // Its frame's codes take a few kilobytes of the file.
    EXPECT_LE(crafted.work.BytesWalked, 64 * 1024 + kMegabyte);
    EXPECT_LT(crafted.work.BytesRead, 8 * 1024u);
    QImage flat(c.width, c.height, QImage::Format_Grayscale8);
    flat.fill(77);
    const Decoded twin = Decode(Save("twin.bmp", testing::GifCodedByGiflib({flat})));
    ASSERT_EQ(twin.status, PictureDecodeStatus::Decoded);
    EXPECT_EQ(twin.grey, std::vector<std::uint8_t>(static_cast<std::size_t>(c.width) * c.height, 77));
  }
  // A decoder that unwound every code would take minutes; the bound only catches that.
  const auto path = Save("past-1x1.bmp", testing::GifWithCodesPastItsFrame(1, 1, 16'500'000));
  EXPECT_EQ(testing::LoadWithLittleMemory(path, std::size_t{200} << 20, 60), "Loaded");
}

// A PNG's chunks that tell nothing of the grey picture (text, an editor's XMP, a colour
// profile, a chunk of no known kind) are passed over unread, however long: libpng holds
// a chunk whole before it reads it, copying what it holds each time it is fed more, and
// would take time in the square of its length. Each opens as its twin without the chunk
// does, its decoder reading no more of it and its load holding no more memory. A
// critical chunk no decoder knows is refused as libpng refuses it, before any decoder.
TEST_F(DecodingBoundsTest, APngsChunksThatTellNothingOfThePictureArePassedOverUnread) {
  const QImage picture = testing::DiscOfFringes(640, 480, QImage::Format_Grayscale8);
  const std::vector<std::uint8_t> png = testing::CodedByLibpng(640, 480, GreyRowsOf(picture), {});
  const auto twinPath = Save("twin.bmp", png);
  const Decoded twin = Decode(twinPath);
  ASSERT_EQ(twin.status, PictureDecodeStatus::Decoded);
  ASSERT_EQ(twin.grey, GreyOf(picture));
  const auto chunk = [](const std::string& lead) {
    std::vector<std::uint8_t> data(lead.begin(), lead.end());
    data.resize(8 * kMegabyte, 'v');
    return data;
  };
  struct Case {
    const char* type;
    std::vector<std::uint8_t> data;
    PictureDecodeStatus status;
  };
  const Case cases[] = {
      {"tEXt", chunk("Comment\0"s), PictureDecodeStatus::Decoded},
      {"iTXt", chunk("XML:com.adobe.xmp\0\0\0\0\0<x:xmpmeta>"s), PictureDecodeStatus::Decoded},
      {"iCCP", chunk("ICC profile\0\0\x78\x9c"s), PictureDecodeStatus::Decoded},
      {"prVt", chunk("private"), PictureDecodeStatus::Decoded},
      {"PRVT", chunk("critical"), PictureDecodeStatus::NotAPicture},
  };
  const double twinPeak = testing::kAddressSpaceReserved ? 0 : testing::PeakBytesOfLoading(twinPath);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const auto path = Save("chunk.bmp", testing::WithPngChunk(png, c.type, c.data));
    const Decoded d = Decode(path);
    ASSERT_EQ(d.status, c.status);
    if (c.status != PictureDecodeStatus::Decoded) {
      EXPECT_EQ(d.work.BytesRead, 0u);  // refused by the walk
      continue;
    }
    EXPECT_EQ(d.work.BytesRead, twin.work.BytesRead);
    EXPECT_EQ(d.grey, twin.grey);
    if (testing::kAddressSpaceReserved) continue;  // the sanitizers' own memory hides the load's
    EXPECT_LE(testing::PeakBytesOfLoading(path), twinPeak + kMegabyte);
  }
}

// Metadata in the smallest units a format allows (GIF sub-blocks of a byte, a million
// one-byte comments, JPEG fill bytes) is walked once, a chunk at a time, and let go of as
// it is walked: no extension or run of fill bytes is held whole, and giflib is not shown
// the extensions before the frame. Each opens as its twin without it does, holding no
// more memory. A comment past what any file holds is refused once the walk has passed
// that much, not once it has read it all.
TEST_F(DecodingBoundsTest, MetadataInSmallUnitsIsWalkedOnceAndNotHeld) {
  const QImage picture = testing::DiscOfFringes(640, 480, QImage::Format_Grayscale8);
  const std::vector<std::uint8_t> gif = testing::GifCodedByGiflib({picture});
  const std::vector<std::uint8_t> jpeg = testing::CodedByLibjpeg(picture, AtQuality(90));
  struct Case {
    const char* name;
    const std::vector<std::uint8_t>& twin;
    std::vector<std::uint8_t> bytes;
    bool passedOver;  // by the decoder, unread
  };
  const Case cases[] = {
      {"a comment in sub-blocks of a byte", gif, testing::WithGifComment(gif, 15 * kMegabyte / 2, 1), true},
      {"a comment in sub-blocks of 255 bytes", gif, testing::WithGifComment(gif, 15 * kMegabyte / 256 * 255, 255), true},
      {"a million comments", gif, testing::WithGifComments(gif, 1'000'000), true},
      {"fill bytes", jpeg, testing::WithJpegFillBytes(jpeg, 15 * kMegabyte), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto twinPath = Save("twin.bmp", c.twin);
    const Decoded twin = Decode(twinPath);
    ASSERT_EQ(twin.status, PictureDecodeStatus::Decoded);
    const auto path = Save("metadata.bmp", c.bytes);
    const Decoded d = Decode(path);
    ASSERT_EQ(d.status, PictureDecodeStatus::Decoded);
    EXPECT_EQ(d.grey, twin.grey);
    if (c.passedOver) {
      EXPECT_EQ(d.work.BytesRead, twin.work.BytesRead);
    }
    if (testing::kAddressSpaceReserved) continue;  // the sanitizers' own memory hides the load's
    EXPECT_LE(testing::PeakBytesOfLoading(path), testing::PeakBytesOfLoading(twinPath) + 2 * kMegabyte);
  }
  const auto path = Save("comment.bmp", testing::WithGifComment(gif, 100'000'000, 255));
  const Decoded d = Decode(path);
  EXPECT_EQ(d.status, PictureDecodeStatus::NotAPicture);
  EXPECT_LE(d.work.BytesWalked, kMostPictureMetadataBytes + kMegabyte);
  if (!testing::kAddressSpaceReserved) {
    EXPECT_LE(testing::PeakBytesOfLoading(path), 2.0 * kMegabyte);
  }
}

// Spectral selection in a scan for each coefficient is legal, and costs its decoder
// about what libjpeg's own script costs: each scan is counted by the coefficients it
// covers, not as a pass over its blocks, and such a picture opens with exactly the
// pixels of the same picture coded in one scan (the coefficients are the same). Its
// neighbour, one coefficient over the whole picture 300 times, is still refused.
TEST_F(DecodingBoundsTest, ASpectralSelectionOfAScanForEachCoefficientOpens) {
  const auto eachCoefficient = [](const std::vector<int>& components, int bandsOfEachComponentAlone) {
    testing::LibjpegCoding coding = AtQuality(90);
    coding.script.push_back({components, 0, 0, 0, 0});
    for (int c = 0; c < static_cast<int>(components.size()); ++c) {
      if (c < bandsOfEachComponentAlone) {
        for (int k = 1; k < 64; ++k) coding.script.push_back({{c}, k, k, 0, 0});
      } else {
        coding.script.push_back({{c}, 1, 63, 0, 0});
      }
    }
    return coding;
  };
  struct Case {
    const char* name;
    QImage::Format format;
    testing::LibjpegCoding coding;
    std::uint64_t scans;
  };
  testing::LibjpegCoding brightness = eachCoefficient({0, 1, 2}, 1);
  brightness.subsampled = true;  // as cjpeg codes colour
  const Case cases[] = {
      {"grey", QImage::Format_Grayscale8, eachCoefficient({0}, 1), 64},
      {"the brightness of 4:2:0 colour", QImage::Format_RGB32, brightness, 66},
      {"every component of 4:4:4 colour", QImage::Format_RGB32, eachCoefficient({0, 1, 2}, 3), 190},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage picture = testing::DiscOfFringes(640, 480, c.format);
    testing::LibjpegCoding oneScan = AtQuality(90);
    oneScan.subsampled = c.coding.subsampled;
    const Decoded twin = Decode(Save("one-scan.jpg", testing::CodedByLibjpeg(picture, oneScan)));
    ASSERT_EQ(twin.status, PictureDecodeStatus::Decoded);
    const std::vector<std::uint8_t> selected = testing::CodedByLibjpeg(picture, c.coding);
    EXPECT_EQ(InspectPictureFile(selected).Scans, c.scans);
    const auto path = Save("selected.jpg", selected);
    LoadedImage image;
    ASSERT_EQ(LoadFileIntoDataBuffer(path, false, image), ImageLoadStatus::Loaded) << ::testing::PrintToString(Texts());
    ASSERT_EQ(image.Width, 640);
    EXPECT_EQ(image.Data, twin.grey);
  }
  // The DC, the band 1-62, then the coefficient 63 over and over: 95 + 298 x 17 of the
  // 80 a pass over every block.
  testing::LibjpegCoding last = AtQuality(90);
  last.script = {{{0}, 0, 0, 0, 0}, {{0}, 1, 62, 0, 0}, {{0}, 63, 63, 0, 0}};
  const auto path = Save("repeated.jpg", testing::JpegWithLastScanRepeated(
                                             testing::CodedByLibjpeg(testing::DiscOfFringes(640, 480, QImage::Format_Grayscale8), last), 297));
  LoadedImage image;
  EXPECT_EQ(LoadFileIntoDataBuffer(path, false, image), ImageLoadStatus::OpenFailed);
  EXPECT_EQ(Texts().back(), Refusal(path, "\nIts picture is coded in 300 scans, 65 passes over it; the program opens JPEG "
                                          "pictures of at most 300 scans and 16 passes."));
}

// A GIF's frame that passes its logical screen widens the picture, as the walk judged it
// and as browsers show it: a 1 x 1 screen with a 640 x 480 frame is that frame, pixel for
// pixel, not its first pixel decoded from all of it. Outside the frame the picture takes
// the screen's background colour.
TEST_F(DecodingBoundsTest, AGifFramePastItsScreenWidensThePicture) {
  testing::GifColours colours;
  for (int i = 0; i < 256; ++i) colours.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), 40});
  const auto grey = [&](int entry) {
    const auto& [red, green, blue] = colours[static_cast<std::size_t>(entry)];
    return static_cast<std::uint8_t>(MeanOfThree(red + green + blue));
  };
  constexpr int kBackground = 9;
  struct Case {
    const char* name;
    int screenWidth, screenHeight, left, top, width, height;
  };
  const Case cases[] = {
      {"a 1 x 1 screen", 1, 1, 0, 0, 640, 480},
      {"a frame placed past the screen's corner", 64, 48, 10, 5, 64, 48},
      {"a frame wider than its screen", 30, 40, 0, 0, 50, 20},
      {"no screen at all", 0, 0, 3, 2, 30, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage frame = testing::FlatBlocks(c.width, c.height, QImage::Format_Grayscale8);
    const auto path = Save("frame.bmp", testing::CodedByGiflib(c.screenWidth, c.screenHeight, colours, kBackground,
                                                               {testing::GifFrame{c.left, c.top, frame, false, -1, {}}}));
    const Decoded d = Decode(path);
    ASSERT_EQ(d.status, PictureDecodeStatus::Decoded);
    const int width = std::max(c.screenWidth, c.left + c.width), height = std::max(c.screenHeight, c.top + c.height);
    ASSERT_EQ(d.width, width);
    ASSERT_EQ(d.height, height);
    std::vector<std::uint8_t> expected;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const bool inFrame = x >= c.left && x < c.left + c.width && y >= c.top && y < c.top + c.height;
        expected.push_back(grey(inFrame ? testing::FlatBlockLevel(x - c.left, y - c.top) : kBackground));
      }
    }
    EXPECT_EQ(d.grey, expected);
    EXPECT_EQ(d.work.RowsPut, c.height);
  }
}

// Each decoder keeps to what the walk judged of the file: one that meets another file
// there (the file changed between the two) refuses it as damaged before it decodes more
// than the walk allowed. The decoder is given what the walk of one file judged and the
// bytes of another: a picture of another size, a GIF frame of other pixels or of more
// clear codes, a JPEG of more scans.
TEST_F(DecodingBoundsTest, EachDecoderKeepsToWhatTheWalkJudged) {
  using Decoding = DecoderResult (*)(PictureSource&, const DecoderLimits&, PictureRows&, DecodingWork&);
  const QImage small = testing::DiscOfFringes(64, 48, QImage::Format_Grayscale8);
  const QImage large = testing::DiscOfFringes(640, 480, QImage::Format_Grayscale8);
  const std::vector<std::uint8_t> progressive = testing::JpegCodedByQt(large, true);
  testing::GifColours greys;
  for (int i = 0; i < 256; ++i) greys.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i)});
  const auto gifOn640x480 = [&](const QImage& frame) {
    return testing::CodedByGiflib(640, 480, greys, 0, {testing::GifFrame{0, 0, frame, false, -1, {}}});
  };
  struct Case {
    const char* name;
    PictureFormat format;
    Decoding decode;
    std::vector<std::uint8_t> judged, decoded;
  };
  const Case cases[] = {
      {"a larger PNG", PictureFormat::Png, DecodePng, testing::CodedByLibpng(64, 48, GreyRowsOf(small), {}),
       testing::CodedByLibpng(640, 480, GreyRowsOf(large), {})},
      {"a larger JPEG", PictureFormat::Jpeg, DecodeJpeg, testing::JpegCodedByQt(small, false),
       testing::JpegCodedByQt(large, false)},
      {"a JPEG of more scans", PictureFormat::Jpeg, DecodeJpeg, progressive,
       testing::JpegWithLastScanRepeated(progressive, 200)},
      {"a GIF of a larger frame", PictureFormat::Gif, DecodeGif, gifOn640x480(small), gifOn640x480(large)},
      {"a GIF of more clear codes", PictureFormat::Gif, DecodeGif, testing::GifWithIdleCodes(640, 480, 0, false),
       testing::GifWithIdleCodes(640, 480, 30'000, false)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CodedPictureStructure judged = InspectPictureFile(c.judged);
    ASSERT_TRUE(judged.Complete);
    const DecoderLimits limits = DecoderLimitsOf(c.format, judged);
    for (const bool changed : {false, true}) {
      PictureSource source(changed ? c.decoded : c.judged);
      GreyRows rows;
      DecodingWork work;
      EXPECT_EQ(c.decode(source, limits, rows, work), changed ? DecoderResult::Damaged : DecoderResult::Decoded) << changed;
      if (!changed) continue;
      EXPECT_EQ(work.RowsPut, 0);
      EXPECT_LE(work.BytesRead, c.judged.size() + 128 * 1024);
    }
  }
}

}  // namespace
}  // namespace orvale
