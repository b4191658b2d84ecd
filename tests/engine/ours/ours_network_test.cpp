#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <string>

#include "engine/ours/features.h"
#include "engine/ours/ink_views.h"
#include "engine/ours/model.h"
#include "engine/ours/network.h"
#include "engine/ours/ours_engine.h"

namespace lanjian::ours {
namespace {

constexpr int kSide = 16, kChannels = 8;

Network RandomNetwork(const std::vector<char32_t>& characters, int c1, int c2, int hidden, unsigned seed) {
  Network n;
  n.characters = characters;
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> u(-0.5f, 0.5f);
  auto fill = [&](auto* m, int rows, int cols) {
    m->resize(rows, cols);
    for (Eigen::Index i = 0; i < m->size(); ++i) m->data()[i] = u(rng);
  };
  const int C = static_cast<int>(characters.size());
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

Network TinyNetwork(const std::vector<char32_t>& characters) { return RandomNetwork(characters, 3, 4, 5, 5); }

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
  for (VectorWidth width : {VectorWidth::k128, BestVectorWidth()}) {
    const Eigen::VectorXf h = n.Hidden(maps, width);
    for (int i = 0; i < hidden.size(); ++i) EXPECT_NEAR(h[i], hidden[i], 1e-4f) << i;
  }
}

// Direction maps as inks give them: most cells empty.
std::vector<float> SparseMaps(unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> u(-1.5f, 2.0f);
  std::vector<float> maps(kChannels * kSide * kSide);
  for (float& v : maps) v = std::max(u(rng), 0.0f);
  return maps;
}

// Both vector widths take every sum in the same order, so a reply cannot
// depend on the processor: the results agree bit for bit, at the shipped
// layer sizes and at sizes that leave part-filled tiles and blocks.
TEST(OursNetwork, BothVectorWidthsGiveTheSameBits) {
  if (BestVectorWidth() != VectorWidth::k256) GTEST_SKIP() << "this processor has no 256-bit vectors";
  const std::vector<char32_t> classes = {U'一', U'二', U'三', U'十', U'人'};
  const struct { int c1, c2, hidden; } sizes[] = {{48, 96, 256}, {3, 4, 5}, {7, 13, 33}};
  for (const auto& s : sizes) {
    const Network n = RandomNetwork(classes, s.c1, s.c2, s.hidden, 11);
    for (unsigned seed = 1; seed <= 3; ++seed) {
      const std::vector<float> maps = SparseMaps(seed);
      const Eigen::VectorXf narrow = n.Hidden(maps, VectorWidth::k128), wide = n.Hidden(maps, VectorWidth::k256);
      ASSERT_EQ(narrow.size(), s.hidden);
      EXPECT_EQ(std::memcmp(narrow.data(), wide.data(), sizeof(float) * narrow.size()), 0) << s.c1 << " " << seed;
      EXPECT_GT(narrow.cwiseAbs().maxCoeff(), 0.0f);
      for (int c = 0; c < n.ClassCount(); ++c) {
        const float a = n.Logit(narrow, c, VectorWidth::k128), b = n.Logit(narrow, c, VectorWidth::k256);
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << c;
      }
    }
  }
}

// Every class's score from a layer stored one row per input: each output is
// the sum taken in row order, at both widths the same bits, including the
// classes past the last whole vector.
TEST(OursNetwork, ScaledRowSumsAreTheSameAtBothWidths) {
  std::mt19937 rng(4);
  std::uniform_real_distribution<float> u(-1, 1);
  const struct { int count, n; } sizes[] = {{64, 6763}, {3, 5}, {1, 16}, {7, 1}};
  for (const auto& s : sizes) {
    std::vector<float> rows(static_cast<std::size_t>(s.count * s.n)), scales(static_cast<std::size_t>(s.count));
    for (float& v : rows) v = u(rng);
    for (float& v : scales) v = u(rng);
    std::vector<float> expected(static_cast<std::size_t>(s.n), 0.0f);
    for (int i = 0; i < s.count; ++i) {
      for (int j = 0; j < s.n; ++j) {
        const float product = scales[static_cast<std::size_t>(i)] * rows[static_cast<std::size_t>(i * s.n + j)];
        expected[static_cast<std::size_t>(j)] = expected[static_cast<std::size_t>(j)] + product;
      }
    }
    for (VectorWidth width : {VectorWidth::k128, BestVectorWidth()}) {
      std::vector<float> got(static_cast<std::size_t>(s.n), 7.0f);
      SumScaledRows(width, rows.data(), scales.data(), s.count, s.n, got.data());
      EXPECT_EQ(std::memcmp(got.data(), expected.data(), sizeof(float) * got.size()), 0) << s.count << "x" << s.n;
    }
  }
}

TEST(OursNetwork, RoundTripsAndRefusesBrokenFilesWithAClearSentence) {
  const Network n = TinyNetwork({U'一', U'二', U'三'});
  const std::string good = SerializeNetwork(n);
  Network back;
  std::string error;
  ASSERT_TRUE(ParseNetwork(good, &back, &error)) << error;
  EXPECT_EQ(SerializeNetwork(back), good);

  // Stored as halves (as a model stores them): half the layers' bytes, and
  // every value read back is the nearest half to the value written.
  const std::string halves = SerializeNetwork(n, StoredValues::kHalves);
  Network widened;
  ASSERT_TRUE(ParseNetwork(halves, &widened, &error)) << error;
  EXPECT_EQ(good.size() - halves.size(), (good.size() - 80 - 4 * 3) / 2);
  EXPECT_EQ(widened.characters, n.characters);
  ASSERT_EQ(widened.dense2.size(), n.dense2.size());
  for (Eigen::Index i = 0; i < n.dense2.size(); ++i) {
    EXPECT_EQ(widened.dense2.data()[i], HalfValue(HalfBits(n.dense2.data()[i]))) << i;
    EXPECT_NEAR(widened.dense2.data()[i], n.dense2.data()[i], 0.5f / 2048) << i;
  }
  EXPECT_EQ(widened.bias1[2], HalfValue(HalfBits(n.bias1[2])));
  EXPECT_EQ(SerializeNetwork(widened, StoredValues::kHalves), halves);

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
      {"unknown value width", patched(60, 2), "unknown width"},
      {"halves claimed, floats stored", patched(60, 1), "truncated"},
      {"halves cut", halves.substr(0, halves.size() - 2), "truncated"},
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

// A small model of plain geometry for these characters (two reduced
// dimensions, one axis a class, every variance 1), without networks.
Model PlainModel(const std::vector<char32_t>& characters) {
  Model m;
  m.features.grid = 8;
  m.features.cells = 2;
  m.features.directions = 4;
  m.characters = characters;
  const int D = m.features.Dimension(), d = 2, C = m.ClassCount(), k = 1;
  m.inputMean = Eigen::VectorXf::Zero(D);
  m.projection = RowMatrix::Identity(d, D);
  m.means = RowMatrix::Identity(C, d);
  m.eigenvalues = RowMatrix::Constant(C, k, 1.0f);
  m.residual = Eigen::VectorXf::Ones(C);
  m.penalty = Eigen::VectorXf::Zero(C);
  m.eigenvectors = RowMatrix::Identity(C * k, d);
  return m;
}

// A model carries its networks, each for the model's characters (one for
// others is refused when written), and the engine blends in their mean.
TEST(OursNetwork, BelongsToItsModelsCharacters) {
  Model m = PlainModel({U'一', U'二', U'三'});
  m.shortlist = 2;
  m.coarseDim = 2;
  m.networks = {TinyNetwork({U'一', U'二', U'三'}), RandomNetwork({U'一', U'二', U'三'}, 5, 6, 7, 8)};
  std::string error;
  const std::string bytes = SerializeModel(m, &error);
  ASSERT_FALSE(bytes.empty()) << error;
  Model back;
  ASSERT_TRUE(ParseModel(bytes, &back, &error)) << error;
  ASSERT_EQ(back.networks.size(), 2u);
  // The model stores their values as halves.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(SerializeNetwork(back.networks[i], StoredValues::kHalves),
              SerializeNetwork(m.networks[i], StoredValues::kHalves))
        << i;
  }
  // A model cut inside its last network is refused, not read with one.
  Model cut;
  EXPECT_FALSE(ParseModel(bytes.substr(0, bytes.size() - 8), &cut, &error));

