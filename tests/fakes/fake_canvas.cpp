// shell/canvas.h: lines and clears recorded with the pen they were drawn with.
#include "shell/canvas.h"
#include "tests/fakes/fake_platform.h"

using fake::platform;

void PadClearRect(int left, int top, int width, int height) { platform.clears.push_back({left, top, width, height}); }
void PadDrawLine(int fromX, int fromY, int toX, int toY) {
  platform.lines.push_back({fromX, fromY, toX, toY, platform.penWidth, platform.penColour});
}
void SetPadPenWidth(int pixels) { platform.penWidth = pixels; }
void SetPadPenColour(std::uint32_t colour) { platform.penColour = colour; }
int PadPenWidth() { return platform.penWidth; }
std::uint32_t PadPenColour() { return platform.penColour; }
