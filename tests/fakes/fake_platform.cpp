#include "tests/fakes/fake_platform.h"

#include "app/pad_state.h"
#include "shell/timers.h"
#include "tests/fakes/fake_recognition.h"

namespace fake {
Platform platform;

void ResetRecognition() {
  ResetWorkers();  // joins the workers still running first
  ResetMainThread();
  ResetService();
  ResetKeys();
}

void Reset() {
  ResetRecognition();
  platform = Platform{};
  ForgetTimerPeriods();
  InitPadState();
}
}  // namespace fake
