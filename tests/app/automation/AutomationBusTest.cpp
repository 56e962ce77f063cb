// The automation server of the real program on a private session bus (the suite's CTest
// entry runs it under dbus-run-session): real clients, each on a bus connection of its
// own on a thread of the test, call the program, which runs its events on the test's
// main thread. One case starts no program itself: its first call has D-Bus start the
// program with -Embedding.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusReply>
#include <QDBusSignature>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>
#include <QXmlStreamReader>
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <sstream>
#include <thread>

#include "app/AppState.h"
#include "app/ProgramAutomation.h"
#include "app/Startup.h"
#include "app/automation/OrvaleDocInterface.h"
#include "app/automation/OrvaleDocTypes.h"
#include "app/document/BitmapFile.h"
#include "app/document/DocumentSaveService.h"
#include "app/document/SaveCommands.h"
#include "app/document/clsDocument.h"
#include "app/frame/frmMain.h"
#include "platform/com/PluginLibrary.h"
#include "platform/registry/IniSettingsStore.h"
#include "platform/registry/TypedSettings.h"
#include "platform/ui/FileDialogService.h"
#include "platform/ui/MessageService.h"
#include "tests/app/analysis/TraceTestSupport.h"
#include "tests/support/RunEventsUntil.h"
#include "tests/support/SilentPrintServer.h"
#include "tests/support/TempConfigHome.h"

namespace orvale {
namespace {

namespace fs = std::filesystem;
using testing::RunEventsUntil;

// Bounds that only a hang runs into: a call is answered within milliseconds, and a
// program starts within seconds even under the sanitizers on a busy machine.
constexpr int kCallTimeoutMs = 60000;   // a client's bound on one call, or a program's start or end
constexpr int kClientsBoundMs = 120000;  // on all the clients of one case together
const QString kService = QString::fromLatin1(AutomationServer::kServiceName);
const QString kFactory = QString::fromLatin1(AutomationServer::kFactoryPath);
const QString kDocInterface = QStringLiteral("com.halvern.Orvale.OrvaleDoc");

// Wraps the value in a QDBusVariant, so it travels with the signature "v" rather than as the plain
// type: members that take variants need this, and a plain value sent to them is a wrong signature.
QVariant V(const QVariant& value) { return QVariant::fromValue(QDBusVariant(value)); }
// A variant holding an array of doubles ("ad" inside "v"), the form the point lists of SetAperture
// and similar members take here.
QVariant Points(const QList<double>& values) { return V(QVariant::fromValue(values)); }

// A client with a bus connection of its own; for a thread of the test.
class Client {
 public:
  // The counter makes each client's connection name unique; QDBusConnection::connectToBus returns
  // the existing connection when the name is already taken, so two threads with the same name
  // would share one connection.
  Client() : name_(QStringLiteral("client-%1").arg(++counter_)) {
    connection_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name_));
  }
  // The held copy is dropped before the name is disconnected, so the connection is not left
  // referenced when it closes.
  ~Client() {
    connection_.reset();
    QDBusConnection::disconnectFromBus(name_);
  }
  QDBusConnection& Connection() { return *connection_; }

  QDBusMessage Call(const QString& path, const QString& interface, const QString& member,
                    const QVariantList& arguments = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(kService, path, interface, member);
    message.setArguments(arguments);
    // Blocks this thread until the reply, an error or the timeout; a timeout comes back as an
    // ErrorMessage, never as an exception.
    return connection_->call(message, QDBus::Block, kCallTimeoutMs);
  }
  QDBusMessage Doc(const QString& path, const QString& member, const QVariantList& arguments = {}) {
    return Call(path, kDocInterface, member, arguments);
  }
  // A new object's path; empty when the factory did not answer.
  QString Create() {
    const QDBusMessage reply = Call(kFactory, QStringLiteral("com.halvern.Orvale.Factory"),
                                    QStringLiteral("CreateOrvaleDoc"));
    // Any error or timeout from the factory gives an empty path, which the callers either check or
    // pass on to calls that then fail.
    return reply.type() == QDBusMessage::ReplyMessage ? qvariant_cast<QDBusObjectPath>(reply.arguments().value(0)).path()
                                                      : QString();
  }

 private:
  static inline std::atomic<int> counter_{0};
  QString name_;
  std::unique_ptr<QDBusConnection> connection_;
};

bool Succeeded(const QDBusMessage& reply) { return reply.type() == QDBusMessage::ReplyMessage; }
// False on any error and on a reply without arguments, since value(0) then gives an invalid
// QVariant whose toBool() is false.
bool True(const QDBusMessage& reply) { return Succeeded(reply) && reply.arguments().value(0).toBool(); }
// A reply without arguments, such as an error, reads as 0.0.
double Number(const QDBusMessage& reply) { return reply.arguments().value(0).toDouble(); }

// Runs each piece of work on a thread of its own while this thread runs the program's
// events; true when all ended within the bound.
bool RunClients(const std::vector<std::function<void()>>& work) {
  // Counts finished pieces; atomic because each worker thread increments it while this thread
  // reads it in the predicate.
  std::atomic<std::size_t> done{0};
  std::vector<std::thread> threads;
  for (const auto& piece : work)
    threads.emplace_back([&done, &piece] {
      piece();
      ++done;
    });
  // This thread must keep running events: the server answers on the main thread, so a blocking
  // wait here would leave every client call unanswered until its timeout.
  const bool inTime = RunEventsUntil([&] { return done == work.size(); }, kClientsBoundMs);
  // Joined even when the bound was missed: no thread runs on forever, because each blocking call
  // gives up after kCallTimeoutMs.
  for (std::thread& thread : threads) thread.join();  // the calls' own bounds end them
  return inTime;
}

bool RunClient(const std::function<void()>& work) { return RunClients({work}); }

// True when a client's call was answered by a member or refused with one of the
// object's own errors or the bus's argument errors: never a timeout, never a failure
// the server did not mean.
bool AnsweredAsDesigned(const QDBusMessage& reply) {
  if (Succeeded(reply)) return true;
  // Anything other than a reply or an error, such as an invalid message, counts as misanswered.
  if (reply.type() != QDBusMessage::ErrorMessage) return false;
  const QString name = reply.errorName();
  // Errors under the Internal. prefix are the ones the server sends for failures it did not mean,
  // so they fail this check even though they carry the program's own prefix.
  return (name.startsWith(QLatin1String("com.halvern.Orvale.Error.")) &&
          !name.startsWith(QLatin1String("com.halvern.Orvale.Error.Internal."))) ||
         name == QLatin1String("org.freedesktop.DBus.Error.InvalidArgs");
}

class AutomationBusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only inside the private bus of the suite's CTest entry, never on a developer's
    // own session bus.
    if (qEnvironmentVariable("ORVALE_TEST_PRIVATE_BUS") != QLatin1String("1"))
      GTEST_SKIP() << "runs on the private bus of its CTest entry only";
    fs::create_directories(work_);
  }

  // Starts the program in process, serving the private bus; false when it did not start
  // or its automation did not.
  bool StartProgram(AppState& app, const fs::path& plugins = {}) {
    std::string name = "orvale";
    std::string embedding = "-Embedding";
    // argv needs writable char pointers; the two strings stay alive for the whole call and end it
    // with a null entry as argv does.
    char* argv[] = {name.data(), embedding.data(), nullptr};
    // argc is 2, so only the program name and -Embedding are passed; anything other than Running
    // counts as a failed start.
    if (RunStartupWithInstalledServices(app, 2, argv, plugins, QDBusConnection::sessionBus()) != StartOutcome::Running)
      return false;
    // The start can run without automation, for example when the name is owned elsewhere, which
    // leaves Automation null.
    return app.Automation != nullptr;
  }

  // An interferogram of `waves` as a bitmap in the work folder.
  std::string Interferogram(const std::string& name, const ZernikeVector& waves) const {
    const auto image = analysis_test::Interferogram(kSize, kSize, kCentre, kCentre, kRadius, waves);
    // EXPECT rather than ASSERT, since a fatal assertion cannot return a value; a failed save is
    // recorded and the path is returned all the same.
    EXPECT_TRUE(SaveDataBufferToBMP(work_ / name, image, kSize, kSize, false));
    return (work_ / name).string();
  }
  static ZernikeVector Waves(double defocus) {
    // Only the entries at indices 1 to 4 are non-zero; the cases vary just index 3 and later
    // compare Zernike(3) between documents.
    ZernikeVector waves{};
    waves[1] = 4.0;
    waves[2] = 1.0;
    waves[3] = defocus;
    waves[4] = 0.5;
    return waves;
  }
  static QVariant Aperture() {
    // Four points on the circle of radius kRadius about (kCentre, kCentre): left, right, top and
    // bottom, i.e. (7.18, 127.5), (247.82, 127.5), (127.5, 7.18) and (127.5, 247.82) for kSize
    // 256.
    return Points({kCentre - kRadius, kCentre, kCentre + kRadius, kCentre, kCentre, kCentre - kRadius,
                   kCentre, kCentre + kRadius});
  }
  // Load, aperture, trace and analysis of `file` through `path`; true when all worked.
  static bool Prepare(Client& client, const QString& path, const std::string& file) {
    // The && chain stops at the first step that does not return true, so later steps never run on
    // a document left half prepared.
    return True(client.Doc(path, "Load", {QString::fromStdString(file)})) &&
           True(client.Doc(path, "SetAperture", {V(QStringLiteral("CIRCLE")), Aperture()})) &&
           True(client.Doc(path, "AutoTrace", {V(QStringLiteral("v")), V(QString())})) &&
           True(client.Doc(path, "Analyze"));
  }
  // The open document whose image came from `file`.
  static clsDocument* DocumentOf(const AppState& app, const std::string& file) {
    // Slots run from 1 to kMaxDocuments inclusive, and a slot's document is dereferenced only when
    // DocumentInUse marks it in use.
    for (std::int32_t slot = 1; slot <= DocumentTable::kMaxDocuments; ++slot) {
      // Compared with the bare file name (for example "script.bmp"), while Interferogram hands
      // back the full path to the callers.
      if (app.Documents->DocumentInUse[slot] && app.Documents->Documents[slot]->ImageFileName == file)
        return app.Documents->Documents[slot].get();
    }
    return nullptr;
  }

  static constexpr std::int32_t kSize = 256;
  // (256 - 1) / 2 = 127.5, the middle of a 256-pixel row.
  static constexpr double kCentre = (kSize - 1) / 2.0;
  // 0.47 * 256 = 120.32 pixels, so the circle stays inside the image with about 7 pixels to spare
  // on each side.
  static constexpr double kRadius = 0.47 * kSize;

  // Members are built in this order and destroyed in reverse: work_ needs home_ already made, and
  // each Scoped object is removed before the service it installed.
  testing::TempConfigHome home_;
  fs::path work_ = home_.Folder() / "work";
  IniSettingsStore store_{DefaultSettingsFile()};
  ScopedSettingsStore storeInstalled_{store_};
  ScriptedMessageService messages_;  // the user's own messages
  ScopedMessageService messagesInstalled_{messages_};
  ScriptedFileDialogService dialogs_;
  ScopedFileDialogService dialogsInstalled_{dialogs_};
  ScopedDocumentSaveService saving_{FileSaveCommands()};
};

TEST_F(AutomationBusTest, AScriptDrivesAnOrdinaryDocumentOfTheMainWindow) {
  AppState app;
  ASSERT_TRUE(StartProgram(app));
  const std::string file = Interferogram("script.bmp", Waves(1.5));
  const std::string saved = (work_ / "script.ovd").string();
  std::vector<double> zernikes;
  QDBusMessage rms, save;
  ASSERT_TRUE(RunClient([&] {
    Client client;
    const QString path = client.Create();
    // The options are set before Prepare so that the Analyze step already runs with them.
    client.Doc(path, "SetInvertWavefront", {V(true)});
    client.Doc(path, "SetRemove", {V(QStringLiteral("coma")), V(true)});
    client.Doc(path, "SetOrderLimit", {V(QStringLiteral("auto"))});
    if (!Prepare(client, path, file)) return;
    // One read per term from 1 to 36; every read goes through Number, so a refused read would show
    // up as 0.0.
    for (int term = 1; term <= 36; ++term) zernikes.push_back(Number(client.Doc(path, "GetZernike", {V(term)})));
    rms = client.Doc(path, "GetAberration", {V(QStringLiteral("rms"))});
    save = client.Doc(path, "Save", {V(QString::fromStdString(saved))});
  }));
  ASSERT_EQ(zernikes.size(), 36u);
  clsDocument* doc = DocumentOf(app, "script.bmp");
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(app.Documents->ActiveDocument(), doc);
  EXPECT_TRUE(doc->ImageViewExist);
  // Exact equality: the values sent over the bus must be the document's own doubles, not values
  // computed again.
  for (int term = 1; term <= 36; ++term) EXPECT_EQ(zernikes[term - 1], doc->Zernike(term)) << term;
  // The script's "rms" is the document's RMS multiplied by its DisplayScale, compared exactly.
  EXPECT_EQ(Number(rms), doc->RMS * doc->DisplayScale);
  EXPECT_TRUE(True(save));
  EXPECT_TRUE(fs::exists(saved));
  // The options a script set are the Analyze window's, shown there, and the analysis
  // used them.
  ASSERT_NE(app.Tools.Analyze, nullptr);
  EXPECT_TRUE(app.Tools.Analyze->Controls().InvertWavefront);
  EXPECT_TRUE(doc->InvertWavefront);
  EXPECT_TRUE(doc->noComa);
  auto* removeComa = app.Tools.Analyze->findChild<QCheckBox*>(QStringLiteral("chkRemove3"));
  ASSERT_NE(removeComa, nullptr);
  EXPECT_TRUE(removeComa->isChecked());
  EXPECT_TRUE(messages_.Messages().empty());  // nothing reached the user
  // Kept at the end as the user's own choices are.
  EXPECT_TRUE(app.FormMain->close());
  EXPECT_TRUE(GetSettingBool("Analyze", "Invert Scale", false));
}

