// Our recogniser's model parser on any bytes: it accepts a model or says why
// not, never allocates more than the bytes could hold, and what it accepts
// writes back to the same bytes. Each input is parsed twice: as it is, and
// with its checksum made right, so that the checks behind the checksum (the
// sizes, the characters, the values) are reached too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/ours/model.h"

namespace {

constexpr std::size_t kHeaderBytes = 96;
constexpr std::size_t kChecksumAt = 88;

void ParseOnce(const std::string& bytes) {
  lanjian::ours::Model model;
  std::string error;
  if (!lanjian::ours::ParseModel(bytes, &model, &error)) {
    if (error.empty()) std::abort();
    return;
  }
  std::string again;
  if (lanjian::ours::SerializeModel(model, &again) != bytes) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  ParseOnce(bytes);
  if (bytes.size() >= kHeaderBytes) {
    std::uint64_t sum = lanjian::ours::Fnv1a64(bytes.data(), kChecksumAt);
    sum = lanjian::ours::Fnv1a64(bytes.data() + kHeaderBytes, bytes.size() - kHeaderBytes, sum);
    std::memcpy(bytes.data() + kChecksumAt, &sum, sizeof sum);
    ParseOnce(bytes);
  }
  return 0;
}
