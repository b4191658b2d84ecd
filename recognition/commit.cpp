#include "recognition/commit.h"

#include "app/reset_pad.h"
#include "recognition/keys.h"
#include "recognition/suggestions.h"

void CommitCandidate(Control button) {
  ResetPad();
  const std::string text = Caption(button);
  PasteText(text);
  ShowSuggestionsAfterCommit(text);
}

void PasteText(const std::string& text) {
  PutTextOnClipboard(text);  // on failure the application pastes what the clipboard held
  PressKeys(kKeyControl, kKeyV);
}

void PressKeys(std::uint8_t first, std::uint8_t second) {
  SendKeyEvent(first, false);
  if (second) SendKeyEvent(second, false);
  SendKeyEvent(first, true);
  if (second) SendKeyEvent(second, true);
}