TEST_F(AutomationBusTest, WithoutABusTheProgramRunsWithoutAutomationAndSaysSo) {
  AppState app;
  std::string name = "orvale";
  char* argv[] = {name.data(), nullptr};
  ::testing::internal::CaptureStderr();
  // A connection looked up by a name that was never connected is not connected, which stands in
  // for a missing session bus; the program must still start with its window shown.
  ASSERT_EQ(RunStartupWithInstalledServices(app, 1, argv, {}, QDBusConnection(QStringLiteral("no bus"))),
            StartOutcome::Running);
  // Capturing stderr in the step before covers everything the start printed; the expected line
  // must be found exactly, newline included.
  const std::string logged = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(app.Automation, nullptr);
  EXPECT_TRUE(app.FormMain->isVisible());
  EXPECT_NE(logged.find("orvale automation: off (no D-Bus session bus)\n"), std::string::npos) << logged;
}

TEST_F(AutomationBusTest, ErrorsComeBackByNameWithTheirTextCodeAndSource) {
  AppState app;
  ASSERT_TRUE(StartProgram(app));
  std::map<std::string, QDBusMessage> replies;
  ASSERT_TRUE(RunClient([&] {
    Client client;
    const QString path = client.Create();
    replies["no document"] = client.Doc(path, "GetZernike", {V(1)});
    // Seven plain integers and no document loaded: the refusal is the same NoDocument error as the
    // read above, whatever the grid values.
    replies["grid argument"] = client.Doc(path, "SetGrid", {0, 0, 10, 10, 0, 1, 1});
    // Load takes a plain string; the variant makes the signature wrong, so the bus-level
    // InvalidArgs comes back instead of one of the object's errors.
    replies["wrong signature"] = client.Doc(path, "Load", {V(QStringLiteral("/x.bmp"))});
    replies["unknown member"] = client.Doc(path, "Close");
    // Puts a "0" in front of the last path element, e.g. .../OrvaleDoc/1 becomes .../OrvaleDoc/01;
    // the server must treat it as another, unknown object rather than read the number.
    replies["padded path"] = client.Doc(path.left(path.lastIndexOf('/') + 1) + "0" + path.mid(path.lastIndexOf('/') + 1),
                                        "GetZoom");
    replies["release"] = client.Doc(path, "Release");
    // After Release the same path is unknown, so a released object cannot be reached again.
    replies["released"] = client.Doc(path, "GetInputWavelength");
  }));
  const QDBusMessage& noDocument = replies["no document"];
  // The code and the source in the name, the description alone in the body.
  EXPECT_EQ(noDocument.errorName(), "com.halvern.Orvale.Error.NoDocument.OrvaleDoc.E80040201");
  // The body is a single string, the description alone; the code and the source travel only in the
  // error name.
  EXPECT_EQ(noDocument.signature(), "s");
  EXPECT_EQ(noDocument.arguments().value(0).toString(),
            "Can't read Zernike coefficients until an interferogram has been loaded.");
  EXPECT_EQ(noDocument.errorMessage(), noDocument.arguments().value(0).toString());
  EXPECT_EQ(replies["grid argument"].errorName(), "com.halvern.Orvale.Error.NoDocument.OrvaleDoc.E80040201");
  EXPECT_EQ(replies["wrong signature"].errorName(), "org.freedesktop.DBus.Error.InvalidArgs");
  EXPECT_EQ(replies["unknown member"].errorName(), "org.freedesktop.DBus.Error.UnknownMethod");
  EXPECT_EQ(replies["padded path"].errorName(), "org.freedesktop.DBus.Error.UnknownObject");
  EXPECT_TRUE(Succeeded(replies["release"]));
  EXPECT_EQ(replies["released"].errorName(), "org.freedesktop.DBus.Error.UnknownObject");

  ASSERT_TRUE(RunClient([&] {
    Client client;
    const QString path = client.Create();
    client.Doc(path, "Load", {QString::fromStdString(Interferogram("grid.bmp", Waves(1.0)))});
    // The same arguments as above, but with a document loaded, so the grid's own checks run and
    // give InvalidParameter with the source spelt "Orvaledoc".
    replies["grid source"] = client.Doc(path, "SetGrid", {0, 0, 10, 10, 0, 1, 1});
  }));
  EXPECT_EQ(replies["grid source"].errorName(), "com.halvern.Orvale.Error.InvalidParameter.Orvaledoc.E8004020F");
}

TEST_F(AutomationBusTest, TheIntrospectionIsTheContractTheServerKeeps) {
  AppState app;
  ASSERT_TRUE(StartProgram(app));
  QString xml;
  ASSERT_TRUE(RunClient([&] {
    Client client;
    const QString path = client.Create();
    // The introspection XML of one object; the parse below reads only the part inside the
    // OrvaleDoc interface.
    xml = client.Call(path, "org.freedesktop.DBus.Introspectable", "Introspect").arguments().value(0).toString();
  }));
  std::map<std::string, std::pair<std::string, std::string>> methods;  // name: in, out
  std::map<std::string, std::string> annotations;
  QXmlStreamReader reader(xml);
  bool inOurs = false;
  std::string method;
  while (!reader.atEnd()) {
    reader.readNext();
    // Set at each interface's start tag, so the elements of the standard interfaces that follow or
    // precede are skipped.
    if (reader.isStartElement() && reader.name() == QLatin1String("interface"))
      inOurs = reader.attributes().value("name") == kDocInterface;
    if (!inOurs || !reader.isStartElement()) continue;
    const auto attribute = [&](const char* name) { return reader.attributes().value(name).toString().toStdString(); };
    if (reader.name() == QLatin1String("method")) {
      method = attribute("name");
      // Creates the entry even for a method without any arg elements, so such methods are compared
      // as well.
      methods[method];
    } else if (reader.name() == QLatin1String("arg")) {
      (attribute("direction") == "in" ? methods[method].first : methods[method].second) += attribute("type");
    } else if (reader.name() == QLatin1String("annotation")) {
      annotations[attribute("name")] = attribute("value");
    }
  }
  ASSERT_FALSE(reader.hasError()) << reader.errorString().toStdString();

  // Release is put in by hand with no arguments either way; the rest comes from OrvaleDocMethods,
  // so the introspection must list exactly these members and signatures.
  std::map<std::string, std::pair<std::string, std::string>> served{{"Release", {"", ""}}};
  for (const OrvaleDocMethod& m : OrvaleDocMethods())
    served[std::string(m.Name)] = {std::string(m.In), std::string(m.Out)};
  EXPECT_EQ(methods, served);
  EXPECT_EQ(annotations["com.halvern.Orvale.Version"], "5.0");
  // Each error the interface lists travels under its own name.
  std::istringstream errors(annotations["com.halvern.Orvale.Enum.OrvaleDocErrors"]);
  int listed = 0;
  // The annotation holds entries separated by whitespace, each of the form NAME=CODE; the loop
  // counts them as it checks them.
  for (std::string entry; errors >> entry; ++listed) {
    const std::string name = entry.substr(0, entry.find('='));
    // The text after '=' is read as hexadecimal for the code; its part from the third character on
    // must then end the error's name.
    const auto code = static_cast<std::uint32_t>(std::stoul(entry.substr(entry.find('=') + 1), nullptr, 16));
    EXPECT_EQ(AutomationErrorName(code, "OrvaleDoc"),
              "com.halvern.Orvale.Error." + name.substr(5) + ".OrvaleDoc.E" + entry.substr(entry.find('=') + 3))
        << entry;
  }
  // The list must hold exactly 19 errors, so an entry added or dropped is noticed.
  EXPECT_EQ(listed, 19);
}

