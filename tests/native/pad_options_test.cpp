#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/pad_options.h"

TEST(PadOptions, NoSuggestionsTurnsThemOffAndAnythingElseIsNamed) {
  struct Case {
    std::vector<std::string> arguments;
    bool suggestions;
    std::string unknown;
  };
  const std::vector<Case> cases = {
      {{}, true, ""},
      {{"--no-suggestions"}, false, ""},
      {{"--no-suggestions", "--no-suggestions"}, false, ""},
      {{"--no-suggestion"}, true, "--no-suggestion"},
      {{"--no-suggestions", "extra", "more"}, false, "extra"},
      {{""}, true, "\"\""},
      {{"--NO-SUGGESTIONS"}, true, "--NO-SUGGESTIONS"},
  };
  for (const Case& c : cases) {
    const PadOptions options = ReadPadOptions(c.arguments);
    EXPECT_EQ(options.suggestions, c.suggestions) << c.unknown;
    EXPECT_EQ(options.unknown, c.unknown);
  }
  EXPECT_NE(UnknownArgumentMessage("--x").find("Unknown command-line argument: --x"), std::string::npos);
  EXPECT_NE(UnknownArgumentMessage("--x").find("lanjian-pad.exe [--no-suggestions]"), std::string::npos);
}
