// The system's print queues through libcups, on its default connection to the server that
// libcups is set to use (CUPS_SERVER, the user's client.conf, or cupsSetServer).
#include <cups/cups.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include "platform/ui/PrintQueue.h"

namespace orvale {

namespace {

// The queue's name and its instance, of "name" or "name/instance".
struct QueueName {
  std::string Name;
  std::string Instance;
};

QueueName SplitQueueName(const std::string& printer) {
  const std::size_t slash = printer.find('/');
  if (slash == std::string::npos) return {printer, {}};
  return {printer.substr(0, slash), printer.substr(slash + 1)};
}

// The last request's refusal, as the server or libcups put it.
PrintQueueAnswer Refused() {
  const char* reason = cupsLastErrorString();
  return {0, reason != nullptr && *reason != '\0' ? reason : "The print queue gave no reason."};
}

// The options a job carries: the user's saved options of the queue or its instance (what
// lpoptions keeps), then the job's own.
class JobOptions {
 public:
  JobOptions(const QueueName& queue, const PrintJobOptions& options) {
    if (cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.Name.c_str(),
                                             queue.Instance.empty() ? nullptr : queue.Instance.c_str())) {
      for (int i = 0; i < dest->num_options; ++i) Add(dest->options[i].name, dest->options[i].value);
      cupsFreeDests(1, dest);
    }
    Add("copies", std::to_string(std::max(1, options.Copies)));
    if (!options.Media.empty()) Add("media", options.Media);
  }
  ~JobOptions() { cupsFreeOptions(count_, options_); }
  JobOptions(const JobOptions&) = delete;
  JobOptions& operator=(const JobOptions&) = delete;

  int Count() const { return count_; }
  cups_option_t* Options() const { return options_; }

 private:
  void Add(const std::string& name, const std::string& value) {
    count_ = cupsAddOption(name.c_str(), value.c_str(), count_, &options_);
  }
  int count_ = 0;
  cups_option_t* options_ = nullptr;
};

class CupsPrintQueue final : public PrintQueue {
 public:
  PrintQueueAnswer CreateJob(const std::string& printer, const std::string& title,
                             const PrintJobOptions& options) override {
    const QueueName queue = SplitQueueName(printer);
    const JobOptions jobOptions(queue, options);
    const int job =
        cupsCreateJob(CUPS_HTTP_DEFAULT, queue.Name.c_str(), title.c_str(), jobOptions.Count(), jobOptions.Options());
    if (job <= 0) return Refused();
    return {job, {}};
  }

  PrintQueueAnswer SendDocument(const std::string& printer, std::int32_t job, const std::string& title,
                                std::string_view pdf) override {
    const QueueName queue = SplitQueueName(printer);
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, queue.Name.c_str(), job, title.c_str(), CUPS_FORMAT_PDF, 1) !=
        HTTP_STATUS_CONTINUE) {
      return Refused();
    }
    constexpr std::size_t kChunk = std::size_t{64} << 10;
    for (std::size_t at = 0; at < pdf.size(); at += kChunk) {
      const std::size_t length = std::min(kChunk, pdf.size() - at);
      // A broken request is answered, with its reason, by the finish below.
      if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, pdf.data() + at, length) != HTTP_STATUS_CONTINUE) break;
    }
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.Name.c_str()) > IPP_STATUS_OK_CONFLICTING) return Refused();
    return {job, {}};
  }

  void CancelJob(const std::string& printer, std::int32_t job) override {
    cupsCancelJob2(CUPS_HTTP_DEFAULT, SplitQueueName(printer).Name.c_str(), job, 0);
  }
};

}  // namespace

PrintQueue& SystemPrintQueue() {
  static CupsPrintQueue queue;
  return queue;
}

}  // namespace orvale
