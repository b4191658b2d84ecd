#include "service/request_head.h"

namespace lanjian {

HeadScan ScanRequestHead(std::string_view data, std::size_t maxBytes, std::size_t maxFields) {
  HeadScan scan;
  std::size_t lineStart = 0;
  bool requestLine = true;
  for (std::size_t i = 0; i < data.size() && i < maxBytes; ++i) {
    if (data[i] != '\n') continue;
    const std::size_t length = i - lineStart;
    const bool empty = length == 0 || (length == 1 && data[i - 1] == '\r');
    if (empty && !requestLine) {
      scan.state = HeadScan::kComplete;
      scan.bytes = i + 1;
      return scan;
    }
    if (!requestLine && ++scan.fields > maxFields) {
      scan.state = HeadScan::kTooManyFields;
      return scan;
    }
    // Empty lines before the request line are the parser's to judge.
    if (!empty) requestLine = false;
    lineStart = i + 1;
  }
  if (data.size() >= maxBytes) scan.state = HeadScan::kTooLong;
  return scan;
}

}  // namespace lanjian
