#include "training/training_inks.h"

#include <random>

#include "training/dataset/distort.h"
#include "training/dataset/pad_ink.h"
#include "common/splitmix64.h"

namespace lanjian::train {

std::uint64_t MixSeed(std::uint64_t a, std::uint64_t b, std::uint64_t c) {
  return SplitMix64(SplitMix64(SplitMix64(a) ^ b) ^ c);
}

Ink TrainingInk(const dataset::CharacterTemplate& character, std::uint64_t seed, std::int32_t sampleIndex,
                double strength, double natural) {
  using dataset::Uniform;
  std::mt19937 rng(
      static_cast<std::uint32_t>(MixSeed(seed, character.character, static_cast<std::uint64_t>(sampleIndex))));
  dataset::Distortion d;
  // Each family on its own strength, so that mild and wild mix in one ink.
  auto level = [&rng, strength] { return strength * Uniform(rng, 0, 1); };
  const bool fast = sampleIndex > 0 && Uniform(rng, 0, 1) < natural;
  if (fast) {
    // Fast natural writing: strokes run into each other (one to six
    // pen-downs, whatever the stroke count), upright, uneven parts, shaky lines.
    d.rotateDeg = 6 * level();
    d.shear = 0.15 * level();
    d.aspect = 0.3 * level();
    d.elastic = 60 * level();
    d.strokeShift = 35 * level();
    d.strokeScale = 0.25 * level();
    d.endTrim = 0.2 * level();
    d.componentScale = 0.2 * level();
    d.levelHorizontals = 0.7;
    d.bend = 0.08 * level();
    d.tremor = Uniform(rng, 0, 1) < 0.5 ? 4 * level() : 0;
    d.swapNeighbours = 0.2;
    d.reverse = 0.05 * level();
    d.penDowns = Uniform(rng, 0, 1) < 0.2 ? 1.0 : Uniform(rng, 1.5, 6);
    d.curvedJoins = Uniform(rng, 0, 1) < 0.5;
  } else if (sampleIndex > 0) {
    d.rotateDeg = 10 * level();
    d.shear = 0.25 * level();
    d.aspect = 0.35 * level();
    d.elastic = 70 * level();
    d.strokeShift = 45 * level();
    d.strokeScale = 0.25 * level();
    d.endTrim = 0.2 * level();
    d.shuffleOrder = 0.8;
    d.reverse = 0.15 * level();
    d.join = 0.35 * level();
    d.levelHorizontals = natural > 0 ? 0.5 : 0.0;
  }
  const std::vector<dataset::Polyline> strokes = dataset::Distort(character, d, rng);

  dataset::PadBox box;
  box.size = sampleIndex > 0 ? Uniform(rng, 90, 200) : 150;
  box.left = (dataset::kPadWidth - box.size) / 2 + Uniform(rng, -20, 20);
  box.top = (dataset::kPadHeight - box.size) / 2 + Uniform(rng, -15, 15);
  dataset::PadPen pen;
  pen.speedPxPerMs = fast ? Uniform(rng, 0.3, 2.0) : Uniform(rng, 0.15, 0.8);
  pen.samplePeriodMs = Uniform(rng, 15, 16.5);
  pen.dwellMs = Uniform(rng, 0, 40);
  Ink ink = dataset::SamplePadInk(dataset::PlaceOnPad(strokes, box), pen, static_cast<std::uint32_t>(rng()));
  if (natural > 0 && sampleIndex > 0) {
    // Recorders that keep about ten points a pen-down, or only the turns.
    const double thin = Uniform(rng, 0, 1);
    if (thin < 0.25) {
      ink = dataset::ThinInk(ink, static_cast<int>(Uniform(rng, 6, 15)));
    } else if (thin < 0.4) {
      ink = dataset::KeepKeyPoints(ink, Uniform(rng, 1, 3));
    }
  }
  return ink;
}

}  // namespace lanjian::train
