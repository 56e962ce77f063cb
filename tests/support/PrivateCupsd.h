#pragma once
// A print server of the test's own: cupsd (Debian cups-daemon) in the foreground, its
// configuration, state, spool and logs in a fresh folder, listening on a free port of the
// loopback interface, with raw queues that print to /dev/null and keep each job's
// document. While it lives, libcups in this process talks to it alone. Several tests may
// run one each at the same time. Where no cupsd can run (not installed, or it will not
// start), Running() is false and Problem() says why, for the test's skip message.
#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace orvale::testing {

class PrivateCupsd {
 public:
  explicit PrivateCupsd(const std::vector<std::string>& queues);
  ~PrivateCupsd();
  PrivateCupsd(const PrivateCupsd&) = delete;
  PrivateCupsd& operator=(const PrivateCupsd&) = delete;

  bool Running() const { return pid_ > 0; }
  const std::string& Problem() const { return problem_; }

  // Sets the queue to accept jobs or to refuse them (cupsaccept, cupsreject).
  bool SetAccepting(const std::string& queue, bool accepting);
  // Lets the queue's printer print, or stops it, its jobs waiting (cupsenable, cupsdisable).
  bool SetEnabled(const std::string& queue, bool enabled);
  // Takes the queue away (lpadmin -x).
  bool Remove(const std::string& queue);
  // Stops the server (SIGSTOP): it keeps taking connections, in the kernel, and answers
  // none until it is resumed (SIGCONT).
  void Pause();
  void Resume();

  // The queue's jobs, done or not, oldest first: each its attributes by name, as text
  // ("job-name", "copies", "document-format", "job-id", ...).
  std::vector<std::map<std::string, std::string>> Jobs(const std::string& queue);
  // Where the server keeps the first document of job `id`.
  std::filesystem::path Document(int id) const;

 private:
  bool Start(const std::vector<std::string>& queues);
  void Stop();

  std::filesystem::path root_;
  int port_ = 0;
  pid_t pid_ = -1;
  bool paused_ = false;
  std::string problem_;
};

}  // namespace orvale::testing
