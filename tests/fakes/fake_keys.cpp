// recognition/keys.h: key events and clipboard texts recorded; the clipboard can fail.
#include "recognition/keys.h"
#include "tests/fakes/fake_recognition.h"

namespace {
std::vector<fake::KeyEvent> keyEvents;
std::vector<std::string> clipboardWrites;
bool clipboardFails = false;
}  // namespace

namespace fake {

std::vector<KeyEvent>& KeyEvents() { return keyEvents; }
std::vector<std::string>& ClipboardWrites() { return clipboardWrites; }
void FailClipboard(bool fail) { clipboardFails = fail; }

void ResetKeys() {
  keyEvents.clear();
  clipboardWrites.clear();
  clipboardFails = false;
}

}  // namespace fake

void SendKeyEvent(std::uint8_t virtualKey, bool keyUp) { keyEvents.push_back({virtualKey, keyUp}); }

bool PutTextOnClipboard(const std::string& text) {
  if (clipboardFails) return false;
  clipboardWrites.push_back(text);
  return true;
}
