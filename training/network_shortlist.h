// The first network's last layer factored for the engine's network shortlist
// (Model::shortlistWeights and shortlistBasis): its leading singular
// directions, so that few dimensions approximate every class's score.
#pragma once
#include <cstdint>
#include <string>

#include "engine/ours/model.h"

namespace lanjian::train {

// What the shipped model keeps: rank 32 picked worse, 50 classes no better.
inline constexpr std::int32_t kDefaultShortlistRank = 64;
inline constexpr std::int32_t kDefaultNetworkShortlist = 30;

// Fills the model's shortlist factors from its first network, keeping `rank`
// singular directions (at most the network's hidden size), and sets
// networkShortlist to `classes`. False with a sentence in *error when the
// model has no network.
bool FactorNetworkShortlist(std::int32_t rank, std::int32_t classes, ours::Model* model, std::string* error);

}  // namespace lanjian::train
