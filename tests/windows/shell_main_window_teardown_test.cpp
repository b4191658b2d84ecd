// MainWindow closed while AboutWindow keeps the run going: its mouse hook is
// gone and a recognition that answers late touches none of its windows.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_thread.h"
#include "app/pad_state.h"
#include "recognition/recognition_result.h"
#include "shell/about_window.h"
#include "shell/about_window_win32.h"
#include "shell/controls.h"
#include "shell/layout.h"
#include "shell/main_window_win32.h"
#include "tests/windows/deliver_queued_messages.h"

namespace {

TEST(MainWindowTeardown, ClosingMainWindowBesideAboutWindowLeavesNothingAddressingItsWindows) {
  ASSERT_TRUE(OpenMainThreadQueue());
  InitPadState();
  HWND main = CreateMainWindow(GetModuleHandleW(nullptr));
  ASSERT_NE(main, nullptr);
  OpenAboutWindow();
  DeliverQueuedMessages();
  HWND about = AboutWindowHandle();
  ASSERT_NE(about, nullptr);
  const HHOOK hook = reinterpret_cast<HHOOK>(padState.mouseHook);
  ASSERT_NE(hook, nullptr);
  std::vector<HWND> children;
  for (int k = 1; k <= 10; ++k) children.push_back(ControlHandle(CandidateButton(k)));

  // A recognition is under way when the user closes MainWindow.
  ++padState.recognitionGeneration;
  const std::uint64_t running = padState.recognitionGeneration;
  *padState.candidates = {"before"};
  DestroyWindow(main);
  DeliverQueuedMessages();

  EXPECT_FALSE(IsWindow(main));
  EXPECT_TRUE(IsWindow(about)) << "AboutWindow stays open";
  EXPECT_EQ(MainWindowHandle(), nullptr);
  for (int k = 1; k <= 10; ++k) EXPECT_EQ(ControlHandle(CandidateButton(k)), nullptr) << k;
  EXPECT_EQ(padState.mouseHook, 0u);
  EXPECT_FALSE(UnhookWindowsHookEx(hook)) << "the mouse hook outlived MainWindow";

  // Its result arrives afterwards, through the main thread as a worker's does.
  RecognitionResult late;
  late.generation = running;
  late.pieces = {"u4e00"};
  late.captions = {"\xd2\xbb"};
  ASSERT_TRUE(RunOnMainThread([late]() mutable { ApplyRecognitionResult(std::move(late)); }));
  SetLastError(0);
  DeliverQueuedMessages();
  EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE)) << "a destroyed window was addressed";
  EXPECT_EQ(*padState.candidates, std::vector<std::string>{"before"}) << "a late result was applied";
  for (HWND child : children) EXPECT_FALSE(IsWindow(child));

  DestroyWindow(about);
  DeliverQueuedMessages();
  ReleasePadState();
}

}  // namespace
