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
  ResetSuggestionService();
  ResetKeys();
}

void Reset() {
  ResetRecognition();
  // Every timer stopped the way the pad stops one; the record starts afresh.
  for (const Control timer : {Control::时钟1, Control::监视时钟, Control::时钟2}) SetTimerPeriod(timer, 0);
  platform = Platform{};
  InitPadState();
}
}  // namespace fake
