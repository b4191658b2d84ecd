#include "engine/ours/model.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <limits>

#include <Eigen/Core>

#include "common/utf8.h"

namespace lanjian::ours {
namespace {

// The file is the in-memory layout of these types, so one file serves every
// build that passes these checks (Linux and the MinGW Windows build alike):
// little-endian, IEEE 754 single floats, and the header's fields at fixed
// offsets with no padding.
static_assert(std::endian::native == std::endian::little, "the model file is little-endian");
static_assert(std::numeric_limits<float>::is_iec559 && sizeof(float) == 4,
              "the model file holds IEEE 754 single floats");
static_assert(sizeof(char32_t) == 4);

// Header: magic, version, header size, feature settings, sizes, payload size, checksum.
struct Header {
  char magic[8];
  std::uint32_t version;
  std::uint32_t headerBytes;
  StoredFeatureParams features;
  std::int32_t inputDim, reducedDim, classCount, axisCount, shortlist;
  std::int32_t coarseDim;
  std::int32_t shortlistRank, shortlistWidth, networkShortlist;
  std::int32_t reserved;
  std::uint64_t payloadBytes;
  std::uint64_t checksum;
};
static_assert(sizeof(Header) == 96 && offsetof(Header, version) == 8 && offsetof(Header, inputDim) == 40 &&
              offsetof(Header, shortlistRank) == 64 && offsetof(Header, payloadBytes) == 80 &&
              offsetof(Header, checksum) == 88);

constexpr std::int32_t kMaxDimension = 4096;
constexpr std::int32_t kMaxClasses = 65536;

// The arrays before the networks: 32-bit values but for the eigenvectors' halves.
std::uint64_t ArrayBytes(std::int64_t D, std::int64_t d, std::int64_t C, std::int64_t k, std::int64_t r,
                         std::int64_t width) {
  return static_cast<std::uint64_t>(4 * (C + D + d * D + C * d + C * k + 2 * C + C * r + r * width) + 2 * C * k * d);
}

// The shortlist's factors, if any, read the first network's last hidden layer.
bool ShortlistFitsNetwork(const Model& m) {
  return m.ShortlistRank() == 0 || (m.HasNetwork() && m.shortlistBasis.cols() == m.networks[0].dense1.rows());
}

std::uint64_t Checksum(const std::string& file) {
  return FileChecksum(file, offsetof(Header, checksum), sizeof(Header));
}

// Also false for NaN, which compares false.
bool AllWithinBound(const float* data, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (!(std::abs(data[i]) <= kMaxStoredValue)) return false;
  }
  return true;
}

}  // namespace

std::uint64_t Fnv1a64(const char* data, std::size_t size, std::uint64_t hash) {
  for (std::size_t i = 0; i < size; ++i) {
    hash ^= static_cast<unsigned char>(data[i]);
    hash *= 0x100000001b3ull;
  }
  return hash;
}

std::string SerializeModel(const Model& m, std::string* error) {
  const std::int64_t D = m.InputDimension(), d = m.ReducedDimension(), C = m.ClassCount(), k = m.AxisCount();
  const std::int64_t r = m.ShortlistRank(), width = m.shortlistBasis.cols();
  if (D != m.features.Dimension() || m.projection.cols() != D || m.means.rows() != C || m.means.cols() != d ||
      m.eigenvalues.rows() != C || m.residual.size() != C || m.eigenvectors.rows() != C * k ||
      m.eigenvectors.cols() != d || m.penalty.size() != C || m.shortlistWeights.rows() != r ||
      m.shortlistWeights.cols() != (r > 0 ? C : 0)) {
    *error = "model arrays disagree in size";
    return {};
  }
  if (!ShortlistFitsNetwork(m)) {
    *error = "the network shortlist's basis does not fit the first network";
    return {};
  }
  std::string payload;
  payload.reserve(ArrayBytes(D, d, C, k, r, width));
  std::vector<std::uint32_t> chars(m.characters.begin(), m.characters.end());
  AppendRaw(&payload, chars.data(), chars.size());
  AppendRaw(&payload, m.inputMean.data(), static_cast<std::size_t>(D));
  AppendRaw(&payload, m.projection.data(), static_cast<std::size_t>(d * D));
  AppendRaw(&payload, m.means.data(), static_cast<std::size_t>(C * d));
  AppendRaw(&payload, m.eigenvalues.data(), static_cast<std::size_t>(C * k));
  AppendRaw(&payload, m.residual.data(), static_cast<std::size_t>(C));
  AppendRaw(&payload, m.penalty.data(), static_cast<std::size_t>(C));
  AppendHalves(&payload, m.eigenvectors.data(), static_cast<std::size_t>(C * k * d));
  AppendRaw(&payload, m.shortlistWeights.data(), static_cast<std::size_t>(C * r));
  AppendRaw(&payload, m.shortlistBasis.data(), static_cast<std::size_t>(r * width));
  for (const Network& network : m.networks) {
    if (network.characters != m.characters) {
      *error = "the network's classes differ from the model's";
      return {};
    }
    payload += SerializeNetwork(network, StoredValues::kHalves);
  }

  Header h{};
  std::memcpy(h.magic, kModelMagic, sizeof h.magic);
  h.version = kModelVersion;
  h.headerBytes = sizeof(Header);
  h.features = StoredFeatureParams::From(m.features);
  h.inputDim = static_cast<std::int32_t>(D);
  h.reducedDim = static_cast<std::int32_t>(d);
  h.classCount = static_cast<std::int32_t>(C);
  h.axisCount = static_cast<std::int32_t>(k);
  h.shortlist = m.shortlist;
  h.coarseDim = m.coarseDim;
  h.shortlistRank = static_cast<std::int32_t>(r);
  h.shortlistWidth = static_cast<std::int32_t>(width);
  h.networkShortlist = m.networkShortlist;
  h.payloadBytes = payload.size();
  std::string bytes(reinterpret_cast<const char*>(&h), sizeof h);
  bytes += payload;
  h.checksum = Checksum(bytes);
  std::memcpy(bytes.data() + offsetof(Header, checksum), &h.checksum, sizeof h.checksum);
  return bytes;
}

