// Ranking of the classes for one feature vector: Euclidean distance to the
// class means in the reduced space picks a shortlist, a modified quadratic
// discriminant (each class's own principal axes, the rest of its spread taken
// as even) orders it. With a network in the model, its score of each
// shortlisted class is blended into the order; on close calls its own best
// guesses join the shortlist and the other networks are asked.
#pragma once
#include <cstddef>
#include <vector>

#include "engine/ours/model.h"

namespace lanjian::ours {

struct Ranked {
  std::int32_t classIndex;
  float distance;  // smaller is better
};

class Classifier {
 public:
  explicit Classifier(Model model);

  const Model& model() const { return model_; }

  // The best `count` classes, best first. `maps` are the network's input
  // (NetworkInputParams()); without them, or without a network in the
  // model, the discriminant alone orders. `ink`, the ink they were made
  // from, lets the networks and the discriminant read it again in the
  // model's views on the closest calls; without it they are not asked.
  // Thread-safe.
  std::vector<Ranked> Rank(const std::vector<float>& features, std::size_t count,
                           const std::vector<float>* maps = nullptr, const Ink* ink = nullptr) const;

  // The first pass alone (nearest mean), for the benchmark.
  std::vector<Ranked> Shortlist(const Eigen::VectorXf& reduced, std::size_t count) const;
  Eigen::VectorXf Reduce(const std::vector<float>& features) const;

 private:
  // Scratch vectors come from the caller so that ranking allocates once.
  float Discriminant(std::int32_t c, const Eigen::VectorXf& reduced, Eigen::VectorXf* diff,
                     Eigen::VectorXf* along) const;
  // Appends the classes among the first network's networkShortlist best (by
  // the model's factored last layer) that the first pass left out, for the
  // full scoring to judge.
  void JoinNetworkShortlist(const Eigen::VectorXf& hidden, std::vector<Ranked>* ranked) const;
  // The networks' mean score for class c, from the last hidden layers of
  // each network's readings: hidden[i] is network i % (network count)'s.
  float MeanLogit(const std::vector<Eigen::VectorXf>& hidden, std::int32_t c) const;

  Model model_;
  RowMatrix coarseMeans_;      // the means' leading coarseDim columns, packed
  Eigen::VectorXf meanNorms_;  // |leading part of the mean|^2 per class
  Eigen::VectorXf constants_;  // log-determinant term per class
};

}  // namespace lanjian::ours