// Load and bad input side by side: many clients at once, every wrong argument, many
// objects made and released.
TEST_F(AutomationBusTest, EightClientsEachReadTheirOwnDocumentsResultsAndEveryCallIsAnswered) {
  AppState app;
  ASSERT_TRUE(StartProgram(app));
  // Eight clients of 200 calls each: 1600 calls, all served on the one main thread.
  constexpr int kClients = 8;
  constexpr int kCallsPerClient = 200;
  struct Outcome {
    int calls = 0;
    int answered = 0;
    std::string file;
    std::map<int, std::set<double>> zernikes;  // every value read, per term
  };
  std::vector<Outcome> outcomes(kClients);
  std::vector<std::function<void()>> work;
  for (int c = 0; c < kClients; ++c) {
    // Each client gets its own image: client 0 a defocus of 0.6, client 7 one of 0.6 + 0.2 * 7 =
    // 2.0.
    outcomes[c].file = Interferogram("client" + std::to_string(c) + ".bmp", Waves(0.6 + 0.2 * c));
    // Each piece writes only its own Outcome, so no lock is needed; the vector is never resized
    // while the threads run.
    work.push_back([&outcome = outcomes[c]] {
      Client client;
      const QString path = client.Create();
      const auto call = [&](const char* member, const QVariantList& arguments = {}) {
        const QDBusMessage reply = client.Doc(path, member, arguments);
        ++outcome.calls;
        if (AnsweredAsDesigned(reply)) ++outcome.answered;
        return reply;
      };
      // The four set-up calls count towards the 200; a failure there ends the client early, and
      // the calls check below then fails.
      if (!True(call("Load", {QString::fromStdString(outcome.file)})) ||
          !True(call("SetAperture", {V(QStringLiteral("circle")), Aperture()})) ||
          !True(call("AutoTrace", {V(1), V(3)})) || !True(call("Analyze")))
        return;
      // The loop runs until the call count reaches 200, i.e. 196 more calls after the four set-up
      // calls.
      for (int i = 0; outcome.calls < kCallsPerClient; ++i) {
        // Terms cycle through 1 to 36 while the member is picked by i % 8: i = 9 gives term 10 and
        // case 1, a read of GetZernike.
        const int term = i % 36 + 1;
        switch (i % 8) {
          case 0:
          case 1:
          case 2:
            // Three of every eight calls read a coefficient, and every value read is kept so that
            // any read differing from the others shows up.
            outcome.zernikes[term].insert(Number(call("GetZernike", {V(term)})));
            break;
          case 3:
            // Numbers 0 to 10; any the member refuses still count as answered, since only the kind
            // of answer is checked.
            call("GetAberration", {V(i % 11)});
            break;
          case 4:
            call("FringeCenter", {V(1), V(1)});
            break;
          case 5:
            call("GetZernike", {V(37)});  // refused
            break;
          case 6:
            call("GetZoom");
            break;
          default:
            call("GetInputWavelength");
            break;
        }
      }
    });
  }
  ASSERT_TRUE(RunClients(work));
  for (int c = 0; c < kClients; ++c) {
    SCOPED_TRACE("client " + std::to_string(c));
    const Outcome& outcome = outcomes[c];
    EXPECT_EQ(outcome.calls, kCallsPerClient);
    EXPECT_EQ(outcome.answered, kCallsPerClient);
    const clsDocument* doc = DocumentOf(app, "client" + std::to_string(c) + ".bmp");
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->AnalysisValid);
    for (const auto& [term, values] : outcome.zernikes)
      EXPECT_EQ(values, std::set<double>{doc->Zernike(term)}) << "term " << term;
  }
  // The defoci differ from client to client, and so do the results read back.
  EXPECT_NE(*outcomes[0].zernikes[3].begin(), *outcomes[kClients - 1].zernikes[3].begin());
}

// One case per member, each with every wrong argument.
class WrongArgumentTest : public AutomationBusTest, public ::testing::WithParamInterface<std::string_view> {};

TEST_P(WrongArgumentTest, TheMemberAnswersEveryWrongArgumentWithANamedError) {
  const OrvaleDocMethod* method = FindOrvaleDocMethod(GetParam());
  ASSERT_NE(method, nullptr);
  AppState app;
  ASSERT_TRUE(StartProgram(app));
  // About eight megabytes of doubles, a large array argument for each member.
  const QList<double> million(1000000, 0.5);
  const std::vector<std::pair<const char*, QVariant>> values = {
      {"b", V(true)},
      {"y", V(QVariant::fromValue<uchar>(7))},
      {"n", V(QVariant::fromValue<short>(-3))},
      {"q", V(QVariant::fromValue<ushort>(3))},
      {"i", V(2)},
      {"u", V(QVariant::fromValue<uint>(4000000000u))},
      {"x", V(QVariant::fromValue<qlonglong>(-9000000000LL))},
      {"t", V(QVariant::fromValue<qulonglong>(18000000000000000000ULL))},
      {"d NaN", V(std::numeric_limits<double>::quiet_NaN())},
      {"d +Inf", V(std::numeric_limits<double>::infinity())},
      {"d -Inf", V(-std::numeric_limits<double>::infinity())},
      {"s 1 MB", V(QString(1 << 20, QLatin1Char('7')))},
      {"o", V(QVariant::fromValue(QDBusObjectPath("/com/halvern/Orvale")))},
      {"g", V(QVariant::fromValue(QDBusSignature("a{sv}")))},
      {"ay", V(QByteArray("\x01\x02\x03", 3))},
      {"av empty", V(QVariantList{})},
      {"av of variants and texts", V(QVariantList{V(1), QStringLiteral("x"), true})},
      {"a{sv}", V(QVariantMap{{"x", 1}})},
      {"ad of 10^6", Points(million)},
      {"v in v", V(V(1))},
  };
  std::vector<std::string> misanswered;
  ASSERT_TRUE(RunClient([&] {
    Client client;
    const QString path = client.Create();
    client.Doc(path, "Load", {QString::fromStdString(Interferogram("bad.bmp", Waves(1.0)))});
    client.Doc(path, "SetAperture", {V(QStringLiteral("circle")), Aperture()});
    const QString name = QString::fromUtf8(method->Name.data(), static_cast<qsizetype>(method->Name.size()));
    // A member counts as taking variants when 'v' appears anywhere in its input signature.
    const bool takesVariants = method->In.find('v') != std::string_view::npos;
    for (const auto& [kind, value] : values) {
      // Every variant argument gets the value; a member without variants gets it
      // anyway, a wrong signature.
      QVariantList arguments;
      // One copy of the value for each character of the input signature.
      for (std::size_t i = 0; i < method->In.size(); ++i) arguments.append(value);
      // A member without variants gets just the one variant, e.g. a member with input "s" gets a
      // variant instead of a string, and one with no inputs gets one argument too many.
      if (!takesVariants) arguments = {value};
      const QDBusMessage reply = client.Doc(path, name, arguments);
      if (!AnsweredAsDesigned(reply)) misanswered.push_back(kind + std::string(": ") + reply.errorName().toStdString());
    }
  }));
  // gtest streams the message only when the check fails, so front() is reached only when the list
  // is not empty.
  EXPECT_TRUE(misanswered.empty()) << misanswered.front();
}

