// The system's print queues through the print service (CUPS), each job on a connection
// of the program's own: printed, released, and its printer asked whether it is paused.
#include <cups/cups.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include "platform/ui/CupsConnection.h"
#include "platform/ui/CupsSavedChoices.h"
#include "platform/ui/PrintQueue.h"

namespace orvale {

namespace {

using Outcome = PrintQueueAnswer::Outcome;

PrintRefusal RefusalOf(ipp_status_t status) {
  switch (status) {
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
      return PrintRefusal::NotAccepting;
    case IPP_STATUS_ERROR_NOT_FOUND:
      return PrintRefusal::NoSuchPrinter;
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
      return PrintRefusal::NotAllowed;
    default:
      return PrintRefusal::Other;
  }
}

PrintQueueAnswer Refused(Outcome outcome, const IppAnswer& answer) {
  PrintQueueAnswer refused;
  refused.Result = answer.Silent ? Outcome::NoAnswer : outcome;
  refused.Refusal = RefusalOf(answer.Status);
  if (!answer.Silent) refused.Reason = answer.Message.empty() ? ippErrorString(answer.Status) : answer.Message;
  return refused;
}

// The queue's name, of "name" or "name/instance".
std::string QueueOf(const std::string& printer) { return printer.substr(0, printer.find('/')); }

// One job, given to its queue whole in one request (Print-Job) and held there until the
// program has the queue's answer, then released: a job whose request is cut (the program
// killed, the service fallen silent half-way) is never made, and one that the service
// takes after the program stopped waiting for it (a stopped cupsd resumed) stays held,
// never printing after the user was told it did not.
class CupsJob {
 public:
  CupsJob(const PrintServiceAddress& address, const PrintJob& job, const std::atomic<bool>& stop)
      : service_(address), job_(job), queue_(QueueOf(job.Printer)), stop_(stop) {}

  PrintQueueAnswer Submit() {
    if (service_.NotRunning()) {
      PrintQueueAnswer answer;
      answer.Result = Outcome::NotStarted;
      answer.Refusal = PrintRefusal::NotRunning;
      return answer;
    }
    if (stop_) return {};
    bool whole = false;
    const IppAnswer printed = Print(whole);
    if (!printed.Accepted()) return Refused(whole ? Outcome::NotStarted : Outcome::Incomplete, printed);
    ipp_attribute_t* id = ippFindAttribute(printed.Response.get(), "job-id", IPP_TAG_INTEGER);
    id_ = id != nullptr ? ippGetInteger(id, 0) : 0;
    // Nobody waits for the answer any more: the user was told the job did not print, and
    // so it does not.
    if (stop_) {
      Cancel();
      return {};
    }
    if (held_) {
      const IppAnswer released = OnJob(IPP_OP_RELEASE_JOB);
      if (!released.Accepted()) {
        if (!released.Silent) Cancel();
        return Refused(Outcome::NotStarted, released);
      }
    }
    PrintQueueAnswer answer;
    answer.Result = PrinterPaused() ? Outcome::Waiting : Outcome::Queued;
    answer.Job = id_;
    return answer;
  }

 private:
  // Sends the job and its document; `whole` tells whether the document went out whole.
  IppAnswer Print(bool& whole) {
    ipp_t* request = service_.NewRequest(IPP_OP_PRINT_JOB, queue_);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, job_.Title.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, CUPS_FORMAT_PDF);
    AddOptions(request);
    const std::string resource = QueueResource(queue_);
    const http_status_t started = service_.Open()
                                      ? cupsSendRequest(service_.Http(), request, resource.c_str(), CUPS_LENGTH_VARIABLE)
                                      : HTTP_STATUS_ERROR;
    ippDelete(request);
    whole = started == HTTP_STATUS_CONTINUE;
    constexpr std::size_t kChunk = std::size_t{64} << 10;
    const std::string& pdf = job_.Document;
    for (std::size_t at = 0; whole && at < pdf.size(); at += kChunk) {
      const std::size_t length = std::min(kChunk, pdf.size() - at);
      // A broken request is answered, with its reason, below.
      whole = cupsWriteRequestData(service_.Http(), pdf.data() + at, length) == HTTP_STATUS_CONTINUE;
    }
    return service_.Answer(resource);
  }

  // The user's saved options of the queue or its instance (what lpoptions keeps), then the
  // job's own; held, unless the user's options say when it is to print.
  void AddOptions(ipp_t* request) {
    SavedOptions options = ReadSavedPrinterChoices().For(job_.Printer);
    options["copies"] = std::to_string(std::max(1, job_.Copies));
    if (!job_.Media.empty()) options["media"] = job_.Media;
    held_ = options.try_emplace("job-hold-until", "indefinite").second;
    cups_option_t* list = nullptr;
    int count = 0;
    for (const auto& [name, value] : options) count = cupsAddOption(name.c_str(), value.c_str(), count, &list);
    cupsEncodeOptions2(request, count, list, IPP_TAG_OPERATION);
    cupsEncodeOptions2(request, count, list, IPP_TAG_JOB);
    cupsFreeOptions(count, list);
  }

  // A request on the job made.
  IppAnswer OnJob(ipp_op_t operation) {
    ipp_t* request = service_.NewRequest(operation, queue_);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", id_);
    return service_.Do(request, "/jobs/");
  }

  bool PrinterPaused() {
    ipp_t* request = service_.NewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, queue_);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-state");
    const IppAnswer answer = service_.Do(request, QueueResource(queue_));
    ipp_attribute_t* state =
        answer.Accepted() ? ippFindAttribute(answer.Response.get(), "printer-state", IPP_TAG_ENUM) : nullptr;
    return state != nullptr && ippGetInteger(state, 0) == IPP_PSTATE_STOPPED;
  }

  void Cancel() {
    if (id_ > 0 && service_.Open()) OnJob(IPP_OP_CANCEL_JOB);
  }

  CupsConnection service_;
  const PrintJob& job_;
  std::string queue_;
  const std::atomic<bool>& stop_;
  bool held_ = false;
  int id_ = 0;
};

class CupsPrintQueue final : public PrintQueue {
 public:
  PrintSubmission Submission(PrintJob job) const override {
    return [address = PrintServiceAddress::OfThisThread(), job = std::move(job)](const std::atomic<bool>& stop) {
      return CupsJob(address, job, stop).Submit();
    };
  }
};

}  // namespace

const PrintQueue& SystemPrintQueue() {
  static const CupsPrintQueue queue;
  return queue;
}

}  // namespace orvale
