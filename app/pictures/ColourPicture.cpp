/*
 * Decodes a picture file into a 32-bit colour QImage by handing DecodePictureFile a ColourRows as
 * its row sink. The decoder calls Begin once with the picture's size, then Put for each run of
 * pixels it produces. LoadColourPicture then moves the finished image out with Take.
 */
#include "app/pictures/ColourPicture.h"

#include "app/pictures/PictureDecoding.h"

namespace orvale {

namespace {

// The rows as the colours they are.
class ColourRows final : public PictureRows {
 public:
  bool Begin(std::int32_t width, std::int32_t height) override {
    picture_ = QImage(width, height, QImage::Format_RGB32);
    // A null QImage means the allocation failed; returning false lets the decoder stop before any
    // Put writes into it.
    if (picture_.isNull()) return false;
    picture_.fill(Qt::black);
    return true;
  }
  void Put(std::int32_t y, std::int32_t x, std::int32_t count, std::int32_t step, const PixelRow& row) override {
    // Put writes count pixels on row y, starting at column x and advancing step pixels between
    // them, so one call may fill every pixel or a spaced subset of a row.
    auto* out = reinterpret_cast<QRgb*>(picture_.scanLine(y)) + x;
    const std::uint8_t* in = row.Pixels;
    for (std::int32_t i = 0; i < count; ++i, out += step) {
      switch (row.Form) {
        case PixelForm::Grey: *out = qRgb(in[i], in[i], in[i]); break;
        case PixelForm::Indexed: {
          // Table is read only for indexed rows; each byte picks one of its entries.
          const gdi::RgbQuad& entry = (*row.Table)[in[i]];
          *out = qRgb(entry.rgbRed, entry.rgbGreen, entry.rgbBlue);
          break;
        }
        case PixelForm::Rgb: *out = qRgb(in[3 * i], in[3 * i + 1], in[3 * i + 2]); break;
        case PixelForm::Bgr: *out = qRgb(in[3 * i + 2], in[3 * i + 1], in[3 * i]); break;
        case PixelForm::Rgbx: *out = qRgb(in[4 * i], in[4 * i + 1], in[4 * i + 2]); break;
        case PixelForm::Bgrx: *out = qRgb(in[4 * i + 2], in[4 * i + 1], in[4 * i]); break;
      }
    }
  }
  QImage Take() { return std::move(picture_); }

 private:
  QImage picture_;
};

}  // namespace

QImage LoadColourPicture(const std::filesystem::path& path) {
  ColourRows rows;
  RunError error;
  // Any status other than Decoded gives a null image; no claims are collected and the error text
  // is dropped.
  if (DecodePictureFile(path, rows, nullptr, error) != PictureDecodeStatus::Decoded) return {};
  return rows.Take();
}

}  // namespace orvale
