// What the model and network files share: the feature settings in their
// headers, the characters they may hold, raw little-endian arrays appended to
// a byte string, half floats, and a 64-bit FNV-1a checksum of a file whose
// fixed header holds the checksum itself.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <Eigen/Core>

#include "engine/ours/features.h"

namespace lanjian::ours {

// FeatureParams as a header stores them: 24 bytes, no padding.
struct StoredFeatureParams {
  std::int32_t grid, cells, directions;
  float imaginaryWeight, blur, power;

  static StoredFeatureParams From(const FeatureParams& p) {
    return {p.grid, p.cells, p.directions, p.imaginaryWeight, p.blur, p.power};
  }
  FeatureParams Params() const {
    FeatureParams p;
    p.grid = grid;
    p.cells = cells;
    p.directions = directions;
    p.imaginaryWeight = imaginaryWeight;
    p.blur = blur;
    p.power = power;
    return p;
  }
  friend bool operator==(const StoredFeatureParams&, const StoredFeatureParams&) = default;
};
static_assert(sizeof(StoredFeatureParams) == 24);

// A character a file may hold as a class: a Basic Multilingual Plane
// character, neither NUL nor a surrogate.
inline bool StorableCharacter(std::uint32_t c) { return c != 0 && c <= 0xFFFF && (c < 0xD800 || c > 0xDFFF); }

std::uint64_t Fnv1a64(const char* data, std::size_t size, std::uint64_t hash = 0xcbf29ce484222325ull);

// FNV-1a over the header up to its checksum field, then everything after the
// header.
inline std::uint64_t FileChecksum(const std::string& file, std::size_t checksumAt, std::size_t headerBytes) {
  const std::uint64_t header = Fnv1a64(file.data(), checksumAt);
  return Fnv1a64(file.data() + headerBytes, file.size() - headerBytes, header);
}

// A float as an IEEE half's bits (rounded to nearest, ties to even) and
// back (exact), the same in every build.
inline std::uint16_t HalfBits(float value) { return Eigen::numext::bit_cast<std::uint16_t>(Eigen::half(value)); }
inline float HalfValue(std::uint16_t bits) { return static_cast<float>(Eigen::numext::bit_cast<Eigen::half>(bits)); }

template <typename T>
void AppendRaw(std::string* out, const T* data, std::size_t count) {
  out->append(reinterpret_cast<const char*>(data), count * sizeof(T));
}

// count floats appended as halves, each rounded to the nearest.
inline void AppendHalves(std::string* out, const float* data, std::size_t count) {
  std::vector<std::uint16_t> halves(count);
  std::transform(data, data + count, halves.begin(), HalfBits);
  AppendRaw(out, halves.data(), halves.size());
}

// count halves at `from` (2 bytes each, little-endian), widened into `to`.
inline void WidenHalves(const char* from, std::size_t count, float* to) {
  std::vector<std::uint16_t> halves(count);
  if (count > 0) std::memcpy(halves.data(), from, count * 2);
  std::transform(halves.begin(), halves.end(), to, HalfValue);
}

}  // namespace lanjian::ours
