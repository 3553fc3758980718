// Making the toolkit object that the procedural API forwards to. The program makes one; the
// tests make a fresh one for every case, so no state leaks between them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>

#include "platform/pc/input.h"

namespace toolkit {

struct Frame;
using FrameHandle = Frame*;

// Thrown by ExitProgram under ExitBehaviour::Throw instead of ending the process.
struct ProgramEnded {
  int exit_code = 0;
};

enum class ExitBehaviour { EndProcess, Throw };

// Drops the current toolkit object (if any) and makes a fresh one on platform::CurrentMachine().
// `out` receives what ExitProgram prints ("BYE...").
void NewToolkit(ExitBehaviour exit_behaviour, std::ostream& out);
bool HaveToolkit();
// Drops the current toolkit object and the settings written for it (a test session's end).
void DropToolkit();

// For tests: called when a routine that follows the mouse by itself (TrackButtonPress, a frame
// drag) waits for input; the test session hands control back to the test there until more input
// is queued. Without a hook the toolkit waits on the machine.
void SetNestedWaitHook(std::function<void()> hook);

// For tests: the screen as composited, without the pointer drawn over it.
uint8_t ScreenPixelWithoutPointer(int x, int y);

// For tests: looking at the frames from outside.
FrameHandle TopFrame();  // above all others; null when none is open
bool IsOpenFrame(FrameHandle frame);
bool IsPopupFrame(
    FrameHandle frame);  // in the layer above every panel (pull-downs, dialogs, boxes)
bool IsFrozenFrame(FrameHandle frame);
size_t ClickAreaCount(FrameHandle frame);
FrameHandle NewestFileDialog();  // null when no file dialog is open
// What a key bound with AddGlobalKeyClick(frame, nullptr, key, ch, nullptr) does, called
// straight away; false when the frame has no such key click (the menu bar has: Esc).
bool RunFrameKeyClick(FrameHandle frame, platform::Key key, char ch);

// For benchmarks: the whole screen composed and presented again.
void RecomposeWholeScreen();

}  // namespace toolkit
