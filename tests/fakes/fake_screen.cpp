// shell/screen.h: the pointer and screen the test sets; moves recorded.
#include "shell/screen.h"
#include "tests/fakes/fake_platform.h"

using fake::platform;

ScreenPoint CursorPosition() { return platform.cursor; }
int ScreenWidth() { return platform.screenWidth; }
WindowRect MainWindowRect() { return platform.mainWindow; }
void MoveMainWindow(int left, int top) {
  platform.mainWindow.left = left;
  platform.mainWindow.top = top;
  platform.moves.push_back(platform.mainWindow);
}
