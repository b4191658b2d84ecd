// shell/timers.h: every start and stop that reaches the platform, in order.
#include "shell/timers.h"
#include "tests/fakes/fake_platform.h"

using fake::platform;

void PlatformStartTimer(Control timer, int milliseconds) { platform.timerCalls.push_back({timer, milliseconds}); }
void PlatformStopTimer(Control timer) { platform.timerCalls.push_back({timer, 0}); }
