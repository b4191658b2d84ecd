// shell/slider.h: counts the calls.
#include "shell/slider.h"
#include "tests/fakes/fake_shell_windows.h"

void ApplySliderAlpha() { ++fake::shellWindowCalls.sliderAlpha; }
