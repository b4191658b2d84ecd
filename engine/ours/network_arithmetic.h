// The network's arithmetic: 3x3 convolutions and dot products, in 128-bit
// (SSE2, every x86-64 processor) or 256-bit (AVX2, chosen at run time where
// the processor has it) vectors.
//
// Both widths give the same floats bit for bit, so a reply does not depend on
// the machine: every output is one lane's own sum, taken term by term in a
// fixed order, each product and each sum rounded on its own (never a fused
// multiply-add; the file is built with contraction off), and a wider vector
// only holds more lanes.
#pragma once
#include <cstdint>

namespace lanjian::ours {

enum class VectorWidth { k128, k256 };

// The widest the processor and the system support (AVX2 needs both).
VectorWidth BestVectorWidth();

// out[o][cell] = max(0, sum over (map, ky, kx) of weights[o][map*9 + ky*3 + kx] *
// input[map][cell shifted by (ky-1, kx-1)] + bias[o]), the sum taken in that
// order from zero and the bias added last; cells outside the map read zero.
// `input` is inMaps maps of side x side, `out` outMaps of them; side must be a
// multiple of 8.
void ConvolveRelu(VectorWidth width, const float* input, std::int32_t inMaps, std::int32_t side, const float* weights,
                  const float* bias, std::int32_t outMaps, float* out);

// The sum of a[i] * b[i]: sixteen partial sums, the j-th over i = j, j + 16,
// j + 32, ... in turn, then added up pairwise ((0+1)+(2+3))+... in a fixed tree.
float Dot(VectorWidth width, const float* a, const float* b, std::int32_t n);

// out[j] = the sum over i < count of scales[i] * rows[i * n + j], taken in
// that order from zero: every class's score at once from a layer stored one
// row per input, each output its own lane.
void SumScaledRows(VectorWidth width, const float* rows, const float* scales, std::int32_t count, std::int32_t n,
                   float* out);

}  // namespace lanjian::ours
