// The print service, asked off the window's thread on connections of the program's own:
// printers looked up and jobs submitted against a private cupsd, against that cupsd
// stopped, and against a server that takes connections and never answers.
#include <cups/cups.h>
#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <fstream>
#include <memory>
#include <thread>

#include "platform/ui/PrintQueue.h"
#include "platform/ui/PrintServiceCall.h"
#include "platform/ui/PrinterList.h"
#include "tests/support/PrivateCupsd.h"
#include "tests/support/RunEventsUntil.h"
#include "tests/support/ScopedEnvironmentVariable.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/HangingPrintService.h"

namespace orvale::testing {
namespace {

// Only a hang runs into it: the calls' own bounds end them within seconds.
constexpr int kHangBoundMs = 120000;

const std::atomic<bool> kGoOn{false};

std::optional<PrinterSet> LookUpHere() { return SystemPrinterList().Lookup()(kGoOn); }

PrintQueueAnswer SubmitHere(PrintJob job) { return SystemPrintQueue().Submission(std::move(job))(kGoOn); }

std::vector<std::string> SortedNames(const PrinterSet& printers) {
  std::vector<std::string> names = printers.Names();
  std::sort(names.begin(), names.end());
  return names;
}

PrintJob ReportJob(const std::string& printer) {
  PrintJob job;
  job.Printer = printer;
  job.Title = "Orvale - mirror.bmp";
  job.Copies = 2;
  job.Media = "A4";
  job.Document = "%PDF-1.4\n% a report's bytes\n%%EOF\n";
  return job;
}

class PrivateServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!server_.Running()) GTEST_SKIP() << "no print server can run here: " << server_.Problem();
  }
  PrivateCupsd server_{{"office-laser", "lab"}};
};

TEST_F(PrivateServerTest, TheLookupListsTheServersQueues) {
  const std::optional<PrinterSet> printers = LookUpHere();
  ASSERT_TRUE(printers.has_value());
  EXPECT_EQ(SortedNames(*printers), (std::vector<std::string>{"lab", "office-laser"}));
  EXPECT_EQ(printers->DefaultName, "");  // the server names none
}

// The user's saved choices count as libcups counts them: an instance is a printer of its
// own, the saved default is the default, and a job on an instance carries its options.
TEST_F(PrivateServerTest, SavedInstancesAndTheSavedDefaultCount) {
  ScratchFolder home("orvale-lpoptions");
  std::filesystem::create_directories(home.Path() / ".cups");
  std::ofstream(home.Path() / ".cups/lpoptions") << "Dest lab job-priority=20\n"
                                                   "Default lab/draft job-sheets=none\n"
                                                   "Dest gone/x job-priority=1\n";
  ScopedEnvironmentVariable homeSet("HOME", home.Path().string());
  ScopedEnvironmentVariable noLpdest("LPDEST", std::nullopt);
  ScopedEnvironmentVariable noPrinter("PRINTER", std::nullopt);
  const std::optional<PrinterSet> printers = LookUpHere();
  ASSERT_TRUE(printers.has_value());
  EXPECT_EQ(SortedNames(*printers), (std::vector<std::string>{"lab", "lab/draft", "office-laser"}));
  EXPECT_EQ(printers->DefaultName, "lab/draft");

  const PrintQueueAnswer answer = SubmitHere(ReportJob("lab/draft"));
  ASSERT_EQ(answer.Result, PrintQueueAnswer::Outcome::Queued) << answer.Reason;
  const auto jobs = server_.Jobs("lab");
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].at("job-priority"), "20");  // the queue's own, under the instance's
  EXPECT_EQ(jobs[0].at("copies"), "2");
}

// Each job takes its queue's answer: a queue that takes it has it as asked, with its
// document; one whose printer is paused has it waiting; one that refuses jobs, or that
// is gone, gets nothing and says why.
TEST_F(PrivateServerTest, AJobTakesItsQueuesAnswer) {
  using Outcome = PrintQueueAnswer::Outcome;
  ASSERT_TRUE(server_.SetAccepting("lab", false));
  ASSERT_TRUE(server_.SetEnabled("office-laser", false));
  const PrintQueueAnswer waiting = SubmitHere(ReportJob("office-laser"));
  EXPECT_EQ(waiting.Result, Outcome::Waiting) << waiting.Reason;
  ASSERT_EQ(server_.Jobs("office-laser").size(), 1u);
  EXPECT_EQ(server_.Jobs("office-laser")[0].at("job-state"), "pending");
  ASSERT_TRUE(server_.SetEnabled("office-laser", true));
  const PrintQueueAnswer queued = SubmitHere(ReportJob("office-laser"));
  EXPECT_EQ(queued.Result, Outcome::Queued) << queued.Reason;

  const auto jobs = server_.Jobs("office-laser");
  ASSERT_EQ(jobs.size(), 2u);
  for (const auto& job : jobs) {
    EXPECT_EQ(job.at("job-name"), "Orvale - mirror.bmp");
    EXPECT_EQ(job.at("copies"), "2");
    EXPECT_EQ(job.at("media"), "A4");
    EXPECT_EQ(job.at("document-format-supplied"), "application/pdf");
  }
  std::ifstream document(server_.Document(queued.Job), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(document), {}), ReportJob("").Document);

  const PrintQueueAnswer refused = SubmitHere(ReportJob("lab"));
  EXPECT_EQ(refused.Result, Outcome::NotStarted);
  EXPECT_EQ(refused.Refusal, PrintRefusal::NotAccepting);
  EXPECT_NE(refused.Reason.find("lab"), std::string::npos) << refused.Reason;
  EXPECT_TRUE(server_.Jobs("lab").empty());

  ASSERT_TRUE(server_.Remove("lab"));
  const PrintQueueAnswer gone = SubmitHere(ReportJob("lab"));
  EXPECT_EQ(gone.Result, Outcome::NotStarted);
  EXPECT_EQ(gone.Refusal, PrintRefusal::NoSuchPrinter);
  EXPECT_FALSE(gone.Reason.empty());
}

