// The first network's last layer, factored: at full rank the factors give the
// layer's own scores, and at a lower rank the leading directions carry what
// a layer of that rank holds.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/ours/model.h"
#include "training/network_shortlist.h"

namespace lanjian::train {
namespace {

ours::Model ModelWithLayer(const ours::RowMatrix& layer) {
  ours::Model m;
  ours::Network n;
  n.dense1.resize(layer.cols(), 1);
  n.dense2 = layer;
  n.bias4 = Eigen::VectorXf::Zero(layer.rows());
  m.networks = {n};
  return m;
}

TEST(NetworkShortlist, FactorsReproduceTheLayerUpToTheirRank) {
  std::mt19937 rng(5);
  std::normal_distribution<float> normal;
  ours::RowMatrix full(12, 6), lowRank(12, 6);
  for (Eigen::Index i = 0; i < full.size(); ++i) full.data()[i] = normal(rng);
  Eigen::VectorXf a(12), b(6);
  for (auto* v : {&a, &b}) {
    for (Eigen::Index i = 0; i < v->size(); ++i) (*v)[i] = normal(rng);
  }
  lowRank = a * b.transpose();  // one direction only
  const struct {
    const char* name;
    ours::RowMatrix layer;
    std::int32_t rank, keptRank;
  } cases[] = {{"full rank", full, 6, 6}, {"rank asked beyond the width", full, 40, 6}, {"rank one", lowRank, 1, 1}};
  for (const auto& c : cases) {
    ours::Model m = ModelWithLayer(c.layer);
    std::string error;
    ASSERT_TRUE(FactorNetworkShortlist(c.rank, 30, &m, &error)) << c.name << ": " << error;
    EXPECT_EQ(m.ShortlistRank(), c.keptRank) << c.name;
    EXPECT_EQ(m.networkShortlist, 30) << c.name;
    const ours::RowMatrix product = m.shortlistWeights.transpose() * m.shortlistBasis;
    EXPECT_TRUE(product.isApprox(c.layer, 1e-4f)) << c.name << "\n" << product << "\n" << c.layer;
  }
  ours::Model none;
  std::string error;
  EXPECT_FALSE(FactorNetworkShortlist(8, 30, &none, &error));
  EXPECT_NE(error.find("needs a network"), std::string::npos) << error;
}

}  // namespace
}  // namespace lanjian::train
