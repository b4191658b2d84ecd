#include "engine/ours/classifier.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/ours/features.h"
#include "engine/ours/ink_views.h"
#include "engine/ours/network_arithmetic.h"

namespace lanjian::ours {
namespace {

// A total order for any score, as std::sort needs: non-finite scores (which
// NaN's comparisons would otherwise break) last, ties by class.
bool Better(const Ranked& a, const Ranked& b) {
  const bool aFinite = std::isfinite(a.distance);
  const bool bFinite = std::isfinite(b.distance);
  if (aFinite != bFinite) return aFinite;
  if (aFinite && a.distance != b.distance) return a.distance < b.distance;
  return a.classIndex < b.classIndex;
}

// How far the best blended score leads the next.
float Lead(const std::vector<Ranked>& ranked) {
  float best = std::numeric_limits<float>::infinity(), next = best;
  for (const Ranked& r : ranked) {
    if (r.distance < best) {
      next = best;
      best = r.distance;
    } else if (r.distance < next) {
      next = r.distance;
    }
  }
  return next - best;
}

}  // namespace

Classifier::Classifier(Model model) : model_(std::move(model)) {
  const std::int32_t C = model_.ClassCount(), d = model_.ReducedDimension(), k = model_.AxisCount();
  coarseMeans_ = model_.means.leftCols(model_.coarseDim);
  meanNorms_ = coarseMeans_.rowwise().squaredNorm();
  constants_.resize(C);
  for (std::int32_t c = 0; c < C; ++c) {
    constants_[c] =
        model_.eigenvalues.row(c).array().log().sum() + static_cast<float>(d - k) * std::log(model_.residual[c]);
  }
}

Eigen::VectorXf Classifier::Reduce(const std::vector<float>& features) const {
  const Eigen::Map<const Eigen::VectorXf> x(features.data(), model_.InputDimension());
  return model_.projection * (x - model_.inputMean);
}

std::vector<Ranked> Classifier::Shortlist(const Eigen::VectorXf& y, std::size_t count) const {
  // |y - m|^2 over the leading (most discriminant) dimensions, without the
  // |y|^2 every class shares: a small matrix that stays in the cache.
  const auto head = y.head(model_.coarseDim);
  const Eigen::VectorXf distances = meanNorms_ - 2.0f * (coarseMeans_ * head);
  std::vector<Ranked> ranked(static_cast<std::size_t>(distances.size()));
  for (std::size_t c = 0; c < ranked.size(); ++c) {
    ranked[c] = {static_cast<std::int32_t>(c), distances[static_cast<Eigen::Index>(c)]};
  }
  count = std::min(count, ranked.size());
  std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(count), ranked.end(), Better);
  ranked.resize(count);
  const float shared = head.squaredNorm();
  for (Ranked& r : ranked) r.distance += shared;
  return ranked;
}

float Classifier::Discriminant(std::int32_t c, const Eigen::VectorXf& y, Eigen::VectorXf* diff,
                               Eigen::VectorXf* along) const {
  const std::int32_t k = model_.AxisCount();
  diff->noalias() = y - model_.means.row(c).transpose();
  along->noalias() = model_.eigenvectors.middleRows(static_cast<Eigen::Index>(c) * k, k) * *diff;
  const float total = diff->squaredNorm();
  const float onAxes = along->squaredNorm();
  const float weighted = (along->array().square() / model_.eigenvalues.row(c).transpose().array()).sum();
  return weighted + std::max(total - onAxes, 0.0f) / model_.residual[c] + constants_[c] + model_.penalty[c];
}

float Classifier::MeanLogit(const std::vector<Eigen::VectorXf>& hidden, std::int32_t c) const {
  float sum = 0.0f;
  const std::size_t networks = model_.networks.size();
  for (std::size_t i = 0; i < hidden.size(); ++i) sum += model_.networks[i % networks].Logit(hidden[i], c);
  return sum / static_cast<float>(hidden.size());
}

