// The system's print queues through the print service (CUPS), each job on a connection
// of the program's own: created, given its document, and its printer asked whether it
// is paused.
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
    const IppAnswer created = service_.Do(CreateRequest(), QueueResource(queue_));
    if (!created.Accepted()) return Refused(Outcome::NotStarted, created);
    ipp_attribute_t* id = ippFindAttribute(created.Response.get(), "job-id", IPP_TAG_INTEGER);
    id_ = id != nullptr ? ippGetInteger(id, 0) : 0;
    if (stop_) return Abandoned();
    const IppAnswer sent = SendDocument();
    if (!sent.Accepted()) {
      if (!sent.Silent) Cancel();
      return Refused(Outcome::Incomplete, sent);
    }
    if (stop_) return Abandoned();
    PrintQueueAnswer answer;
    answer.Result = PrinterPaused() ? Outcome::Waiting : Outcome::Queued;
    answer.Job = id_;
    return answer;
  }

 private:
  ipp_t* CreateRequest() const {
    ipp_t* request = service_.NewRequest(IPP_OP_CREATE_JOB, queue_);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, job_.Title.c_str());
    // The user's saved options of the queue or its instance (what lpoptions keeps), then
    // the job's own.
    SavedOptions options = ReadSavedPrinterChoices().For(job_.Printer);
    options["copies"] = std::to_string(std::max(1, job_.Copies));
    if (!job_.Media.empty()) options["media"] = job_.Media;
    cups_option_t* list = nullptr;
    int count = 0;
    for (const auto& [name, value] : options) count = cupsAddOption(name.c_str(), value.c_str(), count, &list);
    cupsEncodeOptions2(request, count, list, IPP_TAG_OPERATION);
    cupsEncodeOptions2(request, count, list, IPP_TAG_JOB);
    cupsFreeOptions(count, list);
    return request;
  }

  IppAnswer SendDocument() {
    ipp_t* request = service_.NewRequest(IPP_OP_SEND_DOCUMENT, queue_);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", id_);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "document-name", nullptr, job_.Title.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, CUPS_FORMAT_PDF);
    ippAddBoolean(request, IPP_TAG_OPERATION, "last-document", 1);
    const std::string resource = QueueResource(queue_);
    const http_status_t started = service_.Open()
                                      ? cupsSendRequest(service_.Http(), request, resource.c_str(), CUPS_LENGTH_VARIABLE)
                                      : HTTP_STATUS_ERROR;
    ippDelete(request);
    if (started == HTTP_STATUS_CONTINUE) {
      constexpr std::size_t kChunk = std::size_t{64} << 10;
      const std::string& pdf = job_.Document;
      for (std::size_t at = 0; at < pdf.size(); at += kChunk) {
        const std::size_t length = std::min(kChunk, pdf.size() - at);
        // A broken request is answered, with its reason, below.
        if (cupsWriteRequestData(service_.Http(), pdf.data() + at, length) != HTTP_STATUS_CONTINUE) break;
      }
    }
    return service_.Answer(resource);
  }

  bool PrinterPaused() {
    ipp_t* request = service_.NewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, queue_);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-state");
    const IppAnswer answer = service_.Do(request, QueueResource(queue_));
    ipp_attribute_t* state =
        answer.Accepted() ? ippFindAttribute(answer.Response.get(), "printer-state", IPP_TAG_ENUM) : nullptr;
    return state != nullptr && ippGetInteger(state, 0) == IPP_PSTATE_STOPPED;
  }

  // Nobody waits for the answer any more: the user was told the job did not print, and
  // so it does not.
  PrintQueueAnswer Abandoned() {
    Cancel();
    return {};
  }

  void Cancel() {
    if (id_ <= 0 || !service_.Open()) return;
    ipp_t* request = service_.NewRequest(IPP_OP_CANCEL_JOB, queue_);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", id_);
    service_.Do(request, "/jobs/");
  }

  CupsConnection service_;
  const PrintJob& job_;
  std::string queue_;
  const std::atomic<bool>& stop_;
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
