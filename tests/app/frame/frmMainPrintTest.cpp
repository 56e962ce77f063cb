// The frame's printing commands: File > Print through the print dialog, the toolbar's
// quick print and the page setup. The printers are looked up, and a job submitted, off
// the window's thread: each command is triggered, then the window's events run until the
// print service's calls have answered.
#include <QApplication>
#include <QPageSize>
#include <QTimer>
#include <fstream>

#include "app/document/clsDocument.h"
#include "app/report/frmPageSetup.h"
#include "platform/ui/PrintServiceCall.h"
#include "platform/ui/PrinterList.h"
#include "tests/app/frame/FrameTestSupport.h"
#include "tests/support/PdfPages.h"
#include "tests/support/PrivateCupsd.h"
#include "tests/support/RunEventsUntil.h"
#include "tests/support/HangingPrintService.h"

namespace orvale::testing {
namespace {

class FramePrintTest : public FrameTest {
 protected:
  FramePrintTest() {
    // One surface-plot pane: nothing needs the logo beside the test program.
    app_->Settings.ReportNumPanes = 1;
    app_->Settings.ReportPanes[1] = 6;
    app_->Settings.ReportOrientation = 1;
  }
  clsDocument& AnalysedDocument() {
    clsDocument& doc = AddDocument();
    doc.ImageFileName = "mirror.bmp";
    doc.OutputViewsExist = true;
    return doc;
  }
  std::string Pdf(const char* name) const { return folder_.filePath(name).toStdString(); }
  static bool IsPdf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string head(5, '\0');
    in.read(head.data(), 5);
    return in && head == "%PDF-";
  }
  static PrintDialogAnswer LandscapeFile(const std::string& path) {
    PrintDialogAnswer answer;
    answer.Cancelled = false;
    answer.PrintToFile = true;
    answer.OutputFile = path;
    answer.PageLayout = QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                                    QPageLayout::Millimeter);
    answer.Resolution = 300;
    return answer;
  }

  // Triggers `command` and runs the window's events until the print service has answered
  // every call it started.
  static void Run(QAction* command) {
    command->trigger();
    ASSERT_TRUE(RunEventsUntil([] { return PrintServiceCallsRunning() == 0; }, kHangBoundMs));
  }

  // Only a hang runs into it: every call to the print service has a bound of seconds.
  static constexpr int kHangBoundMs = 120000;
  ScriptedPrintDialogService printDialogs_;
  ScopedPrintDialogService printDialogsInstalled_{printDialogs_};
};

TEST_F(FramePrintTest, PrintWritesTheReportTheDialogChoseAndTakesItsOrientation) {
  AnalysedDocument();
  printDialogs_.QueueAnswer(LandscapeFile(Pdf("first.pdf")));
  Run(Item("mnuFilePrint"));

  ASSERT_EQ(printDialogs_.Requests().size(), 1u);
  const PrintDialogRequest& first = printDialogs_.Requests()[0];
  EXPECT_EQ(first.Orientation, QPageLayout::Portrait);
  EXPECT_EQ(first.DocName, "Orvale - mirror.bmp");
  EXPECT_FALSE(first.PageLayout.has_value());
  EXPECT_TRUE(IsPdf(Pdf("first.pdf")));
  EXPECT_EQ(app_->Settings.ReportOrientation, 2);
  EXPECT_TRUE(messages_.Messages().empty());

  // The next dialog opens with this choice; a cancelled one changes nothing.
  printDialogs_.QueueCancel();
  Run(Item("mnuFilePrint"));
  ASSERT_EQ(printDialogs_.Requests().size(), 2u);
  const PrintDialogRequest& second = printDialogs_.Requests()[1];
  EXPECT_TRUE(second.PrintToFile);
  EXPECT_EQ(second.OutputFile, Pdf("first.pdf"));
  EXPECT_EQ(second.Orientation, QPageLayout::Landscape);
  ASSERT_TRUE(second.PageLayout.has_value());
  EXPECT_EQ(second.PageLayout->pageSize().id(), QPageSize::A4);
  EXPECT_EQ(app_->Settings.ReportOrientation, 2);
  EXPECT_TRUE(messages_.Messages().empty());
}

