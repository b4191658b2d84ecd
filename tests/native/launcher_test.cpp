// The launcher's run against a scripted service and pad: what it starts, in
// which order, what it stops, what it tells the user and how it exits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launcher/launcher.h"
#include "launcher/windows_command_line.h"
#include "net/url_helpers.h"
#include "tests/fakes/fake_launcher_platform.h"

namespace {

using Events = std::vector<std::string>;

class LauncherTest : public testing::Test {
 protected:
  void SetUp() override { fake_launcher::Reset(); }
  fake_launcher::Script& script() { return fake_launcher::script(); }
  const fake_launcher::Record& record() { return fake_launcher::record(); }
};

const std::string kListen = UrlHost(LANJIAN_SERVICE_URL) + ":" + std::to_string(UrlPort(LANJIAN_SERVICE_URL));

TEST_F(LauncherTest, StartsTheServiceAtThePadsAddressThenThePadAndStopsTheServiceWhenThePadEnds) {
  script().serviceReadyAfterMs = 3000;
  EXPECT_EQ(RunLauncher(), 0);
  EXPECT_EQ(record().events, (Events{"start service lanjian-recognizer.exe", "start pad lanjian-pad.exe", "stop"}));
  EXPECT_EQ(record().serviceArgs,
            (std::vector<std::string>{"--listen", kListen, "--log-file", "C:\\lanjian\\lanjian-recognizer.log"}));
  EXPECT_GE(record().padStartedAt, 3000);  // not before /healthz answered
  EXPECT_LT(record().padStartedAt, 3000 + kHealthPollMs + 50);
  EXPECT_TRUE(record().messages.empty());
  // Is anything there, then is it ours: no probe of a port nobody holds yet
  // while the service loads its model.
  EXPECT_EQ(record().probes, 2);
}

TEST_F(LauncherTest, WithoutTheServicesSignalTheLauncherProbesUntilItAnswers) {
  script().serviceSignalsReady = false;
  script().serviceReadyAfterMs = 3000;
  EXPECT_EQ(RunLauncher(), 0);
  EXPECT_EQ(record().events, (Events{"start service lanjian-recognizer.exe", "start pad lanjian-pad.exe", "stop"}));
  EXPECT_GE(record().padStartedAt, 3000);
  EXPECT_LT(record().padStartedAt, 3000 + kHealthPollMs + 50);
}

TEST_F(LauncherTest, AServiceAlreadyAnsweringIsUsedAndLeftAlone) {
  script().otherServiceAnswers = true;
  script().missing = {"lanjian-recognizer.exe", "lanjian-ours.model"};  // not needed then
  EXPECT_EQ(RunLauncher(), 0);
  EXPECT_EQ(record().events, (Events{"start pad lanjian-pad.exe"}));
}

TEST_F(LauncherTest, WhenTheServiceItDidNotStartGoesAwayTheLauncherStartsItsOwn) {
  // Another session's launcher stops its service when its pad closes.
  script().otherServiceAnswers = true;
  script().otherServiceUntilMs = 5000;
  EXPECT_EQ(RunLauncher(), 0);
  EXPECT_EQ(record().events, (Events{"start pad lanjian-pad.exe", "start service lanjian-recognizer.exe", "stop"}));
  ASSERT_EQ(record().serviceStartedAt.size(), 1u);
  EXPECT_GE(record().serviceStartedAt[0], 5000);
  EXPECT_LT(record().serviceStartedAt[0], 5000 + kOtherServiceWatchMs + 50);
  EXPECT_EQ(record().serviceArgs,
            (std::vector<std::string>{"--listen", kListen, "--log-file", "C:\\lanjian\\lanjian-recognizer.log"}));
  EXPECT_TRUE(record().messages.empty());
  EXPECT_EQ(fake_launcher::now(), record().padStartedAt + script().padRunsMs + script().serviceStopMs);
}

TEST_F(LauncherTest, AServiceItDidNotStartIsWatchedForAsLongAsThePadRuns) {
  // Ours gave way to another one that took the port at the same moment;
  // that one goes away later, and ours takes over.
  script().otherServiceAnswers = true;
  script().otherServiceFromMs = 50;
  script().otherServiceUntilMs = 30000;
  script().serviceExitsAfterMs = 400;
  script().serviceExitCode = 1;
  EXPECT_EQ(RunLauncher(), 0);
  EXPECT_EQ(record().events, (Events{"start service lanjian-recognizer.exe", "start pad lanjian-pad.exe",
                                     "start service lanjian-recognizer.exe", "stop"}));
  ASSERT_EQ(record().serviceStartedAt.size(), 2u);
  EXPECT_GE(record().serviceStartedAt[1], 30000);
  EXPECT_LT(record().serviceStartedAt[1], 30000 + kOtherServiceWatchMs + 50);
  EXPECT_TRUE(record().messages.empty());
}

TEST_F(LauncherTest, WhenTheOtherServiceGoesAwayAndOursCannotServeThePadKeepsRunningAndTheUserIsTold) {
  script().otherServiceAnswers = true;
  script().otherServiceUntilMs = 5000;
  script().serviceExitsAfterMs = 300;
  script().serviceExitCode = 3;
  EXPECT_EQ(RunLauncher(), 0);
  EXPECT_EQ(record().events, (Events{"start pad lanjian-pad.exe", "start service lanjian-recognizer.exe", "message"}));
  EXPECT_NE(record().messages.at(0).find("exit code 3"), std::string::npos) << record().messages.at(0);
  EXPECT_EQ(fake_launcher::now(), record().padStartedAt + script().padRunsMs);  // no second try, no busy loop
}

TEST_F(LauncherTest, AServiceTheJobCannotHoldRunsAndTheUserIsToldOnceAfterThePadStarts) {
  script().serviceJobError = 5;  // ERROR_ACCESS_DENIED: a job that allows no nesting nor breakaway
  EXPECT_EQ(RunLauncher(), 0);
  EXPECT_EQ(record().events,
            (Events{"start service lanjian-recognizer.exe", "start pad lanjian-pad.exe", "message", "stop"}));
  EXPECT_EQ(record().problems, (std::vector<bool>{false}));  // a notice: the pad works
  const std::string& text = record().messages.at(0);
  EXPECT_NE(text.find("system error 5"), std::string::npos) << text;
  EXPECT_NE(text.find("系统错误 5"), std::string::npos) << text;
  EXPECT_NE(text.find("lanjian-recognizer.exe"), std::string::npos) << text;
}

TEST_F(LauncherTest, AServiceThatLosesTheAddressToOneStartedAtTheSameMomentGivesWayToIt) {
  // Two launchers at once (in two sessions): both find nobody answering, the
  // other one's service takes the port and ours ends with "already in use".
  // The service loads its model before it binds, so ours fails only once the
  // other one holds the port (from 50 ms), before the pad starts or after.
  for (const std::int64_t oursEndsAt : {60, 400}) {
    fake_launcher::Reset();
    script().otherServiceAnswers = true;
    script().otherServiceFromMs = 50;
    script().serviceExitsAfterMs = oursEndsAt;
    script().serviceExitCode = 1;
    EXPECT_EQ(RunLauncher(), 0) << oursEndsAt;
    EXPECT_EQ(record().events, (Events{"start service lanjian-recognizer.exe", "start pad lanjian-pad.exe"}))
        << oursEndsAt;
    EXPECT_TRUE(record().messages.empty()) << oursEndsAt;
  }
}

TEST_F(LauncherTest, ASecondLauncherSaysTheFirstRunsAndStartsNothing) {
  script().anotherLauncherRuns = true;
  EXPECT_EQ(RunLauncher(), 0);
  EXPECT_EQ(record().events, (Events{"message"}));
  EXPECT_NE(record().messages.at(0).find("already running"), std::string::npos);
  EXPECT_EQ(record().probes, 0);
}

TEST_F(LauncherTest, AMissingFileIsNamedAndNothingIsStarted) {
  for (const std::string name : {"lanjian-pad.exe", "lanjian-recognizer.exe", "lanjian-ours.model"}) {
    fake_launcher::Reset();
    script().folder = "C:\\澜笺";
    script().missing = {name};
    EXPECT_EQ(RunLauncher(), 1) << name;
    EXPECT_EQ(record().events, (Events{"message"})) << name;
    const std::string& text = record().messages.at(0);
    EXPECT_NE(text.find("找不到 " + name), std::string::npos) << text;
    EXPECT_NE(text.find(name + " is missing"), std::string::npos) << text;
    EXPECT_NE(text.find("C:\\澜笺"), std::string::npos) << text;
  }
}

TEST_F(LauncherTest, AServiceThatEndsBeforeItAnswersIsReportedWithItsExitCodeAndLog) {
  script().serviceReadyAfterMs = 5000;
  script().serviceExitsAfterMs = 700;
  script().serviceExitCode = 3;
  EXPECT_EQ(RunLauncher(), 1);
  EXPECT_EQ(record().events, (Events{"start service lanjian-recognizer.exe", "message"}));
  const std::string& text = record().messages.at(0);
  EXPECT_NE(text.find("退出码 3"), std::string::npos) << text;
  EXPECT_NE(text.find("exit code 3"), std::string::npos) << text;
  EXPECT_NE(text.find("C:\\lanjian\\lanjian-recognizer.log"), std::string::npos) << text;
  EXPECT_LT(fake_launcher::now(), 700 + kHealthPollMs + 50);  // noticed at once, not at the time-out
}

TEST_F(LauncherTest, AServiceThatNeverAnswersIsStoppedAfterTheBoundAndReported) {
  script().serviceReadyAfterMs = -1;
  EXPECT_EQ(RunLauncher(), 1);
  EXPECT_EQ(record().events, (Events{"start service lanjian-recognizer.exe", "stop", "message"}));
  EXPECT_GE(fake_launcher::now(), kServiceStartSeconds * 1000);
  EXPECT_LT(fake_launcher::now(), kServiceStartSeconds * 1000 + 1000);
  const std::string& text = record().messages.at(0);
  EXPECT_NE(text.find("http://" + kListen + "/healthz"), std::string::npos) << text;
  EXPECT_NE(text.find(std::to_string(kServiceStartSeconds) + " seconds"), std::string::npos) << text;
  EXPECT_NE(text.find("C:\\lanjian\\lanjian-recognizer.log"), std::string::npos) << text;
}

TEST_F(LauncherTest, AServiceThatIgnoresTheStopIsEndedAfterTheBound) {
  script().serviceHonoursStop = false;
  EXPECT_EQ(RunLauncher(), 0);
  EXPECT_EQ(record().events,
            (Events{"start service lanjian-recognizer.exe", "start pad lanjian-pad.exe", "stop", "kill"}));
  const std::int64_t padEnd = record().padStartedAt + script().padRunsMs;
  EXPECT_EQ(fake_launcher::now(), padEnd + kServiceStopSeconds * 1000);
}

TEST_F(LauncherTest, AServiceThatEndsWhileThePadRunsIsReportedAndThePadKeepsRunning) {
  script().serviceExitsAfterMs = 10000;
  script().serviceExitCode = 0xC0000005;
  EXPECT_EQ(RunLauncher(), 0);
  EXPECT_EQ(record().events, (Events{"start service lanjian-recognizer.exe", "start pad lanjian-pad.exe", "message"}));
  EXPECT_NE(record().messages.at(0).find("exit code 0xC0000005"), std::string::npos) << record().messages.at(0);
  EXPECT_EQ(fake_launcher::now(), record().padStartedAt + script().padRunsMs);
}

TEST_F(LauncherTest, APadThatCannotStartStopsTheServiceAndIsReported) {
  script().padStartError = 193;  // ERROR_BAD_EXE_FORMAT
  EXPECT_EQ(RunLauncher(), 1);
  EXPECT_EQ(record().events,
            (Events{"start service lanjian-recognizer.exe", "start pad lanjian-pad.exe", "stop", "message"}));
  EXPECT_NE(record().messages.at(0).find("C:\\lanjian\\lanjian-pad.exe (system error 193)"), std::string::npos)
      << record().messages.at(0);
}

TEST_F(LauncherTest, AServiceThatCannotStartIsReported) {
  script().serviceStartError = 5;  // ERROR_ACCESS_DENIED
  EXPECT_EQ(RunLauncher(), 1);
  EXPECT_EQ(record().events, (Events{"start service lanjian-recognizer.exe", "message"}));
  EXPECT_NE(record().messages.at(0).find("system error 5"), std::string::npos);
}

TEST_F(LauncherTest, ThePadsExitCodeIsTheLaunchersOwn) {
  script().padExitCode = 0xC0000005;
  EXPECT_EQ(static_cast<unsigned>(RunLauncher()), 0xC0000005u);
  EXPECT_EQ(record().events.back(), "stop");
}

TEST(WindowsCommandLineTest, EachArgumentComesBackWholeFromTheRuntimesSplit) {
  const struct {
    const char* argument;
    const char* quoted;
  } cases[] = {
      {"--listen", "--listen"},
      {"", "\"\""},
      {"C:\\Program Files\\lanjian\\lanjian.exe", "\"C:\\Program Files\\lanjian\\lanjian.exe\""},
      {"C:\\a b\\", "\"C:\\a b\\\\\""},  // a trailing backslash must not eat the closing quote
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"a\\\\\"b", "\"a\\\\\\\\\\\"b\""},  // backslashes before a quote are doubled, plus one
      {"C:\\no\\spaces", "C:\\no\\spaces"},
  };
  for (const auto& c : cases) EXPECT_EQ(QuoteWindowsArgument(c.argument), c.quoted) << c.argument;
  EXPECT_EQ(WindowsCommandLine({"C:\\a b\\x.exe", "--listen", "127.0.0.1:8461"}),
            "\"C:\\a b\\x.exe\" --listen 127.0.0.1:8461");
}

}  // namespace

TEST_F(LauncherTest, HandsItsArgumentsOnToThePad) {
  EXPECT_EQ(RunLauncher({"--no-suggestions"}), 0);
  EXPECT_EQ(record().events,
            (Events{"start service lanjian-recognizer.exe", "start pad lanjian-pad.exe --no-suggestions", "stop"}));
}
