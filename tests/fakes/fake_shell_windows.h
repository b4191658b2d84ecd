// How often the portable event routing reached the Win32-only handlers of the
// shell; counted by their fakes fake_about_window.cpp, fake_edit_box.cpp and
// fake_slider.cpp.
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
