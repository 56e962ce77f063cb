// The main window's printing: File > Print through the print dialog, the toolbar's
// quick print, and the page setup. The printers are looked up off the window's thread;
// the window goes on with its events meanwhile, and a close honoured meanwhile ends the
// command there.
#include <QCoreApplication>
#include <QFile>
#include <QPointer>

#include "app/document/clsDocument.h"
#include "app/frame/FrameContext.h"
#include "app/frame/frmMain.h"
#include "app/report/ReportPrinting.h"
#include "app/report/frmPageSetup.h"

namespace orvale {

namespace {

// Logo.bmp lies beside the program.
std::filesystem::path ProgramFolder() {
  return QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
}

}  // namespace

void frmMain::WithPrinters(const DocumentRef& ref, std::function<void(PrinterSet)> then) {
  lookingUpPrinters_ = true;
  LookUpPrinters(*this, [this, ref, then = std::move(then)](std::optional<PrinterSet> printers) {
    lookingUpPrinters_ = false;
    if (unloaded_) return;
    if (printers) {
      then(std::move(*printers));
    } else {
      PrintToPdfInstead(ref, "no printer can be listed");
    }
  });
}

void frmMain::PrintToPdfInstead(const DocumentRef& ref, const std::string& consequence) {
  // The document closed meanwhile: there is no report to offer.
  if (app_.Documents->Find(ref) == nullptr) {
    TellServiceSilent(consequence);
  } else if (OfferPdfInstead(consequence)) {
    ChooseAndPrint(ref, {}, false);
  }
}

std::function<void(const std::string&)> frmMain::WhenServiceSilent(const DocumentRef& ref) {
  return [frame = QPointer<frmMain>(this), ref](const std::string& consequence) {
    if (frame && !frame->unloaded_) frame->PrintToPdfInstead(ref, consequence);
  };
}

void frmMain::FilePrint() {
  clsDocument* doc = ActiveDocument();
  if (doc == nullptr || lookingUpPrinters_) return;
  const DocumentRef ref = app_.Documents->RefOf(*doc);
  WithPrinters(ref, [this, ref](PrinterSet printers) { ChooseAndPrint(ref, std::move(printers), true); });
}

void frmMain::ChooseAndPrint(const DocumentRef& ref, PrinterSet printers, bool serviceAnswered) {
  clsDocument* doc = app_.Documents->Find(ref);
  if (doc == nullptr) return;
  PrintDialogRequest request;
  request.Printers = printers;
  request.ServiceAnswered = serviceAnswered;
  if (lastPrint_) {
    request.PrinterName = lastPrint_->PrinterName;
    request.PrintToFile = lastPrint_->PrintToFile;
    request.OutputFile = lastPrint_->OutputFile;
    request.Copies = lastPrint_->Copies;
    request.PageLayout = lastPrint_->PageLayout;
  }
  request.PrintToFile = request.PrintToFile || !serviceAnswered;
  request.Orientation =
      app_.Settings.ReportOrientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait;
  request.DocName = "Orvale - " + doc->ImageFileName;
  const PrintDialogAnswer answer = CurrentPrintDialogService().Show(request);
  if (answer.Cancelled) return;
  // The dialog's orientation is the report's from now on.
  app_.Settings.ReportOrientation = answer.PageLayout.orientation() == QPageLayout::Landscape ? 2 : 1;
  lastPrint_ = answer;

  // Other events ran while the dialog was open: the document may be gone.
  doc = app_.Documents->Find(ref);
  if (doc == nullptr) return;
  ReportPrintJob job;
  job.PrinterName = answer.PrinterName;
  job.Printers = std::move(printers);
  job.PrintToFile = answer.PrintToFile;
  job.OutputFile = answer.OutputFile;
  job.Copies = answer.Copies;
  job.PageLayout = answer.PageLayout;
  job.Resolution = answer.Resolution;
  job.LogoFolder = ProgramFolder();
  job.ServiceSilent = WhenServiceSilent(ref);
  PrintReport(*doc, job);
}

void frmMain::QuickPrint() {
  clsDocument* doc = ActiveDocument();
  if (doc == nullptr || lookingUpPrinters_) return;
  const DocumentRef ref = app_.Documents->RefOf(*doc);
  WithPrinters(ref, [this, ref](PrinterSet printers) {
    clsDocument* doc = app_.Documents->Find(ref);
    if (doc == nullptr) return;
    // One copy, never to a file: on the printer chosen last in this run, else on the
    // system's default (none: an empty name, which the report refuses, saying why).
    ReportPrintJob job;
    if (lastPrint_ && !lastPrint_->PrintToFile) {
      job.PrinterName = lastPrint_->PrinterName;
      job.PageLayout = lastPrint_->PageLayout;
    } else {
      job.PrinterName = printers.DefaultName;
    }
    job.Printers = std::move(printers);
    job.LogoFolder = ProgramFolder();
    job.ServiceSilent = WhenServiceSilent(ref);
    PrintReport(*doc, job);
  });
}

void frmMain::FilePageSetup() {
  frmPageSetup dialog(app_.Settings, this);
  dialog.exec();
}

}  // namespace orvale
