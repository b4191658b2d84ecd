// lanjian.exe: starts the recognition service and the pad that live beside
// it, and stops the service when the pad ends. A windows-subsystem program:
// no console window; problems are told in message boxes. Its arguments go
// on to the pad (lanjian.exe --no-suggestions).
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "launcher/launcher.h"

namespace {

std::vector<std::string> ArgumentsForThePad() {
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return arguments;
  for (int i = 1; i < count; ++i) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(n > 0 ? n : 1), '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, utf8.data(), n, nullptr, nullptr);
    utf8.resize(utf8.size() - 1);  // without the terminating zero
    arguments.push_back(utf8);
  }
  LocalFree(wide);
  return arguments;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return RunLauncher(ArgumentsForThePad()); }
