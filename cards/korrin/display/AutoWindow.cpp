/*
 * Keeps a board's video overlay matched to a tracked window. Attaching builds an AutoWindow record
 * that stores the window, its thread, the margins and the flags, and hands it to the live board's
 * resources. It then starts a clip watch, installs a message hook, places the video and builds the
 * clip state. Window messages and clip notifications set or clear bits in the `hiding` mask, and
 * any set bit pauses the transfer. Refresh starts the transfer again only when no bit is set, part
 * of the overlay is visible and live video is wanted. Most helpers here dereference Tracked(lib)
 * without a check, so they require a tracked window on the live board.
 */
#include "cards/korrin/display/AutoWindow.h"

#include <algorithm>
#include <cstring>

#include "cards/korrin/capture/Acquisition.h"
#include "cards/korrin/session/BoardCallbacks.h"
#include "cards/korrin/display/DisplayMemory.h"
#include "cards/korrin/interrupts/FieldWait.h"
#include "cards/korrin/display/Masks.h"
#include "cards/korrin/display/OverlayMarker.h"
#include "cards/korrin/display/Palettes.h"
#include "cards/korrin/session/Status.h"
#include "cards/korrin/capture/VideoWindow.h"
#include "cards/korrin/display/Windows.h"
#include "cards/korrin/image/PixelConvert.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/Region.h"

