/*
 * Runs a report print from a job description. It asks first when panes would print empty, then
 * opens either a PDF file output or a printer output. It drives that output through page settings,
 * Begin, the page drawing, EndPage and Finish, aborting and showing a message at the first failed
 * step. For a printer, Finish only hands the job to the queue. The queue's later answer goes to
 * TellQueueAnswer, which turns each outcome into a notice or an error. A silent print service is
 * passed to the job's ServiceSilent callback when one is set.
 */
#include "app/report/ReportPrinting.h"

#include <QPageSize>

#include "app/document/DocumentHost.h"
#include "app/document/clsDocument.h"
#include "app/report/ReportPage.h"
#include "app/report/ReportPaneKinds.h"
#include "platform/registry/GeneralSettings.h"
#include "platform/ui/MessageService.h"

namespace orvale {

namespace {

void ShowError(const std::string& text, const char* title = "Error") {
  ShowMessage(text, mb::kOk | mb::kIconExclamation, title);
}

// A failed step of the job, with the device's reason on a line of its own when it gave one.
void ShowFailedStep(const std::string& text, const ReportOutput& output) {
  // A step "X" with a reason R shows as "X", a line break, then R; an empty reason leaves the text
  // as it is.
  const std::string reason = output.FailureReason();
  ShowError(reason.empty() ? text : text + "\n" + reason);
}

// Whether a pane that will be printed needs results the document does not have.
bool PrintsEmptyResultPanes(const clsDocument& doc) {
  // With results present no pane can print empty, so the pane settings are not read.
  if (doc.OutputViewsExist) return false;
  const GeneralSettings& settings = doc.Settings();
  // Only panes up to the configured count are checked, capped at kMaxReportPanes, with the same
  // 1-based index DrawReportPane uses.
  for (std::int32_t pane = 1; pane <= std::min(settings.ReportNumPanes, kMaxReportPanes); ++pane) {
    if (PaneNeedsResults(settings.ReportPanes[static_cast<std::size_t>(pane)])) return true;
  }
  return false;
}

// Portrait here; the report's own orientation replaces it in SetPrinterPageSettings.
QPageLayout DefaultFileLayout() { return QuarterInchLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait); }

std::string NoAnswerText(const std::string& consequence) {
  return "The print service does not answer: " + consequence + ".";
}

// Why the print service refused a job.
const char* RefusalClause(PrintRefusal refusal) {
  // Other falls through to the general clause after the switch, as does any value not listed.
  switch (refusal) {
    case PrintRefusal::NotAccepting:
      return "the printer accepts no jobs now";
    case PrintRefusal::NoSuchPrinter:
      return "the print service has no such printer";
    case PrintRefusal::NotAllowed:
      return "the print service does not let you print there";
    case PrintRefusal::NotRunning:
      return "no print service is running";
    case PrintRefusal::Other:
      break;
  }
  return "the print service did not take the job";
}

// A refused step: what failed and why, then the print service's own words.
std::string RefusalText(const std::string& step, const PrintQueueAnswer& answer) {
  // Step "Print job incomplete" with NotAccepting gives "Print job incomplete: the printer accepts
  // no jobs now, so nothing was printed."
  std::string text = step + ": " + RefusalClause(answer.Refusal) + ", so nothing was printed.";
  if (!answer.Reason.empty()) text += "\nThe print service said: " + answer.Reason;
  return text;
}

// The queue's answer to a job handed to it, told once it comes.
void TellQueueAnswer(const std::string& printer, const PrintQueueAnswer& answer,
                     const std::function<void(const std::string&)>& serviceSilent) {
  using Outcome = PrintQueueAnswer::Outcome;
  switch (answer.Result) {
    // Queued counts as success: no message is shown.
    case Outcome::Queued:
      return;
    case Outcome::Waiting:
      ShowNotice("The printer " + printer + " is paused: the report waits in its queue and prints once the "
                 "printer is resumed.",
                 mb::kOk | mb::kIconInformation, "Orvale");
      return;
    case Outcome::NotStarted:
      ShowError(RefusalText("Cannot start print job on " + printer, answer));
      return;
    case Outcome::Incomplete:
      ShowError(RefusalText("Print job incomplete", answer));
      return;
    case Outcome::NoAnswer: {
      const std::string consequence = "the report was not printed on " + printer;
      // The job's callback, when set, takes the place of the plain message from TellServiceSilent.
      if (serviceSilent) {
        serviceSilent(consequence);
      } else {
        TellServiceSilent(consequence);
      }
      return;
    }
  }
}

std::unique_ptr<ReportOutput> OpenOutput(const ReportPrintJob& job) {
  // A file job looks at no printer list; a missing layout becomes Letter with quarter-inch
  // margins.
  if (job.PrintToFile) {
    return MakePdfOutput(job.OutputFile, job.PageLayout.value_or(DefaultFileLayout()),
                         job.Resolution);
  }
  // No name: the system has no default printer to give a job without a dialog. Say why,
  // rather than name an empty printer, and where the report can still go.
  if (job.PrinterName.empty()) {
    ShowError(job.Printers.Printers.empty()
                  ? "No printer is installed. File > Print can print the report to a PDF file."
                  : "No default printer is set. File > Print can choose a printer or print the "
                    "report to a PDF file.");
    return nullptr;
  }
  // The name must be one of the printers the service offered for this job.
  const PrinterDescription* printer = job.Printers.Find(job.PrinterName);
  if (printer == nullptr) {
    ShowError("Cannot open printer: " + job.PrinterName);
    return nullptr;
  }
  return MakePrinterOutput(*printer, job.PageLayout,
                           [name = job.PrinterName, silent = job.ServiceSilent](const PrintQueueAnswer& answer) {
                             TellQueueAnswer(name, answer, silent);
                           });
}

}  // namespace

