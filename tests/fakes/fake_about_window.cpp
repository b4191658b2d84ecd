// shell/about_window.h: counts the calls.
#include "shell/about_window.h"
#include "tests/fakes/fake_shell_windows.h"

void OpenAboutWindow() { ++fake::shellWindowCalls.openAbout; }
void CloseAboutWindow() { ++fake::shellWindowCalls.closeAbout; }