bool CheckModelHeader(const char* bytes, std::size_t available, std::uint64_t fileBytes, std::string* error) {
  Header h;
  if (available < sizeof h || fileBytes < sizeof h) {
    *error = "file too short for a model header (" + std::to_string(fileBytes) + " bytes)";
    return false;
  }
  std::memcpy(&h, bytes, sizeof h);
  if (std::memcmp(h.magic, kModelMagic, sizeof h.magic) != 0) {
    *error = "not a model file of this recogniser (wrong magic)";
    return false;
  }
  if (h.version != kModelVersion || h.headerBytes != sizeof h) {
    *error =
        "unsupported model version " + std::to_string(h.version) + " (expected " + std::to_string(kModelVersion) + ")";
    return false;
  }
  if (fileBytes - sizeof h != h.payloadBytes) {
    *error = "model file is truncated or has trailing bytes: " + std::to_string(fileBytes - sizeof h) +
             " payload bytes, the header says " + std::to_string(h.payloadBytes);
    return false;
  }
  return true;
}

bool ParseModel(const std::string& bytes, Model* model, std::string* error) {
  if (!CheckModelHeader(bytes.data(), bytes.size(), bytes.size(), error)) return false;
  Header h;
  std::memcpy(&h, bytes.data(), sizeof h);
  if (Checksum(bytes) != h.checksum) {
    *error = "model file is corrupted (checksum mismatch)";
    return false;
  }
  Model m;
  m.features = h.features.Params();
  m.shortlist = h.shortlist;
  m.coarseDim = h.coarseDim;
  m.networkShortlist = h.networkShortlist;
  const std::int64_t D = h.inputDim, d = h.reducedDim, C = h.classCount, k = h.axisCount;
  const std::int64_t r = h.shortlistRank, width = h.shortlistWidth;
  if (!m.features.Valid() || D != m.features.Dimension() || D > kMaxDimension || d < 1 || d > D || C < 1 ||
      C > kMaxClasses || k < 0 || k >= d || h.shortlist < 1 || h.coarseDim < 1 || h.coarseDim > d || r < 0 ||
      width < 0 || width > kMaxDimension || r > width || (r == 0) != (width == 0) || h.networkShortlist < 0 ||
      h.networkShortlist > C || (h.networkShortlist > 0 && r == 0) || h.reserved != 0) {
    *error = "model header holds impossible sizes";
    return false;
  }
  const std::uint64_t expected = ArrayBytes(D, d, C, k, r, width);
  // Anything after the arrays is the networks.
  if (h.payloadBytes < expected) {
    *error = "model header's payload size disagrees with its dimensions";
    return false;
  }
  const char* p = bytes.data() + sizeof h;
  auto take = [&p](void* dst, std::size_t count) {
    if (count == 0) return;  // an empty array has no storage to copy into
    std::memcpy(dst, p, count * 4);
    p += count * 4;
  };
  std::vector<std::uint32_t> chars(static_cast<std::size_t>(C));
  take(chars.data(), chars.size());
  m.inputMean.resize(D);
  take(m.inputMean.data(), static_cast<std::size_t>(D));
  m.projection.resize(d, D);
  take(m.projection.data(), static_cast<std::size_t>(d * D));
  m.means.resize(C, d);
  take(m.means.data(), static_cast<std::size_t>(C * d));
  m.eigenvalues.resize(C, k);
  take(m.eigenvalues.data(), static_cast<std::size_t>(C * k));
  m.residual.resize(C);
  take(m.residual.data(), static_cast<std::size_t>(C));
  m.penalty.resize(C);
  take(m.penalty.data(), static_cast<std::size_t>(C));
  m.eigenvectors.resize(C * k, d);
  WidenHalves(p, static_cast<std::size_t>(C * k * d), m.eigenvectors.data());
  p += 2 * C * k * d;
  m.shortlistWeights.resize(r, r > 0 ? C : 0);
  take(m.shortlistWeights.data(), static_cast<std::size_t>(m.shortlistWeights.size()));
  m.shortlistBasis.resize(r, width);
  take(m.shortlistBasis.data(), static_cast<std::size_t>(r * width));

  for (std::uint32_t c : chars) {
    if (!StorableCharacter(c)) {
      *error = "model holds a character outside the Basic Multilingual Plane";
      return false;
    }
  }
  m.characters.assign(chars.begin(), chars.end());
  if (h.payloadBytes > expected) {
    std::string why;
    if (!ParseNetworks(std::string_view(p, static_cast<std::size_t>(bytes.data() + bytes.size() - p)), &m.networks,
                       &why)) {
      *error = "model's network: " + why;
      return false;
    }
    for (const Network& network : m.networks) {
      if (network.characters != m.characters) {
        *error = "model's network was trained for other characters than the model";
        return false;
      }
    }
  }
  if (!ShortlistFitsNetwork(m)) {
    *error = "model's network shortlist does not fit its first network";
    return false;
  }
  if (!AllWithinBound(m.inputMean.data(), D) || !AllWithinBound(m.projection.data(), d * D) ||
      !AllWithinBound(m.means.data(), C * d) || !AllWithinBound(m.eigenvectors.data(), C * k * d) ||
      !AllWithinBound(m.eigenvalues.data(), C * k) || !AllWithinBound(m.residual.data(), C) ||
      !AllWithinBound(m.penalty.data(), C) || !AllWithinBound(m.shortlistWeights.data(), C * r) ||
      !AllWithinBound(m.shortlistBasis.data(), r * width) || !(m.eigenvalues.array() >= kMinStoredVariance).all() ||
      !(m.residual.array() >= kMinStoredVariance).all()) {
    *error =
        "model holds values that are not finite or too large to score with (beyond ±1000), or variances below 0.001";
    return false;
  }
  *model = std::move(m);
  return true;
}

