#pragma once
// The system's print queues. A job is created on a queue, given its one document and so
// completed, or cancelled; each step takes the queue's own answer, so that a job the queue
// refuses (a queue set to reject jobs, a printer that was removed) is known as refused and
// never taken for printed. The program uses the system's queues (CUPS); tests install a
// queue of their own.
#include <cstdint>
#include <string>
#include <string_view>

namespace orvale {

// What a job asks of the queue beside its document. The orientation is the document's:
// its pages are drawn turned.
struct PrintJobOptions {
  std::int32_t Copies = 1;  // of the document, not collated
  std::string Media;        // the paper's name ("Letter", "A4"); empty: the queue's own
};

// A queue's answer: the job's number, or none and the queue's reason.
struct PrintQueueAnswer {
  std::int32_t Job = 0;
  std::string Reason;
  bool Accepted() const { return Job > 0; }
};

class PrintQueue {
 public:
  virtual ~PrintQueue() = default;
  // Creates the job `title` on the queue `printer` ("name", or "name/instance" for a
  // queue's saved set of options); it waits for its document.
  virtual PrintQueueAnswer CreateJob(const std::string& printer, const std::string& title,
                                     const PrintJobOptions& options) = 0;
  // Gives the job its one document, a PDF file's bytes, which completes it: the answer
  // names the job again, or gives the reason the queue refused the document.
  virtual PrintQueueAnswer SendDocument(const std::string& printer, std::int32_t job, const std::string& title,
                                        std::string_view pdf) = 0;
  // Cancels a created job that will not get its document.
  virtual void CancelJob(const std::string& printer, std::int32_t job) = 0;
};

// The system's queues, through libcups (the server that libcups is set to use).
PrintQueue& SystemPrintQueue();

// Installs `queue` for the whole program (nullptr restores the system's). The caller
// keeps ownership.
void SetPrintQueue(PrintQueue* queue);
PrintQueue& CurrentPrintQueue();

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
