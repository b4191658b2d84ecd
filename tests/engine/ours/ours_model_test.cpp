#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <set>
#include <random>
#include <string>

#include "engine/ours/classifier.h"
#include "engine/ours/model.h"
#include "engine/ours/ours_engine.h"

namespace lanjian::ours {
namespace {

// A small, valid model with made-up numbers.
Model TinyModel() {
  Model m;
  m.features.grid = 8;
  m.features.cells = 2;
  m.features.directions = 4;
  const int D = m.features.Dimension(), d = 4, C = 3, k = 2;
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> u(-1, 1);
  auto fill = [&](auto& matrix) {
    for (Eigen::Index i = 0; i < matrix.size(); ++i) matrix.data()[i] = u(rng);
  };
  m.shortlist = 2;
  m.coarseDim = 3;
  m.characters = {U'一', U'二', U'三'};
  m.inputMean.resize(D);
  fill(m.inputMean);
  m.projection.resize(d, D);
  fill(m.projection);
  m.means.resize(C, d);
  fill(m.means);
  m.eigenvalues = RowMatrix::Constant(C, k, 2.0f);
  m.residual = Eigen::VectorXf::Constant(C, 0.5f);
  m.penalty = Eigen::VectorXf::Zero(C);
  m.eigenvectors.resize(C * k, d);
  fill(m.eigenvectors);
  return m;
}

std::string Bytes(const Model& m) {
  std::string error;
  const std::string bytes = SerializeModel(m, &error);
  EXPECT_FALSE(bytes.empty()) << error;
  return bytes;
}

std::string WriteTemp(const std::string& name, const std::string& bytes) {
  const std::string path = ::testing::TempDir() + name;
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  return path;
}

TEST(OursModel, RoundTripsThroughTheFile) {
  const Model m = TinyModel();
  const std::string path = WriteTemp("tiny.model", Bytes(m));
  Model back;
  std::string error;
  ASSERT_TRUE(LoadModel(path, &back, &error)) << error;
  EXPECT_EQ(back.characters, m.characters);
  EXPECT_TRUE(back.projection.isApprox(m.projection));
  // The eigenvectors are kept as half floats: within half's precision.
  EXPECT_TRUE(back.eigenvectors.isApprox(m.eigenvectors, 1e-3f));
  EXPECT_EQ(Bytes(back), Bytes(m));
  EXPECT_NE(LoadOursEngine(path, &error), nullptr) << error;
}

TEST(OursModel, LoaderRejectsBrokenFilesWithAClearError) {
  const std::string good = Bytes(TinyModel());
  const std::size_t header = 96;
  auto flip = [&](std::size_t at) {
    std::string b = good;
    b[at] = static_cast<char>(b[at] ^ 0x40);
    return b;
  };
  Model wrongSizes = TinyModel();
  std::string ignored;
  const struct {
    const char* name;
    std::string bytes;
    const char* says;
  } cases[] = {
      {"empty", "", "too short"},
      {"header cut", good.substr(0, header - 1), "too short"},
      {"payload cut", good.substr(0, good.size() - 5), "truncated"},
      {"header only", good.substr(0, header), "truncated"},
      {"trailing bytes", good + "x", "trailing"},
      {"payload byte flipped", flip(header + 100), "checksum"},
      {"last byte flipped", flip(good.size() - 1), "checksum"},
      {"magic", flip(0), "magic"},
      {"version", flip(8), "version"},
      {"class count", flip(48), "checksum"},
      {"payload size field", flip(80), "truncated"},
      {"network shortlist rank", flip(64), "checksum"},
      {"feature grid", flip(16), "checksum"},
      {"feature weight", flip(30), "checksum"},
      {"text file",
       "hello, I am not a model at all, really not, no, no, no, no, no, no, no, "
       "not one bit of it, not a single byte of it",
       "magic"},
  };
  for (const auto& c : cases) {
    Model m;
    std::string error;
    EXPECT_FALSE(ParseModel(c.bytes, &m, &error)) << c.name;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;

    const std::string path = WriteTemp("broken.model", c.bytes);
    std::string engineError;
    EXPECT_EQ(LoadOursEngine(path, &engineError), nullptr) << c.name;
    EXPECT_NE(engineError.find(path), std::string::npos) << engineError;
    EXPECT_NE(engineError.find(c.says), std::string::npos) << c.name << ": " << engineError;
  }
  std::string error;
  EXPECT_EQ(LoadOursEngine(::testing::TempDir() + "no-such.model", &error), nullptr);
  EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

TEST(OursModel, LoaderRejectsImpossibleValuesUnderAValidChecksum) {
  Model nan = TinyModel();
  nan.projection(1, 2) = std::numeric_limits<float>::quiet_NaN();
  Model negative = TinyModel();
  negative.residual[1] = -1;
  Model astral = TinyModel();
  astral.characters[2] = 0x20000;
  const struct {
    const char* name;
    Model model;
  } cases[] = {{"NaN", nan}, {"negative variance", negative}, {"astral character", astral}};
  for (const auto& c : cases) {
    Model m;
    std::string error;
    EXPECT_FALSE(ParseModel(Bytes(c.model), &m, &error)) << c.name;
    EXPECT_FALSE(error.empty());
  }
}

// Finite values large enough that scoring an ink overflows to inf, and then
// to NaN (inf - inf), are refused like NaN itself.
TEST(OursModel, LoaderRefusesValuesThatCanOverflowWhenScoring) {
  const auto poisoned = [](auto change) {
    Model m = TinyModel();
    change(m);
    return m;
  };
  const struct {
    const char* name;
    Model model;
  } cases[] = {
      {"huge projection", poisoned([](Model& m) { m.projection(0, 0) = 1e30f; })},
      {"huge mean", poisoned([](Model& m) { m.means(1, 1) = -3e38f; })},
      {"huge input mean", poisoned([](Model& m) { m.inputMean[3] = 1e20f; })},
      {"huge penalty", poisoned([](Model& m) { m.penalty[2] = 3e38f; })},
      {"tiny variance", poisoned([](Model& m) { m.eigenvalues(0, 1) = 1e-30f; })},
      {"tiny residual", poisoned([](Model& m) { m.residual[0] = 1e-38f; })},
  };
  for (const auto& c : cases) {
    Model m;
    std::string error;
    EXPECT_FALSE(ParseModel(Bytes(c.model), &m, &error)) << c.name;
    EXPECT_NE(error.find("too large"), std::string::npos) << c.name << ": " << error;
  }
  Model m;
  std::string error;
  EXPECT_TRUE(ParseModel(Bytes(TinyModel()), &m, &error)) << error;
}

// Whatever the scores, the ranking is an order: finite scores first, best
// first, then the classes whose score is not finite.
TEST(OursModel, RankingOrdersNonFiniteScoresLast) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    const char* name;
    void (*poison)(Model&, float, float);
  } cases[] = {
      {"NaN penalty first", [](Model& m, float n, float) { m.penalty[0] = n; }},
      {"NaN penalty last", [](Model& m, float n, float) { m.penalty[2] = n; }},
      {"inf and NaN",
       [](Model& m, float n, float i) {
         m.penalty[1] = i;
         m.penalty[0] = n;
       }},
      {"NaN mean", [](Model& m, float n, float) { m.means(0, 0) = n; }},
      {"-inf penalty", [](Model& m, float, float i) { m.penalty[1] = -i; }},
  };
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(0, 1);
  for (const auto& c : cases) {
    Model model = TinyModel();
    c.poison(model, nan, inf);
    const Classifier classifier(model);
    for (int trial = 0; trial < 20; ++trial) {
      std::vector<float> features(static_cast<std::size_t>(model.InputDimension()));
      for (float& f : features) f = u(rng);
      const std::vector<Ranked> ranked = classifier.Rank(features, 3);
      ASSERT_EQ(ranked.size(), 3u) << c.name;
      std::set<std::int32_t> classes;
      bool seenNonFinite = false;
      for (std::size_t i = 0; i < ranked.size(); ++i) {
        classes.insert(ranked[i].classIndex);
        const bool finite = std::isfinite(ranked[i].distance);
        EXPECT_FALSE(finite && seenNonFinite) << c.name << ": a finite score after a non-finite one";
        seenNonFinite = seenNonFinite || !finite;
        if (i > 0 && finite) {
          EXPECT_LE(ranked[i - 1].distance, ranked[i].distance) << c.name;
        }
      }
      EXPECT_EQ(classes.size(), 3u) << c.name;
    }
  }
}

}  // namespace
}  // namespace lanjian::ours