  // The engine blends in the networks' mean: each favours another class
  // than the discriminant's first, the first network more strongly, and the
  // class it favours comes first; with the second alone, the second's does.
  const Ink ink = {{{0, 0}, {50, 0}}};
  Model plain = back;
  plain.networks.clear();
  const auto alone = MakeOursEngine(plain)->Recognize(ink, 10);
  ASSERT_EQ(alone.size(), 3u);
  int others[2], n = 0;
  for (int c = 0; c < 3; ++c) {
    if (back.characters[static_cast<std::size_t>(c)] != alone[0].character) others[n++] = c;
  }
  Model favouring = back;
  favouring.networks[0].bias4[others[0]] = 500;
  favouring.networks[1].bias4[others[1]] = 300;
  const auto blended = MakeOursEngine(favouring)->Recognize(ink, 10);
  ASSERT_EQ(blended.size(), 3u);
  EXPECT_EQ(blended[0].character, favouring.characters[static_cast<std::size_t>(others[0])]);
  favouring.networks.erase(favouring.networks.begin());
  const auto second = MakeOursEngine(favouring)->Recognize(ink, 10);
  ASSERT_EQ(second.size(), 3u);
  EXPECT_EQ(second[0].character, favouring.characters[static_cast<std::size_t>(others[1])]);

