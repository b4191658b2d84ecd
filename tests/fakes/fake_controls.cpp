// shell/controls.h: captions and ticks recorded in fake::platform, places from the layout.
#include "shell/controls.h"
#include "shell/layout.h"
#include "tests/fakes/fake_platform.h"

using fake::platform;

ControlRect ControlPosition(Control control) {
  const ControlLayout& layout = LayoutOf(control);
  return {layout.left, layout.top, layout.width, layout.height};
}

bool IsTicked(Control checkBox) { return platform.ticked[checkBox]; }
void SetCaption(Control control, const std::string& caption) { platform.captions[control] = caption; }
std::string Caption(Control control) { return platform.captions[control]; }
