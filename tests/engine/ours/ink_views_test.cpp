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

// Pad coordinates may take the whole 32-bit range: such an ink is scaled
// down instead of overflowing, and keeps its shape.
TEST(OursInkViews, FarFlungInksStayInRange) {
  constexpr std::int32_t lo = std::numeric_limits<std::int32_t>::min(), hi = std::numeric_limits<std::int32_t>::max();
  const Ink ink = {{{lo, lo}, {hi, hi}}, {{lo, hi}}};
  const Ink seen = ViewOfInk(ink, {6, -0.15f});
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

}  // namespace
}  // namespace lanjian::ours