  // The first network's choice stands alone when it leads by the model's
  // margin; a closer call asks every other network (three here, as the
  // shipped model has), and a stronger view of the second or the third wins.
  const struct {
    float firstFavours, secondFavours, thirdFavours;
    int winner;
  } calls[] = {
      {back.confidentLead + 2, 200, 200, 0}, {back.confidentLead - 2, 200, 0, 1}, {back.confidentLead - 2, 0, 200, 1}};
  for (const auto& call : calls) {
    Model model = back;
    model.networks.push_back(model.networks[1]);
    for (Network& network : model.networks) {
      network.bias4.setZero();
      network.dense2.setZero();
    }
    model.networks[0].bias4[others[0]] = call.firstFavours;
    model.networks[1].bias4[others[1]] = call.secondFavours;
    model.networks[2].bias4[others[1]] = call.thirdFavours;
    const auto got = MakeOursEngine(model)->Recognize(ink, 10);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].character, model.characters[static_cast<std::size_t>(others[call.winner])])
        << call.firstFavours << " " << call.secondFavours << " " << call.thirdFavours;
  }

  m.networks.push_back(TinyNetwork({U'一', U'三', U'二'}));
  EXPECT_TRUE(SerializeModel(m, &error).empty());
  EXPECT_NE(error.find("classes differ"), std::string::npos) << error;
}