namespace orvale::korrin {

// Defined here, where AutoWindow is complete, so the owning pointer in the board resources can
// delete the record.
template <>
void ResourceDeleter<AutoWindow>::operator()(AutoWindow* window) const {
  delete window;
}

// The window's thread is kept so that InstallHook can hook it and HandleHookMessage can tell
// sibling windows of that thread; the margins are left, top, right, bottom.
AutoWindow::AutoWindow(TrackedWindow& w, std::uint32_t f, const int m[4], int b)
    : window(&w), thread(w.Thread()), board(b), flags(f) {
  std::copy(m, m + 4, margins);
}

// Only a board's own hook is removed here; a shared hook is left through LeaveSharedHook in
// AutoWindowDetach. The clip watch is stopped only while the window can still be found.
AutoWindow::~AutoWindow() {
  if (ownHook != 0) TrackedWindow::Unhook(ownHook);
  if (clipWatch != 0 && TrackedWindow::Find(window) != nullptr) window->StopWatchingClip(clipWatch);
}

namespace {

constexpr std::uint32_t kWindowSourceCopy = 0x00CC0020;
constexpr std::uint32_t kWindowWmTimer = 0x113;
constexpr std::uint32_t kTrackingDelayMs = 1000;

// The live board's record, or null when it tracks no window.
AutoWindow* Tracked(Library& lib) { return lib.Live().resources.autoWindow.get(); }

gdi::Rect DisplayRect(Library& lib) { return {0, 0, lib.Display().Width(), lib.Display().Height()}; }

// Window client coordinates of a point of the overlay.
gdi::Point ClientOffset(const AutoWindow& aw) {
  // For example, an overlay at screen (300,200) in a client area at (250,150) gives the client
  // point (50,50).
  const gdi::Rect client = aw.window->ClientOnScreen();
  return {aw.overlay.left - client.left, aw.overlay.top - client.top};
}

// Leaves desiredLive untouched, so a later Refresh can start the transfer again.
void Pause(Library& lib) {
  if (TransferOn(lib)) StopTransfer(lib);
}

// The visible parts of the overlay on the display. Without the clip-list functions the
// whole overlay shows while the window is shown.
std::vector<gdi::Rect> VisibleParts(Library& lib, const AutoWindow& aw) {
  const gdi::Rect area = gdi::Intersect(aw.overlay, DisplayRect(lib));
  std::vector<gdi::Rect> visible;
  if (aw.flags & autoflag::kNoClipList) {
    if (!area.IsEmpty() && aw.window->Shown() && !aw.window->Minimized()) visible.push_back(area);
    return visible;
  }
  // Parts that come out empty are dropped, so a fully covered overlay gives an empty list and
  // RebuildClipState then marks it not visible.
  for (const gdi::Rect& r : aw.window->VisibleRects()) {
    const gdi::Rect part = gdi::Intersect(r, area);
    if (!part.IsEmpty()) visible.push_back(part);
  }
  return visible;
}

// Marks the pixels of `r` (overlay coordinates) hidden or shown in the software mask.
void MarkMask(std::vector<std::uint8_t>& mask, int rows, const gdi::Rect& r, bool hidden) {
  // A set bit means hidden, with the lowest bit first: x = 10 sets bit 2 (value 4) of byte 1.
  // Parts of `r` outside kMaskWidth by `rows` are ignored.
  const gdi::Rect clipped = gdi::Intersect(r, {0, 0, kMaskWidth, rows});
  for (int y = clipped.top; y < clipped.bottom; ++y) {
    std::uint8_t* row = mask.data() + static_cast<std::size_t>(y) * kMaskRowBytes;
    for (int x = clipped.left; x < clipped.right; ++x) {
      const auto bit = static_cast<std::uint8_t>(1u << (x % 8));
      row[x / 8] = hidden ? row[x / 8] | bit : row[x / 8] & ~bit;
    }
  }
}

// The clip mask from the visible parts, the caller's mask overlay and the marker, loaded
// for channel 2. One mask row per window row: per field the window holds one field's
// lines, per frame both fields' interleaved.
void LoadMask(Library& lib) {
  AutoWindow& aw = *Tracked(lib);
  BoardSettings& s = lib.Settings();
  if (!(aw.flags & autoflag::kMask) || !lib.Live().Located()) return;
  const int rows = MaskRows(s);
  // Every pixel starts hidden; only the visible parts are then cleared, after moving them from
  // screen to overlay coordinates.
  std::fill(aw.mask.begin(), aw.mask.end(), 0xFF);
  for (const gdi::Rect& r : aw.clipList) {
    MarkMask(aw.mask, rows, {r.left - aw.overlay.left, r.top - aw.overlay.top, r.right - aw.overlay.left,
                             r.bottom - aw.overlay.top},
             false);
  }
  if (s.maskOverlay != 0) {
    const auto* extra = reinterpret_cast<const std::uint8_t*>(s.maskOverlay);
    // ORing can only hide more pixels, so the caller's overlay never uncovers a part that the clip
    // list hides.
    for (std::size_t i = 0; i < static_cast<std::size_t>(rows) * kMaskRowBytes; ++i) aw.mask[i] |= extra[i];
  }
  // The marker's pixels are set hidden last, so they stay hidden whatever the clip list and
  // overlay say.
  for (const gdi::Rect& r : MarkerRects(s.marker, s.misc.markerLineWidth)) MarkMask(aw.mask, rows, r, true);
  EnableVideoMask(lib, 1);
  SetVideoMask(lib, 0, 0, kMaskWidth, rows, kMaskRowBytes, reinterpret_cast<std::intptr_t>(aw.mask.data()));
}

// The marker in the colour key (given as 0x00RRGGBB) on the window.
void DrawMarker(Library& lib) {
  AutoWindow& aw = *Tracked(lib);
  const BoardSettings& s = lib.Settings();
  gdi::DeviceContext* dc = aw.window->Dc();
  const auto rects = MarkerRects(s.marker, s.misc.markerLineWidth);
  if (dc == nullptr || rects.empty()) return;
  const std::uint32_t key = s.misc.colourKey;
  // Swaps the red and blue bytes: a key of 0x00112233 gives the brush value 0x00332211.
  const gdi::Brush brush =
      gdi::CreateSolidBrush(((key >> 16) & 0xFF) | (key & 0xFF00) | ((key & 0xFF) << 16));
  const gdi::Point at = ClientOffset(aw);
  for (const gdi::Rect& r : rects) dc->FillRect({r.left + at.x, r.top + at.y, r.right + at.x, r.bottom + at.y}, brush);
}

// The video's part of the screen (or the off-screen frame) into the last-frame bitmap.
void CopyLastFrame(Library& lib) {
  AutoWindow& aw = *Tracked(lib);
  const VideoGeometry& g = lib.Settings().geometry;
  if (aw.lastFrame.empty()) return;
  // Rounding the width down to a multiple of 4 makes each 24-bit row (3 × width bytes) a whole
  // number of 4-byte words. For example, 639 pixels become 636 and rows of 1908 bytes.
  const gdi::Rect r = g.offscreen ? gdi::Rect{0, 0, g.window.width, g.window.height} : aw.overlay;
  const int width = r.Width() - r.Width() % 4;
  if (width < 4 || r.Height() <= 0 || DibSize(width, r.Height(), false) > aw.lastFrame.size()) return;
  const std::int32_t from = g.offscreen ? dibflag::kDmaTarget : 0;
  if (ScreenToDib(lib, r.left, r.top, width, r.Height(), from, aw.lastFrame.data()) != kOk) return;
  // The size is recorded only after a successful capture, and DrawLastFrame draws nothing while
  // lastFrameWidth is still 0.
  aw.lastFrameWidth = width;
  aw.lastFrameHeight = r.Height();
}

// Shows the last-frame bitmap where the video was.
void DrawLastFrame(Library& lib) {
  AutoWindow& aw = *Tracked(lib);
  gdi::DeviceContext* dc = aw.window->Dc();
  if (dc == nullptr || aw.lastFrameWidth == 0) return;
  gdi::BitmapInfo info;
  info.header.biWidth = aw.lastFrameWidth;
  info.header.biHeight = aw.lastFrameHeight;
  info.header.biBitCount = 24;
  // The pixels start right after the bitmap info header and need no row padding, because
  // CopyLastFrame stored a width that is a multiple of 4.
  const std::span<const std::uint8_t> bits(aw.lastFrame.data() + gdi::kBitmapInfoHeaderSize,
                                           static_cast<std::size_t>(aw.lastFrameWidth) * 3 * aw.lastFrameHeight);
  const gdi::Point at = ClientOffset(aw);
  dc->StretchDIBits(at.x, at.y, aw.lastFrameWidth, aw.lastFrameHeight, 0, 0, aw.lastFrameWidth, aw.lastFrameHeight,
                    bits, info, gdi::DIB_RGB_COLORS, kWindowSourceCopy);
}

// Reads the visible parts. When they changed (or `force`), the mask is rebuilt and the
// marker drawn again; a hidden overlay stops the transfer and may show the last frame.
void RebuildClipState(Library& lib, bool force) {
  AutoWindow& aw = *Tracked(lib);
  const std::vector<gdi::Rect> visible = VisibleParts(lib, aw);
  // clipList is replaced on every call, but the mask is reloaded only when the list changed, on
  // the first read, or when the caller forces it.
  const bool changed = !aw.clipKnown || visible != aw.clipList;
  aw.clipList.assign(visible.begin(), visible.end());
  aw.clipKnown = true;
  aw.overlayVisible = !visible.empty();
  if (changed || force) {
    LoadMask(lib);
    if (aw.overlayVisible) DrawMarker(lib);
  }
  // The last frame is drawn only when this call itself stopped a running transfer.
  if (!aw.overlayVisible && TransferOn(lib)) {
    StopTransfer(lib);
    if (aw.flags & autoflag::kLastFrame) DrawLastFrame(lib);
  }
}

// The clip state again, and live video back when nothing hides it.
void Refresh(Library& lib, bool force = false) {
  AutoWindow& aw = *Tracked(lib);
  RebuildClipState(lib, force);
  if (aw.hiding == 0 && aw.overlayVisible && aw.desiredLive && !TransferOn(lib)) StartTransfer(lib, 3);
}

// `reason` is one bit of `hiding`. Clearing it restarts the video only when no other bit remains:
// with kMenu and kHidden both set, clearing kMenu keeps the video off.
void SetReason(Library& lib, std::uint32_t reason, bool on) {
  AutoWindow& aw = *Tracked(lib);
  if (on) {
    aw.hiding |= reason;
    Pause(lib);
  } else {
    aw.hiding &= ~reason;
    Refresh(lib);
  }
}

// With flag 0x40 the part of the old overlay the new one leaves is painted over.
void PaintUncovered(Library& lib, const gdi::Rect& before, const gdi::Rect& after) {
  AutoWindow& aw = *Tracked(lib);
  gdi::DeviceContext* dc = aw.window->Dc();
  if (dc == nullptr || before.IsEmpty()) return;
  const gdi::Rect client = aw.window->ClientOnScreen();
  // The part of the old overlay that the new one leaves uncovered, moved into client coordinates
  // and filled with the window's background colour.
  const gdi::Region left =
      gdi::Region::Combine(gdi::Region::FromRect(before), gdi::Region::FromRect(after), gdi::RGN_DIFF);
  const gdi::Brush brush = gdi::CreateSolidBrush(aw.window->BackgroundColour());
  for (const gdi::Rect& r : left.Rects()) {
    dc->FillRect({r.left - client.left, r.top - client.top, r.right - client.left, r.bottom - client.top}, brush);
  }
}

// Recomputes the overlay from the window and moves the video there; true when it moved.
bool PlaceVideo(Library& lib) {
  AutoWindow& aw = *Tracked(lib);
  BoardSettings& s = lib.Settings();
  const gdi::Rect client = aw.window->ClientOnScreen();
  OverlayInput in;
  // During a size or move, the client area captured at kEnterSizeMove stands in, so the overlay
  // stays where it was until the move ends.
  in.client = aw.sizing ? aw.reference : client;
  std::copy(aw.margins, aw.margins + 4, in.margins);
  in.flags = aw.flags;
  in.current = aw.overlay;
  in.bytesPerPixel = BytesPerPixel(s.displayBits);
  in.maxWidth = s.geometry.fullWidth;
  in.maxHeight = s.geometry.fullHeight;
  const gdi::Rect overlay = ComputeOverlayRect(in);
  const bool empty = aw.window->Minimized() || client.IsEmpty() || overlay.IsEmpty();
  const gdi::Rect display = DisplayRect(lib);
  // Off-screen is checked only for a non-empty overlay: on a 1024×768 display, an overlay with
  // right = 1030 is off-screen.
  const bool offScreen = !empty && (overlay.left < 0 || overlay.top < 0 || overlay.right > display.right ||
                                    overlay.bottom > display.bottom);
  // Only the kEmpty and kOffScreen bits are recomputed; the other reasons are kept. They are
  // updated even when the overlay does not move.
  aw.hiding = (aw.hiding & ~(hiding::kEmpty | hiding::kOffScreen)) | (empty ? hiding::kEmpty : 0) |
              (offScreen ? hiding::kOffScreen : 0);
  if (overlay == aw.overlay) return false;
  if (aw.flags & autoflag::kPaintOld) PaintUncovered(lib, aw.overlay, overlay);
  aw.overlay = overlay;
  // The board's video is moved only when the overlay can be shown and the board is located;
  // otherwise only aw.overlay changes.
  if (!empty && !offScreen && lib.Live().Located()) {
    if (s.geometry.offscreen) {
      VideoOffscreen(lib, overlay.Width(), overlay.Height(), s.colourSpaceBits, 1);
    } else {
      SetVideoWindow(lib, overlay.left, overlay.top, overlay.Width(), overlay.Height(), 1);
    }
  }
  return true;
}

void StartTrackingTimer(Library& lib) {
  AutoWindow& aw = *Tracked(lib);
  const KR_TimerProc proc = lib.TrackingTimerCallback();
  // Only one tracking timer is armed at a time, and none when there is no callback to deliver it
  // to.
  if (aw.trackingTimer != 0 || proc == nullptr) return;
  const KR_Window handle = aw.window;
  aw.trackingTimer = lib.Timers().Start(kTrackingDelayMs, [proc, handle](TimerId id) { proc(handle, kWindowWmTimer, id, 0); });
}

// The clip watch: the visible parts are changing (video pauses) and then settled. With
// delayed tracking the rebuild waits for the tracking timer.
void OnClipNotification(Library& lib, ClipEvent event) {
  // With kDelayed the rebuild waits for OnTrackingTimer. Otherwise a change only rebuilds the clip
  // state and leaves the video paused, while a settled event also lets Refresh restart the video.
  AutoWindow& aw = *Tracked(lib);
  if (event == ClipEvent::kChanged) Pause(lib);
  if (aw.flags & autoflag::kDelayed) {
    StartTrackingTimer(lib);
  } else if (event == ClipEvent::kChanged) {
    RebuildClipState(lib, false);
  } else {
    Refresh(lib);
  }
}

void HandleMessage(Library& lib, const KR_HookMessage& m) {
  AutoWindow& aw = *Tracked(lib);
  // A nonzero wParam means activated, shown or selected, depending on the message.
  const bool on = m.wParam != 0;
  switch (static_cast<WindowMessage>(m.message)) {
    case WindowMessage::kDestroy:
      AutoWindowDetach(lib);
      return;
    case WindowMessage::kActivate:
      // Activation always clears kOtherActive; deactivation sets it unless kKeepOnDeactivate is
      // given.
      if (on || !(aw.flags & autoflag::kKeepOnDeactivate)) SetReason(lib, hiding::kOtherActive, !on);
      return;
    case WindowMessage::kShowWindow:
      SetReason(lib, hiding::kHidden, !on);
      return;
    case WindowMessage::kActivateApp:
      if (on) {
        SetReason(lib, hiding::kAppInactive, false);
      } else if (!(aw.flags & autoflag::kKeepOnAppDeactivate)) {
        // Both values are read before Pause: `hadFrame` tells whether a frame was on screen to
        // capture. A second deactivation neither captures nor repaints again.
        const bool already = (aw.hiding & hiding::kAppInactive) != 0;
        const bool hadFrame = TransferOn(lib);
        Pause(lib);
        if (!already && !(aw.flags & autoflag::kTopmost)) {
          // The screen keeps the last video frame; it is kept in the bitmap, the screen
          // painted again, and the bitmap shown in the video's place.
          const bool lastFrame = (aw.flags & autoflag::kLastFrame) != 0;
          if (lastFrame && aw.desiredLive && hadFrame) CopyLastFrame(lib);
          aw.window->Repaint();
          if (lastFrame) DrawLastFrame(lib);
        }
        aw.hiding |= hiding::kAppInactive;
      }
      return;
    case WindowMessage::kPosChanging:
      if (on) Pause(lib);
      return;
    case WindowMessage::kPosChanged: {
      Pause(lib);
      // The clip state is forced to rebuild only when the overlay actually moved.
      const bool moved = PlaceVideo(lib);
      Refresh(lib, moved);
      return;
    }
    // A menu hides the video until a kMenuSelect with a nonzero wParam clears the reason.
    case WindowMessage::kInitMenu:
    case WindowMessage::kInitMenuPopup:
      SetReason(lib, hiding::kMenu, true);
      return;
    case WindowMessage::kMenuSelect:
      if (on) SetReason(lib, hiding::kMenu, false);
      return;
    case WindowMessage::kEnterIdle:
      Refresh(lib);
      return;
    case WindowMessage::kEnterSizeMove:
      // Saved for PlaceVideo while `sizing` is true, and dropped at kExitSizeMove.
      aw.reference = aw.window->ClientOnScreen();
      aw.sizing = true;
      return;
    case WindowMessage::kExitSizeMove: {
      aw.sizing = false;
      const bool moved = PlaceVideo(lib);
      Refresh(lib, moved);
      return;
    }
  }
}

// Another window of the tracked window's thread: its activation and showing change what
// covers the video, its moves pause it, and the rest counts as the tracked window's.
void HandleOtherWindowMessage(Library& lib, const KR_HookMessage& m) {
  switch (static_cast<WindowMessage>(m.message)) {
    case WindowMessage::kActivate:
    case WindowMessage::kShowWindow:
      Pause(lib);
      Refresh(lib);
      return;
    case WindowMessage::kPosChanging:
      if (m.wParam != 0) Pause(lib);
      return;
    case WindowMessage::kDestroy:
      return;
    default:
      HandleMessage(lib, m);
      return;
  }
}

void HandleHookMessage(Library& lib, const KR_HookMessage& m) {
  AutoWindow* aw = Tracked(lib);
  if (aw == nullptr) return;
  // Messages for other windows count only when they come from the tracked window's thread.
  if (m.window == aw->window) {
    HandleMessage(lib, m);
    return;
  }
  const TrackedWindow* other = FindWindow(m.window);
  if (other != nullptr && other->Thread() == aw->thread) HandleOtherWindowMessage(lib, m);
}

// The system's hook: a message record for the exported hook procedure.
TrackedWindow::Hook HookCalling(KR_HookProc proc) {
  // The record is passed by address in the third argument and lives only for the duration of the
  // call.
  return [proc](void* window, const WindowEvent& e) {
    KR_HookMessage message{e.otherThread ? 1 : 0, static_cast<std::uintptr_t>(e.flag ? 1 : 0),
                           static_cast<std::uint32_t>(e.message), window};
    proc(0, 0, reinterpret_cast<std::intptr_t>(&message));
  };
}

// One board hooks the window's thread itself; with several boards they share one hook
// per thread, which visits every board.
void InstallHook(Library& lib, AutoWindow& aw) {
  // The argument picks the hook callback for the case with boards against the case with none.
  const KR_HookProc proc = lib.HookCallback(lib.BoardCount() > 0);
  if (proc == nullptr) return;  // nobody to deliver messages to
  if (lib.BoardCount() == 0) {
    aw.ownHook = TrackedWindow::HookThread(aw.thread, HookCalling(proc));
    return;
  }
  Library::SharedHook& shared = lib.sharedHooks[aw.thread];
  // `users` counts the boards on one thread's shared hook: the first one installs the hook, and
  // the last one to leave removes it in LeaveSharedHook.
  if (shared.users++ == 0) shared.id = TrackedWindow::HookThread(aw.thread, HookCalling(proc));
  aw.sharesHook = true;
}

void LeaveSharedHook(Library& lib, AutoWindow& aw) {
  if (!aw.sharesHook) return;
  aw.sharesHook = false;
  const auto it = lib.sharedHooks.find(aw.thread);
  if (it == lib.sharedHooks.end() || --it->second.users > 0) return;
  TrackedWindow::Unhook(it->second.id);
  lib.sharedHooks.erase(it);
}

void WatchClip(Library& lib, AutoWindow& aw) {
  // With either flag no clip watch runs, and the clip state changes only through window messages
  // and explicit rebuilds.
  if (aw.flags & (autoflag::kNoClipList | autoflag::kNoNotification)) return;
  Library* library = &lib;
  const int board = aw.board;
  const KR_Window handle = aw.window;
  // The callback captures the library, board and handle rather than the record. Because the board
  // may have detached or moved to another window by then, it checks that its tracked window is
  // still `handle` before acting.
  aw.clipWatch = aw.window->WatchClip([library, board, handle](ClipEvent event) {
    RunForBoard(*library, board, [&] {
      const AutoWindow* tracked = Tracked(*library);
      if (tracked != nullptr && tracked->window == handle) OnClipNotification(*library, event);
    });
  });
}

}  // namespace

std::int32_t AutoWindowAttach(Library& lib, KR_Window handle, std::int32_t left, std::int32_t top,
                              std::int32_t right, std::int32_t bottom, std::uint32_t flags) {
  // Video the old window paused for comes back; the new window may pause it again.
  const bool wanted = Tracked(lib) != nullptr && Tracked(lib)->desiredLive;
  AutoWindowDetach(lib);
  if (wanted && lib.Live().Located()) VideoLive(lib, 1, 3);
  // A null handle only detaches and returns 0.
  if (handle == nullptr) return 0;
  TrackedWindow* window = FindWindow(handle);
  if (window == nullptr || !lib.Live().Located()) return kFail;
  const int margins[4] = {left, top, right, bottom};
  auto aw = std::make_unique<AutoWindow>(*window, flags, margins, CallbackBoard(lib));
  try {
    // When allocationFails is set, this path fails as an allocation failure would, and the call
    // returns kFail without tracking anything.
    if (lib.allocationFails) throw std::bad_alloc();
    aw->clipList.reserve(kClipBufferBytes / sizeof(gdi::Rect));
    if (flags & autoflag::kMask) aw->mask.resize(kMaskBufferBytes);
    if (flags & autoflag::kLastFrame) {
      aw->lastFrame.resize(kLastFrameBytes);
      SetPalette(lib, 0, 0);
    }
  } catch (const std::bad_alloc&) {
    return kFail;
  }
  if (flags & autoflag::kTopmost) window->SetTopmost(true);
  aw->desiredLive = lib.Settings().liveState != 0;
  // Another window active, perhaps another program's.
  if (!window->Active() && !(flags & autoflag::kKeepOnDeactivate)) aw->hiding |= hiding::kOtherActive;
  if (!window->AppActive() && !(flags & autoflag::kKeepOnAppDeactivate)) aw->hiding |= hiding::kAppInactive;
  // The record goes to the board's resources before the watch and hook are set up, so callbacks
  // that arrive during setup find it through Tracked.
  lib.Live().resources.autoWindow.reset(aw.release());
  AutoWindow& tracked = *Tracked(lib);
  WatchClip(lib, tracked);
  // Messages reach the library as the system would deliver them: through the exported
  // hook, which finds the boards that track a window of the thread.
  InstallHook(lib, tracked);
  PlaceVideo(lib);
  if (tracked.hiding != 0) Pause(lib);
  RebuildClipState(lib, true);
  // 2 when the clip list is not used, 1 otherwise.
  return (flags & autoflag::kNoClipList) ? 2 : 1;
}

void AutoWindowDetach(Library& lib) {
  BoardResources& res = lib.Live().resources;
  if (!res.autoWindow) return;
  AutoWindow& aw = *res.autoWindow;
  // The board's own hook and the clip watch go with the record at reset, through its destructor.
  if (aw.trackingTimer != 0) lib.Timers().Kill(aw.trackingTimer);
  LeaveSharedHook(lib, aw);
  if (lib.Live().Located()) {
    Pause(lib);
    if (aw.flags & autoflag::kMask) EnableVideoMask(lib, 0);
  }
  res.autoWindow.reset();
}

std::int32_t AutoWindowInfo(Library& lib, KR_AutoWindowInfoRecord* info) {
  if (info == nullptr) return kFail;
  *info = KR_AutoWindowInfoRecord{};
  info->maskDelay = lib.Settings().frame.maskDelay;
  info->maskBytesPerRow = kMaskRowBytes;
  info->maskRows = MaskRows(lib.Settings());
  if (AutoWindow* aw = Tracked(lib)) {
    info->window = aw->window;
    info->maskBuffer = aw->mask.empty() ? nullptr : aw->mask.data();
    // Reported visible only when no hiding reason is set.
    info->overlayVisible = aw->overlayVisible && aw->hiding == 0 ? 1 : 0;
    info->desiredLive = aw->desiredLive ? 1 : 0;
    info->lastFrameDib = aw->lastFrame.empty() ? nullptr : aw->lastFrame.data();
    info->watchHandle = (aw->flags & autoflag::kNoClipList) ? nullptr : aw->window;
  }
  return kOk;
}

void OnHookMessage(Library& lib, const KR_HookMessage& message, bool everyBoard) {
  if (!everyBoard || lib.BoardCount() == 0) {
    HandleHookMessage(lib, message);
    return;
  }
  for (int i = 0; i < lib.BoardCount(); ++i) {
    const bool live = i == lib.CurrentBoard();
    // The live board is checked through Tracked and the others through their copies. WithBoardLive
    // makes board `i` live for the duration of the handling.
    if (live ? !Tracked(lib) : !lib.Copies()[i]->resources.autoWindow) continue;
    WithBoardLive(lib, i, [&] { HandleHookMessage(lib, message); });
  }
}

void OnTrackingTimer(Library& lib, KR_Window window) {
  auto tracks = [window](const BoardState& b) {
    return b.resources.autoWindow && b.resources.autoWindow->window == window;
  };
  auto fire = [&] {
    AutoWindow& aw = *Tracked(lib);
    // Killing and clearing the timer here lets StartTrackingTimer arm it again on the next clip
    // change.
    lib.Timers().Kill(aw.trackingTimer);
    aw.trackingTimer = 0;
    Refresh(lib);
  };
  // The live board is tried first, then the others; the first board that tracks `window` gets the
  // timer, and only that one.
  if (tracks(lib.Live())) {
    fire();
    return;
  }
  for (int i = 0; i < lib.BoardCount(); ++i) {
    if (i != lib.CurrentBoard() && tracks(*lib.Copies()[i])) {
      WithBoardLive(lib, i, fire);
      return;
    }
  }
}

bool AutoWindowAllowsLive(Library& lib, bool on) {
  AutoWindow* aw = Tracked(lib);
  if (aw == nullptr) return true;
  aw->desiredLive = on;
  if (!on) return true;
  // With a mask on an on-screen overlay, the clip state is rebuilt before deciding whether live
  // video may start.
  if ((aw->flags & autoflag::kMask) && !lib.Settings().geometry.offscreen) RebuildClipState(lib, true);
  return aw->overlayVisible && aw->hiding == 0;
}

void BeforeVideoStops(Library& lib, bool refresh) {
  AutoWindow* aw = Tracked(lib);
  OverlayMarker& marker = lib.Settings().marker;
  // Runs only for a refresh with kLastFrame and a shown marker. The marker is saved, hidden and
  // removed from the mask, and the two waits let video cover its place, so the captured last frame
  // does not contain it.
  if (aw == nullptr || !refresh || !(aw->flags & autoflag::kLastFrame) || !marker.shown) return;
  aw->savedMarker = marker;
  marker.shown = false;
  LoadMask(lib);
  // Two fields of video over the marker's place.
  if (TransferOn(lib)) {
    WaitForField(lib, kNextField);
    WaitForField(lib, kNextField);
  }
}

void AfterVideoStopped(Library& lib, bool refresh, bool hadFrame) {
  AutoWindow* aw = Tracked(lib);
  if (aw == nullptr) return;
  // desiredLive is cleared even without a refresh. The marker saved by BeforeVideoStops is
  // restored and redrawn through OverlayMarkerChanged.
  aw->desiredLive = false;
  if (!refresh || !(aw->flags & autoflag::kLastFrame)) return;
  if (hadFrame) CopyLastFrame(lib);
  if (aw->savedMarker) {
    lib.Settings().marker = *aw->savedMarker;
    aw->savedMarker.reset();
    OverlayMarkerChanged(lib);
  }
}

void RebuildAutoWindowClip(Library& lib, bool force) {
  if (Tracked(lib) != nullptr) Refresh(lib, force);
}

void OverlayMarkerChanged(Library& lib) {
  AutoWindow* aw = Tracked(lib);
  if (aw == nullptr) return;
  // A removed marker leaves its drawing on the window until the window is painted again.
  if (!lib.Settings().marker.shown) aw->window->Repaint();
  RebuildClipState(lib, true);
}

void MaskOverlayChanged(Library& lib) {
  AutoWindow* aw = Tracked(lib);
  if (aw == nullptr) return;
  // A changed mask overlay re-places the video and forces a clip rebuild; the window is repainted
  // unless noRepaint is set.
  PlaceVideo(lib);
  Refresh(lib, true);
  if (lib.Settings().misc.noRepaint == 0) aw->window->Repaint();
}

}  // namespace orvale::korrin
