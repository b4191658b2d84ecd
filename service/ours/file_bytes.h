// What the model and network files share: raw little-endian arrays appended
// to a byte string, and a 64-bit FNV-1a checksum of a file whose fixed header
// holds the checksum itself.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace lanjian::ours {

std::uint64_t Fnv1a64(const char* data, std::size_t size, std::uint64_t hash = 0xcbf29ce484222325ull);

// FNV-1a over the header up to its checksum field, then everything after the
// header.
inline std::uint64_t FileChecksum(const std::string& file, std::size_t checksumAt, std::size_t headerBytes) {
  const std::uint64_t header = Fnv1a64(file.data(), checksumAt);
  return Fnv1a64(file.data() + headerBytes, file.size() - headerBytes, header);
}

template <typename T>
void AppendRaw(std::string* out, const T* data, std::size_t count) {
  out->append(reinterpret_cast<const char*>(data), count * sizeof(T));
}

}  // namespace lanjian::ours
