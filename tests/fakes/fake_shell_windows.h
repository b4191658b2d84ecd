// Stand-ins for the Win32-only handlers of the shell (AboutWindow, 编辑框1 and
// 滑块条1), counting how often the portable event routing reached them.
#pragma once

namespace fake {

struct ShellWindowCalls {
  int openAbout = 0;
  int closeAbout = 0;
  int editBoxBackspace = 0;
  int sliderAlpha = 0;
};

extern ShellWindowCalls shellWindowCalls;

}  // namespace fake
