// Inks for judging the recogniser, made with distortion families that the
// training never uses (bowed strokes, tremor, perspective, curved cursive
// joins, neighbouring strokes swapped, key-point inks) on top of natural and
// wrong stroke orders. "natural" imitates fast joined-up writing with
// settings the training does not use, "thinned" the same inks all thinned to
// ten points a pen-down. Any set can be made from other shapes
// (font glyph skeletons of fonts never trained on) as well as the templates.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "training/dataset/hanzi_data.h"
#include "engine/engine.h"

namespace lanjian::bench {

const std::vector<std::string>& HeldOutSetNames();

// One ink of the named set; false for an unknown set name.
bool HeldOutInk(const std::string& set, const dataset::CharacterTemplate& character, std::uint64_t seed,
                std::int32_t index, Ink* ink);

}  // namespace lanjian::bench
