// Where the user's events go. The window procedures turn Win32 messages into
// these calls; shell/events.cpp routes each one to the handler that owns it.
#pragma once
#include "shell/controls.h"

// Clicks of MainWindow's buttons.
void OnClick(Control control);
void OnTimerTick(Control timer);
// Pointer events of 画板, in pad client pixels.
void OnPadLeftDown(int x, int y);
void OnPadLeftUp();
void OnPadMove(int x, int y);
void OnPadRightUp();
// Every position change of 滑块条1 except the end of tracking.
void OnSliderMoved();
// AboutWindow's 按钮1 "关闭".
void OnAboutCloseClick();
