// A report job on a printer's queue. The page is drawn into a PDF document in memory, at
// the paper and resolution the print service gave for the printer, and the document goes
// to the queue through PrintQueue off the window's thread; the queue's answer for each
// step comes back later, so that a refused job is never taken for printed and no wait on
// the print service holds the window.
#include <memory>

#include "app/report/PdfPage.h"
#include "app/report/ReportOutput.h"

namespace orvale {

namespace {

class PrinterReportOutput final : public ReportOutput {
 public:
  PrinterReportOutput(const PrinterDescription& printer, const std::optional<QPageLayout>& layout,
                      PrintAnswerHandler answered)
      : name_(printer.Name),
        page_(layout.value_or(printer.DefaultLayout(QPageLayout::Portrait)), printer.DotsPerInch()),
        answered_(std::move(answered)) {}

  std::string DeviceName() const override { return name_; }
  bool SetOrientation(QPageLayout::Orientation orientation) override { return page_.SetOrientation(orientation); }
  void SetCopies(std::int32_t copies) override { copies_ = std::max(1, copies); }
  gdi::DeviceContext* Begin(const std::string& title) override {
    title_ = title;
    return page_.Begin(title);
  }
  bool PageReady() const override { return page_.Drawing(); }
  bool EndPage() override { return true; }  // the queue answers for the document as a whole
  bool Finish() override {
    if (!page_.End()) return false;
    PrintJob job;
    job.Printer = name_;
    job.Title = title_;
    job.Copies = copies_;
    job.Media = page_.Layout().pageSize().key().toStdString();
    job.Document = page_.Document();
    SubmitPrintJob(std::move(job), answered_);
    return true;
  }
  void Abort() override { page_.Abort(); }

 private:
  std::string name_;
  PdfPage page_;
  PrintAnswerHandler answered_;
  std::int32_t copies_ = 1;
  std::string title_;
};

}  // namespace

std::unique_ptr<ReportOutput> MakePrinterOutput(const PrinterDescription& printer,
                                                const std::optional<QPageLayout>& layout,
                                                PrintAnswerHandler answered) {
  return std::make_unique<PrinterReportOutput>(printer, layout, std::move(answered));
}

}  // namespace orvale