TEST_F(FramePrintTest, ADocumentClosedWhileTheDialogIsOpenPrintsNothing) {
  clsDocument& doc = AnalysedDocument();
  printDialogs_.QueueAnswer(LandscapeFile(Pdf("never.pdf")), [&] {
    clsDocument* closing = &doc;
    std::int16_t cancel = 0;
    Table().CloseDocument(closing, true, cancel);
  });
  Run(Item("mnuFilePrint"));
  EXPECT_EQ(Table().NumDocuments, 0);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Pdf("never.pdf"))));
  EXPECT_TRUE(messages_.Messages().empty());
}

TEST_F(FramePrintTest, QuickPrintUsesTheDefaultPrinterAndNeverAFile) {
  FixedPrinterList none({}, "");
  ScopedPrinterList installed(none);
  AnalysedDocument();
  Run(Button(4));
  // A file chosen in the dialog is not the quick print's printer.
  printDialogs_.QueueAnswer(LandscapeFile(Pdf("chosen.pdf")));
  Run(Item("mnuFilePrint"));
  QFile::remove(QString::fromStdString(Pdf("chosen.pdf")));
  Run(Button(4));

  // Without a printer the message says so, and where a report can still go.
  ASSERT_EQ(messages_.Messages().size(), 2u);
  for (const auto& message : messages_.Messages()) {
    EXPECT_EQ(message.text,
              "No printer is installed. File > Print can print the report to a PDF file.");
    EXPECT_EQ(message.title, "Error");
  }
  EXPECT_EQ(printDialogs_.Requests().size(), 1u);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Pdf("chosen.pdf"))));
}

// Printers but none of them the default, as CUPS often has it: quick print cannot pick
// one, and says so instead of naming an empty printer.
TEST_F(FramePrintTest, QuickPrintWithPrintersButNoDefaultSaysNoDefaultIsSet) {
  FixedPrinterList printers({"Lab Printer", "Office"}, "");
  ScopedPrinterList installed(printers);
  AnalysedDocument();
  Run(Button(4));
  ASSERT_EQ(messages_.Messages().size(), 1u);
  EXPECT_EQ(messages_.Messages()[0].text,
            "No default printer is set. File > Print can choose a printer or print the report to a PDF file.");
  EXPECT_EQ(messages_.Messages()[0].title, "Error");
  EXPECT_TRUE(printDialogs_.Requests().empty());
}

