// The discriminant's trainer: its output depends on its inputs and seed only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ours/model.h"
#include "training/dataset/gb2312.h"
#include "training/dataset/hanzi_data.h"
#include "training/trainer.h"

namespace lanjian::ours {
namespace {

std::string Bytes(const Model& m) {
  std::string error;
  const std::string bytes = SerializeModel(m, &error);
  EXPECT_FALSE(bytes.empty()) << error;
  return bytes;
}

TEST(OursTraining, OutputIsDeterministicWhateverTheThreadCount) {
  std::vector<char32_t> chars(dataset::Gb2312Level1().begin(), dataset::Gb2312Level1().begin() + 40);
  std::vector<dataset::CharacterTemplate> templates;
  std::string error;
  ASSERT_TRUE(dataset::LoadCharacterTemplates(dataset::DefaultHanziDataDir(), chars, &templates, nullptr, &error))
      << error;
  train::TrainOptions options;
  options.samplesPerClass = 6;
  options.reducedDim = 12;
  options.axisCount = 3;
  options.shortlist = 10;
  std::string first;
  for (int threads : {1, 2, 3}) {
    options.threads = threads;
    Model model;
    ASSERT_TRUE(train::TrainModel(templates, options, nullptr, &model, &error)) << error;
    const std::string bytes = Bytes(model);
    if (first.empty()) {
      first = bytes;
    } else {
      EXPECT_TRUE(bytes == first) << "threads " << threads;
    }
  }
  options.seed += 1;
  Model other;
  ASSERT_TRUE(train::TrainModel(templates, options, nullptr, &other, &error)) << error;
  EXPECT_FALSE(Bytes(other) == first);  // the seed is used
}

// Shapes from fonts take part in the training, and the model still depends on
// nothing but the inputs.
TEST(OursTraining, FontShapesArePartOfTheTrainingAndStayDeterministic) {
  std::vector<char32_t> chars(dataset::Gb2312Level1().begin(), dataset::Gb2312Level1().begin() + 30);
  std::vector<dataset::CharacterTemplate> templates;
  std::string error;
  ASSERT_TRUE(dataset::LoadCharacterTemplates(dataset::DefaultHanziDataDir(), chars, &templates, nullptr, &error))
      << error;
  // A stand-in font: every template squeezed to a tall, narrow shape.
  std::vector<dataset::CharacterTemplate> font = templates;
  for (auto& t : font) {
    for (auto& line : t.strokes) {
      for (auto& p : line) p.x = 312 + p.x * 0.4f;
    }
  }
  train::TrainOptions options;
  options.samplesPerClass = 6;
  options.reducedDim = 12;
  options.axisCount = 3;
  options.shortlist = 10;
  Model plain;
  ASSERT_TRUE(train::TrainModel(templates, options, nullptr, &plain, &error)) << error;
  options.fonts = {font};
  std::string first;
  for (int threads : {1, 2}) {
    options.threads = threads;
    Model model;
    ASSERT_TRUE(train::TrainModel(templates, options, nullptr, &model, &error)) << error;
    if (first.empty()) {
      first = Bytes(model);
    } else {
      EXPECT_TRUE(Bytes(model) == first) << "threads " << threads;
    }
  }
  EXPECT_FALSE(Bytes(plain) == first);
}

}  // namespace
}  // namespace lanjian::ours
