// A report written as a PDF file. The page is drawn into a PDF document in memory, and
// the program's one file writer puts it in place of any older file of that name only when
// it is complete, by the rules every file the program writes follows.
#include <QBuffer>
#include <QByteArray>
#include <QPainter>
#include <QPdfWriter>
#include <memory>
#include <string_view>

#include "app/report/ReportOutput.h"
#include "platform/gdi/PagedDeviceCaps.h"
#include "platform/gdi/PainterDeviceContext.h"
#include "platform/runtime/RunError.h"
#include "platform/runtime/TextOutput.h"

namespace orvale {

namespace {

class PdfReportOutput final : public ReportOutput {
 public:
  PdfReportOutput(const std::string& path, const QPageLayout& layout, std::int32_t resolution)
      : path_(path), writer_(&buffer_) {
    writer_.setResolution(resolution);
    writer_.setPageLayout(layout);
    writer_.setCreator("Orvale");
  }
  ~PdfReportOutput() override {
    if (painter_.isActive() || file_) Abort();
  }

  std::string DeviceName() const override { return path_; }
  bool SetOrientation(QPageLayout::Orientation orientation) override {
    return writer_.setPageOrientation(orientation);
  }
  void SetCopies(std::int32_t /*copies*/) override {}
  gdi::DeviceContext* Begin(const std::string& title) override {
    writer_.setTitle(QString::fromStdString(title));
    // A file that may not be written fails the start, before anything is drawn.
    RunError error;
    file_ = AtomicFileWriter::Open(path_, error);
    if (!file_) {
      reason_ = error.Description;
      return nullptr;
    }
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
  bool PageReady() const override { return painter_.isActive(); }
  bool EndPage() override { return true; }  // write errors show when the file is committed
  bool Finish() override {
    dc_.reset();
    const bool drawn = painter_.end();
    buffer_.close();
    RunError error;
    const bool written = drawn && file_ &&
                         file_->Write(std::string_view(pdf_.constData(), pdf_.size()), error) &&
                         file_->Commit(error);
    if (!written) reason_ = error.Description;
    file_.reset();  // an uncommitted temporary file goes with its writer
    return written;
  }
  void Abort() override {
    dc_.reset();
    if (painter_.isActive()) painter_.end();
    buffer_.close();
    file_.reset();
  }
  std::string FailureReason() const override { return reason_; }

 private:
  std::string path_;
  QByteArray pdf_;
  QBuffer buffer_;
  QPdfWriter writer_;
  QPainter painter_;
  std::unique_ptr<gdi::PainterDeviceContext> dc_;
  std::unique_ptr<AtomicFileWriter> file_;
  std::string reason_;
};

}  // namespace

std::unique_ptr<ReportOutput> MakePdfOutput(const std::string& path, const QPageLayout& layout,
                                            std::int32_t resolution) {
  return std::make_unique<PdfReportOutput>(path, layout, resolution);
}

}  // namespace orvale
