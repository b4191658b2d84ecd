// What the window-system fakes record, for the portable logic's tests. Each
// seam has its fake, named after it: fake_controls.cpp (shell/controls.h),
// fake_timers.cpp, fake_canvas.cpp and fake_screen.cpp; all of them read their
// inputs from and record into `platform`.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "shell/controls.h"
#include "shell/screen.h"

namespace fake {

struct Line {
  int fromX, fromY, toX, toY;
  int penWidth;
  std::uint32_t penColour;
  bool operator==(const Line&) const = default;
};

struct Clear {
  int left, top, width, height;
  bool operator==(const Clear&) const = default;
};

// One start (period > 0) or stop (period 0) that reached the platform.
struct TimerCall {
  Control timer;
  int period;
  bool operator==(const TimerCall&) const = default;
};

struct Platform {
  std::vector<Line> lines;
  std::vector<Clear> clears;
  int penWidth = 1;
  std::uint32_t penColour = 0;
  std::vector<TimerCall> timerCalls;
  std::map<Control, std::string> captions;
  std::map<Control, bool> ticked;
  ScreenPoint cursor;
  WindowRect mainWindow{472, 288, 335, 447};
  int screenWidth = 1280;
  std::vector<WindowRect> moves;
};

extern Platform platform;

// A fresh platform, fresh PadState and no timer running.
void Reset();

}  // namespace fake
