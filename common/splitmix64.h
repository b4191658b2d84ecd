// SplitMix64: one step of a tiny, well-mixing 64-bit generator, used to turn
// (seed, character, index) into independent seeds for the ink generators.
// Training and the held-out benchmark must draw the same way, so there is one.
#pragma once
#include <cstdint>

namespace lanjian {

constexpr std::uint64_t SplitMix64(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

}  // namespace lanjian
