// The training inks: writers' pen paths change only the inks they are asked for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "training/dataset/hanzi_data.h"
#include "training/dataset/pad_ink.h"
#include "training/training_inks.h"

namespace lanjian::train {
namespace {

// 鼎 has twelve strokes: fast inks of it end in a few pen-downs either way,
// but only writers' paths keep to four; inks that are not fast never change.
TEST(TrainingInks, WritersPathsTouchOnlyTheFastInksAndKeepToFourPenDowns) {
  std::vector<dataset::CharacterTemplate> templates;
  std::string error;
  ASSERT_TRUE(dataset::LoadCharacterTemplates(dataset::DefaultHanziDataDir(), {U'鼎'}, &templates, nullptr, &error))
      << error;
  int changed = 0;
  for (std::int32_t s = 0; s < 200; ++s) {
    EXPECT_EQ(dataset::FormatInkText(TrainingInk(templates[0], 3, s, 1.5, 0.0, 1.0)),
              dataset::FormatInkText(TrainingInk(templates[0], 3, s, 1.5, 0.0, 0.0)));
    const Ink plain = TrainingInk(templates[0], 3, s, 1.5, 1.0, 0.0);
    const Ink writer = TrainingInk(templates[0], 3, s, 1.5, 1.0, 1.0);
    if (s == 0) {
      EXPECT_EQ(dataset::FormatInkText(writer), dataset::FormatInkText(plain));  // the clean template
      continue;
    }
    EXPECT_GE(writer.size(), 1u);
    EXPECT_LE(writer.size(), 4u);
    changed += dataset::FormatInkText(writer) != dataset::FormatInkText(plain) ? 1 : 0;
  }
  EXPECT_EQ(changed, 199);
}

}  // namespace
}  // namespace lanjian::train
