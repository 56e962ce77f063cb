/*
 * Gives the tool windows owned by the main window their shared behaviour: showing and hiding
 * through their View item, turning user closes into hides, and placing them. A place is restored
 * through RestoreWindowPosition, with a default first moved clear of the owner's title, menu and
 * tool bars. On each show the window is moved again to clear the owner's bars as they are now. On
 * its first show at its default place it is also moved clear of the other visible tool windows.
 * RestorePosition sets atDefaultPlace_ and ShowFromView reads it, so RestorePosition should run
 * before the first show.
 */
#include "app/dialogs/ToolWindow.h"

#include <QCloseEvent>
#include <algorithm>

#include "platform/ui/HandlerGuard.h"
#include "platform/ui/QuitRequests.h"
#include "platform/ui/ScreenTwips.h"
#include "platform/ui/WindowFrame.h"
#include "platform/window/HostWindowGeometry.h"

namespace orvale {

namespace {

// A stored position's default as its read clamps it.
std::int32_t ClampedDefault(const StoredPosition& p) {
  // Example: a Default of -500 with a range of 0 to 17200 gives 0, and a Default of 20000 gives
  // 17200.
  return std::min(std::max(p.Default, p.Minimum), p.Maximum);
}

}  // namespace

ToolWindow::ToolWindow(MainFrame& frame, ViewMenuItem item, const QString& title,
                       QWidget* owner)
    : QWidget(owner, Qt::Tool), frame_(&frame), item_(item) {
  setWindowTitle(title);
  WatchQuitRequests();
}

void ToolWindow::ShowFromView() {
  // Only a window that was never shown and sits at its default place is spread away from the other
  // tool windows. A stored place is moved only if it now covers the owner's bars.
  if (atDefaultPlace_ && !shownBefore_) {
    move(ClearOfOwnerBars(pos(), OtherToolWindowPlaces()));
  } else {
    KeepOffOwnerBars();
  }
  shownBefore_ = true;
  show();
  frame_->SetViewItemChecked(item_, true);
  frame_->UpdateToolBar();
}

void ToolWindow::HideFromView() {
  if (!ReadyToHide()) return;
  hide();
  frame_->SetViewItemChecked(item_, false);
  frame_->UpdateToolBar();
}

void ToolWindow::closeEvent(QCloseEvent* event) {
  if (QuitRequested()) {
    event->accept();
    ShowAgainIfQuitRefused(*this);
    return;
  }
  // The close is ignored so the widget survives. HideFromView may still refuse when ReadyToHide
  // says no, and then the window stays showing.
  event->ignore();
  GuardHandler([this] { HideFromView(); });
}

void ToolWindow::RestorePosition(std::string_view section, const StoredPosition& left,
                                 const StoredPosition& top) {
  // The default is clamped as the read would clamp it and moved clear of the bars. The cleared
  // pixels go back to twips as the default handed on, so a fallback place also lands clear of the
  // bars.
  const QPoint place = ClearOfOwnerBars(
      QPoint(TwipsToPixels(ClampedDefault(left)), TwipsToPixels(ClampedDefault(top))));
  StoredPosition clearLeft = left;
  StoredPosition clearTop = top;
  clearLeft.Default = PixelsToTwips(place.x());
  clearTop.Default = PixelsToTwips(place.y());
  atDefaultPlace_ = !RestoreWindowPosition(*this, OuterSize(), section, clearLeft, clearTop);
}

void ToolWindow::RestorePositionOnScreen(std::string_view section, std::string_view leftKey,
                                         std::string_view topKey, std::int32_t defaultLeft,
                                         std::int32_t defaultTop) {
  const QSize screen = ScreenSizeTwips();
  const QSize size = frameGeometry().size();
  // Example: a 19200 twip wide screen and a 4000 twip wide frame give maxLeft = 19200 - 2000 =
  // 17200, so at most half the window can lie past the right edge.
  const std::int32_t maxLeft = screen.width() - PixelsToTwips(size.width()) / 2;
  const std::int32_t maxTop = screen.height() - PixelsToTwips(size.height()) / 2;
  RestorePosition(section, {leftKey, 0, maxLeft, defaultLeft}, {topKey, 0, maxTop, defaultTop});
}

QPoint ToolWindow::DefaultPlaceBesideOwner(std::int32_t below) const {
  const QWidget* owner = parentWidget();
  if (owner == nullptr) return {0, below};
  const QRect main = owner->frameGeometry();
  const QPoint beside =
      KeptOnScreen(QPoint(main.right() + 1, main.top() + TwipsToPixels(below)), OuterSize(), AvailableScreenPixels());
  return {PixelsToTwips(beside.x()), PixelsToTwips(beside.y())};
}

QSize ToolWindow::OuterSize() const {
  const QWidget* owner = parentWidget();
  return ExpectedOuterSize(*this, owner != nullptr ? FrameMarginsOf(*owner) : QMargins());
}

void ToolWindow::KeepOffOwnerBars() {
  const QWidget* owner = parentWidget();
  if (owner == nullptr || !CoversHostBars(QRect(pos(), OuterSize()), HostGeometryOf(*owner))) return;
  move(ClearOfOwnerBars(pos(), OtherToolWindowPlaces()));
}

QPoint ToolWindow::ClearOfOwnerBars(QPoint wanted, std::span<const QRect> others) const {
  const QWidget* owner = parentWidget();
  if (owner == nullptr) return wanted;
  return ClearOfHostBars(wanted, OuterSize(), HostGeometryOf(*owner), others);
}

std::vector<QRect> ToolWindow::OtherToolWindowPlaces() const {
  std::vector<QRect> places;
  const QWidget* owner = parentWidget();
  if (owner == nullptr) return places;
  const HostGeometry host = HostGeometryOf(*owner);
  // Tool windows declare no meta-object of their own, so they are told apart by type.
  for (const QObject* child : owner->children()) {
    const auto* other = dynamic_cast<const ToolWindow*>(child);
    if (other == nullptr || other == this || !other->isVisible()) continue;
    // One over the bars moves off them too, when its turn comes.
    const QRect place(other->pos(), other->OuterSize());
    if (!CoversHostBars(place, host)) places.push_back(place);
  }
  return places;
}

void ToolWindow::SavePosition(std::string_view section, std::string_view leftKey,
                              std::string_view topKey) const {
  SaveWindowPosition(*this, section, leftKey, topKey);
}

}  // namespace orvale
