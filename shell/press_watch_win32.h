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
// A focus request can still make MainWindow the foreground window: when the
// slider, pressed, has just cleared the style again, or when Wine hands the
// focus to another window of the pad that had it last and a button's own
// SetFocus then activates MainWindow (or does not, and that window keeps
// it). The pad then gives the foreground back to the window that had it at
// the press: once the press is over (doing
// it earlier would cancel the click of the button pressed), and at the latest
// before the pad types anything.
#pragma once
#include <windows.h>

// Installs the low-level mouse hook on the calling (main) thread. At a left
// press on any window of this thread it adds WS_EX_NOACTIVATE to MainWindow's
// extended style, as the WH_MOUSE hook does at that press. At any press on
// MainWindow it notes the other program's window that has the foreground, and
// for a while after checks every 50 ms, whenever no left button is down,
// whether a window of the pad has become the foreground window.
void InstallPressWatch();

// MainWindow's WM_ACTIVATE (becoming active): makes sure the check runs.
void MainWindowActivated();

// The pad brings one of its windows to the front on purpose (AboutWindow,
// opened): the foreground noted at the press is not to be given back.
void ForegroundMovedOnPurpose();

// Before the pad types a key: gives the foreground back at once if a press
// has made a window of the pad the foreground window.
void ReturnForegroundBeforeTyping();
