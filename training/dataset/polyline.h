// Measures of a polyline that the ink generators share.
#pragma once
#include "training/dataset/hanzi_data.h"

namespace lanjian::dataset {

// Its length along its points.
double Length(const Polyline& line);

// Points every `step` units along the line, ends included.
Polyline Resample(const Polyline& line, double step);

}  // namespace lanjian::dataset
