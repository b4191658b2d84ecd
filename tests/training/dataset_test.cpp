#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <set>

#include "training/dataset/distort.h"
#include "training/dataset/gb2312.h"
#include "training/dataset/hanzi_data.h"
#include "training/dataset/held_out_inks.h"
#include "training/dataset/pad_ink.h"
#include "common/utf8.h"

namespace lanjian::dataset {
namespace {

// The installed package's templates of `chars`, or a failure naming why.
::testing::AssertionResult LoadInstalledTemplates(const std::u32string& chars,
                                                  std::vector<CharacterTemplate>* templates) {
  std::string error;
  if (!LoadCharacterTemplates(DefaultHanziDataDir(), std::vector<char32_t>(chars.begin(), chars.end()), templates,
                              nullptr, &error)) {
    return ::testing::AssertionFailure() << error;
  }
  return ::testing::AssertionSuccess();
}

TEST(Gb2312, ListsHaveTheirSizesOrderAndNoRepeats) {
  const auto& level1 = Gb2312Level1();
  const auto& all = Gb2312Hanzi();
  ASSERT_EQ(level1.size(), 3755u);
  ASSERT_EQ(all.size(), 6763u);
  EXPECT_EQ(level1.front(), U'啊');
  EXPECT_EQ(level1.back(), U'座');
  EXPECT_EQ(all[3755], U'亍');
  EXPECT_EQ(all.back(), U'齄');
  EXPECT_EQ(std::set<char32_t>(all.begin(), all.end()).size(), all.size());
  EXPECT_TRUE(std::equal(level1.begin(), level1.end(), all.begin()));
}

TEST(HanziData, ParsesMediansWithYTurnedDownwards) {
  CharacterTemplate t;
  std::string error;
  ASSERT_TRUE(ParseCharacterTemplate(
      R"({"strokes":["M 0 0 Z","M 1 1 Z"],"medians":[[[109,442],[932,476]],[[456,811],[507,-33]]]})", U'十', &t,
      &error))
      << error;
  ASSERT_EQ(t.strokes.size(), 2u);
  EXPECT_EQ(t.character, U'十');
  EXPECT_FLOAT_EQ(t.strokes[0][0].x, 109);
  EXPECT_FLOAT_EQ(t.strokes[0][0].y, 900 - 442);
  EXPECT_FLOAT_EQ(t.strokes[1][0].y, 900 - 811);  // the vertical stroke starts at the top
  EXPECT_FLOAT_EQ(t.strokes[1][1].y, 933);
}

TEST(HanziData, RejectsMalformedFiles) {
  const char* bad[] = {"",
                       "[]",
                       "{\"strokes\":[]}",
                       "{\"medians\":[]}",
                       "{\"medians\":[[]]}",
                       "{\"medians\":[[[1]]]}",
                       "{\"medians\":[[[1,\"2\"]]]}",
                       "{\"medians\":[[[1,2]]"};
  for (const char* text : bad) {
    CharacterTemplate t;
    std::string error;
    EXPECT_FALSE(ParseCharacterTemplate(text, U'一', &t, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(HanziData, InstalledPackageCoversGb2312) {
  std::vector<CharacterTemplate> templates;
  std::vector<char32_t> missing;
  std::string error;
  ASSERT_TRUE(LoadCharacterTemplates(DefaultHanziDataDir(), Gb2312Hanzi(), &templates, &missing, &error)) << error;
  EXPECT_TRUE(missing.empty()) << missing.size() << " missing, first U+" << std::hex
                               << (missing.empty() ? 0u : unsigned(missing[0]));
  EXPECT_EQ(templates.size(), 6763u);
  CharacterTemplate t;
  EXPECT_FALSE(LoadCharacterTemplate(DefaultHanziDataDir(), U'가', &t, &error));
  EXPECT_NE(error.find("cannot open"), std::string::npos);
}

TEST(PadInk, FormatsTheInkTextAsThePadDoes) {
  const struct {
    Ink ink;
    std::string text;
  } cases[] = {
      {{}, ""},
      {{{}}, "a"},
      {{{{12, 30}, {15, 34}, {19, 40}}, {{40, 10}, {40, 25}}}, "a12a30a15a34a19a40aa40a10a40a25a"},
      {{{{-3, 15}}, {}, {}}, "a-3a15aaa"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatInkText(c.ink), c.text);
}

TEST(PadInk, SamplesAlongStrokesLikeThePadTimer) {
  PadPen pen;
  pen.samplePeriodMs = 16;
  pen.speedPxPerMs = 0.5;
  pen.frameX = 3;
  pen.frameY = 19;
  // A 100-pixel horizontal stroke, a dot, and a stroke back onto its last sample.
  const std::vector<Polyline> strokes = {{{10, 20}, {110, 20}}, {{50, 50}}, {{110, 1}, {110, 1}}};
  const Ink ink = SamplePadInk(strokes, pen, 7);
  ASSERT_EQ(ink.size(), 3u);
  // 200 ms moving plus resting at both ends, one sample each 16 ms at most.
  EXPECT_GE(ink[0].size(), 8u);
  EXPECT_LE(ink[0].size(), 16u);
  for (std::size_t i = 0; i < ink[0].size(); ++i) {
    EXPECT_EQ(ink[0][i].y, 20 + 19);
    EXPECT_GE(ink[0][i].x, 10 + 3);
    EXPECT_LE(ink[0][i].x, 110 + 3);
    if (i > 0) {
      EXPECT_GT(ink[0][i].x, ink[0][i - 1].x);  // moves on, no duplicates
    }
  }
  EXPECT_EQ(ink[0].front().x, 13);  // the pen rests where it went down
  EXPECT_EQ(ink[0].back().x, 113);
  ASSERT_EQ(ink[1].size(), 1u);  // a dot: the one point, sampled once
  EXPECT_EQ(ink[1][0].x, 53);
  EXPECT_EQ(ink[1][0].y, 69);
  EXPECT_EQ(ink[2].size(), 1u);
  EXPECT_EQ(FormatInkText(SamplePadInk(strokes, pen, 7)), FormatInkText(ink));  // seeded
}

TEST(PadInk, AStrokeThatRepeatsTheLastSampleComesOutEmpty) {
  PadPen pen;
  const Ink ink = SamplePadInk({{{10, 10}, {20, 10}}, {{20, 10}}}, pen, 1);
  ASSERT_EQ(ink.size(), 2u);
  EXPECT_TRUE(ink[1].empty());
}

}  // namespace
}  // namespace lanjian::dataset

namespace lanjian::dataset {
namespace {

// Every family at its strongest keeps the character near its box and its
// strokes reasonably short, whatever the template.
TEST(Distortion, EachFamilyKeepsTheCharacterInShape) {
  std::vector<CharacterTemplate> templates;
  ASSERT_TRUE(LoadInstalledTemplates(U"一口乙永飞鼎囊", &templates));
  const struct {
    const char* name;
    double Distortion::*field;
    double value;
  } families[] = {
      {"rotate", &Distortion::rotateDeg, 15},
      {"shear", &Distortion::shear, 0.4},
      {"aspect", &Distortion::aspect, 0.4},
      {"elastic", &Distortion::elastic, 100},
      {"shift", &Distortion::strokeShift, 60},
      {"scale", &Distortion::strokeScale, 0.4},
      {"trim", &Distortion::endTrim, 0.3},
      {"bend", &Distortion::bend, 0.3},
      {"tremor", &Distortion::tremor, 12},
      {"perspective", &Distortion::perspective, 0.4},
      {"shuffle", &Distortion::shuffleOrder, 1},
      {"swap", &Distortion::swapNeighbours, 1},
      {"reverse", &Distortion::reverse, 1},
      {"join", &Distortion::join, 1},
      {"component", &Distortion::componentScale, 0.4},
      {"upright", &Distortion::levelHorizontals, 1},
      {"pen-downs", &Distortion::penDowns, 1},
  };
  for (const auto& family : families) {
    for (const auto& t : templates) {
      for (std::uint32_t seed = 0; seed < 30; ++seed) {
        Distortion d;
        d.*family.field = family.value;
        d.curvedJoins = seed % 2 == 1;
        std::mt19937 rng(seed);
        const auto strokes = Distort(t, d, rng);
        ASSERT_FALSE(strokes.empty()) << family.name;
        ASSERT_LE(strokes.size(), t.strokes.size()) << family.name;
        double length = 0;
        for (const auto& line : strokes) {
          ASSERT_FALSE(line.empty()) << family.name;
          for (std::size_t i = 0; i < line.size(); ++i) {
            ASSERT_GT(line[i].x, -600) << family.name;
            ASSERT_LT(line[i].x, 1600) << family.name;
            ASSERT_GT(line[i].y, -600) << family.name;
            ASSERT_LT(line[i].y, 1600) << family.name;
            if (i > 0) length += std::hypot(line[i].x - line[i - 1].x, line[i].y - line[i - 1].y);
          }
        }
        EXPECT_LT(length, 30000) << family.name << " " << EncodeUtf8(t.character);
      }
    }
  }
}

TEST(Distortion, KeyPointsKeepCornersAndEnds) {
  InkStroke corner;
  for (int i = 0; i <= 10; ++i) corner.push_back({i * 10, 0});
  for (int i = 1; i <= 10; ++i) corner.push_back({100, i * 10 + (i % 2)});  // a little wobble
  const Ink kept = KeepKeyPoints({corner, {{5, 5}}, {}}, 2.0);
  ASSERT_EQ(kept.size(), 3u);
  ASSERT_EQ(kept[0].size(), 3u);
  EXPECT_EQ(kept[0][1].x, 100);
  EXPECT_EQ(kept[0][1].y, 0);
  EXPECT_EQ(kept[0][2].y, 100);
  EXPECT_EQ(kept[1].size(), 1u);
  EXPECT_TRUE(kept[2].empty());
}

// The templates' Kai lifts its horizontals to the right; upright writing keeps
// them level, and the vertical strokes stay where they were.
TEST(Distortion, UprightLevelsRisingHorizontals) {
  CharacterTemplate t;
  t.character = U'十';
  t.strokes = {{{100, 540}, {900, 460}}, {{500, 100}, {500, 900}}};
  Distortion d;
  d.levelHorizontals = 1;
  std::mt19937 rng(1);
  const auto strokes = Distort(t, d, rng);
  ASSERT_EQ(strokes.size(), 2u);
  EXPECT_NEAR(strokes[0].front().y, strokes[0].back().y, 1.0);
  EXPECT_NEAR(strokes[1].front().x, 500, 1.0);
  EXPECT_NEAR(strokes[1].back().x, 500, 1.0);
}

// Natural writing runs a character's strokes into a few pen-downs, however
// many strokes it has.
TEST(Distortion, PenDownsJoinStrokesToAboutTheWantedCount) {
  std::vector<CharacterTemplate> templates;
  ASSERT_TRUE(LoadInstalledTemplates(U"鼎囊", &templates));
  for (const auto& t : templates) {
    ASSERT_GE(t.strokes.size(), 12u);
    for (const double wanted : {1.0, 4.0}) {
      double total = 0;
      for (std::uint32_t seed = 0; seed < 200; ++seed) {
        Distortion d;
        d.penDowns = wanted;
        std::mt19937 rng(seed);
        const auto strokes = Distort(t, d, rng);
        if (wanted == 1.0) {
          EXPECT_EQ(strokes.size(), 1u);
        }
        total += static_cast<double>(strokes.size());
      }
      EXPECT_NEAR(total / 200, wanted, 0.5) << EncodeUtf8(t.character);
    }
  }
}

TEST(Distortion, ThinningKeepsEndsAndAboutTheWantedCount) {
  InkStroke line;
  for (int i = 0; i < 57; ++i) line.push_back({i, 2 * i});
  const InkStroke shortLine = {{1, 1}, {2, 2}, {3, 3}};
  const Ink thin = ThinInk({line, shortLine, {}}, 10);
  ASSERT_EQ(thin.size(), 3u);
  ASSERT_EQ(thin[0].size(), 10u);
  EXPECT_EQ(thin[0].front().x, 0);
  EXPECT_EQ(thin[0].back().x, 56);
  for (std::size_t i = 1; i < thin[0].size(); ++i) {
    const int step = thin[0][i].x - thin[0][i - 1].x;
    EXPECT_TRUE(step == 6 || step == 7) << step;  // evenly spread
  }
  EXPECT_EQ(thin[1].size(), 3u);  // already thin enough
  EXPECT_TRUE(thin[2].empty());
}

bool SameInk(const Ink& a, const Ink& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const InkStroke& s, const InkStroke& t) {
    return std::equal(s.begin(), s.end(), t.begin(), t.end(),
                      [](const InkPoint& p, const InkPoint& q) { return p.x == q.x && p.y == q.y; });
  });
}

// The thinned held-out set is the natural one's writing, every pen-down cut
// to ten points: the two judge the same inks, dense and sparse.
TEST(HeldOutInks, ThinnedSetIsTheNaturalSetThinned) {
  std::vector<CharacterTemplate> templates;
  ASSERT_TRUE(LoadInstalledTemplates(U"永鼎囊", &templates));
  int denseInks = 0;
  for (const auto& t : templates) {
    for (std::uint64_t seed = 0; seed < 20; ++seed) {
      Ink natural, thinned;
      ASSERT_TRUE(bench::HeldOutInk("natural", t, seed, 0, &natural));
      ASSERT_TRUE(bench::HeldOutInk("thinned", t, seed, 0, &thinned));
      EXPECT_TRUE(SameInk(thinned, ThinInk(natural, 10))) << EncodeUtf8(t.character) << " seed " << seed;
      for (const InkStroke& stroke : thinned) EXPECT_LE(stroke.size(), 10u);
      denseInks += !SameInk(natural, thinned);
    }
  }
  EXPECT_GT(denseInks, 10);  // about half the natural inks keep their points
  Ink ink;
  EXPECT_FALSE(bench::HeldOutInk("thinnest", templates[0], 0, 0, &ink));
}

// Shapes of other origins (font glyph skeletons), one JSON object a line.
TEST(HanziData, ReadsTemplateLinesAndNamesABadLine) {
  const std::string path = ::testing::TempDir() + "shapes.jsonl";
  std::ofstream(path, std::ios::trunc) << "{\"c\":\"十\",\"medians\":[[[100,500],[900,500]],[[500,800],[500,0]]]}\n"
                                          "\n"
                                          "{\"c\":\"一\",\"medians\":[[[100,450],[900,450]]]}\n";
  std::vector<CharacterTemplate> shapes;
  std::string error;
  ASSERT_TRUE(LoadTemplateLines(path, &shapes, &error)) << error;
  ASSERT_EQ(shapes.size(), 2u);
  EXPECT_EQ(shapes[0].character, U'十');
  ASSERT_EQ(shapes[0].strokes.size(), 2u);
  EXPECT_FLOAT_EQ(shapes[0].strokes[1][0].y, 100);  // y turned downwards, baseline 900
  EXPECT_EQ(shapes[1].character, U'一');

  const struct {
    const char* line;
    const char* says;
  } bad[] = {
      {"{\"medians\":[[[1,2]]]}", "\"c\""},
      {"{\"c\":\"十一\",\"medians\":[[[1,2]]]}", "one character"},
      {"{\"c\":\"十\",\"medians\":[]}", "medians"},
      {"not json", "\"c\""},
  };
  for (const auto& b : bad) {
    std::ofstream(path, std::ios::trunc) << "{\"c\":\"一\",\"medians\":[[[1,2]]]}\n" << b.line << "\n";
    EXPECT_FALSE(LoadTemplateLines(path, &shapes, &error)) << b.line;
    EXPECT_NE(error.find(path + ":2:"), std::string::npos) << error;
    EXPECT_NE(error.find(b.says), std::string::npos) << error;
  }
  EXPECT_FALSE(LoadTemplateLines(path + ".missing", &shapes, &error));
  EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

}  // namespace
}  // namespace lanjian::dataset
