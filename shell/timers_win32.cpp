// Timers of MainWindow: a Win32 timer per timer control, its identifier the
// control's, ticking as WM_TIMER to MainWindow.
#include <windows.h>

#include "shell/main_window_win32.h"
#include "shell/timers.h"

void PlatformStartTimer(Control timer, int milliseconds) {
  // Without MainWindow, SetTimer would make a timer of the thread instead.
  if (!MainWindowHandle()) return;
  SetTimer(MainWindowHandle(), static_cast<UINT_PTR>(ControlId(timer)), static_cast<UINT>(milliseconds), nullptr);
}

void PlatformStopTimer(Control timer) {
  if (HWND window = MainWindowHandle()) KillTimer(window, static_cast<UINT_PTR>(ControlId(timer)));
}