// File > Print to a queue of a print server takes the queue's answer: a queue that refuses
// jobs says why nothing was printed, in the server's words, and gets nothing; a paused
// printer's queue keeps the job waiting, and says so; a queue that takes the job has it
// as the dialog chose it, its page the report, turned as the dialog had it.
TEST_F(FramePrintTest, PrintToAQueueSaysWhyItWasRefusedOrThatItWaitsAndOtherwiseQueuesTheJob) {
  PrivateCupsd server({"office-laser", "refusing"});
  if (!server.Running()) GTEST_SKIP() << "no print server can run here: " << server.Problem();
  AnalysedDocument();
  const auto print = [&](const std::string& printer) {
    messages_.Clear();
    PrintDialogAnswer toTheQueue = LandscapeFile("");
    toTheQueue.PrintToFile = false;
    toTheQueue.OutputFile.clear();
    toTheQueue.PrinterName = printer;
    toTheQueue.Copies = 2;
    printDialogs_.QueueAnswer(toTheQueue);
    Run(Item("mnuFilePrint"));
  };

  ASSERT_TRUE(server.SetAccepting("refusing", false));
  print("refusing");
  ASSERT_EQ(printDialogs_.Requests().size(), 1u);
  EXPECT_EQ(printDialogs_.Requests()[0].Printers.Find("refusing") != nullptr, true);
  ASSERT_EQ(messages_.Messages().size(), 1u);
  EXPECT_EQ(messages_.Messages()[0].text,
            "Cannot start print job on refusing: the printer accepts no jobs now, so nothing was printed.\n"
            "The print service said: Destination \"refusing\" is not accepting jobs.");
  EXPECT_EQ(messages_.Messages()[0].title, "Error");
  EXPECT_TRUE(server.Jobs("refusing").empty());

  ASSERT_TRUE(server.SetEnabled("office-laser", false));
  print("office-laser");
  ASSERT_EQ(messages_.Messages().size(), 1u);
  EXPECT_EQ(messages_.Messages()[0].text,
            "The printer office-laser is paused: the report waits in its queue and prints once the printer is "
            "resumed.");
  EXPECT_EQ(messages_.Messages()[0].title, "Orvale");
  EXPECT_EQ(messages_.Messages()[0].flags, mb::kOk | mb::kIconInformation);
  auto jobs = server.Jobs("office-laser");
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].at("job-state"), "pending");

  ASSERT_TRUE(server.SetEnabled("office-laser", true));
  print("office-laser");
  EXPECT_TRUE(messages_.Messages().empty());
  jobs = server.Jobs("office-laser");
  ASSERT_EQ(jobs.size(), 2u);
  const auto& job = jobs[1];
  EXPECT_EQ(job.at("job-name"), "Orvale - mirror.bmp");
  EXPECT_EQ(job.at("copies"), "2");
  EXPECT_EQ(job.at("media"), "A4");
  EXPECT_EQ(job.at("document-format-supplied"), "application/pdf");
  const PdfInfo page = ReadPdfInfo(server.Document(std::stoi(job.at("job-id"))));
  EXPECT_EQ(page.Pages, 1);
  EXPECT_EQ(page.Title, "Orvale - mirror.bmp");
  EXPECT_NEAR(page.WidthPt, 842, 1);  // A4 turned
  EXPECT_NEAR(page.HeightPt, 595, 1);
}

class SilentServicePrintTest : public FramePrintTest, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    if (!service_.Problem().empty()) GTEST_SKIP() << service_.Problem();
  }
  void TearDown() override {
    // The window's events until every call has handed over its result, even a failed test's.
    RunEventsUntil([] { return PrintServiceCallsRunning() == 0; }, kHangBoundMs);
  }
  HangingPrintService service_{GetParam()};
};

// Ctrl+P while the print service is silent: the command returns at once and the window
// goes on with its events; within the lookup's bound the user is told that the print
// service does not answer and offered a PDF file. No: nothing else happens. Yes: the
// dialog offers only "Print to File (PDF)", saying why, and prints where the user chose.
TEST_P(SilentServicePrintTest, CtrlPAnswersWithinItsBoundAndOffersAPdfFile) {
  service_.FallSilent();
  AnalysedDocument();
  const std::string offer =
      "The print service does not answer: no printer can be listed.\n\nPrint the report to a PDF file instead?";
  for (const int button : {idbutton::kNo, idbutton::kYes}) {
    SCOPED_TRACE(button == idbutton::kYes ? "Yes" : "No");
    messages_.Clear();
    messages_.QueueAnswer(button);
    printDialogs_.QueueFile(Pdf("instead.pdf"));
    bool eventsRan = false;
    QTimer::singleShot(50, [&] { eventsRan = messages_.Messages().empty(); });
    Item("mnuFilePrint")->trigger();
    EXPECT_TRUE(messages_.Messages().empty());  // not yet: the window is not held
    ASSERT_TRUE(RunEventsUntil([&] { return !messages_.Messages().empty(); }, kHangBoundMs));
    EXPECT_TRUE(eventsRan);
    ASSERT_EQ(messages_.Messages().size(), 1u);
    EXPECT_EQ(messages_.Messages()[0].text, offer);
    EXPECT_EQ(messages_.Messages()[0].title, "Orvale");
    EXPECT_EQ(messages_.Messages()[0].flags, mb::kYesNo | mb::kIconExclamation);
    ASSERT_TRUE(RunEventsUntil([] { return PrintServiceCallsRunning() == 0; }, kHangBoundMs));
  }
  ASSERT_EQ(printDialogs_.Requests().size(), 1u);  // only after Yes
  const PrintDialogRequest& request = printDialogs_.Requests()[0];
  EXPECT_FALSE(request.ServiceAnswered);
  EXPECT_TRUE(request.PrintToFile);
  EXPECT_TRUE(request.Printers.Printers.empty());
  EXPECT_TRUE(IsPdf(Pdf("instead.pdf")));
}

