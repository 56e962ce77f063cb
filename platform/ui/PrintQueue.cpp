#include "platform/ui/PrintQueue.h"

namespace orvale {

namespace {

PrintQueue* g_queue = nullptr;

}  // namespace

void SetPrintQueue(PrintQueue* queue) { g_queue = queue; }

PrintQueue& CurrentPrintQueue() { return g_queue != nullptr ? *g_queue : SystemPrintQueue(); }

ScopedPrintQueue::ScopedPrintQueue(PrintQueue& queue) : previous_(g_queue) { SetPrintQueue(&queue); }

ScopedPrintQueue::~ScopedPrintQueue() { SetPrintQueue(previous_); }

}  // namespace orvale
