/*
 * Holds the program's print dialog service, falling back to one that cancels every dialog. A
 * scripted service records each request and answers from a queue. Queued file and printer answers
 * are marked not cancelled, while a queued cancel is a default answer. Scoped installers put back
 * the service in force before.
 */
#include "platform/ui/PrintDialogService.h"

#include <QPageSize>

namespace orvale {

namespace {

class CancellingPrintDialogService final : public PrintDialogService {
 public:
  PrintDialogAnswer Show(const PrintDialogRequest&) override { return {}; }
};

CancellingPrintDialogService g_cancelling;
PrintDialogService* g_service = nullptr;

constexpr std::int32_t kScriptedResolution = 300;

}  // namespace

void SetPrintDialogService(PrintDialogService* service) { g_service = service; }

PrintDialogService& CurrentPrintDialogService() { return g_service ? *g_service : g_cancelling; }

void ScriptedPrintDialogService::QueueFile(const std::string& path) {
  PrintDialogAnswer answer;
  answer.Cancelled = false;
  answer.PrintToFile = true;
  answer.OutputFile = path;
  QueueAnswer(std::move(answer));
}

void ScriptedPrintDialogService::QueuePrinter(const std::string& name, std::int32_t copies) {
  PrintDialogAnswer answer;
  answer.Cancelled = false;
  answer.PrinterName = name;
  answer.Copies = copies;
  QueueAnswer(std::move(answer));
}

void ScriptedPrintDialogService::QueueCancel() { answers_.push_back({}); }

void ScriptedPrintDialogService::QueueAnswer(PrintDialogAnswer answer,
                                             std::function<void()> whileOpen) {
  answers_.push_back({std::move(answer), std::move(whileOpen)});
}

PrintDialogAnswer ScriptedPrintDialogService::Show(const PrintDialogRequest& request) {
  requests_.push_back(request);
  if (answers_.empty()) return {};
  Entry entry = std::move(answers_.front());
  answers_.pop_front();
  // The callback runs before the answer is completed, as events would while a real dialog is open.
  // A cancelled answer comes back exactly as queued.
  if (entry.WhileOpen) entry.WhileOpen();
  PrintDialogAnswer& answer = entry.Answer;
  if (answer.Cancelled) return answer;
  if (!answer.PageLayout.isValid()) {
    // Takes the request's layout, or Letter with quarter-inch margins when it has none; either way
    // the request's orientation is then applied.
    answer.PageLayout =
        request.PageLayout.value_or(QuarterInchLayout(QPageSize(QPageSize::Letter), request.Orientation));
    answer.PageLayout.setOrientation(request.Orientation);
  }
  if (answer.Resolution <= 0) answer.Resolution = kScriptedResolution;
  return answer;
}

ScopedPrintDialogService::ScopedPrintDialogService(PrintDialogService& service)
    : previous_(&CurrentPrintDialogService()) {
  SetPrintDialogService(&service);
}

ScopedPrintDialogService::~ScopedPrintDialogService() { SetPrintDialogService(previous_); }

}  // namespace orvale
