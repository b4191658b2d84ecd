// The service log: the request line's format and the log file's bound.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "service/request_log.h"

namespace lanjian {
namespace {

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(RequestLog, FormatsOneLineWithUnprintableBytesEscaped) {
  RequestLogEntry entry;
  entry.method = "POST";
  entry.path = "/a b\\\n";
  entry.status = 200;
  entry.bytesIn = 25;
  entry.bytesOut = 66;
  entry.milliseconds = 2.414;
  entry.candidates = 10;
  EXPECT_EQ(FormatRequestLog(entry), "POST /a\\x20b\\x5c\\x0a 200 in=25 out=66 ms=2.41 candidates=10");
}

TEST(RequestLog, LogFileMovesAsideWhenFullAndStaysBounded) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("lanjian-log-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-日志");
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::filesystem::path log = folder / "service.log";
  const std::u8string name = log.u8string();
  std::string error;
  ASSERT_TRUE(SetServiceLogFile(std::string(name.begin(), name.end()), 1000, &error)) << error;
  for (int i = 0; i < 100; ++i) WriteServiceLog("line " + std::to_string(i) + std::string(30, '.'));
  ASSERT_TRUE(SetServiceLogFile("", 0, &error));  // back to stderr for the other tests

  const std::string current = ReadAll(log);
  const std::string previous = ReadAll(folder / "service.log.1");
  const std::size_t lineBytes = std::string("lanjian-recognizer: line 99").size() + 31;
  EXPECT_LE(current.size(), 1000u);
  EXPECT_GT(previous.size(), 1000u - lineBytes);
  EXPECT_LE(previous.size(), 1000u + lineBytes);
  EXPECT_NE(current.find("line 99..."), std::string::npos);
  // Whole lines, in order, across the two files.
  const std::string both = previous + current;
  EXPECT_EQ(both.back(), '\n');
  EXPECT_LT(both.find("line 80."), both.find("line 81."));
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) files += entry.is_regular_file();
  EXPECT_EQ(files, 2u);
  std::filesystem::remove_all(folder);
}

TEST(RequestLog, NoLineHoldsMoreThanItsCapWhateverTheClientSends) {
  // A 32 KiB target of unprintable bytes, and messages far over the cap.
  RequestLogEntry entry;
  const std::string method(5000, 'M');
  entry.method = method;
  const std::string target(32 * 1024, '\x01');
  entry.path = target;
  entry.status = 431;
  const std::string requestLine = FormatRequestLog(entry);
  EXPECT_LE(requestLine.size(), kMaxLogTextBytes);
  EXPECT_NE(requestLine.find(" 431 in=0"), std::string::npos);

  const std::string chinese = "日志";  // 3 bytes a character: the cut must not split one
  struct Case {
    std::string text;
    std::string expectedEnd;
  };
  const std::vector<Case> cases = {
      {std::string(kMaxLogTextBytes, 'x'), "xxx\n"},
      {std::string(kMaxLogTextBytes + 1, 'x'), "xxx...\n"},
      {std::string(32 * 1024, 'x'), "xxx...\n"},
      {[&] {
         std::string t = std::string(kMaxLogTextBytes - 1, 'x');
         return t + chinese;
       }(),
       "x...\n"},
  };
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("lanjian-log-cap-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::filesystem::path log = folder / "service.log";
  std::string error;
  ASSERT_TRUE(SetServiceLogFile(log.string(), 1 << 20, &error)) << error;
  for (const Case& c : cases) WriteServiceLog(c.text);
  WriteServiceLog(requestLine);
  ASSERT_TRUE(SetServiceLogFile("", 0, &error));

  std::istringstream lines(ReadAll(log));
  const std::size_t prefix = std::string("lanjian-recognizer: ").size();
  std::string line;
  for (const Case& c : cases) {
    ASSERT_TRUE(std::getline(lines, line));
    line += '\n';
    EXPECT_LE(line.size(), prefix + kMaxLogTextBytes + 4);
    EXPECT_EQ(line.substr(line.size() - c.expectedEnd.size()), c.expectedEnd);
  }
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_EQ(line, "lanjian-recognizer: " + requestLine);
  EXPECT_FALSE(std::getline(lines, line));
  std::filesystem::remove_all(folder);
}

TEST(RequestLog, AFileThatCannotBeOpenedIsRefusedWithItsPath) {
  std::string error;
  EXPECT_FALSE(SetServiceLogFile("/nonexistent-folder/service.log", 1000, &error));
  EXPECT_NE(error.find("/nonexistent-folder/service.log"), std::string::npos);
}

}  // namespace
}  // namespace lanjian
