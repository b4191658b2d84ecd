// Next-character suggestions after a commit: asked on a worker, shown on
// 按钮1 ... 按钮10 in order, committed like candidates, and never shown over
// the candidates of a newer character.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/pad_state.h"
#include "app/reset_pad.h"
#include "shell/events.h"
#include "tests/fakes/fake_platform.h"
#include "tests/fakes/fake_recognition.h"

using fake::KeyEvent;
using fake::platform;

namespace {

// GBK bytes
const std::string k中 = "\xD6\xD0";
const std::string k国 = "\xB9\xFA";
const std::string k央 = "\xD1\xEB";
const std::string k华 = "\xBB\xAA";
const std::string k一 = "\xD2\xBB";
const std::string k二 = "\xB6\xFE";
const std::vector<KeyEvent> kCtrlV = {{17, false}, {86, false}, {17, true}, {86, true}};
const std::string kAsk中 = LANJIAN_SERVICE_URL "next?c=%E4%B8%AD";
const std::string kAsk国 = LANJIAN_SERVICE_URL "next?c=%E5%9B%BD";

void Tick(int times) {
  for (int i = 0; i < times; ++i) OnTimerTick(Control::监视时钟);
}

// One stroke, then the pause that starts its recognition.
void WriteAndPause(int x, int y) {
  OnPadLeftDown(x, y);
  platform.cursor = {platform.mainWindow.left + 7 + x, platform.mainWindow.top + 8 + y};
  OnTimerTick(Control::时钟1);
  OnPadLeftUp();
  Tick(19);
}

std::vector<std::string> Captions() {
  std::vector<std::string> shown;
  for (int k = 1; k <= 10; ++k) shown.push_back(platform.captions[CandidateButton(k)]);
  return shown;
}

// Ten captions: the given ones, then empty buttons.
std::vector<std::string> Buttons(std::vector<std::string> first) {
  first.resize(10);
  return first;
}

// The service: 中 after a recognition; 国 央 华 after 中, 一 二 after 国.
void UseService() {
  fake::SetService([](const std::string&) { return "{cand:\\u4e2d\\u4e00,count2}"; });
  fake::SetSuggestionService([](const std::string& url) -> std::string {
    if (url == kAsk中) return R"({"next":["国","央","华"]})";
    if (url == kAsk国) return R"({"next":["一","二"]})";
    return R"({"next":[]})";
  });
}

// 中 written and recognised: 按钮1 holds it.
void Write中() {
  WriteAndPause(1, 2);
  fake::RunWorkers();
  fake::DeliverPosted();
  ASSERT_EQ(platform.captions[Control::按钮1], k中);
}

void Deliver() {
  fake::RunWorkers();
  fake::DeliverPosted();
}

class SuggestionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::Reset();
    ResetPad();
    UseService();
  }
};

}  // namespace

TEST_F(SuggestionsTest, ACommitEmptiesTheButtonsThenShowsTheSuggestionsInOrder) {
  Write中();
  OnClick(Control::按钮1);
  EXPECT_EQ(fake::ClipboardWrites(), std::vector<std::string>{k中});
  EXPECT_EQ(fake::KeyEvents(), kCtrlV);
  EXPECT_EQ(Captions(), Buttons({}));  // at once, before any reply
  fake::RunWorkers();
  EXPECT_EQ(fake::SuggestionRequests(), std::vector<std::string>{kAsk中});
  EXPECT_EQ(Captions(), Buttons({}));  // only the main thread writes captions
  EXPECT_EQ(fake::DeliverPosted(), 1u);
  EXPECT_EQ(Captions(), Buttons({k国, k央, k华}));
  EXPECT_EQ(padState.recognitionWorker, 0u);  // a delivered worker's handle is given back
  EXPECT_EQ(fake::ReleasedWorkers(), fake::StartedWorkers());
  EXPECT_EQ(fake::Requests().size(), 1u);  // the commit posted no ink
}

TEST_F(SuggestionsTest, ASuggestionClickCommitsItAndAsksAgain) {
  Write中();
  OnClick(Control::按钮1);
  Deliver();
  fake::KeyEvents().clear();
  padState.inkText = "a1a2a";
  OnClick(Control::按钮1);  // 国
  EXPECT_EQ(padState.inkText, "");
  EXPECT_EQ(fake::ClipboardWrites(), (std::vector<std::string>{k中, k国}));
  EXPECT_EQ(fake::KeyEvents(), kCtrlV);
  EXPECT_EQ(Captions(), Buttons({}));
  Deliver();
  EXPECT_EQ(fake::SuggestionRequests(), (std::vector<std::string>{kAsk中, kAsk国}));
  EXPECT_EQ(Captions(), Buttons({k一, k二}));
}

