#pragma once
// The report's page drawn into a PDF document in memory, on a page layout at a
// resolution: what a PDF file and a printer's queue are given once it is complete.
#include <QBuffer>
#include <QByteArray>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/gdi/PainterDeviceContext.h"

namespace orvale {

class PdfPage {
 public:
  PdfPage(const QPageLayout& layout, std::int32_t resolution);
  ~PdfPage();
  PdfPage(const PdfPage&) = delete;
  PdfPage& operator=(const PdfPage&) = delete;

  // Before Begin. False when the page cannot take it.
  bool SetOrientation(QPageLayout::Orientation orientation);
  QPageLayout Layout() const { return writer_.pageLayout(); }
  // Starts the document named `title` and gives the page's device context (valid until
  // End or Abort); null when drawing could not start.
  gdi::DeviceContext* Begin(const std::string& title);
  bool Drawing() const { return painter_.isActive(); }
  // Ends the page: true when the document is complete.
  bool End();
  // Drops what was drawn.
  void Abort();
  std::string_view Document() const { return {pdf_.constData(), static_cast<std::size_t>(pdf_.size())}; }

 private:
  QByteArray pdf_;
  QBuffer buffer_;
  QPdfWriter writer_;
  QPainter painter_;
  std::unique_ptr<gdi::PainterDeviceContext> dc_;
};

}  // namespace orvale
