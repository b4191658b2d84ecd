// 超文本浏览框1 as a Win32 child window.
#pragma once
#include <windows.h>

// Creates the web browser view as a child of `parent` and starts loading the
// service's product page in the background. Where the system has no working
// browser control or HTML engine the control is still there, as an empty
// host in its place, and only the page is missing; nothing is reported. Null
// only when no child window can be made at all.
HWND CreateBrowserView(HWND parent, int id, int left, int top, int width, int height);
