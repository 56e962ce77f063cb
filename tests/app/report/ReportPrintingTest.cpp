/*
 * Tests how a report is printed, through the steps a ReportOutput is driven through and the one
 * message shown when a step fails. FakeReportOutput lets PrintReportOn be traced step by step:
 * copies, orientation, begin, page readiness, end of page and finish, with an abort after the step
 * that fails. PrintReport is then run against PDF files, where a failed or aborted job must leave
 * any older file as it was, and against printers. For printers a RecordingPrintQueue captures the
 * submitted job and gives back a scripted answer that decides the message, and a private print
 * server supplies real refusals. The ReportTest fixture owns the document, the settings, the
 * recording views, the message box and the host, whose busyCalls record each change of the busy
 * pointer, so every loop clears those recordings before its case.
 */
#include <gtest/gtest.h>

#include <QPageSize>
#include <fstream>
#include <mutex>

#include "app/report/ReportPage.h"
#include "app/report/ReportPrinting.h"
#include "platform/ui/PrintQueue.h"
#include "platform/ui/PrintServiceCall.h"
#include "platform/ui/PrinterList.h"
#include "tests/app/report/ReportTestSupport.h"
#include "tests/support/PdfPages.h"
#include "tests/support/PrivateCupsd.h"
#include "tests/support/RunEventsUntil.h"

namespace orvale::testing {
namespace {

// An output that draws into a recording and fails at the step it is told to.
class FakeReportOutput final : public ReportOutput {
 public:
  // Names the one step that reports failure, and Nothing lets every step succeed. Each step
  // compares fail_ with its own enumerator, so an instance fails at most one step.
  enum class Fail { Nothing, Orientation, Begin, Page, EndPage, Finish };
  explicit FakeReportOutput(Fail fail) : fail_(fail) {}

  std::string DeviceName() const override { return "Lab Printer"; }
  // The step is recorded before the answer, so a failed orientation still shows up in steps.
  bool SetOrientation(QPageLayout::Orientation orientation) override {
    steps.push_back(orientation == QPageLayout::Landscape ? "landscape" : "portrait");
    return fail_ != Fail::Orientation;
  }
  void SetCopies(std::int32_t copies) override { steps.push_back("copies " + std::to_string(copies)); }
  // A null device context is how Begin fails; otherwise drawing lands in dc, which the success
  // case checks is not empty.
  gdi::DeviceContext* Begin(const std::string& title) override {
    steps.push_back("begin " + title);
    return fail_ == Fail::Begin ? nullptr : &dc;
  }
  // Page readiness records no step, so a Page failure shows only through its message and the abort
  // that follows begin.
  bool PageReady() const override { return fail_ != Fail::Page; }
  bool EndPage() override {
    steps.push_back("end page");
    return fail_ != Fail::EndPage;
  }
  bool Finish() override {
    steps.push_back("finish");
    return fail_ != Fail::Finish;
  }
  // Abort only records the step. The cases expect it right after the step that failed, and never
  // after a failed orientation or Begin.
  void Abort() override { steps.push_back("abort"); }
  // None of the cases set reason, so the expected messages carry no device text after the step's
  // own words.
  std::string FailureReason() const override { return reason; }

  std::vector<std::string> steps;
  std::string reason;  // the device's words for the failed step
  // Drawing lands in a recording of a Letter page at 300 dpi, 2550 x 3300 pixels, printable to its
  // edges.
  gdi::RecordingDeviceContext dc{LetterCaps()};

