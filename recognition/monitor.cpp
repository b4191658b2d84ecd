#include "recognition/monitor.h"

#include <cstdint>
#include <limits>
#include <string>

#include "app/pad_state.h"
#include "recognition/current_worker.h"
#include "recognition/recognize_ink.h"
#include "recognition/worker_thread.h"
#include "shell/timers.h"

void MonitorTick() {
  if (padState.idleTicks < std::numeric_limits<std::int32_t>::max()) ++padState.idleTicks;
  if (padState.idleTicks < kIdleTicksToRecognize) return;
  StartRecognition();
  SetTimerPeriod(Control::监视时钟, 0);
}

void StartRecognition() {
  const std::uint64_t generation = SupersedeWorkers();
  // The worker gets its own copy, taken here in one step on the main thread,
  // which goes on appending to (or replacing) the ink text meanwhile.
  padState.recognitionWorker =
      StartWorkerThread([ink = padState.inkText, generation] { RecognitionWorkerMain(ink, generation); });
}