bool SetPrinterPageSettings(ReportOutput& output, std::int32_t Copies, std::int32_t Orientation) {
  // Copies are set even when the orientation then fails; the printer output raises any count below
  // one to one.
  output.SetCopies(Copies);
  // An orientation code other than 1 or 2 fails with the same message as a refusal.
  const bool known = Orientation == 1 || Orientation == 2;
  if (!known || !output.SetOrientation(Orientation == 2 ? QPageLayout::Landscape
                                                         : QPageLayout::Portrait)) {
    ShowError("Error changing page settings.", "Print Error");
    return false;
  }
  return true;
}

void PrintReportOn(clsDocument& doc, ReportOutput& output, std::int32_t Copies,
                   const std::filesystem::path& logoFolder) {
  if (!SetPrinterPageSettings(output, Copies, doc.Settings().ReportOrientation)) return;
  // Image file "a.tif" gives the job title "Orvale - a.tif".
  gdi::DeviceContext* dc = output.Begin("Orvale - " + doc.ImageFileName);
  if (dc == nullptr) {
    ShowFailedStep("Cannot start print job on " + output.DeviceName(), output);
    return;
  }
  // The job has already started here, so it is aborted to leave nothing printed or kept.
  if (!output.PageReady()) {
    output.Abort();
    ShowError("Cannot print page");
    return;
  }
  BusyPointer busy(doc.Host());
  DrawReportPage(*dc, doc, logoFolder);
  if (!output.EndPage()) {
    output.Abort();
    ShowError("Cannot advance page");
  } else if (!output.Finish()) {
    output.Abort();
    ShowFailedStep("Print job incomplete", output);
  }
}

void TellServiceSilent(const std::string& consequence) { ShowError(NoAnswerText(consequence)); }

bool OfferPdfInstead(const std::string& consequence) {
  // Any answer other than Yes counts as declining the PDF file.
  return ShowMessage(NoAnswerText(consequence) + "\n\nPrint the report to a PDF file instead?",
                     mb::kYesNo | mb::kIconExclamation, "Orvale") == idbutton::kYes;
}

void PrintReport(clsDocument& doc, const ReportPrintJob& job) {
  if (PrintsEmptyResultPanes(doc) &&
      ShowMessage("Some of the specified panes will be empty, because there are no analysis "
                  "results to print. Continue?",
                  mb::kOkCancel, "Orvale") != idbutton::kOk) {
    return;
  }
  // A null output has already been reported by OpenOutput; errors with a file only show later, at
  // Begin.
  const std::unique_ptr<ReportOutput> output = OpenOutput(job);
  if (output) PrintReportOn(doc, *output, job.Copies, job.LogoFolder);
}

}  // namespace orvale
