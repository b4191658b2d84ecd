// A zinnia model file from anywhere: the check must never read outside the
// bytes, and whatever it accepts the library must open without crashing or
// allocating without bound.
#include <zinnia.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/zinnia/zinnia_model_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // An exact-size copy, so that the sanitizer sees every read past the end.
  const std::vector<char> bytes(data, data + size);
  std::string problem;
  if (!lanjian::CheckZinniaModel(std::string_view(bytes.data(), bytes.size()), &problem)) {
    if (problem.empty()) std::abort();
    return 0;
  }
  std::unique_ptr<zinnia::Recognizer> recognizer(zinnia::createRecognizer());
  if (!recognizer->open(bytes.data(), bytes.size())) std::abort();
  return 0;
}