 private:
  Fail fail_;
};

using Fail = FakeReportOutput::Fail;

TEST_F(ReportTest, AFailedJobIsAbortedReportedAndThePointerComesBack) {
  struct Case {
    Fail fail;
    std::vector<std::string> steps;  // after the copies and the orientation
    std::string message;             // title "Error" unless it is the page settings'
    // Calls to the busy pointer: {true, false} only when the failure comes after the page was
    // ready, and none when orientation, Begin or page readiness fail.
    std::vector<bool> busy;
  };
  // The job title is "Orvale - " followed by the document's image name, which the fixture sets to
  // mirror.bmp.
  const std::string begin = "begin Orvale - mirror.bmp";
  const Case cases[] = {
      {Fail::Nothing, {begin, "end page", "finish"}, "", {true, false}},
      {Fail::Orientation, {}, "Error changing page settings.", {}},
      {Fail::Begin, {begin}, "Cannot start print job on Lab Printer", {}},
      {Fail::Page, {begin, "abort"}, "Cannot print page", {}},
      {Fail::EndPage, {begin, "end page", "abort"}, "Cannot advance page", {true, false}},
      {Fail::Finish, {begin, "end page", "finish", "abort"}, "Print job incomplete", {true, false}},
  };
  // The same fixture serves every case, so the messages and busy calls from the previous case are
  // cleared first.
  for (const Case& c : cases) {
    messages_.Clear();
    host_.busyCalls.clear();
    FakeReportOutput output(c.fail);
    // Two copies, with the scratch folder as the place the logo is read from.
    PrintReportOn(*doc_, output, 2, dir_);
    // Every case starts with the copies and then the orientation. It is portrait because the
    // fixture sets ReportOrientation to 1.
    std::vector<std::string> steps = {"copies 2", "portrait"};
    steps.insert(steps.end(), c.steps.begin(), c.steps.end());
    EXPECT_EQ(output.steps, steps) << c.message;
    if (c.message.empty()) {
      EXPECT_TRUE(messages_.Messages().empty());
      EXPECT_FALSE(output.dc.Records().empty());
    } else {
      ASSERT_EQ(messages_.Messages().size(), 1u) << c.message;
      EXPECT_EQ(messages_.Messages()[0].text, c.message);
      // Only an orientation failure gets the page settings' own title.
      EXPECT_EQ(messages_.Messages()[0].title,
                c.fail == Fail::Orientation ? "Print Error" : "Error");
      EXPECT_EQ(messages_.Messages()[0].flags, mb::kOk | mb::kIconExclamation);
    }
    EXPECT_EQ(host_.busyCalls, c.busy) << c.message;
  }
}

// The second argument is the copy count and the third the orientation code. Code 2 gives landscape
// and succeeds, while code 3 is refused after the copies are set, with no orientation step, and
// shows the page-settings error.
TEST_F(ReportTest, PageSettingsTakeTheReportsOrientationAndRefuseAnyOther) {
  FakeReportOutput output(Fail::Nothing);
  EXPECT_TRUE(SetPrinterPageSettings(output, 0, 2));
  EXPECT_FALSE(SetPrinterPageSettings(output, 1, 3));
  EXPECT_EQ(output.steps, (std::vector<std::string>{"copies 0", "landscape", "copies 1"}));
  ASSERT_EQ(messages_.Messages().size(), 1u);
  EXPECT_EQ(messages_.Messages()[0].text, "Error changing page settings.");
}

class PrintReportTest : public ReportTest {
 protected:
  // Builds a job to a PDF file in the scratch folder. QMarginsF runs left, top, right, bottom, so
  // the margins are 0.25 inch left and top and 0.5 inch right and bottom, on Letter portrait at
  // 300 dpi.
  ReportPrintJob FileJob(const std::string& name = "report.pdf") const {
    ReportPrintJob job;
    job.PrintToFile = true;
    job.OutputFile = Path(name).string();
    job.PageLayout = QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                 QMarginsF(0.25, 0.25, 0.5, 0.5), QPageLayout::Inch);
    job.Resolution = 300;
    job.LogoFolder = dir_;
    return job;
  }
  // Reads the whole file as bytes. A file that cannot be opened reads as an empty string, because
  // the stream iterator starts at its end.
  static std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(PrintReportTest, WithoutResultsAPaneThatNeedsThemAsksFirst) {
  doc_->OutputViewsExist = false;
  // kinds holds the pane kinds by slot, and panes says how many slots are printed. A kind placed
  // beyond that count does not count toward the question.
  struct Case {
    const char* name;
    std::int32_t panes;
    std::array<std::int32_t, 7> kinds;
    bool asks;
  };
  const Case cases[] = {
      {"interferogram and logo", 2, {0, 3, 5, 0, 0, 0, 0}, false},
      {"a result kind in an unprinted pane", 3, {0, 3, 5, 0, 6, 0, 0}, false},
      {"the default layout", 3, {0, 6, 1, 5, 0, 0, 0}, true},
  };
  for (const Case& c : cases) {
    messages_.Clear();
    // Doc has no results (OutputViewsExist is false), so only the pane layout decides whether the
    // question comes.
    settings_.ReportNumPanes = c.panes;
    settings_.ReportPanes = c.kinds;
    // Cancel is queued for every case. A question answered with Cancel prints nothing, so the file
    // exists exactly when no question was asked.
    messages_.QueueAnswer(idbutton::kCancel);
    PrintReport(*doc_, FileJob());
    EXPECT_EQ(!messages_.Messages().empty(), c.asks) << c.name;
    EXPECT_EQ(fs::exists(Path("report.pdf")), !c.asks) << c.name;
    // The file is removed so the next case's existence check sees only its own print.
    fs::remove(Path("report.pdf"));
  }
  // Each iteration clears the messages, so this checks the question from the default layout, the
  // last case.
  ASSERT_EQ(messages_.Messages().size(), 1u);
  EXPECT_EQ(messages_.Messages()[0].text,
            "Some of the specified panes will be empty, because there are no analysis results to "
            "print. Continue?");
  EXPECT_EQ(messages_.Messages()[0].title, "Orvale");
  EXPECT_EQ(messages_.Messages()[0].flags & mb::kButtonsMask, mb::kOkCancel);

  // OK prints the page with those panes left blank.
  messages_.QueueAnswer(idbutton::kOk);
  views_->prints.clear();
  PrintReport(*doc_, FileJob());
  EXPECT_TRUE(fs::exists(Path("report.pdf")));
  // With OutputViewsExist false, no view is asked to print even after OK, so the result panes stay
  // blank.
  EXPECT_TRUE(views_->prints.empty());
}

TEST_F(PrintReportTest, APrinterThatDoesNotExistCannotBeOpened) {
  ReportPrintJob job;
  // The list knows only Lab Printer, which is also its default, so the named printer cannot be
  // found in it.
  job.Printers = PrintersNamed({"Lab Printer"}, "Lab Printer");
  job.PrinterName = "No Such Printer";
  PrintReport(*doc_, job);
  ASSERT_EQ(messages_.Messages().size(), 1u);
  EXPECT_EQ(messages_.Messages()[0].text, "Cannot open printer: No Such Printer");
  EXPECT_EQ(messages_.Messages()[0].title, "Error");
  // Nothing is drawn when the printer cannot be opened.
  EXPECT_TRUE(views_->prints.empty());
}

// A job naming no printer (the quick print's, when the system names no default): the
// message says why, and where the report can still go, never "Cannot open printer: ".
TEST_F(PrintReportTest, WithoutAnyPrinterOrADefaultOneTheMessageSaysSoAndPointsToFilePrint) {
  struct Case {
    const char* Situation;
    std::vector<std::string> Printers;
    std::string Text;
  };
  const Case cases[] = {
      {"no printer installed", {}, "No printer is installed. File > Print can print the report to a PDF file."},
      {"printers but no default", {"Lab Printer", "Office"},
       "No default printer is set. File > Print can choose a printer or print the report to a PDF file."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Situation);
    messages_.Clear();
    ReportPrintJob job;
    // An empty default name stands for "no default printer", with and without installed printers.
    job.Printers = PrintersNamed(c.Printers, "");
    PrintReport(*doc_, job);
    ASSERT_EQ(messages_.Messages().size(), 1u);
    EXPECT_EQ(messages_.Messages()[0].text, c.Text);
    EXPECT_EQ(messages_.Messages()[0].title, "Error");
    EXPECT_TRUE(views_->prints.empty());
  }
}

TEST_F(PrintReportTest, AFileThatCannotBeStartedKeepsTheOlderOne) {
  // An older report and a plain file are set up so that one target lies under a regular file and
  // the other under a folder that does not exist.
  std::ofstream(Path("report.pdf")) << "older report";
  std::ofstream(Path("plain-file")) << "not a folder";
  const std::string intoAFile = (Path("plain-file") / "report.pdf").string();
  const std::string vanished = (Path("gone") / "report.pdf").string();
  for (const std::string& target : {intoAFile, vanished}) {
    messages_.Clear();
    ReportPrintJob job = FileJob();
    job.OutputFile = target;
    PrintReport(*doc_, job);
    ASSERT_EQ(messages_.Messages().size(), 1u);
    // The file writer's reason follows on a line of its own.
    EXPECT_EQ(messages_.Messages()[0].text, "Cannot start print job on " + target + "\nPath not found: " + target);
  }
  // The older file is untouched, and the empty busyCalls show that the busy pointer never turns on
  // when Begin fails.
  EXPECT_EQ(Contents(Path("report.pdf")), "older report");
  EXPECT_TRUE(host_.busyCalls.empty());
}

// A report to a file goes through the program's one file writer, by its rules: a file
// nobody may write is not written, not even by root, and a file replaced keeps its mode.
TEST_F(PrintReportTest, AFileIsWrittenByTheProgramsFileRules) {
  ReportPrintJob job = FileJob();
  std::ofstream(Path("report.pdf")) << "older report";
  // Read-only for everyone, so the replace must be refused with "Permission denied" and the older
  // contents kept.
  fs::permissions(Path("report.pdf"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  PrintReport(*doc_, job);
  ASSERT_EQ(messages_.Messages().size(), 1u);
  EXPECT_EQ(messages_.Messages()[0].text.substr(0, std::string("Cannot start print job on ").size()),
            "Cannot start print job on ");
  EXPECT_NE(messages_.Messages()[0].text.find("Permission denied"), std::string::npos) << messages_.Messages()[0].text;
  EXPECT_EQ(Contents(Path("report.pdf")), "older report");

  messages_.Clear();
  // Owner read-write and group read. The replace must now succeed and the new file keep exactly
  // this mode.
  fs::permissions(Path("report.pdf"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  PrintReport(*doc_, job);
  EXPECT_TRUE(messages_.Messages().empty());
  // Every PDF starts with "%PDF-", which tells the new report from the older text.
  EXPECT_EQ(Contents(Path("report.pdf")).substr(0, 5), "%PDF-");
  EXPECT_EQ(fs::status(Path("report.pdf")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(PrintReportTest, AnAbortedFileLeavesTheOlderOneAndNoPartOfTheNew) {
  std::ofstream(Path("report.pdf")) << "older report";
  const ReportPrintJob job = FileJob();
  {
    // The first output is explicitly aborted after a full page has been drawn.
    const auto output = MakePdfOutput(job.OutputFile, *job.PageLayout, job.Resolution);
    gdi::DeviceContext* dc = output->Begin("Orvale - mirror.bmp");
    ASSERT_NE(dc, nullptr);
    DrawReportPage(*dc, *doc_, dir_);
    output->Abort();
  }
  {
    // A job dropped half-way (an exception in a view) is aborted too.
    const auto output = MakePdfOutput(job.OutputFile, *job.PageLayout, job.Resolution);
    ASSERT_NE(output->Begin("Orvale - mirror.bmp"), nullptr);
  }
  EXPECT_EQ(Contents(Path("report.pdf")), "older report");
  std::vector<std::string> left;
  // The listing proves that neither dropped job left a partial or temporary file next to the
  // report.
  for (const auto& entry : fs::directory_iterator(dir_)) left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"Logo.bmp", "report.pdf"}));

  // A full job afterwards still replaces the older file and turns the busy pointer on and off
  // once.
  PrintReport(*doc_, job);
  EXPECT_EQ(Contents(Path("report.pdf")).substr(0, 5), "%PDF-");
  EXPECT_TRUE(messages_.Messages().empty());
  EXPECT_EQ(host_.busyCalls, (std::vector<bool>{true, false}));
}


// A print queue that records the jobs it is given and answers each as it is told.
class RecordingPrintQueue final : public PrintQueue {
 public:
  struct Record {
    std::vector<PrintJob> jobs;
  };
  explicit RecordingPrintQueue(PrintQueueAnswer answer) : answer_(std::move(answer)) {}

  // The submission ignores its cancel flag. It records the job under the mutex and returns the
  // scripted answer. Because it holds its own copy of the shared record, the record stays alive as
  // long as the submission does.
  PrintSubmission Submission(PrintJob job) const override {
    return [record = record_, job = std::move(job), answer = answer_](const std::atomic<bool>&) {
      const std::lock_guard<std::mutex> lock(record->mutex);
      record->jobs.push_back(job);
      return answer;
    };
  }
  // Returns a copy taken under the lock, so the test can read it while a submission may still be
  // running.
  std::vector<PrintJob> Jobs() const {
    const std::lock_guard<std::mutex> lock(record_->mutex);
    return record_->jobs;
  }

 private:
  // Adds the mutex to Record, so the submissions and Jobs share one lock over the job list.
  struct Shared : Record {
    std::mutex mutex;
  };
  std::shared_ptr<Shared> record_ = std::make_shared<Shared>();
  PrintQueueAnswer answer_;
};

PrintQueueAnswer QueueAnswer(PrintQueueAnswer::Outcome outcome, PrintRefusal refusal = PrintRefusal::Other,
                             std::string reason = {}) {
  PrintQueueAnswer answer;
  answer.Result = outcome;
  // Only a Queued or Waiting answer carries a job number (7). Every other outcome carries 0.
  answer.Job = outcome == PrintQueueAnswer::Outcome::Queued || outcome == PrintQueueAnswer::Outcome::Waiting ? 7 : 0;
  answer.Refusal = refusal;
  answer.Reason = std::move(reason);
  return answer;
}

class PrinterJobTest : public PrintReportTest {
 protected:
  // Builds a job for a printer that is the only one in the list and its default, with 3 copies and
  // Letter portrait at 0.25 inch margins. ServiceSilent counts each consequence for which
  // OfferPdfInstead returns true.
  ReportPrintJob PrinterJob(const std::string& printer = "office-laser") {
    ReportPrintJob job;
    job.PrinterName = printer;
    job.Printers = PrintersNamed({"office-laser"}, "office-laser");
    job.Copies = 3;
    job.PageLayout = QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                 QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch);
    job.LogoFolder = dir_;
    job.ServiceSilent = [this](const std::string& consequence) {
      if (OfferPdfInstead(consequence)) ++pdfInstead_;
    };
    return job;
  }
  // Prints and lets the queue's answer come.
  void PrintAndAwaitTheAnswer(const ReportPrintJob& job) {
    // PrintReport returns before the queue answers. Events then run until no print service call
    // remains, and the test fails if that takes longer than kHangBoundMs.
    PrintReport(*doc_, job);
    ASSERT_TRUE(RunEventsUntil([] { return PrintServiceCallsRunning() == 0; }, kHangBoundMs));
  }

  // Two minutes.
  static constexpr int kHangBoundMs = 120000;
  // A flag that stays false, handed to the printer lookup in the refused-step test.
  static inline const std::atomic<bool> kGoOn{false};
  int pdfInstead_ = 0;
};

// On a printer the report is a job on its queue, which answers for it once the page is
// drawn: the job holds the page as a PDF document, turned as the report is, in the copies
// asked for; a job the queue refuses says why nothing was printed, in the queue's words;
// a job that waits for a paused printer says so; a print service that does not answer is
// told, and a PDF file offered instead.
TEST_F(PrinterJobTest, APrintersQueueAnswersForTheJob) {
  using Outcome = PrintQueueAnswer::Outcome;
  // Orientation code 2 is landscape, so the sent page must measure 792 x 612 points.
  settings_.ReportOrientation = 2;
  const struct {
    PrintQueueAnswer answer;
    // 0 means no answer is queued, for cases that ask no question.
    int button;  // to the question, if one comes
    std::string message;
    std::uint32_t flags;
    int pdfInstead;
    // The last case clears ServiceSilent, so the same no-answer outcome gets a plain OK message
    // without the PDF question.
    bool offers = true;  // the job has a way to offer a PDF file instead
  } cases[] = {
      {QueueAnswer(Outcome::Queued), 0, "", 0, 0},
      {QueueAnswer(Outcome::Waiting), 0,
       "The printer office-laser is paused: the report waits in its queue and prints once the printer is resumed.",
       mb::kOk | mb::kIconInformation, 0},
      {QueueAnswer(Outcome::NotStarted, PrintRefusal::NotAccepting,
                   "Destination \"office-laser\" is not accepting jobs."),
       0,
       "Cannot start print job on office-laser: the printer accepts no jobs now, so nothing was printed.\n"
       "The print service said: Destination \"office-laser\" is not accepting jobs.",
       mb::kOk | mb::kIconExclamation, 0},
      {QueueAnswer(Outcome::Incomplete, PrintRefusal::Other, "Unsupported document-format."), 0,
       "Print job incomplete: the print service did not take the job, so nothing was printed.\n"
       "The print service said: Unsupported document-format.",
       mb::kOk | mb::kIconExclamation, 0},
      {QueueAnswer(Outcome::NoAnswer), idbutton::kNo,
       "The print service does not answer: the report was not printed on office-laser.\n\n"
       "Print the report to a PDF file instead?",
       mb::kYesNo | mb::kIconExclamation, 0},
      {QueueAnswer(Outcome::NoAnswer), idbutton::kYes,
       "The print service does not answer: the report was not printed on office-laser.\n\n"
       "Print the report to a PDF file instead?",
       mb::kYesNo | mb::kIconExclamation, 1},
      {QueueAnswer(Outcome::NoAnswer), 0,
       "The print service does not answer: the report was not printed on office-laser.",
       mb::kOk | mb::kIconExclamation, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    messages_.Clear();
    host_.busyCalls.clear();
    pdfInstead_ = 0;
    // For the no-answer cases, Yes accepts the PDF offer and raises pdfInstead to 1, while No
    // leaves it at 0.
    if (c.button != 0) messages_.QueueAnswer(c.button);
    RecordingPrintQueue queue(c.answer);
    // Keeps the recording queue installed for this iteration only.
    ScopedPrintQueue queueInstalled(queue);
    ReportPrintJob job = PrinterJob();
    if (!c.offers) job.ServiceSilent = nullptr;
    PrintAndAwaitTheAnswer(job);

    // The busy pointer turns on and off once for every outcome, including refused jobs.
    EXPECT_EQ(host_.busyCalls, (std::vector<bool>{true, false}));
    if (c.message.empty()) {
      EXPECT_TRUE(messages_.Messages().empty());
    } else {
      ASSERT_EQ(messages_.Messages().size(), 1u);
      EXPECT_EQ(messages_.Messages()[0].text, c.message);
      EXPECT_EQ(messages_.Messages()[0].flags, c.flags);
    }
    EXPECT_EQ(pdfInstead_, c.pdfInstead);
    // Every case, refused ones included, submits exactly one job.
    const std::vector<PrintJob> jobs = queue.Jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].Printer, "office-laser");
    EXPECT_EQ(jobs[0].Title, "Orvale - mirror.bmp");
    EXPECT_EQ(jobs[0].Copies, 3);
    EXPECT_EQ(jobs[0].Media, "Letter");
    // The job's document is written to disk so that ReadPdfInfo can check its page count, title
    // and size.
    std::ofstream(Path("sent.pdf"), std::ios::binary) << jobs[0].Document;
    const PdfInfo page = ReadPdfInfo(Path("sent.pdf"));
    EXPECT_EQ(page.Pages, 1);
    EXPECT_EQ(page.Title, "Orvale - mirror.bmp");
    // Letter is 612 x 792 points in portrait, so landscape swaps the two.
    EXPECT_DOUBLE_EQ(page.WidthPt, 792);  // Letter turned
    EXPECT_DOUBLE_EQ(page.HeightPt, 612);
  }
}

// A step that a real party refuses reaches the user with that party's own words: the
// file writer, for a file whose folder went while the page was drawn, and the private
// print server, for a queue that refuses jobs and one that was taken away.
TEST_F(PrinterJobTest, ARefusedStepReachesTheUserInTheRefusersWords) {
  // The folder is removed while a view is printing, so the file writer fails only at the end of
  // the job.
  views_->whilePrinting = [this] { fs::remove_all(Path("going")); };
  fs::create_directories(Path("going"));
  ReportPrintJob toFile = FileJob();
  toFile.OutputFile = (Path("going") / "report.pdf").string();
  PrintReport(*doc_, toFile);
  views_->whilePrinting = nullptr;
  ASSERT_EQ(messages_.Messages().size(), 1u);
  const std::string incomplete = "Print job incomplete\n";
  // The writer's own reason follows on the next line and names the file.
  EXPECT_EQ(messages_.Messages()[0].text.substr(0, incomplete.size()), incomplete);
  EXPECT_NE(messages_.Messages()[0].text.find("report.pdf"), std::string::npos) << messages_.Messages()[0].text;

  PrivateCupsd server({"refusing", "removed"});
  // The test is skipped, not failed, where no private print server can start.
  if (!server.Running()) GTEST_SKIP() << "no print server can run here: " << server.Problem();
  ASSERT_TRUE(server.SetAccepting("refusing", false));
  ReportPrintJob refusing = PrinterJob("refusing");
  // The printer list is read once through the system lookup, while both queues still exist.
  refusing.Printers = SystemPrinterList().Lookup()(kGoOn).value();
  // The removed job copies the refusing one but names the second queue. That queue is taken away
  // after the list was read, so the list still has it and the server does not.
  ReportPrintJob removed = refusing;
  removed.PrinterName = "removed";
  ASSERT_TRUE(server.Remove("removed"));
  const struct {
    const ReportPrintJob& job;
    std::string message;
  } cases[] = {
      {refusing, "Cannot start print job on refusing: the printer accepts no jobs now, so nothing was printed.\n"
                 "The print service said: Destination \"refusing\" is not accepting jobs."},
      {removed, "Cannot start print job on removed: the print service has no such printer, so nothing was "
                "printed.\nThe print service said: The printer or class does not exist."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.job.PrinterName);
    messages_.Clear();
    PrintAndAwaitTheAnswer(c.job);
    ASSERT_EQ(messages_.Messages().size(), 1u);
    EXPECT_EQ(messages_.Messages()[0].text, c.message);
    EXPECT_EQ(messages_.Messages()[0].title, "Error");
  }
  // The queue that refuses jobs received none, so no partial job reached it.
  EXPECT_TRUE(server.Jobs("refusing").empty());
}

}  // namespace
}  // namespace orvale::testing
