#include "engine/ours/network_arithmetic.h"

#include <immintrin.h>

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(_MSC_VER) && !defined(__clang__)
#include <intrin.h>
#define LANJIAN_AVX2
#else
#define LANJIAN_AVX2 __attribute__((target("avx2")))
#endif

namespace lanjian::ours {
namespace {

// Output maps computed together: each input load serves all of them.
constexpr std::int32_t kTileMaps = 4;
constexpr std::int32_t kPartialSums = 16;

// The input with a border of zeros, so that every shifted read is a plain load.
std::vector<float> Padded(const float* input, std::int32_t maps, std::int32_t side) {
  const std::int32_t stride = side + 2;
  std::vector<float> padded(static_cast<std::size_t>(maps * stride * stride), 0.0f);
  for (std::int32_t m = 0; m < maps; ++m) {
    for (std::int32_t y = 0; y < side; ++y) {
      std::memcpy(&padded[static_cast<std::size_t>((m * stride + y + 1) * stride + 1)], input + (m * side + y) * side,
                  static_cast<std::size_t>(side) * sizeof(float));
    }
  }
  return padded;
}

// The weight rows of the tile from output map o0. The last tile repeats the
// last map's row where the maps run out (those results are not stored).
void TileRows(const float* weights, std::int32_t perMap, std::int32_t o0, std::int32_t outMaps,
              const float* rows[kTileMaps]) {
  for (std::int32_t t = 0; t < kTileMaps; ++t) rows[t] = weights + std::min(o0 + t, outMaps - 1) * perMap;
}

// Where the 3x3 window of a cell starts in the padded map: one row and one
// column up and to the left of the cell, which is (y, x) in the padded map.
std::int32_t WindowStart(std::int32_t cell, std::int32_t side) { return (cell / side) * (side + 2) + cell % side; }

float AddPartialSums(const float sums[kPartialSums]) {
  float level[kPartialSums];
  std::copy(sums, sums + kPartialSums, level);
  for (std::int32_t n = kPartialSums; n > 1; n /= 2) {
    for (std::int32_t i = 0; i < n / 2; ++i) level[i] = level[2 * i] + level[2 * i + 1];
  }
  return level[0];
}

// Convolve128 and Convolve256 are the same loop in two vector widths. They
// are written out twice because the 256-bit one must be compiled for AVX2 on
// its own (target attribute) while the rest of the file stays SSE2, and
// intrinsics cannot be shared through a template across that boundary.
void Convolve128(const float* padded, std::int32_t inMaps, std::int32_t side, const float* weights, const float* bias,
                 std::int32_t outMaps, float* out) {
  const std::int32_t stride = side + 2, area = stride * stride, perMap = inMaps * 9, cells = side * side;
  for (std::int32_t o0 = 0; o0 < outMaps; o0 += kTileMaps) {
    const float* w[kTileMaps];
    TileRows(weights, perMap, o0, outMaps, w);
    for (std::int32_t cell = 0; cell < cells; cell += 8) {
      const float* a = padded + WindowStart(cell, side);
      const float* b = padded + WindowStart(cell + 4, side);
      __m128 a0 = _mm_setzero_ps(), a1 = a0, a2 = a0, a3 = a0, b0 = a0, b1 = a0, b2 = a0, b3 = a0;
      for (std::int32_t m = 0; m < inMaps; ++m) {
        for (std::int32_t ky = 0; ky < 3; ++ky) {
          for (std::int32_t kx = 0; kx < 3; ++kx) {
            const std::int32_t k = m * 9 + ky * 3 + kx, at = m * area + ky * stride + kx;
            const __m128 va = _mm_loadu_ps(a + at), vb = _mm_loadu_ps(b + at);
            __m128 s = _mm_set1_ps(w[0][k]);
            a0 = _mm_add_ps(a0, _mm_mul_ps(s, va));
            b0 = _mm_add_ps(b0, _mm_mul_ps(s, vb));
            s = _mm_set1_ps(w[1][k]);
            a1 = _mm_add_ps(a1, _mm_mul_ps(s, va));
            b1 = _mm_add_ps(b1, _mm_mul_ps(s, vb));
            s = _mm_set1_ps(w[2][k]);
            a2 = _mm_add_ps(a2, _mm_mul_ps(s, va));
            b2 = _mm_add_ps(b2, _mm_mul_ps(s, vb));
            s = _mm_set1_ps(w[3][k]);
            a3 = _mm_add_ps(a3, _mm_mul_ps(s, va));
            b3 = _mm_add_ps(b3, _mm_mul_ps(s, vb));
          }
        }
      }
      const __m128 sums[kTileMaps][2] = {{a0, b0}, {a1, b1}, {a2, b2}, {a3, b3}};
      for (std::int32_t t = 0; t < kTileMaps && o0 + t < outMaps; ++t) {
        const __m128 bt = _mm_set1_ps(bias[o0 + t]), zero = _mm_setzero_ps();
        float* to = out + (o0 + t) * cells + cell;
        _mm_storeu_ps(to, _mm_max_ps(_mm_add_ps(sums[t][0], bt), zero));
        _mm_storeu_ps(to + 4, _mm_max_ps(_mm_add_ps(sums[t][1], bt), zero));
      }
    }
  }
}

LANJIAN_AVX2 void Convolve256(const float* padded, std::int32_t inMaps, std::int32_t side, const float* weights,
                              const float* bias, std::int32_t outMaps, float* out) {
  const std::int32_t stride = side + 2, area = stride * stride, perMap = inMaps * 9, cells = side * side;
  for (std::int32_t o0 = 0; o0 < outMaps; o0 += kTileMaps) {
    const float* w[kTileMaps];
    TileRows(weights, perMap, o0, outMaps, w);
    for (std::int32_t cell = 0; cell < cells; cell += 16) {
      const float* a = padded + WindowStart(cell, side);
      const float* b = padded + WindowStart(cell + 8, side);
      __m256 a0 = _mm256_setzero_ps(), a1 = a0, a2 = a0, a3 = a0, b0 = a0, b1 = a0, b2 = a0, b3 = a0;
      for (std::int32_t m = 0; m < inMaps; ++m) {
        for (std::int32_t ky = 0; ky < 3; ++ky) {
          for (std::int32_t kx = 0; kx < 3; ++kx) {
            const std::int32_t k = m * 9 + ky * 3 + kx, at = m * area + ky * stride + kx;
            const __m256 va = _mm256_loadu_ps(a + at), vb = _mm256_loadu_ps(b + at);
            __m256 s = _mm256_set1_ps(w[0][k]);
            a0 = _mm256_add_ps(a0, _mm256_mul_ps(s, va));
            b0 = _mm256_add_ps(b0, _mm256_mul_ps(s, vb));
            s = _mm256_set1_ps(w[1][k]);
            a1 = _mm256_add_ps(a1, _mm256_mul_ps(s, va));
            b1 = _mm256_add_ps(b1, _mm256_mul_ps(s, vb));
            s = _mm256_set1_ps(w[2][k]);
            a2 = _mm256_add_ps(a2, _mm256_mul_ps(s, va));
            b2 = _mm256_add_ps(b2, _mm256_mul_ps(s, vb));
            s = _mm256_set1_ps(w[3][k]);
            a3 = _mm256_add_ps(a3, _mm256_mul_ps(s, va));
            b3 = _mm256_add_ps(b3, _mm256_mul_ps(s, vb));
          }
        }
      }
      const __m256 sums[kTileMaps][2] = {{a0, b0}, {a1, b1}, {a2, b2}, {a3, b3}};
      for (std::int32_t t = 0; t < kTileMaps && o0 + t < outMaps; ++t) {
        const __m256 bt = _mm256_set1_ps(bias[o0 + t]), zero = _mm256_setzero_ps();
        float* to = out + (o0 + t) * cells + cell;
        _mm256_storeu_ps(to, _mm256_max_ps(_mm256_add_ps(sums[t][0], bt), zero));
        _mm256_storeu_ps(to + 8, _mm256_max_ps(_mm256_add_ps(sums[t][1], bt), zero));
      }
    }
  }
}

// The partial sums of a[i] * b[i] over whole blocks of sixteen, the rest
// (zeros beyond n) in one more block.
void PartialSums128(const float* a, const float* b, std::int32_t n, float sums[kPartialSums]) {
  __m128 s0 = _mm_setzero_ps(), s1 = s0, s2 = s0, s3 = s0;
  auto block = [&](const float* x, const float* y) {
    s0 = _mm_add_ps(s0, _mm_mul_ps(_mm_loadu_ps(x), _mm_loadu_ps(y)));
    s1 = _mm_add_ps(s1, _mm_mul_ps(_mm_loadu_ps(x + 4), _mm_loadu_ps(y + 4)));
    s2 = _mm_add_ps(s2, _mm_mul_ps(_mm_loadu_ps(x + 8), _mm_loadu_ps(y + 8)));
    s3 = _mm_add_ps(s3, _mm_mul_ps(_mm_loadu_ps(x + 12), _mm_loadu_ps(y + 12)));
  };
  const std::int32_t whole = n - n % kPartialSums;
  for (std::int32_t i = 0; i < whole; i += kPartialSums) block(a + i, b + i);
  if (whole < n) {
    float x[kPartialSums] = {}, y[kPartialSums] = {};
    std::copy(a + whole, a + n, x);
    std::copy(b + whole, b + n, y);
    block(x, y);
  }
  _mm_storeu_ps(sums, s0);
  _mm_storeu_ps(sums + 4, s1);
  _mm_storeu_ps(sums + 8, s2);
  _mm_storeu_ps(sums + 12, s3);
}

LANJIAN_AVX2 void PartialSums256(const float* a, const float* b, std::int32_t n, float sums[kPartialSums]) {
  __m256 s0 = _mm256_setzero_ps(), s1 = s0;
  const std::int32_t whole = n - n % kPartialSums;
  for (std::int32_t i = 0; i < whole; i += kPartialSums) {
    s0 = _mm256_add_ps(s0, _mm256_mul_ps(_mm256_loadu_ps(a + i), _mm256_loadu_ps(b + i)));
    s1 = _mm256_add_ps(s1, _mm256_mul_ps(_mm256_loadu_ps(a + i + 8), _mm256_loadu_ps(b + i + 8)));
  }
  if (whole < n) {
    float x[kPartialSums] = {}, y[kPartialSums] = {};
    std::copy(a + whole, a + n, x);
    std::copy(b + whole, b + n, y);
    s0 = _mm256_add_ps(s0, _mm256_mul_ps(_mm256_loadu_ps(x), _mm256_loadu_ps(y)));
    s1 = _mm256_add_ps(s1, _mm256_mul_ps(_mm256_loadu_ps(x + 8), _mm256_loadu_ps(y + 8)));
  }
  _mm256_storeu_ps(sums, s0);
  _mm256_storeu_ps(sums + 8, s1);
}

// out[j] += scale * row[j] for j < n: 4 lanes at a time, then the rest one by
// one with the same arithmetic.
void AddScaledRow128(const float* row, float scale, std::int32_t n, float* out) {
  const __m128 s = _mm_set1_ps(scale);
  std::int32_t j = 0;
  for (; j + 4 <= n; j += 4)
    _mm_storeu_ps(out + j, _mm_add_ps(_mm_loadu_ps(out + j), _mm_mul_ps(s, _mm_loadu_ps(row + j))));
  for (; j < n; ++j) out[j] = out[j] + scale * row[j];
}

LANJIAN_AVX2 void AddScaledRow256(const float* row, float scale, std::int32_t n, float* out) {
  const __m256 s = _mm256_set1_ps(scale);
  std::int32_t j = 0;
  for (; j + 8 <= n; j += 8) {
    _mm256_storeu_ps(out + j, _mm256_add_ps(_mm256_loadu_ps(out + j), _mm256_mul_ps(s, _mm256_loadu_ps(row + j))));
  }
  for (; j < n; ++j) out[j] = out[j] + scale * row[j];
}

bool ProcessorHasAvx2() {
#if defined(_MSC_VER) && !defined(__clang__)
  int info[4];
  __cpuid(info, 0);
  if (info[0] < 7) return false;
  __cpuid(info, 1);
  const bool osSavesYmm = (info[2] & (1 << 27)) != 0 && (_xgetbv(0) & 6) == 6;
  __cpuidex(info, 7, 0);
  return osSavesYmm && (info[1] & (1 << 5)) != 0;
#else
  // Also checks that the system saves the 256-bit registers.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
#endif
}

}  // namespace

VectorWidth BestVectorWidth() {
  static const VectorWidth best = ProcessorHasAvx2() ? VectorWidth::k256 : VectorWidth::k128;
  return best;
}

void ConvolveRelu(VectorWidth width, const float* input, std::int32_t inMaps, std::int32_t side, const float* weights,
                  const float* bias, std::int32_t outMaps, float* out) {
  const std::vector<float> padded = Padded(input, inMaps, side);
  if (width == VectorWidth::k256) {
    Convolve256(padded.data(), inMaps, side, weights, bias, outMaps, out);
  } else {
    Convolve128(padded.data(), inMaps, side, weights, bias, outMaps, out);
  }
}

void SumScaledRows(VectorWidth width, const float* rows, const float* scales, std::int32_t count, std::int32_t n,
                   float* out) {
  std::fill(out, out + n, 0.0f);
  // Row by row: the rows stream from memory once, the sums stay in the cache.
  for (std::int32_t i = 0; i < count; ++i) {
    if (width == VectorWidth::k256) {
      AddScaledRow256(rows + static_cast<std::ptrdiff_t>(i) * n, scales[i], n, out);
    } else {
      AddScaledRow128(rows + static_cast<std::ptrdiff_t>(i) * n, scales[i], n, out);
    }
  }
}

float Dot(VectorWidth width, const float* a, const float* b, std::int32_t n) {
  float sums[kPartialSums];
  if (width == VectorWidth::k256) {
    PartialSums256(a, b, n, sums);
  } else {
    PartialSums128(a, b, n, sums);
  }
  return AddPartialSums(sums);
}

}  // namespace lanjian::ours
