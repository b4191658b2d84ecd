// Training of the recogniser's model from character templates: augmented inks,
// features, LDA, class means and each class's principal axes of spread.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "training/dataset/hanzi_data.h"
#include "engine/engine.h"
#include "engine/ours/model.h"

namespace lanjian::train {

struct TrainOptions {
  ours::FeatureParams features;
  std::int32_t samplesPerClass = 160;  // augmented inks per character
  double augment = 1.5;                // scales every distortion family's largest amount
  double natural = 0.5;                // share of inks written fast and joined up
  // Other shapes of the same characters (font glyph skeletons), one list per
  // source; a share `fontShare` of each class's inks is drawn from them.
  std::vector<std::vector<dataset::CharacterTemplate>> fonts;
  double fontShare = 0.6;
  std::int32_t reducedDim = 128;  // LDA dimensions kept
  std::int32_t axisCount = 12;    // principal axes per class
  std::int32_t shortlist = 200;   // classes the first pass hands on
  std::int32_t coarseDim = 80;    // leading dimensions the first pass compares
  double shrink = 0.2;            // class covariance pulled this far toward the pooled one
  double residualScale = 1.0;     // variance off the axes, relative to the classes' average
  std::vector<char32_t> common;   // characters written often (GB2312 level 1)
  double rarePenalty = 20.0;      // added to the distance of every other character
  std::uint64_t seed = 20240611;
  std::int32_t threads = 2;  // changes the speed only, never the model
};

// Progress lines, for the tool's output.
using Progress = std::function<void(const std::string&)>;

// Runs body(i) for i in [0, count) on `threads` threads; results go to
// slots indexed by i, so the schedule never shows in them.
void ParallelFor(std::size_t count, std::int32_t threads, const std::function<void(std::size_t)>& body);

// For each template's class, its shapes from the font sources that have it.
using FontShapes = std::vector<std::vector<const dataset::CharacterTemplate*>>;
FontShapes IndexFonts(const std::vector<dataset::CharacterTemplate>& templates, const TrainOptions& options);

// Training ink s of class c (0 <= s < samplesPerClass), exactly as the
// model's training writes it: sample 0 the clean template, a share from the
// fonts, every one distorted by its own seed.
Ink ClassTrainingInk(const std::vector<dataset::CharacterTemplate>& templates, const FontShapes& fonts, std::size_t c,
                     std::size_t s, const TrainOptions& options);

bool TrainModel(const std::vector<dataset::CharacterTemplate>& templates, const TrainOptions& options,
                const Progress& progress, ours::Model* model, std::string* error);

}  // namespace lanjian::train
