#include "service/request_log.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <system_error>

#include "common/utf8.h"

namespace lanjian {
namespace {

void AppendPrintable(std::string& out, std::string_view text, std::size_t limit) {
  std::size_t shown = 0;
  for (char c : text) {
    if (shown == limit) {
      out += "...";
      return;
    }
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x21 || byte > 0x7e || byte == '\\') {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      out += escaped;
    } else {
      out += c;
    }
    ++shown;
  }
}

// Where the lines go; guarded by its mutex.
struct LogSink {
  std::mutex mutex;
  std::ofstream file;
  std::filesystem::path path;
  std::size_t maxBytes = 0;
  std::size_t bytes = 0;  // in the current file

  void RotateIfFull() {
    if (bytes < maxBytes) return;
    file.close();
    std::filesystem::path old = path;
    old += ".1";
    std::error_code ec;
    std::filesystem::remove(old, ec);
    std::filesystem::rename(path, old, ec);
    if (ec) std::filesystem::resize_file(path, 0, ec);  // keep the bound even so
    file.open(path, std::ios::binary | std::ios::app);
    bytes = 0;
  }
};

LogSink& Sink() {
  static LogSink sink;
  return sink;
}

}  // namespace

std::string FormatRequestLog(const RequestLogEntry& entry) {
  std::string line;
  AppendPrintable(line, entry.method, 16);
  line += ' ';
  AppendPrintable(line, entry.path, 200);
  char numbers[160];
  std::snprintf(numbers, sizeof numbers, " %d in=%zu out=%zu ms=%.2f candidates=%zu", entry.status, entry.bytesIn,
                entry.bytesOut, entry.milliseconds, entry.candidates);
  line += numbers;
  return line;
}

std::string_view CapLogText(std::string_view text) {
  if (text.size() <= kMaxLogTextBytes) return text;
  std::size_t end = kMaxLogTextBytes;
  // Cut before a UTF-8 character, not inside one.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80) --end;
  return text.substr(0, end);
}

void WriteServiceLog(std::string_view text) {
  const std::string_view kept = CapLogText(text);
  std::string line = "lanjian-recognizer: ";
  line += kept;
  if (kept.size() < text.size()) line += "...";
  line += '\n';
  LogSink& sink = Sink();
  std::lock_guard<std::mutex> lock(sink.mutex);
  if (sink.file.is_open()) {
    sink.file.write(line.data(), static_cast<std::streamsize>(line.size()));
    sink.file.flush();
    sink.bytes += line.size();
    sink.RotateIfFull();
    return;
  }
  // Nothing sensible to do when stderr is gone.
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

bool SetServiceLogFile(const std::string& path, std::size_t maxBytes, std::string* error) {
  LogSink& sink = Sink();
  std::lock_guard<std::mutex> lock(sink.mutex);
  if (sink.file.is_open()) sink.file.close();
  if (path.empty()) return true;
  sink.path = PathFromUtf8(path);
  sink.maxBytes = maxBytes;
  sink.file.open(sink.path, std::ios::binary | std::ios::app);
  if (!sink.file) {
    if (error) *error = "cannot open the log file " + path;
    return false;
  }
  std::error_code ec;
  const auto size = std::filesystem::file_size(sink.path, ec);
  sink.bytes = ec ? 0 : static_cast<std::size_t>(size);
  sink.RotateIfFull();
  return true;
}

}  // namespace lanjian
