// The same ink seen a little turned, slanted or evened. On the closest calls
// the networks and the discriminant read the ink again in a few such views
// and their judgements are averaged: a reading that holds when the ink is
// turned a few degrees is more likely the writer's character than one that
// hangs on the exact angle of a hasty stroke.
#pragma once
#include "engine/engine.h"

namespace lanjian::ours {

struct InkView {
  float degrees = 0;  // turned clockwise on the pad (y grows downwards)
  float slant = 0;    // x moves by slant * y, the top leaning right for a negative slant
  float evened = 0;   // 0 to 1: how far each axis is stretched toward ink spread evenly along it
};

// `ink` evened, slanted and then turned about the mean of its points. Evening
// stretches each axis where the ink is dense and squeezes it where the ink is
// sparse (so that, at 1, every stretch of the axis carries about as much
// ink, with a floor for the empty ones): a component written cramped or
// sprawling comes nearer its usual share of the character. Then scaled up (four
// times, less for inks so far-flung that it would leave the 32-bit range) so
// that rounding to whole pixels moves no point noticeably. The features
// normalise position and size, so the scale changes nothing else. Empty
// strokes stay empty.
Ink ViewOfInk(const Ink& ink, const InkView& view);

}  // namespace lanjian::ours
