// The stop request lanjian-recognizer.exe honours with or without a console:
// it stops accepting, answers what it has received and exits 0 within about
// six seconds.
#pragma once
#include <cstdint>

void AskServiceToStop(std::uint32_t serviceProcessId);
