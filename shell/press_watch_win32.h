// Keeps the keyboard focus in the application the user types into when the
// pad's windows are pressed.
//
// Windows decides whether a press activates a window after the thread's
// WH_MOUSE hook has run, so that hook's WS_EX_NOACTIVATE is in time. Under
// Wine with a window manager, the manager's focus request for the press
// (WM_TAKE_FOCUS) is acted on as soon as the press reaches the program, before
// that hook runs: without WS_EX_NOACTIVATE at that moment the pad becomes the
// foreground window. A low-level mouse hook runs earlier, while the press is
// being queued, and puts the style back there. The same code is harmless on
// Windows, where the WH_MOUSE hook then finds the style already set.
//
// A focus request can still come while the style is missing: after a right
// press, or after the slider, pressed, has just cleared the style again. The
// pad then gives the foreground back to the window that had it at the press.
#pragma once
#include <windows.h>

// Installs the low-level mouse hook on the calling (main) thread. At a left
// press on any window of this thread it adds WS_EX_NOACTIVATE to MainWindow's
// extended style, as the WH_MOUSE hook does at that press. At any press on
// this thread's windows it notes the other program's window that has the
// foreground. At every mouse event it checks whether MainWindow has become
// the foreground window since (see ReturnForeground).
void InstallPressWatch();

// MainWindow's WM_ACTIVATE (becoming active): checks at once.
void MainWindowActivated();

// Posted to MainWindow when it holds the foreground that a press on the pad
// took from another program's window; the handler gives it back.
constexpr UINT kReturnForegroundMessage = WM_APP + 2;
void ReturnForeground(HWND window);