// A job the print service stops answering for: the user is told that it was not printed
// (never an errno's text) and offered a PDF file instead, which the dialog then writes.
TEST_P(SilentServicePrintTest, AJobTheServiceDoesNotAnswerIsToldAndOfferedAsAPdfFile) {
  FixedPrinterList listed({"office-laser"}, "office-laser");
  std::optional<ScopedPrinterList> installed;
  if (!service_.ListsPrinters()) installed.emplace(listed);
  AnalysedDocument();
  PrintDialogAnswer toTheQueue = LandscapeFile("");
  toTheQueue.PrintToFile = false;
  toTheQueue.OutputFile.clear();
  toTheQueue.PrinterName = "office-laser";
  printDialogs_.QueueAnswer(toTheQueue, [&] { service_.FallSilent(); });
  printDialogs_.QueueFile(Pdf("instead.pdf"));
  messages_.QueueAnswer(idbutton::kYes);
  Run(Item("mnuFilePrint"));

  ASSERT_EQ(messages_.Messages().size(), 1u);
  EXPECT_EQ(messages_.Messages()[0].text,
            "The print service does not answer: the report was not printed on office-laser.\n\n"
            "Print the report to a PDF file instead?");
  ASSERT_EQ(printDialogs_.Requests().size(), 2u);
  EXPECT_FALSE(printDialogs_.Requests()[1].ServiceAnswered);
  EXPECT_TRUE(printDialogs_.Requests()[1].PrintToFile);
  EXPECT_TRUE(IsPdf(Pdf("instead.pdf")));
}

// The main window closed while the printers are looked up: the close goes through, and
// the command ends there, with neither a message nor a dialog.
TEST_P(SilentServicePrintTest, AWindowClosedWhileThePrintersAreLookedUpEndsTheCommand) {
  service_.FallSilent();
  AnalysedDocument();
  Item("mnuFilePrint")->trigger();
  EXPECT_EQ(PrintServiceCallsRunning(), 1);
  EXPECT_TRUE(Frame().close());
  ASSERT_TRUE(RunEventsUntil([] { return PrintServiceCallsRunning() == 0; }, kHangBoundMs));
  EXPECT_TRUE(messages_.Messages().empty());
  EXPECT_TRUE(printDialogs_.Requests().empty());
  EXPECT_EQ(Table().NumDocuments, 0);
}

INSTANTIATE_TEST_SUITE_P(Services, SilentServicePrintTest, ::testing::ValuesIn(kHangingPrintServices),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(FramePrintTest, PageSetupIsAModalDialogOfTheFrame) {
  AnalysedDocument();
  for (const std::function<void()>& open : std::initializer_list<std::function<void()>>{
           [&] { Item("mnuFilePageSetup")->trigger(); }, [&] { Button(5)->trigger(); }}) {
    bool shown = false;
    QWidget* owner = nullptr;
    QTimer::singleShot(0, [&] {
      auto* dialog = dynamic_cast<frmPageSetup*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      shown = true;
      owner = dialog->parentWidget();
      dialog->reject();
    });
    open();
    EXPECT_TRUE(shown);
    EXPECT_EQ(owner, &Frame());
  }
}

TEST_F(FramePrintTest, PrintCommandsDoNothingWithoutADocument) {
  for (QAction* action : {Item("mnuFilePrint"), Button(4)}) {
    action->setEnabled(true);
    action->trigger();
  }
  EXPECT_TRUE(printDialogs_.Requests().empty());
  EXPECT_TRUE(messages_.Messages().empty());
}

}  // namespace
}  // namespace orvale::testing
