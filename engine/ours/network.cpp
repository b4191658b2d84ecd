#include "engine/ours/network.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

#include "engine/ours/file_bytes.h"
#include "common/utf8.h"

namespace lanjian::ours {
namespace {

constexpr std::int32_t kChannels = 8;  // direction maps
constexpr std::int32_t kSide = 16;     // cells per side of each map
// Both convolutions' maps (16 and 8 cells a side) fill whole vectors.
static_assert(kSide % 16 == 0, "ConvolveRelu wants sides that are multiples of 8");

struct Header {
  char magic[8];
  std::uint32_t version;
  std::uint32_t headerBytes;
  StoredFeatureParams features;  // the settings of the training maps
  std::int32_t conv1, conv2, hidden, classCount;
  std::int32_t featureVersion;  // kFeatureCodeVersion of the training maps
  std::int32_t halfValues;      // 1: the layers' values are halves; 0: 32-bit floats
  std::uint64_t payloadBytes;
  std::uint64_t checksum;
};
static_assert(sizeof(Header) == 80 && offsetof(Header, featureVersion) == 56 && offsetof(Header, payloadBytes) == 64 &&
              offsetof(Header, checksum) == 72);

// The characters' 32-bit values, then the layers' weights and biases.
std::uint64_t PayloadBytes(std::int64_t c1, std::int64_t c2, std::int64_t h, std::int64_t C, std::int64_t valueBytes) {
  const std::int64_t flat = c2 * (kSide / 4) * (kSide / 4);
  const std::int64_t values = c1 * kChannels * 9 + c1 + c2 * c1 * 9 + c2 + h * flat + h + C * h + C;
  return static_cast<std::uint64_t>(4 * C + valueBytes * values);
}

std::uint64_t Checksum(const std::string& file) {
  return FileChecksum(file, offsetof(Header, checksum), sizeof(Header));
}

// 2x2 max pooling of each of `maps` side x side maps.
std::vector<float> Pool(const std::vector<float>& in, std::int32_t maps, std::int32_t side) {
  const std::int32_t half = side / 2;
  std::vector<float> out(static_cast<std::size_t>(maps * half * half));
  for (std::int32_t c = 0; c < maps; ++c) {
    const float* map = in.data() + c * side * side;
    for (std::int32_t y = 0; y < half; ++y) {
      for (std::int32_t x = 0; x < half; ++x) {
        const std::int32_t at = 2 * y * side + 2 * x;
        out[static_cast<std::size_t>((c * half + y) * half + x)] =
            std::max({map[at], map[at + 1], map[at + side], map[at + side + 1]});
      }
    }
  }
  return out;
}

}  // namespace

FeatureParams NetworkInputParams() {
  FeatureParams p;
  p.grid = 32;
  p.cells = kSide;
  p.directions = kChannels;
  p.imaginaryWeight = 0.25f;
  p.blur = 1.0f;
  p.power = 0.5f;
  return p;
}

Eigen::VectorXf Network::Hidden(const std::vector<float>& maps, VectorWidth width) const {
  const std::int32_t c1 = static_cast<std::int32_t>(conv1.rows()), c2 = static_cast<std::int32_t>(conv2.rows());
  std::vector<float> first(static_cast<std::size_t>(c1 * kSide * kSide));
  ConvolveRelu(width, maps.data(), kChannels, kSide, conv1.data(), bias1.data(), c1, first.data());
  const std::vector<float> pooled = Pool(first, c1, kSide);
  std::vector<float> second(static_cast<std::size_t>(c2 * (kSide / 2) * (kSide / 2)));
  ConvolveRelu(width, pooled.data(), c1, kSide / 2, conv2.data(), bias2.data(), c2, second.data());
  const std::vector<float> flat = Pool(second, c2, kSide / 2);
  Eigen::VectorXf hidden(dense1.rows());
  for (Eigen::Index h = 0; h < hidden.size(); ++h) {
    const float sum = Dot(width, dense1.row(h).data(), flat.data(), static_cast<std::int32_t>(flat.size()));
    hidden[h] = std::max(sum + bias3[h], 0.0f);
  }
  return hidden;
}

float Network::Logit(const Eigen::VectorXf& hidden, std::int32_t c, VectorWidth width) const {
  return Dot(width, dense2.row(c).data(), hidden.data(), static_cast<std::int32_t>(hidden.size())) + bias4[c];
}

Eigen::VectorXf Network::LogProbabilities(const std::vector<float>& maps) const {
  const VectorWidth width = BestVectorWidth();
  const Eigen::VectorXf hidden = Hidden(maps, width);
  Eigen::VectorXf logits(ClassCount());
  for (std::int32_t c = 0; c < ClassCount(); ++c) logits[c] = Logit(hidden, c, width);
  const float top = logits.maxCoeff();
  const float total = std::log((logits.array() - top).exp().sum()) + top;
  return logits.array() - total;
}

std::string SerializeNetwork(const Network& n, StoredValues values) {
  std::string payload;
  std::vector<std::uint32_t> chars(n.characters.begin(), n.characters.end());
  AppendRaw(&payload, chars.data(), chars.size());
  auto append = [&](const float* data, Eigen::Index count) {
    if (values == StoredValues::kFloats) {
      AppendRaw(&payload, data, static_cast<std::size_t>(count));
    } else {
      AppendHalves(&payload, data, static_cast<std::size_t>(count));
    }
  };
  const std::pair<const Network::Matrix*, const Eigen::VectorXf*> layers[] = {
      {&n.conv1, &n.bias1}, {&n.conv2, &n.bias2}, {&n.dense1, &n.bias3}, {&n.dense2, &n.bias4}};
  for (const auto& [weights, bias] : layers) {
    append(weights->data(), weights->size());
    append(bias->data(), bias->size());
  }
  Header h{};
  std::memcpy(h.magic, kNetworkMagic, sizeof h.magic);
  h.version = kNetworkVersion;
  h.headerBytes = sizeof(Header);
  h.features = StoredFeatureParams::From(NetworkInputParams());
  h.conv1 = static_cast<std::int32_t>(n.conv1.rows());
  h.conv2 = static_cast<std::int32_t>(n.conv2.rows());
  h.hidden = static_cast<std::int32_t>(n.dense1.rows());
  h.classCount = n.ClassCount();
  h.featureVersion = kFeatureCodeVersion;
  h.halfValues = values == StoredValues::kHalves ? 1 : 0;
  h.payloadBytes = payload.size();
  std::string bytes(reinterpret_cast<const char*>(&h), sizeof h);
  bytes += payload;
  h.checksum = Checksum(bytes);
  std::memcpy(bytes.data() + offsetof(Header, checksum), &h.checksum, sizeof h.checksum);
  return bytes;
}

bool ParseNetwork(const std::string& bytes, Network* network, std::string* error) {
  Header h{};
  if (bytes.size() < sizeof h) {
    *error = "too short for a network header (" + std::to_string(bytes.size()) + " bytes)";
    return false;
  }
  std::memcpy(&h, bytes.data(), sizeof h);
  if (std::memcmp(h.magic, kNetworkMagic, sizeof h.magic) != 0) {
    *error = "not a network of this recogniser (wrong magic)";
    return false;
  }
  if (h.version != kNetworkVersion || h.headerBytes != sizeof h) {
    *error = "unsupported network version " + std::to_string(h.version) + " (expected " +
             std::to_string(kNetworkVersion) + ")";
    return false;
  }
  if (h.halfValues != 0 && h.halfValues != 1) {
    *error = "stores its values in an unknown width";
    return false;
  }
  if (h.featureVersion != kFeatureCodeVersion || !(h.features == StoredFeatureParams::From(NetworkInputParams()))) {
    *error = "trained on other direction maps than this service makes";
    return false;
  }
  constexpr std::int32_t kMaxWidth = 4096, kMaxClasses = 65536;
  if (h.conv1 < 1 || h.conv1 > kMaxWidth || h.conv2 < 1 || h.conv2 > kMaxWidth || h.hidden < 1 ||
      h.hidden > kMaxWidth || h.classCount < 2 || h.classCount > kMaxClasses) {
    *error = "header holds impossible sizes";
    return false;
  }
  const std::int64_t valueBytes = h.halfValues == 1 ? 2 : 4;
  if (h.payloadBytes != PayloadBytes(h.conv1, h.conv2, h.hidden, h.classCount, valueBytes) ||
      bytes.size() != sizeof h + h.payloadBytes) {
    *error = "truncated or has trailing bytes (" + std::to_string(bytes.size()) + " bytes)";
    return false;
  }
  if (Checksum(bytes) != h.checksum) {
    *error = "corrupted (checksum mismatch)";
    return false;
  }
  Network n;
  const char* at = bytes.data() + sizeof h;
  std::vector<std::uint32_t> chars(static_cast<std::size_t>(h.classCount));
  std::memcpy(chars.data(), at, chars.size() * 4);
  at += chars.size() * 4;
  for (std::uint32_t c : chars) {
    if (!StorableCharacter(c)) {
      *error = "holds a character outside the Basic Multilingual Plane";
      return false;
    }
    n.characters.push_back(static_cast<char32_t>(c));
  }
  const std::int32_t flat = h.conv2 * (kSide / 4) * (kSide / 4);
  auto take = [&](float* data, Eigen::Index count) {
    if (valueBytes == 4) {
      std::memcpy(data, at, static_cast<std::size_t>(count) * 4);
    } else {
      WidenHalves(at, static_cast<std::size_t>(count), data);
    }
    at += count * valueBytes;
  };
  auto read = [&](Network::Matrix* m, Eigen::VectorXf* b, std::int32_t rows, std::int32_t cols) {
    m->resize(rows, cols);
    take(m->data(), m->size());
    b->resize(rows);
    take(b->data(), rows);
    // Also refuses NaN, which compares false.
    return (m->array().abs() <= kMaxStoredValue).all() && (b->array().abs() <= kMaxStoredValue).all();
  };
  if (!read(&n.conv1, &n.bias1, h.conv1, kChannels * 9) || !read(&n.conv2, &n.bias2, h.conv2, h.conv1 * 9) ||
      !read(&n.dense1, &n.bias3, h.hidden, flat) || !read(&n.dense2, &n.bias4, h.classCount, h.hidden)) {
    *error = "holds values that are not finite or too large to score with (beyond ±1000)";
    return false;
  }
  *network = std::move(n);
  return true;
}

bool ParseNetworks(std::string_view bytes, std::vector<Network>* networks, std::string* error) {
  std::vector<Network> parsed;
  while (!bytes.empty()) {
    Header h{};
    if (bytes.size() < sizeof h) {
      *error = "too short for a network header (" + std::to_string(bytes.size()) + " bytes)";
      return false;
    }
    std::memcpy(&h, bytes.data(), sizeof h);
    // ParseNetwork checks the payload's size against the sizes in the header.
    const std::size_t length =
        h.payloadBytes <= bytes.size() - sizeof h ? sizeof h + static_cast<std::size_t>(h.payloadBytes) : bytes.size();
    Network n;
    if (!ParseNetwork(std::string(bytes.substr(0, length)), &n, error)) return false;
    parsed.push_back(std::move(n));
    bytes.remove_prefix(length);
  }
  *networks = std::move(parsed);
  return true;
}

bool LoadNetworkFile(const std::string& path, Network* network, std::string* error) {
  std::ifstream in(PathFromUtf8(path), std::ios::binary);
  if (!in) {
    *error = path + ": cannot open the network file";
    return false;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string why;
  if (!ParseNetwork(bytes, network, &why)) {
    *error = path + ": " + why;
    return false;
  }
  return true;
}

bool LoadNetworkFiles(const std::vector<std::string>& paths, std::vector<Network>* networks, std::string* error) {
  std::vector<Network> loaded(paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (!LoadNetworkFile(paths[i], &loaded[i], error)) return false;
  }
  *networks = std::move(loaded);
  return true;
}

}  // namespace lanjian::ours