TEST_F(SuggestionsTest, TheNextRecognitionReplacesThemWhole) {
  struct Case {
    const char* what;
    std::string reply;
    std::vector<std::string> captions;
  };
  const std::vector<Case> cases = {
      {"two candidates", "{cand:\\u4e00\\u4e8c,count2}", Buttons({k一, k二})},
      {"failed recognition", "", Buttons({})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake::Reset();
    UseService();
    Write中();
    OnClick(Control::按钮1);
    Deliver();
    ASSERT_EQ(Captions(), Buttons({k国, k央, k华}));
    fake::SetService([&c](const std::string&) { return c.reply; });
    WriteAndPause(5, 6);
    EXPECT_EQ(Captions(), Buttons({k国, k央, k华}));  // until the reply comes
    Deliver();
    EXPECT_EQ(fake::Requests().back(), "type=1&wd=5a6");  // the new character on its own
    EXPECT_EQ(Captions(), c.captions);
    // Candidates again: a commit of one asks for its suggestions.
    OnClick(Control::按钮3);
    EXPECT_EQ(fake::SuggestionRequests().size(), 1u);  // an empty caption asks nothing
  }
}

TEST_F(SuggestionsTest, ResetAndRightClickClearThemButLeaveCandidates) {
  const std::map<std::string, void (*)()> resets = {
      {"按钮17", [] { OnClick(Control::按钮17); }},
      {"重写按钮", [] { OnClick(Control::重写按钮); }},
      {"right click", [] { OnPadRightUp(); }},
  };
  for (const auto& [what, reset] : resets) {
    SCOPED_TRACE(what);
    fake::Reset();
    UseService();
    Write中();
    reset();  // candidates stay
    EXPECT_EQ(platform.captions[Control::按钮1], k中);
    OnClick(Control::按钮1);
    Deliver();
    reset();  // shown suggestions go
    EXPECT_EQ(Captions(), Buttons({}));

    Write中();
    OnClick(Control::按钮1);
    reset();  // a pending request is called off: its reply never shows
    Deliver();
    EXPECT_EQ(fake::StillWantedAtSuggestionRequests(), (std::vector<bool>{true, false}));
    EXPECT_EQ(Captions(), Buttons({}));
  }
}

TEST_F(SuggestionsTest, AFailedSlowOrLateReplyNeverCoversANewerCharacter) {
  // Failed, refused or malformed: the buttons stay empty.
  for (const std::string reply : {"", "bad request\n", "{\"next\":[\"\xE5\x9B\"]}"}) {
    fake::Reset();
    fake::SetService([](const std::string&) { return "{cand:\\u4e2d,count2}"; });
    fake::SetSuggestionService([reply](const std::string&) { return reply; });
    Write中();
    OnClick(Control::按钮1);
    Deliver();
    EXPECT_EQ(Captions(), Buttons({})) << reply;
  }

  // Slow: the reply has not come when the next character is written. Writing
  // goes on, the waiting request learns it is no longer wanted, and its late
  // reply is dropped, whichever comes first to the main thread.
  for (const bool newestFirst : {false, true}) {
    SCOPED_TRACE(newestFirst);
    fake::Reset();
    UseService();
    Write中();
    OnClick(Control::按钮1);
    fake::SetService([](const std::string&) { return "{cand:\\u4e00,count2}"; });
    WriteAndPause(5, 6);
    EXPECT_EQ(fake::StartedWorkers().size(), 3u);  // recognition, suggestions, recognition
    EXPECT_EQ(padState.inkText, "a5a6a");
    fake::RunWorkers(newestFirst);  // the late reply reaches the main thread before or after the candidates
    EXPECT_EQ(fake::StillWantedAtSuggestionRequests(), std::vector<bool>{false});
    EXPECT_EQ(fake::Requests().back(), "type=1&wd=5a6");
    EXPECT_EQ(fake::DeliverPosted(), 2u);
    EXPECT_EQ(Captions(), Buttons({k一}));
  }

  // A worker that cannot start leaves the buttons empty; the next commit asks again.
  fake::Reset();
  UseService();
  Write中();
  fake::FailWorkerStarts(true);
  OnClick(Control::按钮1);
  EXPECT_EQ(padState.recognitionWorker, 0u);
  EXPECT_EQ(Captions(), Buttons({}));
  fake::FailWorkerStarts(false);
  platform.captions[Control::按钮1] = k中;
  OnClick(Control::按钮1);
  Deliver();
  EXPECT_EQ(Captions(), Buttons({k国, k央, k华}));
}

TEST_F(SuggestionsTest, ACommitVoidsARecognitionOfTheInkItCleared) {
  Write中();
  WriteAndPause(5, 6);      // a second recognition still running ...
  OnClick(Control::按钮1);  // ... when 中 is committed
  Deliver();
  EXPECT_EQ(Captions(), Buttons({k国, k央, k华}));
}

TEST_F(SuggestionsTest, WithoutSuggestionsTheLastCandidatesStay) {
  padState.suggestionsOn = false;
  Write中();
  const std::vector<std::string> candidates = Captions();
  OnClick(Control::按钮1);
  EXPECT_EQ(fake::ClipboardWrites(), std::vector<std::string>{k中});
  EXPECT_EQ(fake::KeyEvents(), kCtrlV);
  Deliver();
  EXPECT_EQ(Captions(), candidates);
  OnClick(Control::按钮17);
  OnPadRightUp();
  EXPECT_EQ(Captions(), candidates);
  EXPECT_TRUE(fake::SuggestionRequests().empty());
  EXPECT_EQ(fake::StartedWorkers().size(), 1u);

  // A recognition running at a commit still shows its candidates afterwards.
  fake::SetService([](const std::string&) { return "{cand:\\u4e00,count2}"; });
  WriteAndPause(5, 6);
  OnClick(Control::按钮2);
  Deliver();
  EXPECT_EQ(Captions(), Buttons({k一, k一}));  // 按钮2 keeps the earlier 一
}