void Classifier::JoinNetworkShortlist(const Eigen::VectorXf& hidden, std::vector<Ranked>* ranked) const {
  const std::int32_t r = model_.ShortlistRank(), C = model_.ClassCount();
  const std::size_t wanted = static_cast<std::size_t>(std::min(model_.networkShortlist, C));
  if (r == 0 || wanted == 0) return;
  const VectorWidth width = BestVectorWidth();
  std::vector<float> reduced(static_cast<std::size_t>(r));
  for (std::int32_t i = 0; i < r; ++i) {
    reduced[static_cast<std::size_t>(i)] =
        Dot(width, model_.shortlistBasis.row(i).data(), hidden.data(), static_cast<std::int32_t>(hidden.size()));
  }
  std::vector<float> sums(static_cast<std::size_t>(C));
  SumScaledRows(width, model_.shortlistWeights.data(), reduced.data(), r, C, sums.data());
  const Eigen::VectorXf& bias = model_.networks[0].bias4;
  std::vector<Ranked> scores(static_cast<std::size_t>(C));
  for (std::int32_t c = 0; c < C; ++c)
    scores[static_cast<std::size_t>(c)] = {c, -(sums[static_cast<std::size_t>(c)] + bias[c])};
  // Which classes join, not their order, matters: the ranking comes later.
  std::nth_element(scores.begin(), scores.begin() + static_cast<std::ptrdiff_t>(wanted - 1), scores.end(), Better);
  std::vector<bool> listed(static_cast<std::size_t>(C));
  for (const Ranked& x : *ranked) listed[static_cast<std::size_t>(x.classIndex)] = true;
  for (std::size_t i = 0; i < wanted; ++i) {
    if (!listed[static_cast<std::size_t>(scores[i].classIndex)]) ranked->push_back({scores[i].classIndex, 0.0f});
  }
}

std::vector<Ranked> Classifier::Rank(const std::vector<float>& features, std::size_t count,
                                     const std::vector<float>* maps, const Ink* ink) const {
  const Eigen::VectorXf y = Reduce(features);
  std::vector<Ranked> ranked = Shortlist(y, std::max<std::size_t>(count, static_cast<std::size_t>(model_.shortlist)));
  // The discriminant of the classes not yet scored (those the network adds
  // come later).
  Eigen::VectorXf diff(y.size()), along(model_.AxisCount());
  std::vector<float> discriminant;
  auto scoreNew = [&] {
    for (std::size_t i = discriminant.size(); i < ranked.size(); ++i) {
      discriminant.push_back(Discriminant(ranked[i].classIndex, y, &diff, &along));
      ranked[i].distance = discriminant[i];
    }
  };
  scoreNew();
  if (maps && model_.HasNetwork()) {
    // The network scores the shortlist only: its last layer is most of its
    // cost, and the classes share the softmax's constant.
    std::vector<Eigen::VectorXf> hidden = {model_.networks[0].Hidden(*maps)};
    auto blend = [&] {
      for (std::size_t i = 0; i < ranked.size(); ++i) {
        ranked[i].distance = model_.discriminantWeight * discriminant[i] - MeanLogit(hidden, ranked[i].classIndex);
      }
    };
    blend();
    // A close call (the first network's choice leads by less than
    // confidentLead) brings in the network's own best guesses and the other
    // networks: most inks are read at one network's cost.
    if (!(Lead(ranked) >= model_.confidentLead)) {
      JoinNetworkShortlist(hidden[0], &ranked);
      scoreNew();
      for (std::size_t n = 1; n < model_.networks.size(); ++n) hidden.push_back(model_.networks[n].Hidden(*maps));
      blend();
      // Still close: the ink is read again in each view, by every network
      // and by the discriminant, the first network's best guesses for each
      // view join the shortlist, and the blend takes the means.
      if (ink && !model_.closeCallViews.empty() && Lead(ranked) < model_.viewLead) {
        std::vector<Ink> views;
        std::vector<float> viewMaps, viewFeatures;
        for (const InkView& view : model_.closeCallViews) {
          views.push_back(ViewOfInk(*ink, view));
          ExtractFeatures(views.back(), NetworkInputParams(), &viewMaps);
          const std::size_t first = hidden.size();
          for (const Network& network : model_.networks) hidden.push_back(network.Hidden(viewMaps));
          JoinNetworkShortlist(hidden[first], &ranked);
        }
        scoreNew();
        std::vector<float> sum = discriminant;
        for (const Ink& view : views) {
          ExtractFeatures(view, model_.features, &viewFeatures);
          const Eigen::VectorXf seen = Reduce(viewFeatures);
          for (std::size_t i = 0; i < ranked.size(); ++i)
            sum[i] += Discriminant(ranked[i].classIndex, seen, &diff, &along);
        }
        const float readings = 1.0f + static_cast<float>(views.size());
        for (std::size_t i = 0; i < ranked.size(); ++i) discriminant[i] = sum[i] / readings;
        blend();
      }
    }
  }
  std::sort(ranked.begin(), ranked.end(), Better);
  if (ranked.size() > count) ranked.resize(count);
  return ranked;
}

}  // namespace lanjian::ours
