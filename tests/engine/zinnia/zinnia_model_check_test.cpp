// The check a zinnia model passes before the library opens it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/zinnia/zinnia_model_check.h"

namespace lanjian {
namespace {

void PutU32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i) & 0xff);
}

// A model of `values`, each with `nodes` feature nodes before the end marker.
std::string SmallModel(const std::vector<std::string>& values, int nodes) {
  std::string bytes(12, '\0');
  for (const std::string& value : values) {
    std::string entry = value;
    entry.resize(16, '\0');
    entry += std::string(4, '\0');  // bias
    for (int n = 0; n < nodes; ++n) {
      std::string node(8, '\0');
      PutU32(node, 0, static_cast<std::uint32_t>(n + 1));
      entry += node;
    }
    std::string last(8, '\0');
    PutU32(last, 0, 0xffffffffu);
    bytes += entry + last;
  }
  PutU32(bytes, 0, 0x0ef71821u ^ static_cast<std::uint32_t>(bytes.size()));
  PutU32(bytes, 4, 1);
  PutU32(bytes, 8, static_cast<std::uint32_t>(values.size()));
  return bytes;
}

TEST(ZinniaModelCheck, AcceptsWellFormedModelsAndRefusesDamagedOnes) {
  const std::string good = SmallModel({"一", "二", "三"}, 3);
  std::string problem;
  EXPECT_TRUE(CheckZinniaModel(good, &problem)) << problem;
  EXPECT_TRUE(CheckZinniaModel(SmallModel({}, 0), &problem)) << problem;

  const auto withU32 = [&](std::size_t at, std::uint32_t value) {
    std::string bytes = good;
    PutU32(bytes, at, value);
    return bytes;
  };
  std::string unterminated = good;
  unterminated.replace(12, 16, std::string(16, 'x'));
  std::string noEndMarker = good;
  PutU32(noEndMarker, noEndMarker.size() - 8, 7);
  const std::vector<std::string> damaged = {
      "",
      good.substr(0, 11),
      withU32(0, 0x12345678),   // magic
      withU32(4, 2),            // version
      withU32(8, 0xffffffffu),  // count: the library would allocate 4 billion entries
      withU32(8, 4),            // one more than there are
      withU32(8, 2),            // one fewer: bytes left over
      unterminated,
      noEndMarker,  // the last list runs into the end of the file
  };
  for (std::size_t i = 0; i < damaged.size(); ++i) {
    problem.clear();
    EXPECT_FALSE(CheckZinniaModel(damaged[i], &problem)) << "case " << i;
    EXPECT_FALSE(problem.empty()) << "case " << i;
  }
}

}  // namespace
}  // namespace lanjian
