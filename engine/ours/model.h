// The recogniser's model: feature settings, the LDA projection, class means for
// the fast first pass, each class's principal axes of spread for the modified
// quadratic discriminant that re-ranks the shortlist, and the convolutional
// networks whose averaged judgement is blended with it.
//
// File layout (little-endian): a fixed header with magic, version, sizes and a
// 64-bit FNV-1a checksum of the header and the payload, then the payload
// arrays in the order of the fields below, 32-bit floats each except the
// eigenvectors, which are IEEE half floats (16-bit: half the file, and no
// ranking measured moved), and the networks' own files (network.h), their
// values stored as halves too, one after another, to the end of the payload.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <Eigen/Core>

#include "engine/ours/features.h"
#include "engine/ours/file_bytes.h"
#include "engine/ours/ink_views.h"
#include "engine/ours/network.h"

namespace lanjian::ours {

using RowMatrix = Eigen::Matrix<float, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

struct Model {
  FeatureParams features;
  std::int32_t shortlist = 200;      // classes the first pass hands on
  std::int32_t coarseDim = 40;       // leading reduced dimensions the first pass uses
  std::vector<char32_t> characters;  // C classes
  Eigen::VectorXf inputMean;         // D: subtracted before projecting
  RowMatrix projection;              // d x D
  RowMatrix means;                   // C x d, in the projected space
  RowMatrix eigenvalues;             // C x k, largest first
  Eigen::VectorXf residual;          // C: variance assumed off the k axes
  Eigen::VectorXf penalty;           // C: added to the final distance (rarer characters)
  RowMatrix eigenvectors;            // (C * k) x d, class c's axes in rows c*k ...; halves in the file
  // The first network's last layer in r dimensions (its leading singular
  // directions): shortlistWeights^T * (shortlistBasis * hidden) plus the
  // layer's biases approximates every class's score for a fraction of the
  // layer's cost. On close calls (confidentLead), the networkShortlist best
  // classes by it join the first pass's shortlist, which misses the right
  // class most often on the hasty inks the network reads best. Empty (and
  // networkShortlist 0) without.
  RowMatrix shortlistWeights;  // r x C: the classes' weights on each direction
  RowMatrix shortlistBasis;    // r x the first network's hidden size
  std::int32_t networkShortlist = 0;
  // Networks trained apart, each for the same classes in the same order,
  // their log-probabilities averaged; none in models without them.
  std::vector<Network> networks;

  // How the two judgements are blended over the shortlist (chosen on
  // held-out sets; not in the file): the discriminant, weighted, against the
  // networks' mean log-probability.
  float discriminantWeight = 0.05f;
  // The first network's judgement of the first pass's shortlist stands
  // alone when its best class leads the next by this much (in the blended
  // score, a log-probability): the other networks, and the first one's own
  // best guesses, are asked only about the closer calls. At 3, every
  // held-out set's top-1 is that of all networks asked every time, and the
  // network's guesses cost a tenth of a point of top-10 against being
  // asked every time.
  float confidentLead = 3.0f;
  // The closest calls, those still led by less than viewLead once every
  // network has been asked, are read again: every network and the
  // discriminant read the ink in each of closeCallViews too, the first
  // network's best guesses for each view join the shortlist, and the blend
  // takes the means of all their judgements. Turned 6 degrees either way,
  // slanted by 0.15 either way, and half evened. At 1.5, every held-out
  // set's top-1 is within one ink of the views asked on every close call,
  // and most careful inks never reach them.
  std::vector<InkView> closeCallViews = {{6, 0}, {-6, 0}, {0, 0.15f}, {0, -0.15f}, {0, 0, 0.5f}};
  float viewLead = 1.5f;

  std::int32_t InputDimension() const { return static_cast<std::int32_t>(inputMean.size()); }
  std::int32_t ReducedDimension() const { return static_cast<std::int32_t>(projection.rows()); }
  std::int32_t ClassCount() const { return static_cast<std::int32_t>(characters.size()); }
  std::int32_t AxisCount() const { return static_cast<std::int32_t>(eigenvalues.cols()); }
  bool HasNetwork() const { return !networks.empty(); }
  std::int32_t ShortlistRank() const { return static_cast<std::int32_t>(shortlistBasis.rows()); }
};

// The smallest variance a model may hold (the trained ones are above 0.5);
// see kMaxStoredValue.
inline constexpr float kMinStoredVariance = 1e-3f;

inline constexpr char kModelMagic[8] = {'L', 'J', 'O', 'U', 'R', 'S', 'M', 'D'};
inline constexpr std::uint32_t kModelVersion = 7;

// The model as file bytes; empty with *error if the model's sizes disagree.
std::string SerializeModel(const Model& model, std::string* error);

// Checks the header, the sizes against the byte count, the checksum and the
// values, then fills *model. False with a sentence in *error otherwise.
bool ParseModel(const std::string& bytes, Model* model, std::string* error);

// The header's checks alone, on the first `available` bytes of a file of
// fileBytes: magic, version and a payload size that fits the file exactly.
// The loader runs them before it allocates anything as large as the file.
bool CheckModelHeader(const char* bytes, std::size_t available, std::uint64_t fileBytes, std::string* error);

bool SaveModel(const Model& model, const std::string& path, std::string* error);
bool LoadModel(const std::string& path, Model* model, std::string* error);

}  // namespace lanjian::ours
