// The event pass's rules that keep input from going astray, in toolkit terms: a press that
// closed a frame is held back until its release; the loop never waits while a button press
// took input it has not acted on; a window close waits for a standing file dialog; the break
// routine; shortcut keys; the keyboard pointer's button held with its key and its cell steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/session.h"
#include "toolkit/toolkit.h"

namespace {

using testing_support::Session;
using namespace toolkit;

// Toolkit callbacks are plain functions that get only a frame and an area, so they report through
// this file-level log; the tests compare its entries in order.
std::vector<std::string> calls;
int Beneath(FrameHandle, AreaHandle) {
  calls.push_back("beneath");
  return 0;
}
// A box that goes the moment it is pressed, as a prompt's CANCEL that ends the flow.
int CloseOnPress(FrameHandle frame, AreaHandle) {
  calls.push_back("closed");
  CloseFrame(frame);
  return 0;
}
// An entry appears only when TrackButtonPress returns true, so a slide across several such buttons
// shows in the log which presses ended as a completed click.
int Tracked(FrameHandle frame, AreaHandle area) {
  if (TrackButtonPress(frame, area)) calls.push_back("released on");
  return 0;
}
int Shortcut(FrameHandle, AreaHandle) {
  calls.push_back("shortcut");
  return 0;
}
int Closing(FrameHandle, AreaHandle) {
  calls.push_back("close");
  return 0;
}
int breaks = 0;
void CountBreak() {
  ++breaks;
}

class EventPassTest : public testing::Test {
 protected:
  // The log and the counter outlive the fixture, so without this reset a test would see entries
  // left by the one before it.
  void SetUp() override {
    calls.clear();
    breaks = 0;
  }
  FrameHandle Frame(int x, int y, int w, int h) { return CreateFrame(x, y, w, h); }
  Session s;
};

TEST_F(EventPassTest, APressThatClosedAFrameReachesNothingBeneathUntilItsRelease) {
  FrameHandle below = Frame(50, 50, 300, 300);
  DefineClickArea(below, 0, 0, 300, 300, 1, Beneath, Hover::Off);
  // The box covers x 100 to 200 and y 100 to 150, wholly over the lower frame, so the click at
  // (150, 120) lies on both. Once the press has closed the box, its release falls on the bare
  // lower frame.
  FrameHandle box = Frame(100, 100, 100, 50);
  DefineClickArea(box, 0, 0, 100, 50, 1, CloseOnPress, Hover::Off);
  s.HumanClick(150, 120);
  EXPECT_EQ(calls, std::vector<std::string>{"closed"});
  s.MoveTo(160, 130);  // a button released elsewhere does nothing either
  s.HumanClick(160, 130);
  EXPECT_EQ(calls, (std::vector<std::string>{"closed", "beneath", "beneath"}))
      << "the next press is an ordinary one, seen by its pass and the next";
}

TEST_F(EventPassTest, AHeldSlideActsOnTheLastButtonItStopsOn) {
  FrameHandle f = Frame(100, 100, 100, 120);
  // With the frame at y 100 the buttons span y 110 to 135, 140 to 165 and 170 to 195. The slide
  // starts in the first and crosses the gaps between them one pixel at a time.
  for (int i = 0; i < 3; ++i)
    AddTextButton(f, 10, 10 + 30 * i, 90, 35 + 30 * i, 5, 5, "B", Tracked);
  s.MoveTo(150, 120);
  s.Press();
  for (int y = 121; y <= 170; ++y) s.MoveTo(150, y);  // the third button begins at y 170
  EXPECT_TRUE(s.waiting_in_routine()) << "the third button follows the press";
  s.Release();
  EXPECT_EQ(calls, std::vector<std::string>{"released on"});
}

TEST_F(EventPassTest, AWindowCloseWaitsForTheFileDialog) {
  SetCloseHandler(Closing);
  FileDialog("/*.C", "Load Icon", nullptr);
  s.CloseWindow();
  // The close request is held, not dropped: the handler runs once Escape has taken the dialog
  // away.
  EXPECT_TRUE(calls.empty());
  s.Key(platform::Key::Escape);
  EXPECT_EQ(calls, std::vector<std::string>{"close"});
}

TEST_F(EventPassTest, TheBreakRoutineRunsOnceBeforeTheEnd) {
  SetBreakRoutine(CountBreak);
  s.Interrupt();
  EXPECT_TRUE(s.ended());
  EXPECT_EQ(breaks, 1);
  EXPECT_NE(s.output().find("BYE..."), std::string::npos);
}

TEST_F(EventPassTest, ShortcutKeysMatchTheirModifiersAndWaitForPopups) {
  AddShortcutKey(platform::Key::Char, 'z', Modifiers::Ctrl, Shortcut);
  // Modifiers must match exactly: Ctrl+Shift misses a Ctrl shortcut, and so does Alt alone.
  s.Key(platform::Key::Char, 'z', false, /*ctrl=*/true, /*shift=*/true);
  s.Key(platform::Key::Char, 'z', /*alt=*/true);
  EXPECT_TRUE(calls.empty());
  // With Ctrl held the letter's case does not count, so 'Z' finds the shortcut registered as 'z'.
  s.Key(platform::Key::Char, 'Z', false, true);
  EXPECT_EQ(calls, std::vector<std::string>{"shortcut"});
  FileDialog("/*.C", "Load Icon", nullptr);
  s.Key(platform::Key::Char, 'z', false, true);
  EXPECT_EQ(calls.size(), 1u) << "the dialog takes the keyboard";
}

int SmallB(FrameHandle, AreaHandle) {
  calls.push_back("b");
  return 0;
}
int CapitalB(FrameHandle, AreaHandle) {
  calls.push_back("B");
  return 0;
}
int ShiftDelete(FrameHandle, AreaHandle) {
  calls.push_back("shift+delete");
  return 0;
}

TEST_F(EventPassTest, TypedCharactersAndShiftKeysAreShortcutsAndAShortcutCanGoAgain) {
  // Without modifiers the case does count, so 'b' and 'B' are two separate shortcuts.
  AddShortcutKey(platform::Key::Char, 'b', Modifiers::None, SmallB);
  AddShortcutKey(platform::Key::Char, 'B', Modifiers::None, CapitalB);
  AddShortcutKey(platform::Key::Delete, 0, Modifiers::Shift, ShiftDelete);
  AddShortcutKey(platform::Key::Right, 0, Modifiers::None, Shortcut);
  // The 'x' has no shortcut and leaves no entry; neither does the plain Delete that follows, as
  // its shortcut asks for Shift.
  s.Type("bBx");
  s.Key(platform::Key::Delete);
  s.Key(platform::Key::Delete, 0, false, false, /*shift=*/true);
  s.MoveTo(100, 100);
  s.Key(platform::Key::Right);
  int x = 0, y = 0;
  GetPointerPosition(x, y);
  EXPECT_EQ(x, 100) << "the shortcut took the arrow";
  EXPECT_EQ(calls, (std::vector<std::string>{"b", "B", "shift+delete", "shortcut"}));
  RemoveShortcutKey(platform::Key::Right, 0, Modifiers::None);
  s.Key(platform::Key::Right);
  GetPointerPosition(x, y);
  EXPECT_EQ(x, 104) << "gone again: the arrow moves the keyboard pointer";
  EXPECT_EQ(calls.size(), 4u);
}

std::vector<std::string> area_calls;
int Follows(FrameHandle, AreaHandle) {
  int presses = 0;
  // Bit 0 of the result is the left button's present state, so the last entry tells whether the
  // area was still called after the release.
  area_calls.push_back(ReadButtonPresses(0, presses) & 1 ? "down" : "up");
  return 0;
}

TEST_F(EventPassTest, ACapturedPressIsFollowedBeyondItsAreaToTheRelease) {
  for (const bool capture : {false, true}) {
    SCOPED_TRACE(capture ? "captured" : "not captured");
    area_calls.clear();
    FrameHandle f = Frame(100, 100, 100, 100);
    AreaHandle a = DefineClickArea(f, 0, 0, 99, 99, 1, Follows, Hover::Off);
    SetClickAreaCapture(a, capture ? 1 : 0);
    s.MoveTo(150, 150);
    s.Press();
    s.MoveTo(300, 300);  // off the frame, onto the desktop
    s.Release();
    // Calling back() on an empty vector is undefined, so the test has to stop here if the press
    // was never seen.
    ASSERT_FALSE(area_calls.empty());
    EXPECT_EQ(area_calls.back(), capture ? "up" : "down")
        << "only a captured press sees its release beyond the area";
    const size_t seen = area_calls.size();
    s.MoveTo(320, 320);
    s.HumanClick(320, 320);
    EXPECT_EQ(area_calls.size(), seen) << "the capture ends with its press";
    // The next round puts its frame in the same place, so this one must go first.
    CloseFrame(f);
  }
}

TEST_F(EventPassTest, SpaceHoldsTheLeftButtonAsLongAsTheKeyAndArrowsStepCells) {
  FrameHandle f = Frame(100, 100, 200, 200);
  AreaHandle cells = DefineClickArea(f, 0, 0, 199, 199, 1, Beneath, Hover::Off);
  // Cells are counted from the area's corner at (100, 100): the second spans x 120 to 139, and the
  // step also centres y in the first row, 100 to 119, giving (130, 110).
  SetClickAreaCells(cells, 20);
  s.MoveTo(105, 105);
  s.Key(platform::Key::Right);
  int x = 0, y = 0;
  GetPointerPosition(x, y);
  EXPECT_EQ(x, 130);  // the middle of the second cell
  EXPECT_EQ(y, 110);
  s.KeyDown(platform::Key::Space);
  const size_t held = calls.size();
  EXPECT_GE(held, 1u);
  int presses = 0;
  // The press count covers what came since the last read: this read takes the one press, so the
  // read after the key's repeat must find 0.
  EXPECT_EQ(ReadButtonPresses(0, presses) & 1, 1) << "still down while Space is held";
  EXPECT_EQ(presses, 1);
  s.KeyDown(platform::Key::Space);  // the key's repeat: no second press
  EXPECT_EQ(ReadButtonPresses(0, presses) & 1, 1);
  EXPECT_EQ(presses, 0);
  s.KeyUp(platform::Key::Space);
  EXPECT_EQ(ReadButtonPresses(0, presses) & 1, 0);
}

}  // namespace
