// Looks at a request head as its bytes arrive, before the HTTP parser builds
// anything from it: where it ends, and whether it stays within the limits
// (the parser keeps one heap node per header field, so a head of many tiny
// fields costs far more than its bytes).
#pragma once
#include <cstddef>
#include <string_view>

namespace lanjian {

struct HeadScan {
  enum State { kIncomplete, kComplete, kTooLong, kTooManyFields } state = kIncomplete;
  std::size_t bytes = 0;   // through the blank line that ends the head (when complete)
  std::size_t fields = 0;  // header lines seen so far
};

// `data` starts with the request line. A head ends at its first empty line
// ("\r\n\r\n"; a bare "\n\n" too, which the parser then refuses).
HeadScan ScanRequestHead(std::string_view data, std::size_t maxBytes, std::size_t maxFields);

}  // namespace lanjian
