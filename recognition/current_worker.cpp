#include "recognition/current_worker.h"

#include "app/pad_state.h"
#include "recognition/recognize_ink.h"
#include "recognition/worker_thread.h"

std::uint64_t SupersedeWorkers() {
  // The previous worker is not stopped: it ends on its own, unheard.
  if (padState.recognitionWorker) {
    ReleaseWorkerThread(padState.recognitionWorker);
    padState.recognitionWorker = 0;
  }
  const std::uint64_t generation = ++padState.recognitionGeneration;
  NoteLatestRecognition(generation);
  return generation;
}
