#include "shell/press_watch_win32.h"

#include "shell/main_window_behaviour_win32.h"
#include "shell/main_window_win32.h"

namespace {

// Main thread only: a low-level hook runs on the thread that installed it.
HHOOK pressWatch = nullptr;
// The other program's window that had the foreground at the last press on
// the pad's windows; null once it has been given back or the user has
// pressed elsewhere.
HWND foregroundAtPress = nullptr;
// The check runs on a timer: a focus request that comes after the last mouse
// event of a click raises no event of its own when MainWindow is already the
// active window of its thread (a slider press makes it so).
constexpr UINT kCheckPeriodMs = 50;
constexpr int kChecksAfterPress = 40;  // two seconds with the left button up
UINT_PTR checkTimer = 0;
int checksLeft = 0;

bool IsButtonPress(WPARAM message) {
  return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
         message == WM_XBUTTONDOWN;
}

bool OnThisThread(HWND window) { return window && GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId(); }

// The foreground window when it belongs to another program, else null.
HWND OtherProgramsForeground() {
  HWND foreground = GetForegroundWindow();
  DWORD process = 0;
  if (!foreground || !GetWindowThreadProcessId(foreground, &process) || process == GetCurrentProcessId())
    return nullptr;
  return foreground;
}

// The window given the foreground back, or null. A focus request for a press
// on MainWindow may end in any of this thread's windows: Wine hands one that
// MainWindow refuses to the window that had the focus last (AboutWindow, if
// it is open).
HWND ReturnForeground() {
  if (!foregroundAtPress || !OnThisThread(GetForegroundWindow())) return nullptr;
  HWND target = foregroundAtPress;
  foregroundAtPress = nullptr;
  return IsWindow(target) && SetForegroundWindow(target) ? target : nullptr;
}

bool LeftButtonDown() {
  // Physically, or still waiting in the queue: the press of a button must end in its click first.
  return GetAsyncKeyState(VK_LBUTTON) < 0 || GetKeyState(VK_LBUTTON) < 0;
}

void CALLBACK CheckTick(HWND, UINT, UINT_PTR, DWORD) {
  if (LeftButtonDown()) return;
  ReturnForeground();
  if (--checksLeft > 0 && foregroundAtPress) return;
  KillTimer(nullptr, checkTimer);
  checkTimer = 0;
}

void KeepChecking() {
  if (!foregroundAtPress) return;
  checksLeft = kChecksAfterPress;
  if (!checkTimer) checkTimer = SetTimer(nullptr, 0, kCheckPeriodMs, CheckTick);
}

void NotePress(WPARAM message, POINT point) {
  HWND pressed = WindowFromPoint(point);
  HWND main = MainWindowHandle();
  if (!OnThisThread(pressed) || GetAncestor(pressed, GA_ROOT) != main) {
    // The user has moved on to another window, or to AboutWindow, which
    // they may mean to activate.
    foregroundAtPress = nullptr;
    return;
  }
  if (HWND other = OtherProgramsForeground()) foregroundAtPress = other;
  KeepChecking();
  if (message == WM_LBUTTONDOWN && main && !(GetWindowLongA(main, GWL_EXSTYLE) & WS_EX_NOACTIVATE))
    AddNoActivateStyle();
}

LRESULT CALLBACK PressWatchProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && IsButtonPress(wParam))
    NotePress(wParam, reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam)->pt);
  return CallNextHookEx(pressWatch, code, wParam, lParam);
}

}  // namespace

void InstallPressWatch() { pressWatch = SetWindowsHookExW(WH_MOUSE_LL, PressWatchProc, GetModuleHandleW(nullptr), 0); }

void MainWindowActivated() { KeepChecking(); }

void ForegroundMovedOnPurpose() { foregroundAtPress = nullptr; }

void ReturnForegroundBeforeTyping() {
  HWND target = ReturnForeground();
  if (!target) return;
  // Keys go to the focus window of the foreground thread, which that thread
  // sets when it handles its activation: Wine drops keys that come earlier.
  // A message answered by the thread comes after the activation.
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(target, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 500, &ignored);
}