// On the closest calls every network and the discriminant read the ink in
// each of the model's views too, and the blend takes the means of all those
// readings: the gaps between the candidates' scores move by exactly the
// readings' means against the plain ones. Clearer calls, and a model without
// views, are read plainly.
TEST(OursNetwork, TheClosestCallsAreReadAgainInTheModelsViews) {
  const std::vector<char32_t> characters = {U'一', U'二', U'三'};
  Model m = PlainModel(characters);
  m.shortlist = 3;
  m.coarseDim = 2;
  m.networks = {RandomNetwork(characters, 3, 4, 5, 11), RandomNetwork(characters, 3, 4, 5, 12)};
  m.closeCallViews = {{8, 0}, {0, -0.2f}};
  m.confidentLead = 1e30f;      // every call asks all the networks
  m.discriminantWeight = 1.0f;  // the discriminant's part as large as the networks'
  const Ink ink = {{{0, 0}, {40, 5}, {35, 60}}, {{10, 30}, {30, 28}}};

  // Each class's mean log-probability over the given readings.
  auto meanOf = [&](const std::vector<Ink>& views) {
    Eigen::VectorXf sum = Eigen::VectorXf::Zero(3);
    for (const Ink& view : views) {
      std::vector<float> maps;
      EXPECT_TRUE(ExtractFeatures(view, NetworkInputParams(), &maps));
      for (const Network& network : m.networks) sum += network.LogProbabilities(maps);
    }
    return Eigen::VectorXf(sum / static_cast<float>(views.size() * m.networks.size()));
  };
  // Each class's mean discriminant over the given readings, as the model
  // without its networks gives it (its scores are the discriminant negated).
  Model alone = m;
  alone.networks.clear();
  auto discriminantOf = [&](const std::vector<Ink>& views) {
    Eigen::VectorXf sum = Eigen::VectorXf::Zero(3);
    for (const Ink& view : views) {
      for (const Candidate& c : MakeOursEngine(alone)->Recognize(view, 3)) {
        const auto at = std::find(characters.begin(), characters.end(), c.character);
        sum[at - characters.begin()] -= c.score;
      }
    }
    return Eigen::VectorXf(sum / static_cast<float>(views.size()));
  };
  const std::vector<Ink> allViews = {ink, ViewOfInk(ink, m.closeCallViews[0]), ViewOfInk(ink, m.closeCallViews[1])};
  const Eigen::VectorXf plain = meanOf({ink}), viewed = meanOf(allViews);
  const Eigen::VectorXf plainDiscriminant = discriminantOf({ink}), viewedDiscriminant = discriminantOf(allViews);
  auto scores = [&](const Model& model) {
    std::map<char32_t, float> byCharacter;
    for (const Candidate& c : MakeOursEngine(model)->Recognize(ink, 3)) byCharacter[c.character] = c.score;
    EXPECT_EQ(byCharacter.size(), 3u);
    return byCharacter;
  };
  Model without = m;
  without.closeCallViews.clear();
  const auto base = scores(without);

  const struct {
    const char* name;
    float viewLead;
    bool viewsRead;
  } cases[] = {{"the closest call", 1e30f, true}, {"a clearer call", 0, false}};
  for (const auto& c : cases) {
    Model model = m;
    model.viewLead = c.viewLead;
    const auto got = scores(model);
    const Eigen::VectorXf& mean = c.viewsRead ? viewed : plain;
    const Eigen::VectorXf& discriminant = c.viewsRead ? viewedDiscriminant : plainDiscriminant;
    for (int a = 1; a < 3; ++a) {
      const char32_t first = characters[0], other = characters[static_cast<std::size_t>(a)];
      const float moved = (got.at(other) - got.at(first)) - (base.at(other) - base.at(first));
      const float expected = (mean[a] - mean[0]) - (plain[a] - plain[0]) -
                             ((discriminant[a] - discriminant[0]) - (plainDiscriminant[a] - plainDiscriminant[0]));
      EXPECT_NEAR(moved, expected, 1e-3f) << c.name << " " << a;
    }
  }
  // The views change both readings here, or the cases above would prove nothing.
  auto change = [](const Eigen::VectorXf& viewed, const Eigen::VectorXf& plain) {
    return std::max(std::abs((viewed[1] - viewed[0]) - (plain[1] - plain[0])),
                    std::abs((viewed[2] - viewed[0]) - (plain[2] - plain[0])));
  };
  EXPECT_GT(change(viewed, plain), 0.01f);
  EXPECT_GT(change(viewedDiscriminant, plainDiscriminant), 0.01f);
}

