#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "engine/ours/model.h"
#include "engine/ours/network.h"
#include "engine/ours/ours_engine.h"

namespace lanjian::ours {
namespace {

constexpr int kSide = 16, kChannels = 8;

Network TinyNetwork(const std::vector<char32_t>& characters) {
  Network n;
  n.characters = characters;
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> u(-0.5f, 0.5f);
  auto fill = [&](auto* m, int rows, int cols) {
    m->resize(rows, cols);
    for (Eigen::Index i = 0; i < m->size(); ++i) m->data()[i] = u(rng);
  };
  const int c1 = 3, c2 = 4, hidden = 5, C = static_cast<int>(characters.size());
  fill(&n.conv1, c1, kChannels * 9);
  fill(&n.conv2, c2, c1 * 9);
  fill(&n.dense1, hidden, c2 * (kSide / 4) * (kSide / 4));
  fill(&n.dense2, C, hidden);
  Network::Matrix b;
  fill(&b, 1, c1);
  n.bias1 = b.row(0).transpose();
  fill(&b, 1, c2);
  n.bias2 = b.row(0).transpose();
  fill(&b, 1, hidden);
  n.bias3 = b.row(0).transpose();
  fill(&b, 1, C);
  n.bias4 = b.row(0).transpose();
  return n;
}

// The same layers written out loop by loop, as the training defines them.
std::vector<float> Convolve(const std::vector<float>& in, int channels, int side, const Network::Matrix& w,
                            const Eigen::VectorXf& bias) {
  const int out = static_cast<int>(w.rows());
  std::vector<float> result(static_cast<std::size_t>(out * side * side));
  for (int o = 0; o < out; ++o) {
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) {
        float sum = bias[o];
        for (int c = 0; c < channels; ++c) {
          for (int ky = -1; ky <= 1; ++ky) {
            for (int kx = -1; kx <= 1; ++kx) {
              const int sy = y + ky, sx = x + kx;
              if (sy < 0 || sy >= side || sx < 0 || sx >= side) continue;
              sum += w(o, c * 9 + (ky + 1) * 3 + (kx + 1)) * in[static_cast<std::size_t>((c * side + sy) * side + sx)];
            }
          }
        }
        result[static_cast<std::size_t>((o * side + y) * side + x)] = std::max(sum, 0.0f);
      }
    }
  }
  return result;
}

std::vector<float> Pool(const std::vector<float>& in, int channels, int side) {
  const int half = side / 2;
  std::vector<float> out(static_cast<std::size_t>(channels * half * half));
  for (int c = 0; c < channels; ++c) {
    for (int y = 0; y < half; ++y) {
      for (int x = 0; x < half; ++x) {
        float m = -std::numeric_limits<float>::infinity();
        for (int dy = 0; dy < 2; ++dy) {
          for (int dx = 0; dx < 2; ++dx) {
            m = std::max(m, in[static_cast<std::size_t>((c * side + 2 * y + dy) * side + 2 * x + dx)]);
          }
        }
        out[static_cast<std::size_t>((c * half + y) * half + x)] = m;
      }
    }
  }
  return out;
}

TEST(OursNetwork, MatchesTheLayersWrittenOutLoopByLoop) {
  const Network n = TinyNetwork({U'一', U'二', U'三', U'十'});
  std::mt19937 rng(9);
  std::uniform_real_distribution<float> u(0, 2);
  std::vector<float> maps(kChannels * kSide * kSide);
  for (float& v : maps) v = u(rng);

  const auto first = Pool(Convolve(maps, kChannels, kSide, n.conv1, n.bias1), 3, kSide);
  const auto second = Pool(Convolve(first, 3, kSide / 2, n.conv2, n.bias2), 4, kSide / 2);
  const Eigen::Map<const Eigen::VectorXf> flat(second.data(), static_cast<Eigen::Index>(second.size()));
  const Eigen::VectorXf hidden = (n.dense1 * flat + n.bias3).cwiseMax(0.0f);
  const Eigen::VectorXf logits = n.dense2 * hidden + n.bias4;
  const Eigen::VectorXf expected = logits.array() - std::log(logits.array().exp().sum());

  const Eigen::VectorXf got = n.LogProbabilities(maps);
  ASSERT_EQ(got.size(), 4);
  for (int c = 0; c < 4; ++c) EXPECT_NEAR(got[c], expected[c], 1e-4f) << c;
  EXPECT_NEAR(got.array().exp().sum(), 1.0f, 1e-5f);
}

