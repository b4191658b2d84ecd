// The pad's whole event table: every event a user causes, one group per kind,
// and the one handler each goes to. Nothing else decides where an event goes.
#include "shell/events.h"

#include "app/reset_pad.h"
#include "pad/pen_events.h"
#include "recognition/commit.h"
#include "recognition/monitor.h"
#include "shell/about_window.h"
#include "shell/dock.h"
#include "shell/edit_box.h"
#include "shell/slider.h"

// Pointer on 画板: pen down, pen up, drawing; the right button resets the pad.
void OnPadLeftDown(int x, int y) { PenPressed(x, y); }
void OnPadLeftUp() { PenReleased(); }
void OnPadMove(int x, int y) { DrawStrokeSegment(x, y); }
void OnPadRightUp() { ResetPad(); }

void OnTimerTick(Control timer) {
  switch (timer) {
    case Control::时钟1: SamplePen(); break;      // pen sampling, 1 ms while the pen is down
    case Control::监视时钟: MonitorTick(); break;  // end of writing, 10 ms after each stroke
    case Control::时钟2: DockTick(); break;       // edge docking, every 500 ms
    default: break;
  }
}

void OnClick(Control control) {
  switch (control) {
    // Candidates and quick keys.
    case Control::按钮1: case Control::按钮2: case Control::按钮3: case Control::按钮4: case Control::按钮5:
    case Control::按钮6: case Control::按钮7: case Control::按钮8: case Control::按钮9: case Control::按钮10:
      CommitCandidate(control);
      break;
    case Control::按钮12: PressKeys(kKeyEnter); break;
    case Control::按钮13: PressKeys(kKeyBackspace); break;
    case Control::按钮14: PressKeys(kKeySpace); break;
    case Control::按钮15: PressKeys(kKeyComma); break;
    case Control::按钮16: PressKeys(kKeyFullStop); break;
    // Resets.
    case Control::按钮17: case Control::重写按钮: ResetPad(); break;
    // About, the edit box beyond the right edge.
    case Control::按钮18: OpenAboutWindow(); break;
    case Control::按钮11: EditBoxBackspace(); break;
    default: break;
  }
}

void OnSliderMoved() { ApplySliderAlpha(); }
void OnAboutCloseClick() { CloseAboutWindow(); }
