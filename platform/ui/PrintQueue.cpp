#include "platform/ui/PrintQueue.h"

#include <QCoreApplication>

#include "platform/ui/PrintServiceCall.h"

namespace orvale {

namespace {

PrintQueue* g_queue = nullptr;

}  // namespace

void SetPrintQueue(PrintQueue* queue) { g_queue = queue; }

const PrintQueue& CurrentPrintQueue() { return g_queue != nullptr ? *g_queue : SystemPrintQueue(); }

void SubmitPrintJob(PrintJob job, std::function<void(const PrintQueueAnswer&)> answered) {
  // The answer is the application's to give, whichever window asked: it comes after the
  // document that asked for it may have closed.
  CallPrintService<PrintQueueAnswer>(*QCoreApplication::instance(), kPrintSubmissionDeadline,
                                     CurrentPrintQueue().Submission(std::move(job)),
                                     [answered = std::move(answered)](std::optional<PrintQueueAnswer> answer) {
                                       answered(answer ? *answer : PrintQueueAnswer{});
                                     });
}

ScopedPrintQueue::ScopedPrintQueue(PrintQueue& queue) : previous_(g_queue) { SetPrintQueue(&queue); }

ScopedPrintQueue::~ScopedPrintQueue() { SetPrintQueue(previous_); }

}  // namespace orvale