// Where no print service runs, nothing listens: there is no printer, and a job is told so.
TEST(PrintServiceTest, WithoutAServiceThereIsNoPrinterAndAJobSaysItIsNotRunning) {
  ScratchFolder folder("orvale-no-cupsd");
  cupsSetServer((folder.Path() / "cups.sock").c_str());
  const std::optional<PrinterSet> printers = LookUpHere();
  const PrintQueueAnswer answer = SubmitHere(ReportJob("office-laser"));
  cupsSetServer(nullptr);
  ASSERT_TRUE(printers.has_value());
  EXPECT_TRUE(printers->Printers.empty());
  EXPECT_EQ(answer.Result, PrintQueueAnswer::Outcome::NotStarted);
  EXPECT_EQ(answer.Refusal, PrintRefusal::NotRunning);
}

// A print service that takes connections and never answers: each call ends within
// libcups' bounds on the program's own connection, and says that no answer came, never
// what errno held then.
class SilentServiceTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!service_.Problem().empty()) GTEST_SKIP() << service_.Problem();
    service_.FallSilent();
  }
  HangingPrintService service_{GetParam()};
};

TEST_P(SilentServiceTest, TheLookupSaysNoAnswerCame) { EXPECT_FALSE(LookUpHere().has_value()); }

// Once it answers again, the job the user was told did not print never prints: a request
// it takes late leaves the job held.
TEST_P(SilentServiceTest, TheSubmissionSaysNoAnswerCameAndNeverPrintsLater) {
  const PrintQueueAnswer answer = SubmitHere(ReportJob("office-laser"));
  EXPECT_EQ(answer.Result, PrintQueueAnswer::Outcome::NoAnswer);
  EXPECT_EQ(answer.Reason, "");
  for (const auto& job : service_.JobsOnceResumed()) EXPECT_EQ(job.at("job-state"), "pending-held");
}

INSTANTIATE_TEST_SUITE_P(Services, SilentServiceTest, ::testing::ValuesIn(kHangingPrintServices),
                         [](const auto& info) { return std::string(info.param); });

// The calls themselves, with work of the test's own.
class PrintServiceCallTest : public ::testing::Test {
 protected:
  struct Shared {
    std::atomic<bool> release{false};
    std::atomic<bool> stopSeen{false};
    std::atomic<bool> ended{false};
  };
  // Work that waits until the test releases it or it is told to stop, then gives 7.
  static std::function<int(const std::atomic<bool>&)> Held(std::shared_ptr<Shared> shared) {
    return [shared](const std::atomic<bool>& stop) {
      while (!shared->release && !stop) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      shared->stopSeen = stop.load();
      shared->ended = true;
      return 7;
    };
  }
  // Waits for a call the test gave up on to end, so that nothing outlives the test.
  static void AwaitEnd(const Shared& shared) {
    EXPECT_TRUE(RunEventsUntil([&] { return shared.ended.load(); }, kHangBoundMs));
  }
};

// While the call waits, the window's events run (a timer fires and releases it), the busy
// pointer shows; the result comes on the window's thread, and the pointer goes.
TEST_F(PrintServiceCallTest, TheWindowsEventsRunWhileACallWaits) {
  auto shared = std::make_shared<Shared>();
  QObject context;
  std::optional<std::optional<int>> handed;
  bool onWindowThread = false;
  CallPrintService<int>(context, std::chrono::milliseconds(kHangBoundMs), Held(shared),
                        [&](std::optional<int> result) {
                          handed = result;
                          onWindowThread = QThread::currentThread() == context.thread();
                        });
  EXPECT_EQ(PrintServiceCallsRunning(), 1);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  QTimer::singleShot(20, [&] { shared->release = true; });
  ASSERT_TRUE(RunEventsUntil([&] { return handed.has_value(); }, kHangBoundMs));
  EXPECT_EQ(*handed, std::optional<int>(7));
  EXPECT_TRUE(onWindowThread);
  EXPECT_FALSE(shared->stopSeen);
  EXPECT_EQ(PrintServiceCallsRunning(), 0);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// At its deadline the window is handed nothing and the call is told to stop; it ends on
// its own.
TEST_F(PrintServiceCallTest, AtTheDeadlineNothingIsHandedAndTheCallIsToldToStop) {
  auto shared = std::make_shared<Shared>();
  QObject context;
  std::optional<std::optional<int>> handed;
  CallPrintService<int>(context, std::chrono::milliseconds(50), Held(shared),
                        [&](std::optional<int> result) { handed = result; });
  ASSERT_TRUE(RunEventsUntil([&] { return handed.has_value(); }, kHangBoundMs));
  EXPECT_EQ(*handed, std::nullopt);
  AwaitEnd(*shared);
  EXPECT_TRUE(shared->stopSeen);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A window closed meanwhile never hears of the call, which is told to stop.
TEST_F(PrintServiceCallTest, AContextGoneFirstHearsNothing) {
  auto shared = std::make_shared<Shared>();
  bool handed = false;
  {
    QObject context;
    CallPrintService<int>(context, std::chrono::milliseconds(kHangBoundMs), Held(shared),
                          [&](std::optional<int>) { handed = true; });
  }
  EXPECT_EQ(PrintServiceCallsRunning(), 0);
  AwaitEnd(*shared);
  EXPECT_TRUE(shared->stopSeen);
  QCoreApplication::processEvents();
  EXPECT_FALSE(handed);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace orvale::testing
