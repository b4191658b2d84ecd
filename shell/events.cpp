// The pad's whole event table: every event a user causes, one group per kind,
// and the one handler each goes to. Nothing else decides where an event goes.
#include "shell/events.h"

#include "app/reset_pad.h"
#include "pad/pen_events.h"
#include "recognition/commit.h"
#include "recognition/monitor.h"
#include "recognition/suggestions.h"
#include "shell/about_window.h"
#include "shell/dock.h"
#include "shell/edit_box.h"
#include "shell/slider.h"

namespace {
// 重写 and the right button: an empty pad, and no suggestions on the buttons.
void StartOver() {
  ResetPad();
  ClearSuggestions();
}
}  // namespace

// Pointer on 画板: pen down, pen up, drawing; the right button starts over.
void OnPadLeftDown(int x, int y) { PenPressed(x, y); }
void OnPadLeftUp() { PenReleased(); }
void OnPadMove(int x, int y) { DrawStrokeSegment(x, y); }
void OnPadRightUp() { StartOver(); }

// 时钟1 samples the pen (every 1 ms while it is down), 监视时钟 watches for the
// end of writing (10 ms after each stroke), 时钟2 docks (every 500 ms).
void OnTimerTick(Control timer) {
  switch (timer) {
    case Control::时钟1: SamplePen(); break;
    case Control::监视时钟: MonitorTick(); break;
    case Control::时钟2: DockTick(); break;
    default: break;
  }
}

void OnClick(Control control) {
  if (CandidateIndex(control) != 0) {  // 按钮1 ... 按钮10
    CommitCandidate(control);
    return;
  }
  switch (control) {
    case Control::按钮12: PressKeys(kKeyEnter); break;  // the quick keys
    case Control::按钮13: PressKeys(kKeyBackspace); break;
    case Control::按钮14: PressKeys(kKeySpace); break;
    case Control::按钮15: PressKeys(kKeyComma); break;
    case Control::按钮16: PressKeys(kKeyFullStop); break;
    case Control::按钮17: StartOver(); break;
    case Control::重写按钮: StartOver(); break;
    case Control::按钮18: OpenAboutWindow(); break;
    case Control::按钮11: EditBoxBackspace(); break;  // 编辑框1 beyond the right edge
    default: break;
  }
}

void OnSliderMoved() { ApplySliderAlpha(); }
void OnAboutCloseClick() { CloseAboutWindow(); }
