// The command-line reader the service, the training tool and the benchmarks
// share: one table of options, read and printed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/option_table.h"

namespace lanjian {
namespace {

struct Values {
  int count = 5;
  std::size_t size = 0;
  double share = 0.5;
  float blur = 1.0f;
  std::string out = "default";
  bool quick = false;
};

OptionTable TableFor(Values* v) {
  return {
      WholeOption("--count", "N", "how many", &v->count, 1, 256),
      WholeOption("--size", "N", "how big", &v->size, 0, 1000000),
      RealOption("--share", "X", "a share", &v->share, 0, 1),
      RealOption("--blur", "X", "blur width", &v->blur, 0.1, 5),
      TextOption("--out", "FILE", "where to write\nand more", &v->out),
      Switch("--quick", "go fast", &v->quick),
  };
}

TEST(OptionTable, ReadsGoodValuesInEitherSpelling) {
  Values v;
  bool help = false;
  std::string error;
  ASSERT_TRUE(ParseOptions(TableFor(&v),
                           {"--count", "256", "--size=0", "--share", "1e-1", "--blur=5", "--out", "a b.txt", "--quick"},
                           &help, &error))
      << error;
  EXPECT_EQ(v.count, 256);
  EXPECT_EQ(v.size, 0u);
  EXPECT_DOUBLE_EQ(v.share, 0.1);
  EXPECT_FLOAT_EQ(v.blur, 5.0f);
  EXPECT_EQ(v.out, "a b.txt");
  EXPECT_TRUE(v.quick);
  EXPECT_FALSE(help);

  Values defaults;
  ASSERT_TRUE(ParseOptions(TableFor(&defaults), {}, &help, &error));
  EXPECT_EQ(defaults.count, 5);
  EXPECT_EQ(defaults.out, "default");
  EXPECT_FALSE(defaults.quick);

  Values last;  // the last of a repeated option wins
  ASSERT_TRUE(ParseOptions(TableFor(&last), {"--count", "3", "--count=4", "--out=x=y"}, &help, &error));
  EXPECT_EQ(last.count, 4);
  EXPECT_EQ(last.out, "x=y");
}

TEST(OptionTable, RefusesBadInputWithOneLineNamingTheOption) {
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"--count", "many"}, "--count wants a whole number from 1 to 256; got \"many\""},
      {{"--count", "0"}, "--count wants a whole number from 1 to 256; got \"0\""},
      {{"--count=257"}, "--count wants a whole number from 1 to 256; got \"257\""},
      {{"--count", "-1"}, "--count wants a whole number from 1 to 256; got \"-1\""},
      {{"--count", "12abc"}, "--count wants a whole number from 1 to 256; got \"12abc\""},
      {{"--count", " 12"}, "--count wants a whole number from 1 to 256; got \" 12\""},
      {{"--count", "+12"}, "--count wants a whole number from 1 to 256; got \"+12\""},
      {{"--count", ""}, "--count wants a whole number from 1 to 256; got \"\""},
      {{"--size", "99999999999999999999"},
       "--size wants a whole number from 0 to 1000000; got \"99999999999999999999\""},
      {{"--share", "1.5"}, "--share wants a number from 0 to 1; got \"1.5\""},
      {{"--share", "nan"}, "--share wants a number from 0 to 1; got \"nan\""},
      {{"--share", "0.5x"}, "--share wants a number from 0 to 1; got \"0.5x\""},
      {{"--blur", "0.05"}, "--blur wants a number from 0.1 to 5; got \"0.05\""},
      {{"--blur", "inf"}, "--blur wants a number from 0.1 to 5; got \"inf\""},
      // strtod reads hex and skips any leading white space; a user means neither.
      {{"--blur", "0x1p1"}, "--blur wants a number from 0.1 to 5; got \"0x1p1\""},
      {{"--share", "0x.8"}, "--share wants a number from 0 to 1; got \"0x.8\""},
      {{"--blur", "\n2"}, "--blur wants a number from 0.1 to 5; got \"\n2\""},
      {{"--blur", "\r2"}, "--blur wants a number from 0.1 to 5; got \"\r2\""},
      {{"--blur", "\v2"}, "--blur wants a number from 0.1 to 5; got \"\v2\""},
      {{"--blur", "\f2"}, "--blur wants a number from 0.1 to 5; got \"\f2\""},
      {{"--blur", "\t2"}, "--blur wants a number from 0.1 to 5; got \"\t2\""},
      {{"--out", ""}, "--out needs a value that is not empty; got \"\""},
      {{"--count"}, "--count needs a value (N)"},
      {{"--quick", "--out"}, "--out needs a value (FILE)"},
      {{"--quick=yes"}, "--quick takes no value"},
      {{"--help=yes"}, "--help takes no value"},
      {{"--verbose"}, "unknown option: --verbose"},
      {{"--verbose=2"}, "unknown option: --verbose=2"},
      {{"extra"}, "unknown option: extra"},
      {{"--count", "3", "-c"}, "unknown option: -c"},
  };
  for (const auto& c : cases) {
    Values v;
    bool help = false;
    std::string error;
    EXPECT_FALSE(ParseOptions(TableFor(&v), c.args, &help, &error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

TEST(OptionTable, HelpIsAskedForAndPrintedFromTheTable) {
  Values v;
  bool help = false;
  std::string error;
  ASSERT_TRUE(ParseOptions(TableFor(&v), {"--count", "2", "--help"}, &help, &error));
  EXPECT_TRUE(help);
  help = false;
  ASSERT_TRUE(ParseOptions(TableFor(&v), {"-h"}, &help, &error));
  EXPECT_TRUE(help);

  EXPECT_EQ(OptionUsage(TableFor(&v)),
            "  --count N    how many\n"
            "  --size N     how big\n"
            "  --share X    a share\n"
            "  --blur X     blur width\n"
            "  --out FILE   where to write\n"
            "               and more\n"
            "  --quick      go fast\n"
            "  --help       show this help and exit\n");
}

TEST(OptionTable, ProgramsStopWithZeroAfterHelpAndTwoAfterABadCommandLine) {
  const struct {
    std::vector<const char*> argv;
    bool goOn;
    int exitCode;
  } cases[] = {
      {{"tool"}, true, -1},
      {{"tool", "--count", "7", "--quick"}, true, -1},
      {{"tool", "--help"}, false, 0},
      {{"tool", "--count", "x"}, false, 2},
      {{"tool", "--nothing"}, false, 2},
      {{"tool", "--count"}, false, 2},
  };
  for (const auto& c : cases) {
    Values v;
    std::vector<char*> argv;
    for (const char* arg : c.argv) argv.push_back(const_cast<char*>(arg));
    int exitCode = -1;
    EXPECT_EQ(ReadCommandLine("tool", "[options]", TableFor(&v), static_cast<int>(argv.size()), argv.data(), &exitCode),
              c.goOn)
        << c.argv.back();
    EXPECT_EQ(exitCode, c.exitCode) << c.argv.back();
  }
  EXPECT_EQ(ProgramUsage("tool", "--out FILE [options]", {Switch("--quick", "go fast", nullptr)}),
            "Usage: tool --out FILE [options]\n"
            "  --quick   go fast\n"
            "  --help    show this help and exit\n");
}

TEST(OptionTable, SplitsCommaSeparatedValuesLeavingOutEmptyParts) {
  const struct {
    const char* text;
    std::vector<std::string> parts;
  } cases[] = {
      {"", {}}, {",", {}}, {"a.jsonl", {"a.jsonl"}}, {"a,b", {"a", "b"}}, {",a,,b,", {"a", "b"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitList(c.text), c.parts) << c.text;
}

}  // namespace
}  // namespace lanjian