std::vector<std::string_view> MemberNames() {
  std::vector<std::string_view> names;
  // Each member of the table becomes one instantiation, and the name printer below uses the member
  // name as the case name.
  for (const OrvaleDocMethod& method : OrvaleDocMethods()) names.push_back(method.Name);
  return names;
}

INSTANTIATE_TEST_SUITE_P(EveryMember, WrongArgumentTest, ::testing::ValuesIn(MemberNames()),
                         [](const ::testing::TestParamInfo<std::string_view>& info) { return std::string(info.param); });

TEST_F(AutomationBusTest, AThousandObjectsMadeAndReleasedLeaveNoneBehind) {
  AppState app;
  ASSERT_TRUE(StartProgram(app));
  int released = 0;
  QString children;
  ASSERT_TRUE(RunClient([&] {
    Client client;
    // Each object is made and released at once; Create's result goes straight into Release, and
    // released counts only the releases that succeeded.
    for (int i = 0; i < 1000; ++i) released += Succeeded(client.Doc(client.Create(), "Release")) ? 1 : 0;
    children = client.Call(QString::fromLatin1(AutomationServer::kObjectsPath),
                           "org.freedesktop.DBus.Introspectable", "Introspect")
                   .arguments()
                   .value(0)
                   .toString();
  }));
  EXPECT_EQ(released, 1000);
  EXPECT_EQ(app.Automation->Server().ObjectCount(), 0u);
  // The objects' parent path is introspected; a remaining object would show there as a child node
  // element.
  EXPECT_FALSE(children.contains(QLatin1String("<node name=\"")));
}

