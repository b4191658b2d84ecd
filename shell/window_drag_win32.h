// Moving MainWindow by its caption or its bare client area with a move loop
// of our own. The system's caption move makes the window the foreground
// window; this one only moves it, so the application the user types into
// keeps the keyboard focus.
#pragma once
#include <windows.h>

// Starts a move of `window` that follows the pointer while the left button
// stays down (the pointer is captured); `press` is where the button went
// down, in screen pixels. Does nothing when the button is up again.
void BeginWindowDrag(HWND window, POINT press);
// The pointer moved (WM_MOUSEMOVE, its position from GetMessagePos): moves
// the window by as much as the pointer moved since the press. Ends the move
// when the left button is no longer down.
void ContinueWindowDrag(HWND window, WPARAM mouseKeys);
// The left button went up or the capture was lost.
void EndWindowDrag();
