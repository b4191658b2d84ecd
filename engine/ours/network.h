// A small convolutional network over the ink's direction maps, trained
// offline (training/train_network.py) and run here with the vector arithmetic
// of network_arithmetic.h, whose results do not depend on the processor.
//
// Input: 8 direction maps of 16 x 16 (ExtractFeatures with
// NetworkInputParams()). Layers: 3x3 convolution to c1 maps, ReLU, 2x2 max
// pooling; 3x3 convolution to c2 maps, ReLU, 2x2 max pooling; a dense layer of
// `hidden` with ReLU; a dense layer with one output per class. The file gives
// the sizes (the shipped network: 48, 96, 256). Batch normalisation is folded
// into the layers before export.
//
// File layout (little-endian): magic, version, the input's feature settings,
// the layer sizes, class count, whether the layers' values are half floats,
// a 64-bit FNV-1a checksum of everything else, then the characters as 32-bit
// values and each layer's weights and biases, 32-bit floats as the training
// writes them or IEEE half floats as a model stores them (half the bytes;
// widened exactly when read).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <Eigen/Core>

#include "engine/ours/features.h"
#include "engine/ours/network_arithmetic.h"

namespace lanjian::ours {

// The feature settings the network reads, fixed: a network trained on other
// maps would read these wrongly, so the file records them and the loader
// compares.
FeatureParams NetworkInputParams();

// Exported training maps store round(value * kNetworkInputScale) in a byte.
// No stored weight or mean is larger than this (the trained ones stay below
// 25), and no variance smaller than kMinStoredVariance in model.h: within
// these, scoring any ink sums and multiplies to far below float's range, so
// a file with finite but huge values cannot make scores overflow to inf and
// NaN. Files beyond them are refused.
inline constexpr float kMaxStoredValue = 1000.0f;

inline constexpr float kNetworkInputScale = 96.0f;

struct Network {
  using Matrix = Eigen::Matrix<float, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;
  std::vector<char32_t> characters;  // C classes, in output order
  Matrix conv1, conv2;               // out x (in * 9), weights in (in, ky, kx) order
  Eigen::VectorXf bias1, bias2;
  Matrix dense1, dense2;  // out x in
  Eigen::VectorXf bias3, bias4;

  std::int32_t ClassCount() const { return static_cast<std::int32_t>(characters.size()); }
  // The last hidden layer for the maps of one ink. Thread-safe.
  Eigen::VectorXf Hidden(const std::vector<float>& maps, VectorWidth width = BestVectorWidth()) const;
  // Class c's score (its log-probability up to a constant the classes share).
  float Logit(const Eigen::VectorXf& hidden, std::int32_t c, VectorWidth width = BestVectorWidth()) const;
  // Log-probabilities of every class (all 6763 scores: the engine asks only
  // for its shortlist's). Thread-safe.
  Eigen::VectorXf LogProbabilities(const std::vector<float>& maps) const;
};

inline constexpr char kNetworkMagic[8] = {'L', 'J', 'N', 'E', 'T', 'W', 'R', 'K'};
inline constexpr std::uint32_t kNetworkVersion = 1;

// How a file stores the layers' weights and biases.
enum class StoredValues { kFloats, kHalves };

// The network as file bytes; kHalves rounds every value to the nearest half.
std::string SerializeNetwork(const Network& network, StoredValues values = StoredValues::kFloats);
// Checks magic, version, feature settings, sizes, checksum and values; false
// with a sentence in *error otherwise.
bool ParseNetwork(const std::string& bytes, Network* network, std::string* error);
// Network files one after another, as a model holds them; false with a
// sentence in *error if any is not a whole, sound network.
bool ParseNetworks(std::string_view bytes, std::vector<Network>* networks, std::string* error);
// Reads and parses a network file (the training tools' input); false with
// "<path>: <sentence>" in *error.
bool LoadNetworkFile(const std::string& path, Network* network, std::string* error);
// The network files at these paths, in their order.
bool LoadNetworkFiles(const std::vector<std::string>& paths, std::vector<Network>* networks, std::string* error);

}  // namespace lanjian::ours
