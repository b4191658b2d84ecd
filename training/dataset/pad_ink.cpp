#include "training/dataset/pad_ink.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <random>

#include "training/dataset/polyline.h"

namespace lanjian::dataset {
namespace {

// Minimum-jerk position profile: 0 at 0, 1 at 1, zero speed at both ends.
double MinimumJerk(double t) { return t * t * t * (10.0 - 15.0 * t + 6.0 * t * t); }

Point PointAtLength(const Polyline& line, const std::vector<double>& cumulative, double s) {
  const auto it = std::upper_bound(cumulative.begin(), cumulative.end(), s);
  if (it == cumulative.end()) return line.back();
  const std::size_t i = static_cast<std::size_t>(it - cumulative.begin());
  if (i == 0) return line.front();
  const double span = cumulative[i] - cumulative[i - 1];
  const double f = span > 0 ? (s - cumulative[i - 1]) / span : 0.0;
  return {static_cast<float>(line[i - 1].x + f * (line[i].x - line[i - 1].x)),
          static_cast<float>(line[i - 1].y + f * (line[i].y - line[i - 1].y))};
}

// How far along the line each point lies, in units of time at the pen's
// cruising speed: its arc length when the pace is even, and longer where the
// line turns when `slowing` is above 0.
std::vector<double> Timeline(const Polyline& line, double slowing) {
  std::vector<double> cumulative(line.size(), 0.0);
  for (std::size_t i = 1; i < line.size(); ++i) {
    cumulative[i] = cumulative[i - 1] + std::hypot(line[i].x - line[i - 1].x, line[i].y - line[i - 1].y);
  }
  if (slowing <= 0 || line.size() < 3) return cumulative;
  // The speed at each point, from the turn between the directions a few
  // points before and after it (the line comes evenly resampled).
  constexpr std::size_t kReach = 8;
  constexpr double kStraight = 0.002;  // curvature (1/px) below which the pen hardly slows
  std::vector<double> speed(line.size(), 1.0);
  for (std::size_t i = kReach; i + kReach < line.size(); ++i) {
    const Point a = line[i - kReach], b = line[i], c = line[i + kReach];
    const double inAngle = std::atan2(b.y - a.y, b.x - a.x);
    const double outAngle = std::atan2(c.y - b.y, c.x - b.x);
    const double turn = std::abs(std::remainder(outAngle - inAngle, 2 * std::numbers::pi));
    const double span = cumulative[i + kReach] - cumulative[i - kReach];
    const double curvature = span > 0 ? turn / span : 0.0;
    const double relative = std::cbrt(kStraight / (curvature + kStraight));
    speed[i] = 1 - slowing * (1 - relative);
  }
  // The pen also gathers speed after the press and loses it before the
  // release, over about 20 pixels.
  const double length = cumulative.back();
  for (std::size_t i = 0; i < line.size(); ++i) {
    const double fromEnd = std::min(cumulative[i], length - cumulative[i]);
    speed[i] *= 1 - slowing * (1 - std::min(1.0, 0.25 + fromEnd / 20));
  }
  std::vector<double> timeline(line.size(), 0.0);
  for (std::size_t i = 1; i < line.size(); ++i) {
    const double step = cumulative[i] - cumulative[i - 1];
    timeline[i] = timeline[i - 1] + step * 2 / (speed[i - 1] + speed[i]);
  }
  return timeline;
}

}  // namespace

std::vector<Polyline> PlaceOnPad(const std::vector<Polyline>& emStrokes, const PadBox& box) {
  const double scale = box.size / kTemplateBox;
  std::vector<Polyline> result;
  result.reserve(emStrokes.size());
  for (const Polyline& line : emStrokes) {
    Polyline placed;
    placed.reserve(line.size());
    for (const Point& p : line) {
      placed.push_back({static_cast<float>(box.left + p.x * scale), static_cast<float>(box.top + p.y * scale)});
    }
    result.push_back(std::move(placed));
  }
  return result;
}

Ink SamplePadInk(const std::vector<Polyline>& strokes, const PadPen& pen, std::uint32_t seed) {
  std::mt19937 rng(seed);
  const double period = std::max(pen.samplePeriodMs, 0.1);
  std::optional<InkPoint> last;
  Ink ink;
  ink.reserve(strokes.size());
  for (const Polyline& line : strokes) {
    InkStroke stroke;
    if (!line.empty()) {
      const Polyline path = pen.turnSlowing > 0 ? Resample(line, 2.0) : line;
      const std::vector<double> timeline = Timeline(path, pen.turnSlowing);
      const double travel = timeline.back();
      const double moveMs = travel / std::max(pen.speedPxPerMs, 1e-3);
      const double totalMs = 2 * pen.dwellMs + moveMs;
      // The first tick comes up to one period after the press.
      const double phase = period * (1.0 - (rng() >> 8) * (1.0 / 16777216.0));
      for (double t = phase; t <= totalMs; t += period) {
        const double u = moveMs > 0 ? std::clamp((t - pen.dwellMs) / moveMs, 0.0, 1.0) : 0.0;
        // With the speed set along the line, the pace in time is even.
        const double progress = (1 - pen.turnSlowing) * MinimumJerk(u) + pen.turnSlowing * u;
        const Point p = PointAtLength(path, timeline, travel * progress);
        const InkPoint sample{static_cast<std::int32_t>(std::lround(p.x)) + pen.frameX,
                              static_cast<std::int32_t>(std::lround(p.y)) + pen.frameY};
        if (last && last->x == sample.x && last->y == sample.y) continue;
        last = sample;
        stroke.push_back(sample);
      }
    }
    ink.push_back(std::move(stroke));
  }
  return ink;
}

std::string FormatInkText(const Ink& ink) {
  std::string text;
  for (const InkStroke& stroke : ink) {
    for (const InkPoint& p : stroke) {
      text += 'a';
      text += std::to_string(p.x);
      text += 'a';
      text += std::to_string(p.y);
    }
    text += 'a';
  }
  return text;
}

}  // namespace lanjian::dataset
