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
bool returnPosted = false;
// After a press the check also runs on a timer for a while: a focus request
// that comes after the last mouse event of a click raises no event of its own
// when MainWindow was already active in its thread (a slider press makes it so).
constexpr UINT kCheckPeriodMs = 50;
constexpr int kChecksAfterPress = 40;  // two seconds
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

// Posted rather than done here: the hook may run in the middle of the window
// system's handling of the press.
void AskToReturnForeground() {
  HWND main = MainWindowHandle();
  if (!foregroundAtPress || returnPosted || !main || GetForegroundWindow() != main) return;
  returnPosted = PostMessageW(main, kReturnForegroundMessage, 0, 0) != FALSE;
}

void CALLBACK CheckTick(HWND, UINT, UINT_PTR, DWORD) {
  AskToReturnForeground();
  if (--checksLeft > 0 && foregroundAtPress) return;
  KillTimer(nullptr, checkTimer);
  checkTimer = 0;
}

void KeepChecking() {
  checksLeft = kChecksAfterPress;
  if (!checkTimer) checkTimer = SetTimer(nullptr, 0, kCheckPeriodMs, CheckTick);
}

void NotePress(WPARAM message, POINT point) {
  if (!OnThisThread(WindowFromPoint(point))) {
    foregroundAtPress = nullptr;  // the user has moved on to another window
    return;
  }
  if (HWND other = OtherProgramsForeground()) foregroundAtPress = other;
  if (foregroundAtPress) KeepChecking();
  HWND main = MainWindowHandle();
  if (message == WM_LBUTTONDOWN && main && !(GetWindowLongA(main, GWL_EXSTYLE) & WS_EX_NOACTIVATE))
    AddNoActivateStyle();
}

LRESULT CALLBACK PressWatchProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    if (IsButtonPress(wParam)) NotePress(wParam, reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam)->pt);
    AskToReturnForeground();
  }
  return CallNextHookEx(pressWatch, code, wParam, lParam);
}

}  // namespace

void InstallPressWatch() {
  // A failure changes nothing on Windows and is not reported: only Wine
  // under a window manager needs the hook.
  pressWatch = SetWindowsHookExW(WH_MOUSE_LL, PressWatchProc, GetModuleHandleW(nullptr), 0);
}

void MainWindowActivated() { AskToReturnForeground(); }

void ReturnForeground(HWND window) {
  returnPosted = false;
  HWND target = foregroundAtPress;
  foregroundAtPress = nullptr;
  if (target && IsWindow(target) && GetForegroundWindow() == window) SetForegroundWindow(target);
}
