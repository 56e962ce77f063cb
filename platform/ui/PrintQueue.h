#pragma once
// The system's print queues. A job is given to its queue with its one document, off the
// window's thread, and takes the queue's own answer, so that a job the queue refuses (a
// queue set to reject jobs, a printer that was removed) is known as refused and never
// taken for printed, and a job that waits (its printer paused) is known to wait. The program uses the system's queues (CUPS); tests install a queue of their
// own.
#include <QObject>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace orvale {

// A job: its document, a PDF file's bytes, and what it asks of the queue beside it. The
// orientation is the document's: its pages are drawn turned.
struct PrintJob {
  std::string Printer;      // "name", or "name/instance" for a queue's saved set of options
  std::string Title;
  std::int32_t Copies = 1;  // of the document, not collated
  std::string Media;        // the paper's name ("Letter", "A4"); empty: the queue's own
  std::string Document;
};

// Why the print service refused a job.
enum class PrintRefusal {
  NotAccepting,  // the queue takes no jobs now
  NoSuchPrinter,
  NotAllowed,    // the user may not print there
  NotRunning,    // no print service runs
  Other,
};

// The print service's answer to a job.
struct PrintQueueAnswer {
  enum class Outcome {
    Queued,      // the queue has the job
    Waiting,     // the queue has it, and its printer is paused: the job waits
    NotStarted,  // the job was refused: nothing was printed
    Incomplete,  // the job's document did not go out whole: nothing was printed
    NoAnswer,    // the print service did not answer: nothing was printed
  };
  Outcome Result = Outcome::NoAnswer;
  std::int32_t Job = 0;
  PrintRefusal Refusal = PrintRefusal::Other;
  std::string Reason;  // the service's own words for a refusal
};

// One submission of a job, made off the window's thread: it owns what it reads. Should
// `stop` be set before the job is complete, the job is cancelled.
using PrintSubmission = std::function<PrintQueueAnswer(const std::atomic<bool>& stop)>;

class PrintQueue {
 public:
  virtual ~PrintQueue() = default;
  // Made on the window's thread.
  virtual PrintSubmission Submission(PrintJob job) const = 0;
};

// The system's queues, through the print service (the server libcups on the window's
// thread is set to use).
const PrintQueue& SystemPrintQueue();

// Installs `queue` for the whole program (nullptr restores the system's). The caller
// keeps ownership.
void SetPrintQueue(PrintQueue* queue);
const PrintQueue& CurrentPrintQueue();

// Submits `job` off the window's thread and hands the service's answer to `answered` on
// it (NoAnswer once its bound passed without one). The busy pointer shows meanwhile.
void SubmitPrintJob(PrintJob job, std::function<void(const PrintQueueAnswer&)> answered);

// Installs a queue for the lifetime of a scope and restores the previous one.
class ScopedPrintQueue {
 public:
  explicit ScopedPrintQueue(PrintQueue& queue);
  ~ScopedPrintQueue();
  ScopedPrintQueue(const ScopedPrintQueue&) = delete;
  ScopedPrintQueue& operator=(const ScopedPrintQueue&) = delete;

 private:
  PrintQueue* previous_;
};

}  // namespace orvale
