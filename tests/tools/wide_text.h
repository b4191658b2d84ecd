// UTF-16 text from Windows as UTF-8, for the test tools' output (they print
// JSON lines and arguments the Python harness reads). Header-only: each tool
// is one source file.
#pragma once
#include <windows.h>

#include <string>
#include <string_view>

inline std::string Utf8(std::wstring_view text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), length, out.data(), size, nullptr, nullptr);
  return out;
}
