#include "recognition/suggestions.h"

#include <utility>

#include "app/main_thread.h"
#include "app/pad_state.h"
#include "net/url_helpers.h"
#include "recognition/ansi_code_page.h"
#include "recognition/current_worker.h"
#include "recognition/recognize_ink.h"
#include "recognition/suggestion_reply.h"
#include "recognition/suggestion_service.h"
#include "recognition/utf8_text.h"
#include "recognition/worker_thread.h"
#include "shell/controls.h"

namespace {

void ShowOnCandidateButtons(const std::vector<std::string>& captions) {
  for (std::size_t k = 1; k <= kMostSuggestions; ++k)
    SetCaption(CandidateButton(static_cast<int>(k)), k <= captions.size() ? captions[k - 1] : std::string());
}

}  // namespace

std::string SuggestionUrl(std::string_view serviceUrl, const std::string& committed) {
  const std::u16string last = LastCodePoint(AnsiToUtf16(committed));
  if (last.empty()) return {};
  std::string url(serviceUrl);
  if (url.empty() || url.back() != '/') url += '/';
  return url + "next?c=" + PercentEncode(Utf16ToUtf8(last));
}

void ShowSuggestionsAfterCommit(const std::string& committed) {
  if (!padState.suggestionsOn) return;
  // A recognition still running was of the ink the commit has just cleared.
  const std::uint64_t generation = SupersedeWorkers();
  padState.suggestionGeneration = generation;
  padState.buttonsHoldSuggestions = true;
  ShowOnCandidateButtons({});
  const std::string url = SuggestionUrl(LANJIAN_SERVICE_URL, committed);
  if (url.empty()) return;
  padState.recognitionWorker = StartWorkerThread([url, generation] { SuggestionWorkerMain(url, generation); });
}

void ClearSuggestions() {
  if (!padState.buttonsHoldSuggestions) return;
  padState.buttonsHoldSuggestions = false;
  if (padState.suggestionGeneration == padState.recognitionGeneration) SupersedeWorkers();
  ShowOnCandidateButtons({});
}

void SuggestionWorkerMain(const std::string& url, std::uint64_t generation) {
  std::vector<std::string> captions =
      DecodeSuggestionReply(FetchSuggestionReply(url, [generation] { return RecognitionIsLatest(generation); }));
  RunOnMainThread([generation, captions = std::move(captions)] { ApplySuggestions(generation, captions); });
}

void ApplySuggestions(std::uint64_t generation, const std::vector<std::string>& captions) {
  if (generation != padState.recognitionGeneration || !padState.candidates) return;
  ShowOnCandidateButtons(captions);
  if (padState.recognitionWorker) {
    ReleaseWorkerThread(padState.recognitionWorker);
    padState.recognitionWorker = 0;
  }
}
