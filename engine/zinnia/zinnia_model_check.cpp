#include "engine/zinnia/zinnia_model_check.h"

#include <cstdint>

namespace lanjian {
namespace {

constexpr std::uint32_t kMagic = 0x0ef71821;
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kHeaderBytes = 12;
constexpr std::size_t kValueBytes = 16;
constexpr std::size_t kNodeBytes = 8;

std::uint32_t ReadU32(std::string_view bytes, std::size_t at) {
  const auto byte = [&](std::size_t i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i]));
  };
  return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
}

bool Fail(std::string* problem, std::string text) {
  if (problem) *problem = std::move(text);
  return false;
}

}  // namespace

bool CheckZinniaModel(std::string_view bytes, std::string* problem) {
  if (bytes.size() < kHeaderBytes) return Fail(problem, "too short for a zinnia model");
  if ((ReadU32(bytes, 0) ^ kMagic) != bytes.size()) {
    return Fail(problem, "not a zinnia model, or damaged (its magic number does not match its size)");
  }
  const std::uint32_t version = ReadU32(bytes, 4);
  if (version != kVersion) return Fail(problem, "zinnia model version " + std::to_string(version) + ", not 1");
  const std::uint32_t count = ReadU32(bytes, 8);
  std::size_t at = kHeaderBytes;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::string broken = "damaged: character " + std::to_string(i + 1) + " of " + std::to_string(count);
    if (bytes.size() - at < kValueBytes + 4) return Fail(problem, broken + " runs past the end");
    if (bytes.substr(at, kValueBytes).find('\0') == std::string_view::npos) {
      return Fail(problem, broken + " has an unterminated value");
    }
    at += kValueBytes + 4;
    for (;;) {
      if (bytes.size() - at < kNodeBytes) return Fail(problem, broken + " runs past the end");
      const bool last = ReadU32(bytes, at) == 0xffffffffu;
      at += kNodeBytes;
      if (last) break;
    }
  }
  if (at != bytes.size()) return Fail(problem, "damaged: bytes left after the last character");
  return true;
}

}  // namespace lanjian
