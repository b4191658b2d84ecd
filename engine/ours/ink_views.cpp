#include "engine/ours/ink_views.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lanjian::ours {

Ink ViewOfInk(const Ink& ink, const InkView& view) {
  double cx = 0, cy = 0, count = 0;
  for (const InkStroke& stroke : ink) {
    for (const InkPoint& p : stroke) {
      cx += p.x;
      cy += p.y;
      count += 1;
    }
  }
  if (count == 0) return ink;
  cx /= count;
  cy /= count;
  const double turn = view.degrees * std::numbers::pi / 180;
  const double c = std::cos(turn), s = std::sin(turn);
  auto place = [&](const InkPoint& p, double* x, double* y) {
    const double dx = p.x - cx, dy = p.y - cy;
    const double slanted = dx + view.slant * dy;
    *x = c * slanted - s * dy;
    *y = s * slanted + c * dy;
  };
  double reach = 1;
  for (const InkStroke& stroke : ink) {
    for (const InkPoint& p : stroke) {
      double x, y;
      place(p, &x, &y);
      reach = std::max({reach, std::abs(x), std::abs(y)});
    }
  }
  // Four times the pad's pixels, and the whole view within +-2^30.
  const double scale = std::min(4.0, 1073741824.0 / reach);
  Ink out;
  out.reserve(ink.size());
  for (const InkStroke& stroke : ink) {
    InkStroke seen;
    seen.reserve(stroke.size());
    for (const InkPoint& p : stroke) {
      double x, y;
      place(p, &x, &y);
      seen.push_back(
          {static_cast<std::int32_t>(std::lround(x * scale)), static_cast<std::int32_t>(std::lround(y * scale))});
    }
    out.push_back(std::move(seen));
  }
  return out;
}

}  // namespace lanjian::ours
