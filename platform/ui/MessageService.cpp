/*
 * Routes message boxes and notices to the installed service, or to a silent one that returns the
 * box's default button without showing anything. A scripted service records each box and answers
 * from its queue, else with the default button. Error prompts offer abort, retry or ignore for
 * file errors only.
 */
#include "platform/ui/MessageService.h"

namespace orvale {

namespace {

class SilentMessageService final : public MessageService {
 public:
  int MessageBox(WindowHandle, const std::string&, const std::string&,
                 std::uint32_t flags) override {
    return DefaultButton(flags);
  }
};

SilentMessageService g_silent;
MessageService* g_messageService = nullptr;

// Rows are button sets and columns the default position. A set past the table uses the first row,
// and a set with fewer buttons repeats its last, so the third default of OK/Cancel gives Cancel.
int ButtonAt(std::uint32_t buttons, int index) {
  static const int table[6][3] = {
      {idbutton::kOk, idbutton::kOk, idbutton::kOk},
      {idbutton::kOk, idbutton::kCancel, idbutton::kCancel},
      {idbutton::kAbort, idbutton::kRetry, idbutton::kIgnore},
      {idbutton::kYes, idbutton::kNo, idbutton::kCancel},
      {idbutton::kYes, idbutton::kNo, idbutton::kNo},
      {idbutton::kRetry, idbutton::kCancel, idbutton::kCancel},
  };
  if (buttons > 5) buttons = 0;
  return table[buttons][index];
}

int ReportError(const RunError& error) {
  if (error.IsFileError())
    return ShowMessage(error.Description, mb::kAbortRetryIgnore, "Error", kMainWindowOwner);
  // Other errors can only be acknowledged, and the caller is always told to abort.
  ShowMessage(error.Description, mb::kOk, "Error", kMainWindowOwner);
  return idbutton::kAbort;
}

}  // namespace

int DefaultButton(std::uint32_t flags) {
  // The default position sits in the bits shifted down by 8; past the third button it falls back
  // to the first.
  const std::uint32_t def = (flags & mb::kDefButtonMask) >> 8;
  return ButtonAt(flags & mb::kButtonsMask, def > 2 ? 0 : static_cast<int>(def));
}

void SetMessageService(MessageService* service) { g_messageService = service; }

MessageService& CurrentMessageService() { return g_messageService ? *g_messageService : g_silent; }

int ShowMessage(const std::string& prompt, std::uint32_t flags, const std::string& title,
                WindowHandle owner) {
  return CurrentMessageService().MessageBox(owner, prompt, title, flags);
}

void ShowNotice(const std::string& text, std::uint32_t flags, const std::string& title,
                WindowHandle owner) {
  CurrentMessageService().Notice(owner, text, title, flags);
}

int FileErrorPrompt(const RunError& error) { return ReportError(error); }

int ErrorPrompt(const RunError& error) { return ReportError(error); }

int ScriptedMessageService::MessageBox(WindowHandle owner, const std::string& text,
                                       const std::string& title, std::uint32_t flags) {
  shown_.push_back({owner, text, title, flags});
  if (answers_.empty()) return DefaultButton(flags);
  const int answer = answers_.front();
  answers_.pop_front();
  return answer;
}

ScopedMessageService::ScopedMessageService(MessageService& service)
    : previous_(&CurrentMessageService()) {
  SetMessageService(&service);
}

ScopedMessageService::~ScopedMessageService() { SetMessageService(previous_); }

}  // namespace orvale