bool SaveModel(const Model& model, const std::string& path, std::string* error) {
  const std::string bytes = SerializeModel(model, error);
  if (bytes.empty()) return false;
  // Write beside the target and rename, so that a reader never sees half a file.
  const std::string temporary = path + ".partial";
  {
    std::ofstream out(PathFromUtf8(temporary), std::ios::binary | std::ios::trunc);
    if (!out || !out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
      *error = temporary + ": cannot write";
      return false;
    }
  }
  std::error_code renamed;
  std::filesystem::rename(PathFromUtf8(temporary), PathFromUtf8(path), renamed);
  if (renamed) {
    *error = path + ": cannot replace";
    return false;
  }
  return true;
}

bool LoadModel(const std::string& path, Model* model, std::string* error) {
  // A folder or a device opens as a stream too, with a meaningless length:
  // only a regular file is read, and only as many bytes as its header
  // promises and the file really holds.
  std::error_code failed;
  const std::filesystem::file_status status = std::filesystem::status(PathFromUtf8(path), failed);
  if (failed || !std::filesystem::exists(status)) {
    *error = path + ": cannot open the model file";
    return false;
  }
  if (std::filesystem::is_directory(status)) {
    *error = path + ": is a folder, not a model file";
    return false;
  }
  if (!std::filesystem::is_regular_file(status)) {
    *error = path + ": is not a regular file";
    return false;
  }
  const std::uintmax_t size = std::filesystem::file_size(PathFromUtf8(path), failed);
  std::ifstream in(PathFromUtf8(path), std::ios::binary);
  if (failed || !in) {
    *error = path + ": cannot open the model file";
    return false;
  }
  char header[sizeof(Header)] = {};
  in.read(header, static_cast<std::streamsize>(std::min<std::uintmax_t>(size, sizeof header)));
  std::string why;
  if (!CheckModelHeader(header, static_cast<std::size_t>(in.gcount()), size, &why)) {
    *error = path + ": " + why;
    return false;
  }
  // The header agrees with the file's length: the buffer is as large as the file.
  std::string content;
  try {
    content.resize(static_cast<std::size_t>(size));
  } catch (const std::exception&) {
    *error = path + ": model file too large to load (" + std::to_string(size) + " bytes)";
    return false;
  }
  in.seekg(0, std::ios::beg);
  if (!in.read(content.data(), static_cast<std::streamsize>(content.size()))) {
    *error = path + ": cannot read the model file";
    return false;
  }
  if (!ParseModel(content, model, &why)) {
    *error = path + ": " + why;
    return false;
  }
  return true;
}

}  // namespace lanjian::ours
