// The pad's entry: command line read, state up, MainWindow shown, message
// loop, state released.
#include <windows.h>
#include <shellapi.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/main_thread.h"
#include "app/pad_options.h"
#include "app/pad_state.h"
#include "shell/main_window_win32.h"
#include "shell/program_windows_win32.h"

namespace {

void ReleasePadStateAtExit() { ReleasePadState(); }

std::string Utf8(const wchar_t* wide) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return {};
  std::string utf8(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), n, nullptr, nullptr);
  utf8.resize(static_cast<std::size_t>(n) - 1);  // without the terminating zero
  return utf8;
}

std::wstring Wide(const std::string& utf8) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  return wide;
}

// The arguments after the program's name, read as wide text (the ANSI code
// page would lose what GBK cannot hold).
std::vector<std::string> CommandLineArguments() {
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(Utf8(wide[i]));
  LocalFree(wide);
  return arguments;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  const PadOptions options = ReadPadOptions(CommandLineArguments());
  if (!options.unknown.empty()) {
    MessageBoxW(nullptr, Wide(UnknownArgumentMessage(options.unknown)).c_str(), L"澜笺手写输入法",
                MB_OK | MB_ICONERROR);
    return 2;
  }
  InitPadState();
  padState.suggestionsOn = options.suggestions;
  std::atexit(ReleasePadStateAtExit);
  OpenMainThreadQueue();  // before any worker or deferred close needs it
  if (!CreateMainWindow(instance)) {
    MessageBoxW(nullptr, L"无法创建主窗口。", L"澜笺手写输入法", MB_OK | MB_ICONERROR);
    return -1;
  }
  return RunMessageLoop();
}
