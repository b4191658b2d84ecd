// 超文本浏览框1 against real windows. The harness runs Wine without its HTML
// engine, so there it is the empty host; with an engine it is the browser
// control. Either way the control is there, in its place, and owns its area.
#include <windows.h>

#include <gtest/gtest.h>

#include "shell/browser_view_win32.h"

TEST(BrowserViewTest, TheControlIsThereInItsPlaceAndOwnsPressesOnItsArea) {
  HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 700, 400, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(parent, nullptr);
  HWND view = CreateBrowserView(parent, 1023, 512, 200, 100, 100);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(GetParent(view), parent);
  EXPECT_EQ(GetDlgCtrlID(view), 1023);
  EXPECT_TRUE(GetWindowLongW(view, GWL_STYLE) & WS_VISIBLE);
  RECT r;
  GetWindowRect(view, &r);
  MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(r.left, 512);
  EXPECT_EQ(r.top, 200);
  EXPECT_EQ(r.right - r.left, 100);
  EXPECT_EQ(r.bottom - r.top, 100);
  // A press in the middle of its area goes to the view, not through to its parent.
  POINT middle = {562, 250};
  ClientToScreen(parent, &middle);
  EXPECT_EQ(SendMessageW(view, WM_NCHITTEST, 0, MAKELPARAM(middle.x, middle.y)), HTCLIENT);
  DestroyWindow(parent);
}
