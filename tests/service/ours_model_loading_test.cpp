// lanjian-recognizer started on a model file of ours that is not one: each
// ends with one line naming the path and exit status 1, however the file is
// broken (never std::bad_alloc from a folder or a size field).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/service/support/child_process.h"

#ifdef LANJIAN_HAVE_OURS_ENGINE
#include "engine/ours/model.h"

namespace lanjian {
namespace {

// A header of the right magic and version whose payload size is `payloadBytes`.
std::string HeaderClaiming(std::uint64_t payloadBytes) {
  std::string header(96, '\0');
  std::memcpy(header.data(), "LJOURSMD", 8);
  const std::uint32_t version = ours::kModelVersion, headerBytes = 96;
  std::memcpy(header.data() + 8, &version, 4);
  std::memcpy(header.data() + 12, &headerBytes, 4);
  std::memcpy(header.data() + 80, &payloadBytes, 8);
  return header;
}

TEST(OursModelLoading, EveryBadModelPathEndsInOneLineNamingIt) {
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "ours-model-faults";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder / "a folder.model");
  const struct {
    const char* name;
    const char* bytes;  // nullptr: no file is written
    std::string content;
    const char* says;
  } cases[] = {
      {"a folder.model", nullptr, "", "folder"},
      {"missing.model", nullptr, "", "no such file"},
      {"empty.model", "", "", "too short"},
      {"text.model", "x", std::string(200, 'x'), "magic"},
      {"huge size field.model", "x", HeaderClaiming(1ull << 62), "truncated"},
      {"size field off by one.model", "x", HeaderClaiming(41) + std::string(40, '\0'), "truncated"},
      {"damaged checksum.model", "x", HeaderClaiming(8) + std::string(8, '\1'), "checksum"},
  };
  for (const auto& c : cases) {
    const std::string path = (folder / c.name).string();
    if (c.bytes) std::ofstream(path, std::ios::binary) << c.content;
    testing::ChildProcess service(LANJIAN_RECOGNIZER_PATH,
                                  {"--engine", "ours", "--listen", "127.0.0.1:0", "--ours-model", path});
    EXPECT_EQ(service.Wait(30000), 1) << c.name << ": " << service.stderrText();
    const std::string& said = service.stderrText();
    EXPECT_NE(said.find(path), std::string::npos) << c.name << ": " << said;
    EXPECT_NE(said.find(c.says), std::string::npos) << c.name << ": " << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << c.name << ": one line only: " << said;
    EXPECT_EQ(said.find("bad_alloc"), std::string::npos) << c.name << ": " << said;
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace lanjian
#endif
