// The frame's printing commands: File > Print through the print dialog, the toolbar's
// quick print and the page setup.
#include <QApplication>
#include <QPageSize>
#include <QTimer>
#include <fstream>

#include "app/document/clsDocument.h"
#include "app/report/frmPageSetup.h"
#include "platform/ui/PrinterList.h"
#include "tests/app/frame/FrameTestSupport.h"
#include "tests/support/PdfPages.h"
#include "tests/support/PrivateCupsd.h"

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

  ScriptedPrintDialogService printDialogs_;
  ScopedPrintDialogService printDialogsInstalled_{printDialogs_};
};

TEST_F(FramePrintTest, PrintWritesTheReportTheDialogChoseAndTakesItsOrientation) {
  AnalysedDocument();
  printDialogs_.QueueAnswer(LandscapeFile(Pdf("first.pdf")));
  Item("mnuFilePrint")->trigger();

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
  Item("mnuFilePrint")->trigger();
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
  Item("mnuFilePrint")->trigger();
  EXPECT_EQ(Table().NumDocuments, 0);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Pdf("never.pdf"))));
  EXPECT_TRUE(messages_.Messages().empty());
}

TEST_F(FramePrintTest, QuickPrintUsesTheDefaultPrinterAndNeverAFile) {
  FixedPrinterList none({}, "");
  ScopedPrinterList installed(none);
  AnalysedDocument();
  Button(4)->trigger();
  // A file chosen in the dialog is not the quick print's printer.
  printDialogs_.QueueAnswer(LandscapeFile(Pdf("chosen.pdf")));
  Item("mnuFilePrint")->trigger();
  QFile::remove(QString::fromStdString(Pdf("chosen.pdf")));
  Button(4)->trigger();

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
  Button(4)->trigger();
  ASSERT_EQ(messages_.Messages().size(), 1u);
  EXPECT_EQ(messages_.Messages()[0].text,
            "No default printer is set. File > Print can choose a printer or print the report to a PDF file.");
  EXPECT_EQ(messages_.Messages()[0].title, "Error");
  EXPECT_TRUE(printDialogs_.Requests().empty());
}

// File > Print to a queue of a print server takes the queue's answer: a queue that refuses
// jobs is reported with its reason and gets nothing; a stopped printer's queue keeps the
// job waiting, as any queue may, and says nothing; a queue that takes the job has it as
// the dialog chose it, its page the report, turned as the dialog had it.
TEST_F(FramePrintTest, PrintToAQueueReportsARefusalAndOtherwiseQueuesTheJob) {
  PrivateCupsd server({"office-laser"});
  if (!server.Running()) GTEST_SKIP() << "no print server can run here: " << server.Problem();
  AnalysedDocument();
  PrintDialogAnswer toTheQueue = LandscapeFile("");
  toTheQueue.PrintToFile = false;
  toTheQueue.OutputFile.clear();
  toTheQueue.PrinterName = "office-laser";
  toTheQueue.Copies = 2;
  const auto print = [&] {
    messages_.Clear();
    printDialogs_.QueueAnswer(toTheQueue);
    Item("mnuFilePrint")->trigger();
  };

  ASSERT_TRUE(server.SetAccepting("office-laser", false));
  print();
  ASSERT_EQ(messages_.Messages().size(), 1u);
  const std::string refusal = messages_.Messages()[0].text;
  const std::string first = "Cannot start print job on office-laser\n";
  EXPECT_EQ(refusal.substr(0, first.size()), first);
  EXPECT_NE(refusal.find("office-laser", first.size()), std::string::npos) << refusal;  // the queue's reason
  EXPECT_EQ(messages_.Messages()[0].title, "Error");
  EXPECT_TRUE(server.Jobs("office-laser").empty());

  ASSERT_TRUE(server.SetAccepting("office-laser", true));
  ASSERT_TRUE(server.SetEnabled("office-laser", false));
  print();
  EXPECT_TRUE(messages_.Messages().empty());
  auto jobs = server.Jobs("office-laser");
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].at("job-state"), "pending");

  ASSERT_TRUE(server.SetEnabled("office-laser", true));
  print();
  EXPECT_TRUE(messages_.Messages().empty());
  jobs = server.Jobs("office-laser");
  ASSERT_EQ(jobs.size(), 2u);
  const auto& job = jobs[1];
  EXPECT_EQ(job.at("job-name"), "Orvale - mirror.bmp");
  EXPECT_EQ(job.at("copies"), "2");
  EXPECT_EQ(job.at("media"), "A4");
  EXPECT_EQ(job.at("document-format"), "application/pdf");
  const PdfInfo page = ReadPdfInfo(server.Document(std::stoi(job.at("job-id"))));
  EXPECT_EQ(page.Pages, 1);
  EXPECT_EQ(page.Title, "Orvale - mirror.bmp");
  EXPECT_NEAR(page.WidthPt, 842, 1);  // A4 turned
  EXPECT_NEAR(page.HeightPt, 595, 1);
}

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
