/*
 * Runs a private cupsd for a test and sends it requests through libcups. The constructor makes a
 * scratch folder with mkdtemp and calls Start up to kPortAttempts times. Each attempt picks a free
 * loopback port, writes cupsd.conf, cups-files.conf and printers.conf under etc, spawns cupsd and
 * polls until the port accepts a connection or the process ends. On success, cupsSetServer points
 * this process's libcups at the server, so the queue requests and Jobs go to it over
 * CUPS_HTTP_DEFAULT. The destructor undoes that, stops the server and removes the folder; pid_ is
 * positive only while a started server is owned.
 */
#include "tests/support/PrivateCupsd.h"

#include <arpa/inet.h>
#include <cups/cups.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

extern char** environ;

namespace orvale::testing {

namespace {

namespace fs = std::filesystem;

// Many times what a start takes on an idle machine: only a server that hangs runs into it.
constexpr auto kStartBound = std::chrono::seconds(60);
// How long Stop waits after SIGTERM before it falls back to SIGKILL.
constexpr auto kStopBound = std::chrono::seconds(20);
// Each attempt asks for a fresh port, so a port that someone else binds between FreeLoopbackPort
// and cupsd's own bind costs only one attempt.
constexpr int kPortAttempts = 5;

// A port of the loopback interface that nothing listens on now.
int FreeLoopbackPort() {
  // Binds port 0, which value-initialisation leaves in sin_port, so the kernel picks a port;
  // getsockname reads it back. Closing the socket frees the port again, so it is free only as of
  // now. Returns 0 on any failure, which Start reports.
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  ::close(s);
  return port;
}

// A connect that succeeds means cupsd has bound the port and listens; until then it is refused.
bool Listening(int port) {
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool connected = ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(s);
  return connected;
}

// Empty when the file cannot be opened, so a missing log adds nothing to a message.
std::string Contents(const fs::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the file's text; a failed open or write goes unnoticed.
void Write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

// The first executable of the two usual places; empty means not installed, and the constructor
// then stops retrying.
std::string CupsdProgram() {
  for (const char* candidate : {"/usr/sbin/cupsd", "/usr/local/sbin/cupsd"}) {
    if (::access(candidate, X_OK) == 0) return candidate;
  }
  return {};
}

// The queue's address for administrative requests.
std::string QueueUri(const std::string& queue) { return "ipp://localhost/printers/" + queue; }

}  // namespace

// mkdtemp replaces the XXXXXX with a unique name and makes the folder, which is then widened to
// 0755, the mode its subfolders get too.
PrivateCupsd::PrivateCupsd(const std::vector<std::string>& queues) {
  std::string pattern = (fs::temp_directory_path() / "orvale-cupsd-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    problem_ = "no scratch folder for the server";
    return;
  }
  root_ = pattern;
  ::chmod(root_.c_str(), 0755);
  // problem_ keeps the reason from the last attempt only.
  for (int attempt = 0; attempt < kPortAttempts && !Start(queues); ++attempt) {
    if (problem_.find("cupsd is not installed") != std::string::npos) break;
  }
  if (Running()) cupsSetServer(("127.0.0.1:" + std::to_string(port_)).c_str());
}

// The default server is reset only if the constructor set it. The server is stopped before its
// folder goes, and the error_code overload keeps remove_all from throwing in a destructor.
PrivateCupsd::~PrivateCupsd() {
  if (Running()) cupsSetServer(nullptr);
  Stop();
  std::error_code ignored;
  if (!root_.empty()) fs::remove_all(root_, ignored);
}

bool PrivateCupsd::Start(const std::vector<std::string>& queues) {
  const std::string program = CupsdProgram();
  if (program.empty()) {
    problem_ = "cupsd is not installed (Debian cups-daemon)";
    return false;
  }
  port_ = FreeLoopbackPort();
  if (port_ == 0) {
    problem_ = "no free port on the loopback interface";
    return false;
  }
  for (const char* dir : {"etc", "state", "cache", "spool", "tmp", "log"}) {
    fs::create_directories(root_ / dir);
    ::chmod((root_ / dir).c_str(), 0755);
  }
  const fs::path etc = root_ / "etc";
  // Anyone on the loopback interface may do anything, without a password: the server is
  // the test's and lives as long as it does.
  Write(etc / "cupsd.conf", "LogLevel warn\nListen 127.0.0.1:" + std::to_string(port_) +
                                "\nBrowsing No\nWebInterface No\nDefaultAuthType None\nPreserveJobFiles Yes\n"
                                "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
  Write(etc / "cups-files.conf", "ServerRoot " + etc.string() + "\nStateDir " + (root_ / "state").string() +
                                     "\nCacheDir " + (root_ / "cache").string() + "\nRequestRoot " +
                                     (root_ / "spool").string() + "\nTempDir " + (root_ / "tmp").string() +
                                     "\nErrorLog " + (root_ / "log/error_log").string() + "\nAccessLog " +
                                     (root_ / "log/access_log").string() + "\nPageLog " +
                                     (root_ / "log/page_log").string() + "\nFileDevice Yes\n");
  // One Printer block per name, without a driver, so each queue is raw.
  std::string printers;
  for (const std::string& queue : queues) {
    printers += "<Printer " + queue + ">\nDeviceURI file:///dev/null\nState Idle\nAccepting Yes\nShared No\n</Printer>\n";
  }
  Write(etc / "printers.conf", printers);

  const std::string conf = (etc / "cupsd.conf").string();
  const std::string files = (etc / "cups-files.conf").string();
  const std::string output = (root_ / "log/cupsd.out").string();
  // -f keeps cupsd in the foreground, so the spawned pid is the server itself; -c and -s name the
  // two configuration files.
  std::vector<std::string> args = {program, "-f", "-c", conf, "-s", files};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // stdin is /dev/null, and stdout and stderr both go to cupsd.out, which is read back if cupsd
  // ends early.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    problem_ = "cupsd could not be started";
    return false;
  }
  // Polls every 20 ms: either the child has ended, which WNOHANG reaps, or the port answers.
  const auto deadline = std::chrono::steady_clock::now() + kStartBound;
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      problem_ = "cupsd ended as it started: " + Contents(output) + Contents(root_ / "log/error_log");
      return false;
    }
    // pid_ is set only here, so Running() stays false until the server listens.
    if (Listening(port_)) {
      pid_ = pid;
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  problem_ = "cupsd did not listen within " + std::to_string(kStartBound.count()) + " s";
  return false;
}

// paused_ is set only when SIGSTOP was delivered, so Resume sends SIGCONT only after a real pause.
void PrivateCupsd::Pause() {
  if (pid_ > 0 && ::kill(pid_, SIGSTOP) == 0) paused_ = true;
}

void PrivateCupsd::Resume() {
  if (pid_ > 0 && paused_) ::kill(pid_, SIGCONT);
  paused_ = false;
}

// Resumes first so that a paused server runs again and can act on SIGTERM. waitpid with WNOHANG
// returns 0 while the child lives; any other result ends the wait.
void PrivateCupsd::Stop() {
  if (pid_ <= 0) return;
  Resume();
  ::kill(pid_, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + kStopBound;
  while (::waitpid(pid_, nullptr, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  pid_ = -1;
}

namespace {

// Sends one IPP operation on a queue to /admin/ as the current user and frees the reply. Success
// means a status up to successful-ok-conflicting-attributes, that is any successful-ok status.
bool AskOfQueue(ipp_op_t operation, const std::string& queue) {
  ipp_t* request = ippNewRequest(operation);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, QueueUri(queue).c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  ippDelete(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/admin/"));
  return cupsLastError() <= IPP_STATUS_OK_CONFLICTING;
}

}  // namespace

bool PrivateCupsd::SetAccepting(const std::string& queue, bool accepting) {
  return AskOfQueue(accepting ? IPP_OP_CUPS_ACCEPT_JOBS : IPP_OP_CUPS_REJECT_JOBS, queue);
}

bool PrivateCupsd::SetEnabled(const std::string& queue, bool enabled) {
  return AskOfQueue(enabled ? IPP_OP_RESUME_PRINTER : IPP_OP_PAUSE_PRINTER, queue);
}

bool PrivateCupsd::Remove(const std::string& queue) { return AskOfQueue(IPP_OP_CUPS_DELETE_PRINTER, queue); }

// Lists all jobs of the queue, not only this user's, and sorts their ids ascending to get oldest
// first. It then fetches each job's attributes with Get-Job-Attributes. Attributes without a name,
// such as group separators, are skipped. Each value is rendered as text into 1024 bytes, so longer
// values are cut short.
std::vector<std::map<std::string, std::string>> PrivateCupsd::Jobs(const std::string& queue) {
  cups_job_t* list = nullptr;
  const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &list, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
  std::vector<int> ids;
  for (int i = 0; i < count; ++i) ids.push_back(list[i].id);
  cupsFreeJobs(count, list);
  std::sort(ids.begin(), ids.end());
  std::vector<std::map<std::string, std::string>> jobs;
  for (const int id : ids) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr,
                 ("ipp://localhost/jobs/" + std::to_string(id)).c_str());
    // The job's owner sees its name too.
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    std::map<std::string, std::string> attributes;
    for (ipp_attribute_t* a = ippFirstAttribute(response); a != nullptr; a = ippNextAttribute(response)) {
      if (ippGetName(a) == nullptr) continue;
      char value[1024];
      ippAttributeString(a, value, sizeof value);
      attributes[ippGetName(a)] = value;
    }
    ippDelete(response);
    jobs.push_back(std::move(attributes));
  }
  return jobs;
}

// The spool name is "d", the id in five zero-padded digits, then "-001": id 7 gives
// spool/d00007-001. The file stays there because the configuration sets PreserveJobFiles.
fs::path PrivateCupsd::Document(int id) const {
  char name[32];
  std::snprintf(name, sizeof name, "d%05d-001", id);
  return root_ / "spool" / name;
}

}  // namespace orvale::testing