TEST(OursNetwork, RoundTripsAndRefusesBrokenFilesWithAClearSentence) {
  const Network n = TinyNetwork({U'一', U'二', U'三'});
  const std::string good = SerializeNetwork(n);
  Network back;
  std::string error;
  ASSERT_TRUE(ParseNetwork(good, &back, &error)) << error;
  EXPECT_EQ(SerializeNetwork(back), good);

  // A header field changed, with the checksum made right again, so that the
  // check behind the checksum speaks.
  auto patched = [&](std::size_t at, std::int32_t value) {
    std::string b = good;
    std::memcpy(b.data() + at, &value, sizeof value);
    std::uint64_t sum = Fnv1a64(b.data(), 72);
    sum = Fnv1a64(b.data() + 80, b.size() - 80, sum);
    std::memcpy(b.data() + 72, &sum, sizeof sum);
    return b;
  };
  Network nan = n;
  nan.dense1(1, 1) = std::numeric_limits<float>::quiet_NaN();
  Network huge = n;  // finite, but scores overflow to inf and then NaN
  huge.conv1(0, 3) = 1e30f;
  std::string flipped = good;
  flipped[200] = static_cast<char>(flipped[200] ^ 1);
  const struct {
    const char* name;
    std::string bytes;
    const char* says;
  } cases[] = {
      {"empty", "", "too short"},
      {"cut", good.substr(0, good.size() - 4), "truncated"},
      {"trailing", good + "x", "trailing"},
      {"magic", "LJOURSMD" + good.substr(8), "magic"},
      {"version", patched(8, 2), "version 2"},
      {"trained on other maps", patched(56, kFeatureCodeVersion + 1), "other direction maps"},
      {"other cells", patched(20, 8), "other direction maps"},
      {"impossible width", patched(44, -3), "impossible sizes"},
      {"damaged", flipped, "checksum"},
      {"not a number", SerializeNetwork(nan), "not finite"},
      {"too large", SerializeNetwork(huge), "too large"},
  };
  for (const auto& c : cases) {
    Network m;
    std::string why;
    EXPECT_FALSE(ParseNetwork(c.bytes, &m, &why)) << c.name;
    EXPECT_NE(why.find(c.says), std::string::npos) << c.name << ": " << why;
  }
}

// A model that carries a network for other characters is refused when written.
TEST(OursNetwork, BelongsToItsModelsCharacters) {
  Model m;
  m.features.grid = 8;
  m.features.cells = 2;
  m.features.directions = 4;
  m.characters = {U'一', U'二', U'三'};
  const int D = m.features.Dimension(), d = 2, C = 3, k = 1;
  m.inputMean = Eigen::VectorXf::Zero(D);
  m.projection = RowMatrix::Identity(d, D);
  m.means = RowMatrix::Identity(C, d);
  m.eigenvalues = RowMatrix::Constant(C, k, 1.0f);
  m.residual = Eigen::VectorXf::Ones(C);
  m.penalty = Eigen::VectorXf::Zero(C);
  m.eigenvectors = RowMatrix::Identity(C * k, d);
  m.shortlist = 2;
  m.coarseDim = 2;
  m.network = TinyNetwork({U'一', U'二', U'三'});
  std::string error;
  const std::string bytes = SerializeModel(m, &error);
  ASSERT_FALSE(bytes.empty()) << error;
  Model back;
  ASSERT_TRUE(ParseModel(bytes, &back, &error)) << error;
  EXPECT_TRUE(back.HasNetwork());
  EXPECT_EQ(SerializeNetwork(back.network), SerializeNetwork(m.network));
  // The engine blends it in: a network that strongly favours another class
  // than the discriminant's first puts that class first.
  const Ink ink = {{{0, 0}, {50, 0}}};
  Model plain = back;
  plain.network = Network();
  const auto alone = MakeOursEngine(plain)->Recognize(ink, 10);
  ASSERT_EQ(alone.size(), 3u);
  const int favoured = alone[0].character == U'三' ? 0 : 2;
  Model favouring = back;
  favouring.network.bias4[favoured] = 500;
  const auto blended = MakeOursEngine(favouring)->Recognize(ink, 10);
  ASSERT_EQ(blended.size(), 3u);
  EXPECT_EQ(blended[0].character, favouring.characters[static_cast<std::size_t>(favoured)]);
  EXPECT_NE(blended[0].character, alone[0].character);

  m.network = TinyNetwork({U'一', U'三', U'二'});
  EXPECT_TRUE(SerializeModel(m, &error).empty());
  EXPECT_NE(error.find("classes differ"), std::string::npos) << error;
}

// The model the build ships carries the committed network.
TEST(OursNetwork, TheShippedModelCarriesTheNetwork) {
  Model m;
  std::string error;
  ASSERT_TRUE(LoadModel(LANJIAN_OURS_MODEL, &m, &error)) << error;
  EXPECT_TRUE(m.HasNetwork());
  EXPECT_EQ(m.network.characters, m.characters);
}

}  // namespace
}  // namespace lanjian::ours
