// The service with our engine refuses to start on a model file it cannot
// trust, and says why; with the model the build ships it starts.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/ours/model.h"
#include "tests/service/support/child_process.h"

namespace lanjian::ours {
namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string WriteTemp(const std::string& name, const std::string& bytes) {
  const std::string path = ::testing::TempDir() + name;
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  return path;
}

TEST(OursProgram, RefusesToStartOnAModelItCannotTrust) {
  const std::string good = ReadFile(LANJIAN_OURS_MODEL);
  ASSERT_GT(good.size(), 1000u);
  std::string corrupted = good;
  corrupted[good.size() / 2] = static_cast<char>(corrupted[good.size() / 2] ^ 0x01);
  std::string otherVersion = good;
  otherVersion[8] = static_cast<char>(otherVersion[8] + 1);  // the version field
  const struct {
    const char* name;
    std::string bytes;
    const char* says;
  } cases[] = {
      {"truncated", good.substr(0, good.size() - 4096), "truncated"},
      {"corrupted", corrupted, "corrupted"},
      {"other version", otherVersion, "unsupported model version"},
      {"empty", "", "too short"},
  };
  for (const auto& c : cases) {
    const std::string path = WriteTemp(std::string("program-") + c.name + ".model", c.bytes);
    testing::ChildProcess service(LANJIAN_RECOGNIZER_PATH,
                                  {"--listen", "127.0.0.1:0", "--engine", "ours", "--ours-model", path});
    EXPECT_EQ(service.Wait(60000), 1) << c.name;
    const std::string& said = service.stderrText();
    EXPECT_NE(said.find(path), std::string::npos) << c.name << ": " << said;
    EXPECT_NE(said.find(c.says), std::string::npos) << c.name << ": " << said;
    EXPECT_EQ(said.find("listening"), std::string::npos) << c.name << ": " << said;
  }

  testing::ChildProcess service(LANJIAN_RECOGNIZER_PATH,
                                {"--listen", "127.0.0.1:0", "--engine", "ours", "--ours-model", LANJIAN_OURS_MODEL});
  EXPECT_TRUE(service.WaitForStderr("listening", 60000)) << service.stderrText();
}

}  // namespace
}  // namespace lanjian::ours
