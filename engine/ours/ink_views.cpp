#include "engine/ours/ink_views.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace lanjian::ours {
namespace {

// A monotone map of one axis onto itself that gives every stretch of it a
// share of the length proportional to the ink it carries, plus a floor, and
// moves each coordinate `strength` of the way there.
class AxisEvener {
 public:
  static constexpr int kBins = 32;
  static constexpr double kFloor = 0.5;  // of the mean ink per stretch, given to every stretch

  AxisEvener(double lo, double hi, double strength) : lo_(lo), width_(hi - lo), strength_(strength) {}

  bool Active() const { return strength_ > 0 && width_ > 0; }
  int Bin(double v) const { return std::clamp(static_cast<int>((v - lo_) / width_ * kBins), 0, kBins - 1); }
  double BinWidth() const { return width_ / kBins; }
  void Add(double v, double length) { ink_[static_cast<std::size_t>(Bin(v))] += length; }

  // Turns the ink per stretch into the cumulative share the map needs.
  void Finish() {
    double total = 0;
    for (double v : ink_) total += v;
    const double floor = std::max(total, 1.0) / kBins * kFloor;
    share_[0] = 0;
    for (int i = 0; i < kBins; ++i)
      share_[static_cast<std::size_t>(i + 1)] =
          share_[static_cast<std::size_t>(i)] + ink_[static_cast<std::size_t>(i)] + floor;
    for (double& v : share_) v /= share_[kBins];
  }

  double Map(double v) const {
    if (!Active()) return v;
    const double u = (v - lo_) / width_ * kBins;
    const int i = std::clamp(static_cast<int>(u), 0, kBins - 1);
    const double f = std::clamp(u - i, 0.0, 1.0);
    const auto at = static_cast<std::size_t>(i);
    const double evened = lo_ + (share_[at] + f * (share_[at + 1] - share_[at])) * width_;
    return v + strength_ * (evened - v);
  }

 private:
  double lo_, width_, strength_;
  std::array<double, kBins> ink_{};
  std::array<double, kBins + 1> share_{};
};

// The two axes' maps for `ink`: the pen's path length falls into the
// stretches of each axis it crosses, every piece no longer than a stretch.
std::pair<AxisEvener, AxisEvener> Eveners(const Ink& ink, double strength) {
  double x0 = std::numeric_limits<double>::infinity(), x1 = -x0, y0 = x0, y1 = -x0;
  for (const InkStroke& stroke : ink) {
    for (const InkPoint& p : stroke) {
      x0 = std::min<double>(x0, p.x);
      x1 = std::max<double>(x1, p.x);
      y0 = std::min<double>(y0, p.y);
      y1 = std::max<double>(y1, p.y);
    }
  }
  AxisEvener x(x0, x1, strength), y(y0, y1, strength);
  if (!x.Active() && !y.Active()) return {x, y};
  for (const InkStroke& stroke : ink) {
    for (std::size_t i = 1; i < stroke.size(); ++i) {
      const double ax = stroke[i - 1].x, ay = stroke[i - 1].y;
      const double dx = stroke[i].x - ax, dy = stroke[i].y - ay;
      // A segment spans at most kBins stretches of either axis.
      double steps = 0;
      if (x.Active()) steps = std::max(steps, std::abs(dx) / x.BinWidth());
      if (y.Active()) steps = std::max(steps, std::abs(dy) / y.BinWidth());
      const int pieces = std::max(1, static_cast<int>(std::ceil(steps)));
      const double length = std::hypot(dx, dy) / pieces;
      for (int k = 0; k < pieces; ++k) {
        const double t = (k + 0.5) / pieces;
        if (x.Active()) x.Add(ax + t * dx, length);
        if (y.Active()) y.Add(ay + t * dy, length);
      }
    }
  }
  x.Finish();
  y.Finish();
  return {x, y};
}

}  // namespace

Ink ViewOfInk(const Ink& ink, const InkView& view) {
  // Named references, not a structured binding: the lambda below uses them.
  const std::pair<AxisEvener, AxisEvener> even = Eveners(ink, std::clamp<double>(view.evened, 0, 1));
  const AxisEvener &evenX = even.first, &evenY = even.second;
  double cx = 0, cy = 0, count = 0;
  for (const InkStroke& stroke : ink) {
    for (const InkPoint& p : stroke) {
      cx += evenX.Map(p.x);
      cy += evenY.Map(p.y);
      count += 1;
    }
  }
  if (count == 0) return ink;
  cx /= count;
  cy /= count;
  const double turn = view.degrees * std::numbers::pi / 180;
  const double c = std::cos(turn), s = std::sin(turn);
  auto place = [&](const InkPoint& p, double* x, double* y) {
    const double dx = evenX.Map(p.x) - cx, dy = evenY.Map(p.y) - cy;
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
