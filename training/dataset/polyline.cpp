#include "training/dataset/polyline.h"

#include <cmath>

namespace lanjian::dataset {

double Length(const Polyline& line) {
  double total = 0;
  for (std::size_t i = 1; i < line.size(); ++i) {
    total += std::hypot(line[i].x - line[i - 1].x, line[i].y - line[i - 1].y);
  }
  return total;
}

Polyline Resample(const Polyline& line, double step) {
  if (line.size() < 2) return line;
  Polyline out{line.front()};
  double carry = 0;
  for (std::size_t i = 1; i < line.size(); ++i) {
    const Point a = line[i - 1];
    const Point b = line[i];
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    double at = step - carry;
    while (at < len) {
      const double f = at / len;
      out.push_back({static_cast<float>(a.x + f * (b.x - a.x)), static_cast<float>(a.y + f * (b.y - a.y))});
      at += step;
    }
    carry = len - (at - step);
  }
  const Point last = line.back();
  if (out.back().x != last.x || out.back().y != last.y) out.push_back(last);
  return out;
}

}  // namespace lanjian::dataset
