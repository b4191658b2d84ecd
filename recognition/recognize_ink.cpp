#include "recognition/recognize_ink.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "app/main_thread.h"
#include "net/text_ops.h"
#include "recognition/candidate_decode.h"
#include "recognition/recognition_service.h"
#include "recognition/reply_cut.h"

namespace {
constexpr std::size_t kCandidateButtons = 10;
// padState.recognitionGeneration as the workers may read it.
std::atomic<std::uint64_t> latestRecognition{0};
}  // namespace

void NoteLatestRecognition(std::uint64_t generation) { latestRecognition.store(generation); }

bool RecognitionIsLatest(std::uint64_t generation) { return latestRecognition.load() == generation; }

std::string RecognitionRequestBody(const std::string& ink) {
  return "type=1&wd=" + TextMiddle(ink, 2, TextLength(ink) - 2);
}

RecognitionResult RecognizeInk(const std::string& ink, const std::function<bool()>& stillWanted) {
  RecognitionResult result;
  result.pieces = CutCandidatePieces(FetchRecognitionReply(RecognitionRequestBody(ink), stillWanted));
  const std::size_t shown = std::min(result.pieces.size(), kCandidateButtons);
  for (std::size_t k = 0; k < shown; ++k) result.captions.push_back(DecodeUnicodeEscape("\\" + result.pieces[k]));
  return result;
}

void RecognitionWorkerMain(const std::string& ink, std::uint64_t generation) {
  RecognitionResult result = RecognizeInk(ink, [generation] { return RecognitionIsLatest(generation); });
  result.generation = generation;
  // Captions and the candidate list change on the main thread alone; once its
  // loop has ended the result is dropped.
  RunOnMainThread([result = std::move(result)]() mutable { ApplyRecognitionResult(std::move(result)); });
}
