// The stop request lanjian-recognizer.exe honours when it runs without a
// console: it stops accepting, answers what it has received and exits 0.
#pragma once
#include <cstdint>

void AskServiceToStop(std::uint32_t serviceProcessId);
