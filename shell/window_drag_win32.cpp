#include "shell/window_drag_win32.h"

namespace {

// Main thread only.
HWND dragged = nullptr;
POINT pressCursor = {};
POINT pressOrigin = {};

}  // namespace

void BeginWindowDrag(HWND window, POINT press) {
  // A press turned into a drag by a posted message may already be over.
  if (GetKeyState(VK_LBUTTON) >= 0) return;
  RECT outer;
  if (!GetWindowRect(window, &outer)) return;
  // From the press, not from the pointer now: it may have moved on already.
  pressCursor = press;
  pressOrigin = {outer.left, outer.top};
  dragged = window;
  SetCapture(window);
}

void ContinueWindowDrag(HWND window, WPARAM mouseKeys) {
  if (dragged != window) return;
  if (!(mouseKeys & MK_LBUTTON)) {
    // The release went elsewhere; never keep following a pointer with no button down.
    EndWindowDrag();
    return;
  }
  const DWORD at = GetMessagePos();
  const POINT cursor = {static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
  SetWindowPos(window, nullptr, pressOrigin.x + cursor.x - pressCursor.x, pressOrigin.y + cursor.y - pressCursor.y, 0,
               0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void EndWindowDrag() {
  HWND window = dragged;
  if (!window) return;
  dragged = nullptr;  // first: releasing the capture comes back here through WM_CAPTURECHANGED
  if (GetCapture() == window) ReleaseCapture();
}
