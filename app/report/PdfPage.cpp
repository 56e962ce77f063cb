/*
 * Draws one page through a QPainter onto a QPdfWriter whose device is a QBuffer over the pdf_ byte
 * array, so the finished PDF stays in memory. Begin clears the array, opens the buffer and starts
 * the painter before it hands out a device context. End or Abort must follow, and only Abort
 * empties the array.
 */
#include "app/report/PdfPage.h"

#include "platform/gdi/PagedDeviceCaps.h"

namespace orvale {

// buffer_ is declared before writer_, so it already exists when the writer takes its address.
PdfPage::PdfPage(const QPageLayout& layout, std::int32_t resolution) : writer_(&buffer_) {
  writer_.setResolution(resolution);
  writer_.setPageLayout(layout);
  writer_.setCreator("Orvale");
}

PdfPage::~PdfPage() { Abort(); }

bool PdfPage::SetOrientation(QPageLayout::Orientation orientation) { return writer_.setPageOrientation(orientation); }

gdi::DeviceContext* PdfPage::Begin(const std::string& title) {
  writer_.setTitle(QString::fromStdString(title));
  pdf_.clear();
  buffer_.setBuffer(&pdf_);
  if (!buffer_.open(QIODevice::WriteOnly) || !painter_.begin(&writer_)) {
    Abort();
    return nullptr;
  }
  dc_ = std::make_unique<gdi::PainterDeviceContext>(
      painter_, gdi::PagedDeviceCaps(writer_.pageLayout(), writer_.resolution()));
  return dc_.get();
}

bool PdfPage::End() {
  // The device context wraps painter_, so it is dropped before the painter ends.
  dc_.reset();
  const bool drawn = painter_.end();
  buffer_.close();
  return drawn;
}

void PdfPage::Abort() {
  dc_.reset();
  if (painter_.isActive()) painter_.end();
  buffer_.close();
  pdf_.clear();
}

}  // namespace orvale
