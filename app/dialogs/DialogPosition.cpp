/*
 * Reads and writes window places kept in settings as twips and turns them into pixel positions on
 * the present screen. RestoreWindowPosition reads both coordinates clamped and falls back to the
 * defaults when the wanted place is not visible. It then pulls the window wholly onto the
 * available screen. The dialog functions supply the CurrentVersion section, screen-sized clamps
 * and a default centred in the upper half. Size a dialog before its place is read, since both the
 * default and the pull onto the screen use its frame size.
 */
#include "app/dialogs/DialogPosition.h"

#include <QWidget>
#include <algorithm>

#include "platform/registry/TypedSettings.h"
#include "platform/ui/ScreenTwips.h"
#include "platform/window/HostPlacement.h"

namespace orvale {

namespace {

constexpr std::string_view kDialogSection = "CurrentVersion";

// The default place in twips.
QPoint DefaultDialogTopLeftTwips(const QWidget& dialog) {
  // Example: with a 19200 x 14400 twip screen and a 6000 x 3000 twip frame, left is (19200 - 6000)
  // / 2 = 6600 and top is (7200 - 3000) / 2 = 2100. A frame larger than the screen gives a
  // negative value, which the clamp raises to 0.
  const QSize screen = ScreenSizeTwips();
  const QSize size = dialog.frameGeometry().size();
  const std::int32_t width = PixelsToTwips(size.width());
  const std::int32_t height = PixelsToTwips(size.height());
  return {std::clamp((screen.width() - width) / 2, 0, screen.width()),
          std::clamp((screen.height() / 2 - height) / 2, 0, screen.height())};
}

}  // namespace

bool RestoreWindowPosition(QWidget& window, QSize outer, std::string_view section, const StoredPosition& left,
                           const StoredPosition& top) {
  const auto read = [section](const StoredPosition& p) {
    return TwipsToPixels(GetSettingLong(section, p.Key, p.Minimum, p.Maximum, p.Default));
  };
  const auto stored = [section](const StoredPosition& p) {
    return !GetSettingString(section, p.Key, "").empty();
  };
  const QPoint wanted(read(left), read(top));
  const QPoint fallback(TwipsToPixels(left.Default), TwipsToPixels(top.Default));
  const QPoint place = VisibleTopLeft(wanted, outer, fallback);
  // One rule for every place, stored or default: a place stored on a larger screen than
  // this one, or a default beside a main window that leaves no room below or beside it,
  // comes onto this one whole.
  window.move(KeptOnScreen(place, outer, AvailableScreenPixels()));
  // A stored place is reported only when one of the two keys has text under it and VisibleTopLeft
  // kept the read place rather than the fallback.
  return (stored(left) || stored(top)) && place == wanted;
}

void SaveWindowPosition(const QWidget& window, std::string_view section, std::string_view leftKey,
                        std::string_view topKey) {
  const QPoint place = window.pos();
  SaveSettingLong(section, leftKey, PixelsToTwips(place.x()));
  SaveSettingLong(section, topKey, PixelsToTwips(place.y()));
}

QPoint DefaultDialogTopLeft(const QWidget& dialog) {
  const QPoint twips = DefaultDialogTopLeftTwips(dialog);
  return {TwipsToPixels(twips.x()), TwipsToPixels(twips.y())};
}

void RestoreDialogPosition(QWidget& dialog, std::string_view leftKey, std::string_view topKey) {
  const QSize screen = ScreenSizeTwips();
  const QPoint place = DefaultDialogTopLeftTwips(dialog);
  RestoreWindowPosition(dialog, dialog.frameGeometry().size(), kDialogSection, {leftKey, 0, screen.width(), place.x()},
                        {topKey, 0, screen.height(), place.y()});
}

void SaveDialogPosition(const QWidget& dialog, std::string_view leftKey, std::string_view topKey) {
  SaveWindowPosition(dialog, kDialogSection, leftKey, topKey);
}

}  // namespace orvale
