// A report written as a PDF file. The page is drawn into a PDF document in memory, and
// the program's one file writer puts it in place of any older file of that name only when
// it is complete, by the rules every file the program writes follows.
#include <memory>

#include "app/report/PdfPage.h"
#include "app/report/ReportOutput.h"
#include "platform/runtime/RunError.h"
#include "platform/runtime/TextOutput.h"

namespace orvale {

namespace {

class PdfReportOutput final : public ReportOutput {
 public:
  PdfReportOutput(const std::string& path, const QPageLayout& layout, std::int32_t resolution)
      : path_(path), page_(layout, resolution) {}
  ~PdfReportOutput() override {
    if (page_.Drawing() || file_) Abort();
  }

  std::string DeviceName() const override { return path_; }
  bool SetOrientation(QPageLayout::Orientation orientation) override { return page_.SetOrientation(orientation); }
  void SetCopies(std::int32_t /*copies*/) override {}
  gdi::DeviceContext* Begin(const std::string& title) override {
    // A file that may not be written fails the start, before anything is drawn.
    RunError error;
    file_ = AtomicFileWriter::Open(path_, error);
    if (!file_) {
      reason_ = error.Description;
      return nullptr;
    }
    gdi::DeviceContext* dc = page_.Begin(title);
    if (dc == nullptr) Abort();
    return dc;
  }
  bool PageReady() const override { return page_.Drawing(); }
  bool EndPage() override { return true; }  // write errors show when the file is committed
  bool Finish() override {
    const bool drawn = page_.End();
    RunError error;
    const bool written = drawn && file_ && file_->Write(page_.Document(), error) && file_->Commit(error);
    if (!written) reason_ = error.Description;
    file_.reset();  // an uncommitted temporary file goes with its writer
    return written;
  }
  void Abort() override {
    page_.Abort();
    file_.reset();
  }
  std::string FailureReason() const override { return reason_; }

 private:
  std::string path_;
  PdfPage page_;
  std::unique_ptr<AtomicFileWriter> file_;
  std::string reason_;
};

}  // namespace

std::unique_ptr<ReportOutput> MakePdfOutput(const std::string& path, const QPageLayout& layout,
                                            std::int32_t resolution) {
  return std::make_unique<PdfReportOutput>(path, layout, resolution);
}

}  // namespace orvale
