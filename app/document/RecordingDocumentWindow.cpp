/*
 * Records each call on a document window as a text line in a shared WindowCallLog, in place of a
 * real window. Each line carries the window's form type after its first word, so that lines from
 * several windows can be told apart and counted by prefix. The log also holds the shared state the
 * windows change together: which form type is active, and a counter that tells which window came
 * to the top last. Load takes effect once only, while Show, BringToTop, Hide and destruction
 * update the active value and the window's order.
 */
#include "app/document/RecordingDocumentWindow.h"

namespace orvale {

namespace {

std::string PlacementText(const WindowPlacement& p) {
  return std::to_string(p.Left) + " " + std::to_string(p.Top) + " " + std::to_string(p.Width) +
         " " + std::to_string(p.Height);
}

}  // namespace

// Counts lines that begin with `prefix`, since rfind(prefix, 0) can only match at position 0;
// "Show 3" counts "Show 3", "Show 3 activate" and also "Show 31".
int WindowCallLog::Count(const std::string& prefix) const {
  int n = 0;
  for (const auto& line : Calls)
    if (line.rfind(prefix, 0) == 0) ++n;
  return n;
}

// The log is held by pointer and the destructor still writes to it, so it must outlive every
// window that records into it.
RecordingDocumentWindow::RecordingDocumentWindow(std::int32_t formType, WindowCallLog& log)
    : formType_(formType), log_(&log) {}

RecordingDocumentWindow::~RecordingDocumentWindow() {
  // Clears the active value only when this window holds it, so another window's activation
  // survives this one going away.
  if (log_->Active == formType_) log_->Active = 0;
  Log("Unload");
}

// Puts the form type after the first word: "Move 10 20" from form type 3 becomes "Move 3 10 20",
// and "Hide" becomes "Hide 3".
void RecordingDocumentWindow::Log(const std::string& line) {
  const auto space = line.find(' ');
  const std::string code = std::to_string(formType_);
  log_->Calls.push_back(space == std::string::npos ? line + " " + code
                                                    : line.substr(0, space) + " " + code +
                                                          line.substr(space));
}

// The shared counter only grows, so the window whose order is highest came to the top last.
void RecordingDocumentWindow::ComeToTop() { order_ = ++log_->TopOfOrder; }

void RecordingDocumentWindow::Load(const WindowPlacement& placement) {
  // A second Load changes nothing and logs nothing.
  if (loaded_) return;
  loaded_ = true;
  // Without a size the window system would choose one; the placement already held stays.
  if (placement.Width >= 1 && placement.Height >= 1) placement_ = placement;
  // Logs the placement actually held, which is the earlier one when the given size was rejected.
  Log("Load " + PlacementText(placement_));
}

void RecordingDocumentWindow::Show(bool activate, bool raise) {
  shown_ = true;
  // Activating also brings the window to the top; raising alone reorders it without making it
  // active.
  if (activate) {
    log_->Active = formType_;
    ComeToTop();
  } else if (raise) {
    ComeToTop();
  }
  Log(std::string("Show") + (activate ? " activate" : raise ? " raise" : ""));
}

void RecordingDocumentWindow::Hide() {
  shown_ = false;
  if (log_->Active == formType_) log_->Active = 0;
  Log("Hide");
}

void RecordingDocumentWindow::SetPlacement(const WindowPlacement& placement) {
  placement_ = placement;
  Log("Place " + PlacementText(placement));
}

void RecordingDocumentWindow::Move(std::int32_t left, std::int32_t top) {
  placement_.Left = left;
  placement_.Top = top;
  Log("Move " + std::to_string(left) + " " + std::to_string(top));
}

void RecordingDocumentWindow::ShowNormal() {
  state_ = WindowShowState::Normal;
  Log("ShowNormal " + std::to_string(formType_));
}

void RecordingDocumentWindow::BringToTop(bool activate) {
  // A hidden window changes neither its order nor the active value, but the call is still logged.
  if (shown_) {
    ComeToTop();
    if (activate) log_->Active = formType_;
  }
  Log(std::string("Top") + (activate ? " activate" : ""));
}

void RecordingDocumentWindow::Repaint() { Log("Repaint"); }

void RecordingDocumentWindow::SetCaption(const std::string& caption) {
  caption_ = caption;
  Log("Caption " + caption);
}

}  // namespace orvale
