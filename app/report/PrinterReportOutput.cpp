// A report job on a printer's queue. Qt's print engine hands its job to the queue and
// drops the queue's answer, so a refused job would pass for printed: the page is drawn
// into a PDF document in memory instead, at the printer's paper and resolution, and the
// job goes to the queue through PrintQueue, which answers for each step.
#include <QBuffer>
#include <QByteArray>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <algorithm>
#include <memory>
#include <utility>

#include "app/report/ReportOutput.h"
#include "platform/gdi/PagedDeviceCaps.h"
#include "platform/gdi/PainterDeviceContext.h"
#include "platform/ui/PrintQueue.h"

namespace orvale {

namespace {

class PrinterReportOutput final : public ReportOutput {
 public:
  PrinterReportOutput(const std::string& name, const std::optional<QPageLayout>& layout) : name_(name) {
    // The printer as the system describes it: its paper and resolution.
    printer_.setPrinterName(QString::fromStdString(name));
    if (layout) printer_.setPageLayout(*layout);
  }
  ~PrinterReportOutput() override {
    if (painter_.isActive() || job_ != 0) Abort();
  }

  std::string DeviceName() const override { return name_; }
  bool SetOrientation(QPageLayout::Orientation orientation) override {
    return printer_.setPageOrientation(orientation);
  }
  void SetCopies(std::int32_t copies) override { copies_ = std::max(1, copies); }
  gdi::DeviceContext* Begin(const std::string& title) override {
    title_ = title;
    const QPageLayout layout = printer_.pageLayout();
    const PrintQueueAnswer answer =
        CurrentPrintQueue().CreateJob(name_, title, {copies_, layout.pageSize().key().toStdString()});
    if (!answer.Accepted()) {
      reason_ = answer.Reason;
      return nullptr;
    }
    job_ = answer.Job;
    pdf_.clear();
    buffer_.setBuffer(&pdf_);
    writer_ = std::make_unique<QPdfWriter>(&buffer_);
    writer_->setResolution(printer_.resolution());
    writer_->setPageLayout(layout);
    writer_->setTitle(QString::fromStdString(title));
    writer_->setCreator("Orvale");
    if (!buffer_.open(QIODevice::WriteOnly) || !painter_.begin(writer_.get())) {
      Abort();
      return nullptr;
    }
    dc_ = std::make_unique<gdi::PainterDeviceContext>(
        painter_, gdi::PagedDeviceCaps(writer_->pageLayout(), writer_->resolution()));
    return dc_.get();
  }
  bool PageReady() const override { return painter_.isActive(); }
  bool EndPage() override { return true; }  // the queue answers for the document as a whole
  bool Finish() override {
    dc_.reset();
    if (!painter_.end()) return false;
    buffer_.close();
    const PrintQueueAnswer answer =
        CurrentPrintQueue().SendDocument(name_, job_, title_, std::string_view(pdf_.constData(), pdf_.size()));
    if (!answer.Accepted()) {
      reason_ = answer.Reason;
      return false;
    }
    job_ = 0;  // the queue's now
    return true;
  }
  void Abort() override {
    dc_.reset();
    if (painter_.isActive()) painter_.end();
    buffer_.close();
    pdf_.clear();
    if (job_ != 0) CurrentPrintQueue().CancelJob(name_, std::exchange(job_, 0));
  }
  std::string FailureReason() const override { return reason_; }

 private:
  std::string name_;
  QPrinter printer_{QPrinter::HighResolution};
  std::int32_t copies_ = 1;
  std::string title_;
  std::int32_t job_ = 0;  // created on the queue, not yet given its document
  std::string reason_;
  QByteArray pdf_;
  QBuffer buffer_;
  std::unique_ptr<QPdfWriter> writer_;
  QPainter painter_;
  std::unique_ptr<gdi::PainterDeviceContext> dc_;
};

}  // namespace

std::unique_ptr<ReportOutput> MakePrinterOutput(const std::string& printerName,
                                                const std::optional<QPageLayout>& layout) {
  return std::make_unique<PrinterReportOutput>(printerName, layout);
}

}  // namespace orvale
