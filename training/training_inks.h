// The augmented inks the recogniser is trained on: a template distorted by the
// families of real writing (affine, elastic, uneven strokes, trimmed and
// overshooting ends, any stroke order and direction, straight cursive joins),
// placed anywhere on the pad at any size and sampled as the pad samples.
#pragma once
#include <cstdint>

#include "training/dataset/hanzi_data.h"
#include "engine/engine.h"

namespace lanjian::train {

// Sample 0 of each class is the template written cleanly; the rest draw their
// distortion strength at random. Depends on nothing but its arguments.
// `strength` scales every family's largest distortion. A share `natural` of
// the inks imitates fast natural writing (strokes joined by the pen's path,
// upright, uneven parts, shaky); with `natural` above 0 some inks are also
// thinned to about ten points a pen-down or to their key points.
Ink TrainingInk(const dataset::CharacterTemplate& character, std::uint64_t seed, std::int32_t sampleIndex,
                double strength = 1.0, double natural = 0.0);

// A well-mixed 64-bit seed from several numbers.
std::uint64_t MixSeed(std::uint64_t a, std::uint64_t b, std::uint64_t c = 0);

}  // namespace lanjian::train