// On a close call, the first network's best guesses join the first pass's
// shortlist: a class the nearest-mean pass leaves out can still come first.
// A confident call is read as it stands. A model whose factors do not fit its
// network is refused.
TEST(OursNetwork, ItsBestGuessesJoinTheShortlistOnCloseCalls) {
  Model m = PlainModel({U'一', U'二', U'三', U'四'});
  const int C = m.ClassCount();
  m.shortlist = 1;
  m.coarseDim = 2;
  m.discriminantWeight = 0.001f;  // the listed classes: a close call
  m.networks = {TinyNetwork(m.characters)};
  Network& network = m.networks[0];
  network.dense2.setZero();
  network.bias4.setZero();
  const Ink ink = {{{0, 0}, {50, 0}}};
  // Two of the four classes make the first pass's list.
  const auto listed = MakeOursEngine(m)->Recognize(ink, 2);
  ASSERT_EQ(listed.size(), 2u);
  std::int32_t left = 0, second = 0;
  for (std::int32_t c = 0; c < C; ++c) {
    const char32_t ch = m.characters[static_cast<std::size_t>(c)];
    if (ch == listed[1].character) second = c;
    if (ch != listed[0].character && ch != listed[1].character) left = c;
  }
  network.bias4[left] = 500;
  // The whole layer as its own factors (rank = the hidden size), so that
  // the approximate scores are the network's.
  const auto hiddenSize = network.dense2.cols();
  m.shortlistBasis = RowMatrix::Identity(hiddenSize, hiddenSize);
  m.shortlistWeights = network.dense2.transpose();

  const struct {
    const char* name;
    std::int32_t networkShortlist;
    float secondFavoured;
    char32_t first;
  } cases[] = {
      {"no network shortlist", 0, 0, listed[0].character},
      {"close call", 1, 0, m.characters[static_cast<std::size_t>(left)]},
      {"confident call", 1, m.confidentLead + 2, listed[1].character},
  };
  for (const auto& c : cases) {
    Model model = m;
    model.networkShortlist = c.networkShortlist;
    model.networks[0].bias4[second] = c.secondFavoured;
    std::string error;
    const std::string bytes = SerializeModel(model, &error);
    ASSERT_FALSE(bytes.empty()) << error;
    Model back;
    ASSERT_TRUE(ParseModel(bytes, &back, &error)) << error;
    EXPECT_EQ(back.networkShortlist, c.networkShortlist);
    EXPECT_EQ(back.shortlistWeights, model.shortlistWeights);
    const auto got = MakeOursEngine(back)->Recognize(ink, 2);
    ASSERT_EQ(got.size(), 2u) << c.name;
    EXPECT_EQ(got[0].character, c.first) << c.name;
  }

  Model misfit = m;
  misfit.shortlistBasis = RowMatrix::Identity(hiddenSize - 1, hiddenSize - 1);
  misfit.shortlistWeights = network.dense2.leftCols(hiddenSize - 1).transpose();
  std::string error;
  EXPECT_TRUE(SerializeModel(misfit, &error).empty());
  EXPECT_NE(error.find("does not fit"), std::string::npos) << error;
}

// On the closest calls the first network's best guess for each view joins
// the shortlist too: a class that neither the first pass nor the plain
// reading proposes, only a view's, can come first.
TEST(OursNetwork, TheViewsBestGuessesJoinTheShortlist) {
  const std::vector<char32_t> characters = {U'一', U'二', U'三', U'四', U'五', U'六'};
  Model m = PlainModel(characters);
  m.shortlist = 2;
  m.coarseDim = 2;
  m.discriminantWeight = 0.001f;  // the networks decide
  m.networks = {RandomNetwork(characters, 3, 4, 5, 18)};
  const Network& network = m.networks[0];
  const auto hiddenSize = network.dense2.cols();
  m.shortlistBasis = RowMatrix::Identity(hiddenSize, hiddenSize);
  m.shortlistWeights = network.dense2.transpose();
  m.networkShortlist = 1;
  m.confidentLead = m.viewLead = 1e30f;
  m.closeCallViews = {{90, 0}};
  const Ink ink = {{{0, 0}, {40, 5}, {35, 60}}, {{10, 30}, {30, 28}}};
  auto bestGuess = [&](const Ink& view) {
    std::vector<float> maps;
    EXPECT_TRUE(ExtractFeatures(view, NetworkInputParams(), &maps));
    Eigen::Index best = 0;
    network.LogProbabilities(maps).maxCoeff(&best);
    return characters[static_cast<std::size_t>(best)];
  };
  Model alone = m;
  alone.networks.clear();
  std::vector<char32_t> proposed;  // without the view
  for (const Candidate& c : MakeOursEngine(alone)->Recognize(ink, 2)) proposed.push_back(c.character);
  proposed.push_back(bestGuess(ink));
  const char32_t viewsGuess = bestGuess(ViewOfInk(ink, m.closeCallViews[0]));
  ASSERT_EQ(std::find(proposed.begin(), proposed.end(), viewsGuess), proposed.end());

  EXPECT_EQ(MakeOursEngine(m)->Recognize(ink, 1).at(0).character, viewsGuess);
  Model plain = m;
  plain.closeCallViews.clear();
  EXPECT_EQ(MakeOursEngine(plain)->Recognize(ink, 1).at(0).character, proposed.back());
}

// The model the build ships carries the committed network.
TEST(OursNetwork, TheShippedModelCarriesTheNetwork) {
  Model m;
  std::string error;
  ASSERT_TRUE(LoadModel(LANJIAN_OURS_MODEL, &m, &error)) << error;
  EXPECT_TRUE(m.HasNetwork());
  for (const Network& n : m.networks) EXPECT_EQ(n.characters, m.characters);
}

}  // namespace
}  // namespace lanjian::ours
