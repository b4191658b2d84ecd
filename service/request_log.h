// One line per request, and the program's own messages, on stderr or in a
// log file of bounded size; whole lines, so that lines from different
// threads never interleave.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace lanjian {

struct RequestLogEntry {
  std::string_view method;
  std::string_view path;
  int status = 0;
  std::size_t bytesIn = 0;   // request body bytes received
  std::size_t bytesOut = 0;  // reply body bytes
  double milliseconds = 0;
  std::size_t candidates = 0;
};

// "POST / 200 in=25 out=66 ms=2.41 candidates=10"; bytes outside printable
// ASCII in the method or path are shown as \xNN and the path is cut at 200.
std::string FormatRequestLog(const RequestLogEntry& entry);

// No line holds more than this much text (plus the prefix, "..." and the
// newline), whatever a client or a path puts into it.
inline constexpr std::size_t kMaxLogTextBytes = 1024;

// The program's own messages and the request lines: "lanjian-recognizer: " +
// text + "\n", the text cut after kMaxLogTextBytes (at a UTF-8 boundary) and
// marked with "...".
void WriteServiceLog(std::string_view text);

// The part of `text` a log line keeps.
std::string_view CapLogText(std::string_view text);

// From now on the log goes to the file at `path` (UTF-8) instead of stderr,
// appended. Once it passes maxBytes it is renamed to path + ".1" (replacing
// an older one) and a new file is started, so at most about twice maxBytes
// stay on disk. False with a message when the file cannot be opened. An
// empty path sends the log back to stderr.
bool SetServiceLogFile(const std::string& path, std::size_t maxBytes, std::string* error);

inline constexpr std::size_t kDefaultLogFileBytes = 1 << 20;

}  // namespace lanjian
