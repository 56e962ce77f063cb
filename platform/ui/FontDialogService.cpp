/*
 * Holds the program's font dialog service, falling back to one that answers every request with an
 * empty answer. A scripted service records each request and answers from a queue.
 */
#include "platform/ui/FontDialogService.h"

namespace orvale {

namespace {

class CancellingFontDialogService final : public FontDialogService {
 public:
  FontDialogAnswer ChooseFont(const FontDialogRequest&) override { return {}; }
};

CancellingFontDialogService g_cancellingFont;
FontDialogService* g_fontService = nullptr;

}  // namespace

void SetFontDialogService(FontDialogService* service) { g_fontService = service; }

FontDialogService& CurrentFontDialogService() {
  return g_fontService ? *g_fontService : g_cancellingFont;
}

FontDialogAnswer ScriptedFontDialogService::ChooseFont(const FontDialogRequest& request) {
  requests_.push_back(request);
  if (answers_.empty()) return {};
  FontDialogAnswer answer = answers_.front();
  answers_.pop_front();
  return answer;
}

// Keeps the service in force before, which is the fallback one when none was installed, and puts
// it back when the scope ends.
ScopedFontDialogService::ScopedFontDialogService(FontDialogService& service)
    : previous_(&CurrentFontDialogService()) {
  SetFontDialogService(&service);
}

ScopedFontDialogService::~ScopedFontDialogService() { SetFontDialogService(previous_); }

}  // namespace orvale