// What a shell command prints, on stdout and stderr together.
std::string Shell(const std::string& command) {
  std::string output;
  // " 2>&1" merges stderr into the pipe, so error output is returned in the same string as normal
  // output.
  if (FILE* pipe = ::popen((command + " 2>&1").c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    ::pclose(pipe);
  }
  return output;
}

// What gdbus prints for a call: "(true,)".
std::string Gdbus(const std::string& arguments) {
  return Shell("gdbus call --session --dest com.halvern.Orvale " + arguments);
}

// The object path in what gdbus prints for CreateOrvaleDoc.
std::string CreatedPath(const std::string& created) {
  // The text between the first and the last quote: "(objectpath
  // '/com/halvern/Orvale/OrvaleDoc/1',)" gives /com/halvern/Orvale/OrvaleDoc/1.
  return created.substr(created.find('\'') + 1, created.rfind('\'') - created.find('\'') - 1);
}

TEST_F(AutomationBusTest, ObjectsOutliveTheConnectionsThatUseThem) {
  // Runs only where a shell finds gdbus; std::system returns non-zero otherwise.
  if (std::system("command -v gdbus > /dev/null") != 0) GTEST_SKIP() << "gdbus is not installed";
  AppState app;
  ASSERT_TRUE(StartProgram(app));
  const std::string file = Interferogram("steps.bmp", Waves(1.0));
  std::string created, loaded, zernike;
  ASSERT_TRUE(RunClient([&] {
    // One command per step, each on a connection of its own.
    created = Gdbus("--object-path /com/halvern/Orvale --method com.halvern.Orvale.Factory.CreateOrvaleDoc");
    const std::string object = "--object-path " + CreatedPath(created) + " --method com.halvern.Orvale.OrvaleDoc.";
    loaded = Gdbus(object + "Load " + file);
    // std::to_string writes six decimals, e.g. 7.180000 and 127.500000, inside a GVariant text of
    // an array of doubles wrapped as a variant.
    Gdbus(object + "SetAperture \"<'CIRCLE'>\" \"<[" + std::to_string(kCentre - kRadius) + ", " +
          std::to_string(kCentre) + ", " + std::to_string(kCentre + kRadius) + ", " + std::to_string(kCentre) +
          ", " + std::to_string(kCentre) + ", " + std::to_string(kCentre - kRadius) + ", " +
          std::to_string(kCentre) + ", " + std::to_string(kCentre + kRadius) + "]>\"");
    Gdbus(object + "AutoTrace \"<'v'>\" \"<''>\"");
    Gdbus(object + "Analyze");
    zernike = Gdbus(object + "GetZernike \"<3>\"");
  }));
  EXPECT_EQ(created.rfind("(objectpath '/com/halvern/Orvale/OrvaleDoc/", 0), 0u) << created;
  EXPECT_EQ(loaded, "(true,)\n");
  const clsDocument* doc = DocumentOf(app, "steps.bmp");
  ASSERT_NE(doc, nullptr);
  ASSERT_TRUE(doc->AnalysisValid);
  // stod skips the "(" and stops at the ",", so "(0.25,)" reads as 0.25.
  EXPECT_NEAR(std::stod(zernike.substr(1)), doc->Zernike(3), 1e-9) << zernike;

  // A client that leaves in the middle of its calls leaves the object to the next one.
  QString path;
  ASSERT_TRUE(RunClient([&] {
    Client first;
    path = first.Create();
    first.Doc(path, "Load", {QString::fromStdString(file)});
    QDBusMessage call = QDBusMessage::createMethodCall(kService, path, kDocInterface, "Stretch");
    call.setArguments({V(2.0)});
    // Two calls are sent without waiting; the client's connection then closes with the replies
    // still due, which must neither fail the object nor block the next client.
    first.Connection().asyncCall(call);
    first.Connection().asyncCall(call);
  }));
  QDBusMessage zoom;
  ASSERT_TRUE(RunClient([&] {
    Client next;
    zoom = next.Doc(path, "GetZoom");
  }));
  EXPECT_TRUE(Succeeded(zoom));
  // The object from the gdbus steps and the one made by `first` both remain: leaving connections
  // release neither.
  EXPECT_EQ(app.Automation->Server().ObjectCount(), 2u);
  // One document per object that loaded an image: steps.bmp and the one loaded by `first`.
  EXPECT_EQ(app.Documents->NumDocuments, 2);
}

// GLib shows an error's text only when its body is one string: the object's errors
// carry their description alone, with the code and the source in the error's name.
TEST_F(AutomationBusTest, CommandLineClientsPrintAnErrorsTextAndNameWithItsCodeAndSource) {
  if (std::system("command -v gdbus > /dev/null && command -v dbus-send > /dev/null") != 0)
    GTEST_SKIP() << "gdbus or dbus-send is not installed";
  AppState app;
  ASSERT_TRUE(StartProgram(app));
  const std::string file = Interferogram("errors.bmp", Waves(1.0));
  std::map<std::string, std::pair<std::string, std::string>> printed;  // by gdbus and by dbus-send
  ASSERT_TRUE(RunClient([&] {
    const std::string path =
        CreatedPath(Gdbus("--object-path /com/halvern/Orvale --method com.halvern.Orvale.Factory.CreateOrvaleDoc"));
    const std::string gdbus = "--object-path " + path + " --method com.halvern.Orvale.OrvaleDoc.";
    const std::string send = "dbus-send --session --print-reply --dest=com.halvern.Orvale " + path +
                             " com.halvern.Orvale.OrvaleDoc.";
    // Nothing is loaded yet, so GetZernike with 37 still fails with NoDocument, before the number
    // is checked.
    printed["no document"] = {Gdbus(gdbus + "GetZernike \"<37>\""), Shell(send + "GetZernike variant:int32:37")};
    Gdbus(gdbus + "Load " + file);
    // Now loaded, 37 gives the number's own error.
    printed["number"] = {Gdbus(gdbus + "GetZernike \"<37>\""), Shell(send + "GetZernike variant:int32:37")};
    printed["grid"] = {Gdbus(gdbus + "SetGrid 0 0 10 10 0 1 1"),
                       Shell(send + "SetGrid int32:0 int32:0 int32:10 int32:10 int32:0 int32:1 int32:1")};
  }));
  const std::map<std::string, std::string> expected = {
      {"no document", "com.halvern.Orvale.Error.NoDocument.OrvaleDoc.E80040201: "
                      "Can't read Zernike coefficients until an interferogram has been loaded.\n"},
      {"number", "com.halvern.Orvale.Error.InvalidNumber.OrvaleDoc.E8004020A: "
                 "Zernike polynomial coefficients must be specified using the integers 1-36.\n"},
      // The grid's argument errors carry the source "Orvaledoc".
      {"grid", "com.halvern.Orvale.Error.InvalidParameter.Orvaledoc.E8004020F: "
               "The physical width of a grid must be greater than zero.\n"},
  };
  for (const auto& [call, error] : expected) {
    // gdbus prints "Error: GDBus.Error:" followed by the name and the text; dbus-send prints
    // "Error " followed by both.
    EXPECT_EQ(printed[call].first, "Error: GDBus.Error:" + error) << call;
    EXPECT_EQ(printed[call].second, "Error " + error) << call;
  }
}

TEST_F(AutomationBusTest, PythonDbusReadsAnErrorsTextAndName) {
  // Debian's own Python, which python3-dbus belongs to.
  if (std::system("/usr/bin/python3 -c 'import dbus' 2> /dev/null") != 0) GTEST_SKIP() << "python3-dbus is not installed";
  AppState app;
  ASSERT_TRUE(StartProgram(app));
  const fs::path script = work_ / "error.py";
  std::ofstream(script) << "import dbus\n"
                           "bus = dbus.SessionBus()\n"
                           "factory = bus.get_object('com.halvern.Orvale', '/com/halvern/Orvale')\n"
                           "path = factory.CreateOrvaleDoc(dbus_interface='com.halvern.Orvale.Factory')\n"
                           "doc = dbus.Interface(bus.get_object('com.halvern.Orvale', path), 'com.halvern.Orvale.OrvaleDoc')\n"
                           "try:\n"
                           "    doc.GetZernike(37)\n"
                           "except dbus.exceptions.DBusException as e:\n"
                           "    print(e.get_dbus_name())\n"
                           "    print(e.get_dbus_message())\n";
  std::string printed;
  // The script is run from a client thread so that the main thread can serve its calls meanwhile.
  ASSERT_TRUE(RunClient([&] { printed = Shell("/usr/bin/python3 " + script.string()); }));
  EXPECT_EQ(printed,
            "com.halvern.Orvale.Error.NoDocument.OrvaleDoc.E80040201\n"
            "Can't read Zernike coefficients until an interferogram has been loaded.\n");
}

// The README's automation lines, run as they stand from the source folder against the
// program: the sample document loads and is analysed, and the call that passes a
// variant prints the document's value.
TEST_F(AutomationBusTest, TheReadmesAutomationLinesWorkAsWritten) {
  if (std::system("command -v gdbus > /dev/null") != 0) GTEST_SKIP() << "gdbus is not installed";
  std::ifstream readme(fs::path(ORVALE_SOURCE_DIR) / "README.md");
  std::vector<std::string> lines;
  bool automation = false;
  for (std::string line; std::getline(readme, line);) {
    // Every level-two heading changes the section, so lines are only taken while the current one
    // is "## Automation".
    if (line.starts_with("## ")) automation = line == "## Automation";
    // Only lines indented four spaces and starting "gdbus call " are taken, without the indent, as
    // a shell would run them.
    if (automation && line.starts_with("    gdbus call ")) lines.push_back(line.substr(4));
  }
  ASSERT_FALSE(lines.empty());
  // The last line must be the GetZernike call of term 3, whose printed value is compared below.
  ASSERT_NE(lines.back().find(".GetZernike \"<3>\""), std::string::npos) << lines.back();
  AppState app;
  ASSERT_TRUE(StartProgram(app));
  std::vector<std::string> printed;
  ASSERT_TRUE(RunClient([&] {
    // Each line runs from the source folder, so relative file names in the README resolve there.
    for (const std::string& line : lines) printed.push_back(Shell("cd " + std::string(ORVALE_SOURCE_DIR) + " && " + line));
  }));
  ASSERT_EQ(printed.size(), lines.size());
  // The program was started just for this case, so the first object it makes has the number 1.
  EXPECT_EQ(printed.front(), "(objectpath '/com/halvern/Orvale/OrvaleDoc/1',)\n");
  // Every line between the first and the last prints a plain true.
  for (std::size_t i = 1; i + 1 < printed.size(); ++i) EXPECT_EQ(printed[i], "(true,)\n") << lines[i];
  const clsDocument* sample = nullptr;
  for (std::int32_t slot = 1; slot <= DocumentTable::kMaxDocuments; ++slot) {
    if (app.Documents->DocumentInUse[slot] && app.Documents->Documents[slot]->DocumentFileName == "sample.ovd")
      sample = app.Documents->Documents[slot].get();
  }
  ASSERT_NE(sample, nullptr);
  ASSERT_TRUE(sample->AnalysisValid);
  // The value is read only after checking that gdbus printed a result rather than an error.
  ASSERT_EQ(printed.back().front(), '(') << printed.back();
  EXPECT_NEAR(std::stod(printed.back().substr(1)), sample->Zernike(3), 1e-9) << printed.back();
}

// `values` in the D-Bus array of `signature` ("ai", "au", ... "ay", "ad").
QVariant NumberArray(const std::string& signature, const QList<int>& values) {
  // A template lambda: the tag argument's type picks the element type of the list it builds.
  const auto list = [&values]<class Number>(Number) {
    QList<Number> numbers;
    for (int value : values) numbers.append(static_cast<Number>(value));
    return QVariant::fromValue(numbers);
  };
  // The second character is the element type; 'd' and any other character end up as doubles.
  switch (signature.at(1)) {
    case 'i': return list(int{});
    case 'u': return list(uint{});
    case 'x': return list(qlonglong{});
    case 't': return list(qulonglong{});
    case 'n': return list(short{});
    case 'q': return list(ushort{});
    case 'y': {
      QByteArray bytes;
      // Values above 127, such as 228, do not fit a signed char, but the byte keeps its bits and
      // reads back as 228 when taken unsigned.
      for (int value : values) bytes.append(static_cast<char>(value));
      return bytes;
    }
    default: return list(double{});
  }
}

// Control points in any D-Bus array of numbers, each taken as a list of ints is.
TEST_F(AutomationBusTest, PointsComeInAnyArrayOfNumbers) {
  AppState app;
  ASSERT_TRUE(StartProgram(app));
  const std::string file = Interferogram("points.bmp", Waves(1.0));
  QString path;
  ASSERT_TRUE(RunClient([&] {
    Client client;
    path = client.Create();
    client.Doc(path, "Load", {QString::fromStdString(file)});
  }));
  clsDocument* doc = DocumentOf(app, "points.bmp");
  ASSERT_NE(doc, nullptr);
  for (const std::string signature : {"ai", "au", "ax", "at", "an", "aq", "ay", "ad"}) {
    SCOPED_TRACE(signature);
    // The aperture is cleared before each signature, so the circle found afterwards can only come
    // from that signature's call.
    doc->Aperture.Delete();
    QDBusMessage circle, tooFew;
    ASSERT_TRUE(RunClient([&] {
      Client client;
      // A circle through four points: centre (128, 120), radius 100.
      circle = client.Doc(path, "SetAperture",
                          {V(QStringLiteral("CIRCLE")), V(NumberArray(signature, {28, 120, 228, 120, 128, 20, 128, 220}))});
      // Three numbers, too few for any circle, in every array type: the refusal must come from the
      // object and name the points error.
      tooFew = client.Doc(path, "SetObstruction", {V(QStringLiteral("CIRCLE")), V(NumberArray(signature, {1, 2, 3}))});
    }));
    ASSERT_TRUE(True(circle)) << circle.errorName().toStdString() << ": " << circle.errorMessage().toStdString();
    ASSERT_EQ(doc->Aperture.GetShapeType(), clsShape::kCircle);
    double x = 0, y = 0, rx = 0, ry = 0;
    doc->Aperture.GetCenter(x, y);
    doc->Aperture.GetRadii(rx, ry);
    // Exact values: all eight types give the same circle that a list of ints gives.
    EXPECT_EQ(std::vector<double>({x, y, rx, ry}), std::vector<double>({128, 120, 100, 100}));
    EXPECT_EQ(tooFew.errorName().toStdString(), "com.halvern.Orvale.Error.InvalidPoints.OrvaleDoc.E8004020E");
    EXPECT_EQ(tooFew.errorMessage().toStdString(), "A circle is defined by four points.");
  }
}

TEST_F(AutomationBusTest, CallsWaitWhileTheUserHasAModalWindowOpenThenRunInOrder) {
  AppState app;
  ASSERT_TRUE(StartProgram(app));
  std::vector<QDBusMessage> replies;
  std::atomic<bool> replied{false};
  std::atomic<bool> boxClosed{false};
  std::atomic<bool> answeredWhileOpen{false};
  std::promise<void> boxOpen;
  std::thread client([&, shown = boxOpen.get_future()] {
    Client c;
    const QString path = c.Create();
    // The calls go out only once the box is open, however late the box comes.
    if (shown.wait_for(std::chrono::milliseconds(kCallTimeoutMs)) != std::future_status::ready) return;
    QDBusMessage set = QDBusMessage::createMethodCall(kService, path, kDocInterface, "SetInputWavelength");
    set.setArguments({V(500)});
    QDBusMessage get = QDBusMessage::createMethodCall(kService, path, kDocInterface, "GetInputWavelength");
    QDBusPendingCall first = c.Connection().asyncCall(set, kCallTimeoutMs);
    QDBusPendingCall second = c.Connection().asyncCall(get, kCallTimeoutMs);
    first.waitForFinished();
    // Read as soon as the first reply comes; boxClosed is set just before accept, so a reply while
    // the box was still open leaves this true.
    answeredWhileOpen = !boxClosed;
    second.waitForFinished();
    // Both replies are stored before `replied`, so the main thread reads them only after it sees
    // the flag.
    replies = {first.reply(), second.reply()};
    replied = true;
  });
  // Wait for the object, then open the user's box; the two calls come in while it is open.
  ASSERT_TRUE(RunEventsUntil([&] { return app.Automation->Server().ObjectCount() == 1; }, kCallTimeoutMs));
  QMessageBox box(QMessageBox::Warning, "Warning", "The user's question", QMessageBox::Ok, app.FormMain.get());
  // A zero-delay timer fires inside box.exec()'s own event loop, i.e. while the modal box is
  // already open.
  QTimer::singleShot(0, &box, [&] {
    boxOpen.set_value();
    // Runs the events nested within the box until both calls are held, and not answered, by the
    // server; the box closes after the bound even if they never come.
    RunEventsUntil([&] { return app.Automation->Server().PendingCalls() == 2; }, kCallTimeoutMs);
    boxClosed = true;
    box.accept();
  });
  // Blocks in the modal loop until the timer's lambda accepts the box.
  box.exec();
  EXPECT_TRUE(RunEventsUntil([&] { return replied.load(); }, kCallTimeoutMs));
  client.join();
  EXPECT_FALSE(answeredWhileOpen);
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_TRUE(Succeeded(replies[0]));
  // The second call saw the first call's value, so the held calls ran in the order they came.
  EXPECT_EQ(Number(replies[1]), 500.0);
}

TEST_F(AutomationBusTest, GrabNeedsASelectedGrabberAndTakesItsFrame) {
  const fs::path plugins = ORVALE_FAKE_PLUGIN_DIR;
  {
    AppState app;
    ASSERT_TRUE(StartProgram(app, plugins));
    QDBusMessage withoutGrabber;
    ASSERT_TRUE(RunClient([&] {
      Client client;
      withoutGrabber = client.Doc(client.Create(), "Grab");
    }));
    EXPECT_EQ(withoutGrabber.errorName(), "com.halvern.Orvale.Error.NoGrabber.OrvaleDoc.E80040213");
  }

  std::string error;
  ASSERT_TRUE(RegisterServer(plugins / "OVVGPlugFake.so", error)) << error;
  GetSettingString("CurrentVersion", "Frame Grabber", "");
  // Selects the fake plug-in as the frame grabber, in the test's own settings store.
  SaveSettingString("CurrentVersion", "Frame Grabber", "Fake");
  AppState grabbing;
  ASSERT_TRUE(StartProgram(grabbing, plugins));
  ASSERT_TRUE(grabbing.Grabber.GrabberReady);
  QDBusMessage grabbed;
  ASSERT_TRUE(RunClient([&] {
    Client client;
    grabbed = client.Doc(client.Create(), "Grab");
  }));
  // The fake plug-in's frame went into a new document.
  EXPECT_TRUE(Succeeded(grabbed));
  EXPECT_TRUE(True(grabbed));
  // One frame taken, one new image.
  EXPECT_EQ(grabbing.ImageCounter, 1);
  EXPECT_TRUE(messages_.Messages().empty());
  const std::int32_t before = grabbing.Documents->NumDocuments;

  // A failure nobody meant still gets its answer, and shows nothing to the user.
  grabbing.FormMain->SetDocumentGrab([](clsDocument&) -> bool { throw std::runtime_error("The camera is gone."); });
  const fs::path image = work_ / "kept.bmp";
  // A 4 by 4 image of 16 bytes, all of them 9.
  ASSERT_TRUE(SaveDataBufferToBMP(image, std::vector<std::uint8_t>(16, 9), 4, 4, false));
  QDBusMessage failed;
  ASSERT_TRUE(RunClient([&] {
    Client client;
    const QString path = client.Create();
    client.Doc(path, "Load", {QString::fromStdString(image.string())});
    failed = client.Doc(path, "Grab");
  }));
  // An unexpected exception comes back as the Internal error, with the exception's text as its
  // description.
  EXPECT_EQ(failed.errorName(), "com.halvern.Orvale.Error.Internal.OrvaleDoc.E80004005");
  EXPECT_EQ(failed.errorMessage(), "The camera is gone.");
  // Load added one document and the failed grab none.
  ASSERT_EQ(grabbing.Documents->NumDocuments, before + 1);
  ASSERT_NE(DocumentOf(grabbing, "kept.bmp"), nullptr);
  // The image loaded before the grab was left unchanged by the failed grab.
  EXPECT_FALSE(DocumentOf(grabbing, "kept.bmp")->BMPDirty);
  EXPECT_TRUE(messages_.Messages().empty());
}

TEST_F(AutomationBusTest, TheHundredAndFirstLoadIsRefusedAndSaysWhy) {
  AppState app;
  ASSERT_TRUE(StartProgram(app));
  const fs::path tiny = work_ / "tiny.bmp";
  ASSERT_TRUE(SaveDataBufferToBMP(tiny, std::vector<std::uint8_t>(16, 9), 4, 4, false));
  int loaded = 0;
  QDBusMessage refused;
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(RunClient([&] {
    Client client;
    const QString path = client.Create();
    // kMaxDocuments loads of the same file from one object; each one opens a new document.
    for (int i = 0; i < DocumentTable::kMaxDocuments; ++i)
      loaded += True(client.Doc(path, "Load", {QString::fromStdString(tiny.string())})) ? 1 : 0;
    // One load more than the table holds.
    refused = client.Doc(path, "Load", {QString::fromStdString(tiny.string())});
  }));
  const std::string logged = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(loaded, DocumentTable::kMaxDocuments);
  // The refusal is an ordinary reply holding false, not a D-Bus error, and the reason goes to
  // stderr.
  EXPECT_TRUE(Succeeded(refused));
  EXPECT_FALSE(True(refused));
  EXPECT_NE(logged.find("Too many open documents"), std::string::npos);
}

// The name's owner, or 0 once nobody owns it.
uint OwnerPid(QDBusConnection& connection) {
  const QDBusReply<uint> pid = connection.interface()->servicePid(kService);
  // An error reply, such as the name not being owned by anyone, reads as 0.
  return pid.isValid() ? pid.value() : 0;
}

// The program started for automation while the print service takes connections and never
// answers: it serves the bus and answers Load, never asking the print service.
TEST_F(AutomationBusTest, AStartForAutomationNeverAsksThePrintService) {
  testing::SilentPrintServer silent;
  if (!silent.Listening()) GTEST_SKIP() << "no socket can listen on the loopback interface here";
  const std::string picture = Interferogram("hanging-print.bmp", Waves(1.0));
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // CUPS_SERVER points the program's print client at the silent server, so any attempt to reach
  // the print service would be counted there.
  environment.insert(QStringLiteral("CUPS_SERVER"), QString::fromStdString(silent.Address()));
  QProcess program;
  program.setProcessEnvironment(environment);
  program.start(QStringLiteral(ORVALE_PROGRAM), {QStringLiteral("-Embedding")});
  ASSERT_TRUE(program.waitForStarted(kCallTimeoutMs));
  Client client;
  // Only once it owns the name: a call before would have the bus start another copy.
  QDeadlineTimer deadline(kCallTimeoutMs);
  // Polls every 10 ms until the bus reports the started process as the owner, the process exits or
  // the deadline passes.
  while (OwnerPid(client.Connection()) != static_cast<uint>(program.processId()) &&
         program.state() == QProcess::Running && !deadline.hasExpired())
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(OwnerPid(client.Connection()), static_cast<uint>(program.processId())) << "the program did not serve the bus";
  const QString path = client.Create();
  ASSERT_FALSE(path.isEmpty());
  EXPECT_TRUE(True(client.Doc(path, "Load", {QString::fromStdString(picture)})));
  // The started program made no connection to the print service at all.
  EXPECT_EQ(silent.Connections(), 0);
  program.terminate();
  EXPECT_TRUE(program.waitForFinished(kCallTimeoutMs));
}

TEST_F(AutomationBusTest, TheFirstCallStartsTheProgramAndASecondCopyRunsWithoutAutomation) {
  Client client;
  // Nobody may own the name at the start, or the call below would reach that owner instead of
  // starting a program.
  ASSERT_EQ(OwnerPid(client.Connection()), 0u);
  // Nothing serves the name: the bus starts the program from the generated service file.
  const QString path = client.Create();
  ASSERT_FALSE(path.isEmpty());
  const uint first = OwnerPid(client.Connection());
  ASSERT_NE(first, 0u);
  // A new object's input wavelength, read before anything is set.
  EXPECT_EQ(Number(client.Doc(path, "GetInputWavelength")), 632.8);

  QProcess second;
  // A second copy without -Embedding, which must find the name taken and keep running without
  // automation.
  second.start(QStringLiteral(ORVALE_PROGRAM), {});
  ASSERT_TRUE(second.waitForStarted(kCallTimeoutMs));
  QByteArray said;
  QDeadlineTimer deadline(kCallTimeoutMs);
  // Reads stderr in steps of up to 100 ms until the message appears or the deadline passes.
  while (!said.contains("owned by another program") && !deadline.hasExpired()) {
    second.waitForReadyRead(100);
    said += second.readAllStandardError();
  }
  EXPECT_TRUE(said.contains("orvale automation: off (com.halvern.Orvale is owned by another program)\n")) << said.toStdString();
  EXPECT_EQ(second.state(), QProcess::Running);
  second.kill();
  second.waitForFinished(kCallTimeoutMs);

  // The name stays with the first program after the second copy is killed.
  EXPECT_EQ(OwnerPid(client.Connection()), first);
  EXPECT_EQ(Number(client.Doc(path, "GetInputWavelength")), 632.8);
  ::kill(static_cast<pid_t>(first), SIGTERM);
  QDeadlineTimer gone(kCallTimeoutMs);
  while (OwnerPid(client.Connection()) != 0 && !gone.hasExpired()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(OwnerPid(client.Connection()), 0u);
}

}  // namespace
}  // namespace orvale
