#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

#include "engine/ours/ink_views.h"

namespace lanjian::ours {
namespace {

// The ink's points as plain pairs, to compare whole inks.
std::vector<std::vector<std::pair<std::int32_t, std::int32_t>>> Points(const Ink& ink) {
  std::vector<std::vector<std::pair<std::int32_t, std::int32_t>>> out;
  for (const InkStroke& stroke : ink) {
    out.emplace_back();
    for (const InkPoint& p : stroke) out.back().emplace_back(p.x, p.y);
  }
  return out;
}

// A view moves each point about the mean of the ink's points, four times
// the pad's scale: turned clockwise on the pad (y grows downwards), slanted
// along x by the point's height.
TEST(OursInkViews, TurnAndSlantAboutTheInksCentre) {
  const Ink ink = {{{0, 0}, {10, 0}}, {}, {{5, 10}, {5, -10}}};  // centre (5, 0)
  const struct {
    const char* name;
    InkView view;
    Ink want;
  } cases[] = {
      {"as written", {0, 0}, {{{-20, 0}, {20, 0}}, {}, {{0, 40}, {0, -40}}}},
      {"a quarter turn", {90, 0}, {{{0, -20}, {0, 20}}, {}, {{-40, 0}, {40, 0}}}},
      {"slanted", {0, 0.5f}, {{{-20, 0}, {20, 0}}, {}, {{20, 40}, {-20, -40}}}},
      {"slanted, then turned", {90, 0.5f}, {{{0, -20}, {0, 20}}, {}, {{-40, 20}, {40, -20}}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Points(ViewOfInk(ink, c.view)), Points(c.want)) << c.name;
  EXPECT_TRUE(ViewOfInk(Ink{}, {6, 0}).empty());
  EXPECT_EQ(Points(ViewOfInk(Ink{{}, {}}, {6, 0})), Points(Ink{{}, {}}));
}

// Evening gives each stretch of an axis a share of its length in proportion
// to the ink it carries (plus a floor of half the mean): a long stroke down
// the right edge takes the x axis's last stretch from 1/32 of the width to
// 68/192 of it, and the rest is squeezed; the same along y for a stroke along
// the top. Half evened goes half the way. The ink's extent stays.
TEST(OursInkViews, EveningStretchesTheAxesWhereTheInkIsDense) {
  // Along x: 2 px of ink in each of the 31 first stretches, 66 in the last;
  // with the floor of 2, shares of 4 and 68 out of 192.
  const Ink ink = {{{0, 0}, {32, 0}, {64, 0}}, {{64, 0}, {64, 32}, {64, 64}}};
  const double evenedMiddle = 16 * 4 / 192.0 * 64;         // x of (32, 0)
  const double evenedAcross = (68 + 15 * 4) / 192.0 * 64;  // y of (64, 32)
  for (const float strength : {1.0f, 0.5f}) {
    const Ink seen = ViewOfInk(ink, {0, 0, strength});
    ASSERT_EQ(Points(seen).size(), 2u);
    // Four times the pad's scale, each point rounded on its own.
    EXPECT_NEAR(seen[0][1].x - seen[0][0].x, 4 * (32 + strength * (evenedMiddle - 32)), 1) << strength;
    EXPECT_NEAR(seen[1][1].y - seen[1][0].y, 4 * (32 + strength * (evenedAcross - 32)), 1) << strength;
    EXPECT_NEAR(seen[0][2].x - seen[0][0].x, 4 * 64, 1) << strength;
    EXPECT_NEAR(seen[1][2].y - seen[1][0].y, 4 * 64, 1) << strength;
    EXPECT_EQ(seen[0][0].y, seen[0][2].y) << strength;
    EXPECT_EQ(seen[1][0].x, seen[1][2].x) << strength;
  }
  // Ink spread evenly, or along no extent at all, stays as it is.
  for (const Ink& even : {Ink{{{0, 0}, {40, 0}}}, Ink{{{5, 5}}}, Ink{{{0, 0}, {0, 0}}, {}}}) {
    EXPECT_EQ(Points(ViewOfInk(even, {0, 0, 1})), Points(ViewOfInk(even, {0, 0, 0})));
  }
}

// Pad coordinates may take the whole 32-bit range: such an ink is scaled
// down instead of overflowing, and keeps its shape.
TEST(OursInkViews, FarFlungInksStayInRange) {
  constexpr std::int32_t lo = std::numeric_limits<std::int32_t>::min(), hi = std::numeric_limits<std::int32_t>::max();
  const Ink ink = {{{lo, lo}, {hi, hi}}, {{lo, hi}}};
  for (const InkView& view : {InkView{6, -0.15f}, InkView{0, 0, 1}}) {
    const Ink seen = ViewOfInk(ink, view);
    ASSERT_EQ(seen.size(), 2u);
    for (const InkStroke& stroke : seen) {
      for (const InkPoint& p : stroke) {
        EXPECT_LE(std::abs(static_cast<std::int64_t>(p.x)), std::int64_t{1} << 30);
        EXPECT_LE(std::abs(static_cast<std::int64_t>(p.y)), std::int64_t{1} << 30);
      }
    }
    // The first stroke still runs down and to the right, across the centre.
    EXPECT_GT(seen[0][1].x, seen[0][0].x);
    EXPECT_GT(seen[0][1].y, seen[0][0].y);
  }
}

}  // namespace
}  // namespace lanjian::ours
