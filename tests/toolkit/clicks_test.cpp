// Click areas, buttons, windows and the event pass: dispatch, hover, freezing, following a
// press, redisplayed windows, global keys, the keyboard pointer and the ways the program ends.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/hosts/headless_host.h"
#include "platform/pc/palette.h"
#include "tests/support/session.h"
#include "toolkit/session.h"
#include "toolkit/toolkit.h"

namespace {

using testing_support::Session;
using namespace toolkit;

using namespace platform::colours;

// What the handlers saw, in order.
std::vector<std::string> calls;
// Handlers reached by session input run on the helper thread. A test reads the list after its
// input call has handed the turn back, so the list needs no lock of its own.
int Record(const char* name) {
  calls.push_back(name);
  return 0;
}
int HandlerA(FrameHandle, AreaHandle) {
  return Record("A");
}
int HandlerB(FrameHandle, AreaHandle) {
  return Record("B");
}
int HandlerC(FrameHandle, AreaHandle) {
  return Record("C");
}

// Stays -1 until TrackButtonPress has returned, which tells a press still being followed from a
// result of 0 or 1.
int track_result = -1;
// Stays inside TrackButtonPress while the button is held, so nothing is recorded until the press
// ends. The handler redraws the button itself for a release on it; when the pointer leaves, the
// routine has already drawn it released.
int Tracking(FrameHandle frame, AreaHandle area) {
  track_result = TrackButtonPress(frame, area);
  Record(track_result ? "released on" : "left");
  if (track_result) DrawButtonUp(frame, area);
  return 0;
}

// The session is a member, so each test gets a new machine and toolkit. The recorded calls are
// globals and outlive a test, so SetUp has to reset them.
class Clicks : public testing::Test {
 protected:
  void SetUp() override {
    calls.clear();
    track_result = -1;
  }
  // Takes the numbers by value, so CreateFrame gets named variables even when a test passes
  // literals.
  FrameHandle Frame(int x, int y, int w, int h) { return CreateFrame(x, y, w, h); }
  Session s;
};

TEST_F(Clicks, TheNewestAreaWinsAndBothCornersBelongToIt) {
  FrameHandle f = Frame(100, 100, 200, 100);
  // Areas are given relative to the frame's corner: A covers screen pixels (110, 110) to (200,
  // 150) and B covers (150, 120) to (160, 130), so B lies wholly inside A.
  DefineClickArea(f, 10, 10, 100, 50, 1, HandlerA, Hover::Off);
  DefineClickArea(f, 50, 20, 60, 30, 1, HandlerB, Hover::Off);
  s.Click(150, 120);  // (50, 20): the newer B's corner
  s.Click(160, 130);  // (60, 30): its far corner
  s.Click(161, 130);  // just outside B: A
  s.Click(110, 110);  // A's corner
  s.Click(200, 150);  // A's far corner
  s.Click(201, 150);  // no area
  s.Click(109, 110);
  // Seven clicks give five calls. The two outside A leave no entry, and a click queued whole runs
  // its handler once.
  EXPECT_EQ(calls, (std::vector<std::string>{"B", "B", "A", "A", "A"}));
}

TEST_F(Clicks, OnlyTheTopmostFrameUnderThePointerIsAsked) {
  FrameHandle below = Frame(100, 100, 200, 100);
  DefineClickArea(below, 0, 0, 200, 100, 1, HandlerA, Hover::Off);
  // Covers (150, 120) to (200, 150) on top of A's area. The click at (160, 130) stops at this
  // frame although A lies right below it.
  Frame(150, 120, 50, 30);  // no areas
  s.Click(160, 130);
  EXPECT_TRUE(calls.empty());
  s.Click(110, 110);
  EXPECT_EQ(calls, std::vector<std::string>{"A"});
}

TEST_F(Clicks, AnAreaRunsOnEveryPassWithTheButtonDownAndWithHoverWhileThePointerIsOver) {
  FrameHandle f = Frame(100, 100, 200, 100);
  // On screen A ends at x = 199 and B starts at x = 200, so the pointer is over one of them at a
  // time.
  DefineClickArea(f, 0, 0, 99, 99, 1, HandlerA, Hover::Off);
  DefineClickArea(f, 100, 0, 200, 100, 1, HandlerB, Hover::On);
  s.MoveTo(150, 150);  // over A, no button: nothing
  EXPECT_TRUE(calls.empty());
  s.Press();
  s.MoveTo(151, 150);
  s.MoveTo(152, 150);
  // The press and two moves with it held, each seen by its pass and by the pass the loop runs
  // after a pass that took input.
  EXPECT_EQ(calls.size(), 6u);
  s.Release();
  // Drops what the held button recorded, so the next check counts hover calls alone: two moves,
  // two passes each, four calls.
  calls.clear();
  s.MoveTo(250, 150);
  s.MoveTo(251, 151);
  EXPECT_EQ(calls, (std::vector<std::string>{"B", "B", "B", "B"}));
  calls.clear();
  SetClickAreasHover(f, Hover::Off);
  s.MoveTo(252, 150);
  EXPECT_TRUE(calls.empty());
}

TEST_F(Clicks, DisabledAreasAndAreasWithoutHandlersDoNothing) {
  FrameHandle f = Frame(100, 100, 200, 100);
  DefineClickArea(f, 0, 0, 200, 100, 1, HandlerA, Hover::Off);
  DefineClickArea(f, 0, 0, 50, 50, 0, HandlerB, Hover::Off);  // disabled: A below it runs
  DefineClickArea(f, 60, 0, 90, 50, 1, nullptr, Hover::Off);  // inert, but it wins
  s.Click(110, 110);
  s.Click(170, 110);
  // The click at (110, 110) passes through the disabled B to A. The one at (170, 110) is (70, 10)
  // in the frame and stops at the enabled area that has no handler, so A is not asked.
  EXPECT_EQ(calls, std::vector<std::string>{"A"});
}

TEST_F(Clicks, FrozenFramesIgnoreTheMouseUntilUnfrozen) {
  FrameHandle a = Frame(10, 10, 100, 100);
  // With hover on, merely moving over this frame would record A, so the check below also shows
  // that hovering is frozen.
  DefineClickArea(a, 0, 0, 100, 100, 1, HandlerA, Hover::On);
  FrameHandle b = Frame(300, 10, 100, 100);
  DefineClickArea(b, 0, 0, 100, 100, 1, HandlerB, Hover::Off);
  FreezeFramesExcept(b);
  s.Click(50, 50);
  s.Drag(50, 50, 150, 150, 1);  // and no drag either
  s.Click(350, 50);
  EXPECT_EQ(calls, std::vector<std::string>{"B"});
  EXPECT_EQ(FrameRect(a).x1, 10);
  UnfreezeFrames();
  s.Click(50, 50);
  // Looks at the last call alone, because a hover area can run on more than one pass of a click.
  EXPECT_EQ(calls.back(), "A");
}

TEST_F(Clicks, AreaRectanglesFollowTheirFrame) {
  FrameHandle f = Frame(100, 100, 200, 100);
  AreaHandle area = DefineClickArea(f, 10, 20, 30, 40, 1, HandlerA, Hover::Off);
  // The rectangle comes back in screen coordinates: x1 is 100 + 10 = 110 and y2 is 100 + 40 = 140.
  Rect r = ClickAreaRect(area);
  EXPECT_EQ(r.x1, 110);
  EXPECT_EQ(r.y2, 140);
  // Button 1 drags the frame by (100, 50), taking its corner to (200, 150). The area's corner
  // follows to (200 + 10, 150 + 20) = (210, 170).
  s.Drag(105, 105, 205, 155, 1);
  r = ClickAreaRect(area);
  EXPECT_EQ(r.x1, 210);
  EXPECT_EQ(r.y1, 170);
  s.Click(210, 170);
  EXPECT_EQ(calls, std::vector<std::string>{"A"});
}

// A text button at (20, 30)-(70, 50) of a frame at (100, 100).
class Buttons : public Clicks {
 protected:
  void SetUp() override {
    Clicks::SetUp();
    frame = Frame(100, 100, 200, 100);
    // On screen the button covers (120, 130) to (170, 150). The 7 and 5 are the label's offset
    // from the button's corner, so the text starts at (127, 135).
    button = AddTextButton(frame, 20, 30, 70, 50, 7, 5, "OK", Tracking);
  }
  FrameHandle frame = nullptr;
  AreaHandle button = nullptr;
};

TEST_F(Buttons, RaisedFaceWithBevelEdgeAndLabel) {
  EXPECT_EQ(s.Pixel(120, 130), kBlack);     // edge
  EXPECT_EQ(s.Pixel(121, 131), kWhite);     // light from the top left
  EXPECT_EQ(s.Pixel(169, 149), kDarkGrey);  // shadow bottom right
  EXPECT_EQ(s.Pixel(150, 148), kDarkGrey);
  EXPECT_EQ(s.Pixel(160, 135), kLightGrey);  // face
  // Counts black pixels in the label's box, two characters of 8 by 14 pixels from (127, 135). The
  // box lies inside the black edge, so the edge cannot add to the count.
  int label = 0;
  for (int y = 135; y < 149; ++y) {
    for (int x = 127; x < 143; ++x) label += s.Pixel(x, y) == kBlack;
  }
  EXPECT_GT(label, 10);
}

TEST_F(Buttons, ReleasedOverTheButtonGivesOneStillPressed) {
  s.MoveTo(140, 140);
  s.Press();
  EXPECT_TRUE(s.waiting_in_routine());
  EXPECT_EQ(s.Pixel(121, 131), kDarkGrey);  // drawn pressed
  s.MoveTo(165, 145);                       // still on it
  EXPECT_TRUE(s.waiting_in_routine());
  s.Release();
  EXPECT_FALSE(s.waiting_in_routine());
  EXPECT_EQ(track_result, 1);
  // One entry in spite of the move: the handler was entered once and waited inside
  // TrackButtonPress the whole time.
  EXPECT_EQ(calls, std::vector<std::string>{"released on"});
  EXPECT_EQ(s.Pixel(121, 131), kWhite);  // the handler's DrawButtonUp
}

TEST_F(Buttons, LeavingTheButtonGivesZeroAtOnceDrawnReleased) {
  s.MoveTo(140, 140);
  s.Press();
  s.MoveTo(171, 140);  // one past the right corner
  EXPECT_FALSE(s.waiting_in_routine());
  EXPECT_EQ(track_result, 0);
  // Tracking calls DrawButtonUp only for a nonzero result, so this white pixel shows that
  // TrackButtonPress itself restored the raised look.
  EXPECT_EQ(s.Pixel(121, 131), kWhite);
  // The pointer is off the button by now, so letting go adds no second entry.
  s.Release();
  EXPECT_EQ(calls, std::vector<std::string>{"left"});
}

TEST_F(Buttons, ComingBackWithTheButtonHeldPressesAgain) {
  s.MoveTo(140, 140);
  s.Press();
  s.MoveTo(180, 140);
  s.MoveTo(150, 140);  // the pass finds the button held over the area: a new press
  EXPECT_TRUE(s.waiting_in_routine());
  s.Release();
  EXPECT_EQ(calls, (std::vector<std::string>{"left", "released on"}));
}

TEST_F(Buttons, AClickFollowsThePressToTheRelease) {
  // Press and release are both queued before the passes run, so the routine finds the release
  // without the test handing over again.
  s.Click(120, 130);  // the corner pixel
  s.Click(170, 150);  // the far corner
  EXPECT_EQ(calls, (std::vector<std::string>{"released on", "released on"}));
}

// Each entry is x, y and colour. The last one sits at (26, 13), the far corner of a 27 by 14
// picture, so a wrong size or offset shows up there.
const PicturePixel kDots[] = {{0, 0, 4}, {2, 1, 1}, {26, 13, 14}};
// The closing 3 is the number of entries in kDots and has to change with it.
const Picture kPicture{27, 14, kDots, 3};

TEST_F(Clicks, ImageButtonsDrawOnlyTheListedPixelsOnTheFace) {
  FrameHandle f = Frame(100, 100, 100, 100);
  AddImageButton(f, 5, 5, 50, 28, 9, 5, kPicture, HandlerA);
  // The frame's corner, the button's corner and the picture's offset add up: 100 + 5 + 9 = 114
  // across and 100 + 5 + 5 = 110 down.
  EXPECT_EQ(s.Pixel(114, 110), 4);
  EXPECT_EQ(s.Pixel(116, 111), 1);
  EXPECT_EQ(s.Pixel(140, 123), 14);
  EXPECT_EQ(s.Pixel(115, 110), kLightGrey);
  // Unlike AddImageButton, this takes screen coordinates: the picture's first dot lands at (150,
  // 150), not at (250, 250). There is no button face behind it, so unlisted pixels keep the
  // frame's white.
  DrawImageArea(f, 150, 150, kPicture, HandlerB);
  EXPECT_EQ(s.Pixel(150, 150), 4);
  EXPECT_EQ(s.Pixel(151, 150), kWhite);
  s.Click(176, 163);  // the picture's far corner
  s.Click(177, 163);
  EXPECT_EQ(calls, std::vector<std::string>{"B"});
}

int draw_count = 0;
// Called to draw, not for a click, hence the null area. It adds its button on each call, which is
// what lets the tests see whether old areas pile up.
int DrawButtonsRoutine(FrameHandle frame, AreaHandle area) {
  EXPECT_EQ(area, nullptr);
  ++draw_count;
  AddImageButton(frame, 5, 5, 50, 28, 9, 5, kPicture, HandlerA);
  return 0;
}

TEST_F(Clicks, AWindowRedisplayedKeepsOneSetOfClickAreas) {
  draw_count = 0;
  WindowHandle w = MakeWindow(280, 75, 335, 276);
  // The window is 335 - 280 = 55 wide and 276 - 75 = 201 tall. Without this the default minimum
  // width of 100 would widen it.
  SetWindowMinSize(w, 55, 201);
  SetWindowResizeHandle(w, 0);
  SetWindowDrawRoutine(w, DrawButtonsRoutine);
  EXPECT_EQ(WindowFrame(w), nullptr);
  DisplayWindow(w);
  DisplayWindow(w);
  DisplayWindow(w);
  EXPECT_EQ(draw_count, 3);
  EXPECT_EQ(WindowOfFrame(WindowFrame(w)), w);
  EXPECT_EQ(ClickAreaCount(WindowFrame(w)), 1u);
  s.Click(290, 85);
  EXPECT_EQ(calls, std::vector<std::string>{"A"});
}

int DrawButtonOnceRoutine(FrameHandle frame, AreaHandle) {
  // Depends on draw_count being zeroed before the first display; otherwise the button would not be
  // added at all.
  if (++draw_count == 1) AddImageButton(frame, 5, 5, 50, 28, 9, 5, kPicture, HandlerA);
  return 0;
}

TEST_F(Clicks, ARedisplayDropsTheAreasTheDrawRoutineDoesNotAddAgain) {
  draw_count = 0;
  WindowHandle w = MakeWindow(280, 75, 335, 276);
  SetWindowMinSize(w, 55, 201);
  SetWindowDrawRoutine(w, DrawButtonOnceRoutine);
  DisplayWindow(w);
  s.Click(290, 85);
  DisplayWindow(w);
  s.Click(290, 85);
  // The same click is given before and after the redisplay, and only the first finds the button.
  EXPECT_EQ(calls, std::vector<std::string>{"A"});
}

TEST_F(Clicks, WindowsAreShownAtLeastAtTheirMinimumSizeAndKeepTheirRecordCurrent) {
  WindowHandle small = MakeWindow(100, 100, 270, 150);  // 50 tall, default minimum 60
  DisplayWindow(small);
  EXPECT_EQ(WindowRect(small).y2, 160);
  WindowHandle box = MakeWindow(100, 100, 270, 150);
  SetWindowMinSize(box, 100, 45);
  DisplayWindow(box);
  EXPECT_EQ(WindowRect(box).y2, 150);
  WindowHandle far = MakeWindow(600, 100, 700, 200);  // the placement rule
  // The window is 100 wide and would reach x = 700. It is shifted left by 61 so that it ends at
  // the screen's last column, 639, with its width kept.
  DisplayWindow(far);
  EXPECT_EQ(WindowRect(far).x1, 539);
  EXPECT_EQ(WindowRect(far).x2, 639);
  // The drag moves the frame by (-100, 100), and the window's own record follows: 539 - 100 = 439
  // and 100 + 100 = 200.
  s.Drag(560, 150, 460, 250, 1);
  EXPECT_EQ(WindowRect(far).x1, 439);
  EXPECT_EQ(WindowRect(far).y1, 200);
}

TEST_F(Clicks, TheResizeHandleResizesAWindowDownToItsMinimum) {
  draw_count = 0;
  WindowHandle w = MakeWindow(100, 100, 300, 200);
  SetWindowDrawRoutine(w, DrawButtonsRoutine);
  DisplayWindow(w);
  ASSERT_EQ(draw_count, 1);
  s.Drag(295, 195, 345, 255);  // the handle: 11 pixels square inside the bottom-right corner
  EXPECT_EQ(WindowRect(w).x2, 350);
  EXPECT_EQ(WindowRect(w).y2, 260);
  // A lower bound, so the test does not depend on how many times a resize redraws the window.
  EXPECT_GT(draw_count, 1);
  EXPECT_EQ(s.Pixel(348, 100), kBlack);  // the outline moved out with the corner
  // The old right edge ran through x = 300 and must be gone after the resize.
  EXPECT_EQ(s.Pixel(300, 150), kWhite);
  s.Drag(345, 255, 0, 0);  // never below 100 by 60
  EXPECT_EQ(WindowRect(w).x2, 200);
  EXPECT_EQ(WindowRect(w).y2, 160);
  s.Click(110, 110);  // the buttons drawn by the routine still work, once
  EXPECT_EQ(calls, std::vector<std::string>{"A"});
  WindowHandle fixed = MakeWindow(400, 100, 500, 200);
  SetWindowResizeHandle(fixed, 0);
  DisplayWindow(fixed);
  s.Drag(495, 195, 545, 255);
  EXPECT_EQ(WindowRect(fixed).x2, 500);
}

TEST_F(Clicks, ARightPressOnAnImmovableFrameStillReachesItsHoverArea) {
  FrameHandle f = Frame(100, 100, 200, 100);
  SetFrameMovable(f, 0);
  DefineClickArea(f, 0, 0, 200, 100, 1, HandlerA, Hover::On);
  s.MoveTo(150, 150);
  // Hover already ran the handler during the move, so those calls are dropped before the press is
  // counted.
  calls.clear();
  s.Press(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"A", "A"}));  // the press's pass and the next
}

TEST_F(Clicks, WindowTextStandsInOneBasedCharacterCells) {
  WindowHandle w = MakeWindow(100, 100, 426, 183);
  SetWindowResizeHandle(w, 0);
  SetWindowTextColour(w, 1);
  DisplayWindow(w);
  // Cells are 8 by 14 pixels and start 2 pixels inside the window's corner. Column c of row r
  // therefore begins at x1 + 2 + 8(c - 1), y1 + 2 + 14(r - 1). This character fills its cell, so
  // the cell's borders can be read from single pixels.
  WriteWindowText(w, 2, 1, std::string(1, static_cast<char>(0xDB)));
  WriteWindowText(w, 1, 2, std::string(1, static_cast<char>(0xDB)));
  const Rect r = WindowRect(w);
  // Column 2 of row 1: 8 pixels right of the client's first cell.
  EXPECT_EQ(s.Pixel(r.x1 + 2 + 8, r.y1 + 2), 1);
  EXPECT_EQ(s.Pixel(r.x1 + 2 + 15, r.y1 + 2 + 13), 1);
  EXPECT_EQ(s.Pixel(r.x1 + 2 + 7, r.y1 + 2), kWhite);
  EXPECT_EQ(s.Pixel(r.x1 + 2, r.y1 + 2 + 14), 1);
  EXPECT_EQ(s.Pixel(r.x1 + 2, r.y1 + 2 + 13), kWhite);
  WindowHandle other = MakeWindow(300, 300, 400, 400);
  DisplayWindow(other);
  EXPECT_EQ(WindowOfFrame(WindowFrame(other)), other);
  FrameHandle plain = Frame(10, 300, 50, 50);
  EXPECT_EQ(WindowOfFrame(plain), nullptr);
}

TEST_F(Clicks, GlobalKeysActAsClicks) {
  FrameHandle f = Frame(10, 10, 100, 100);
  AreaHandle area = DefineClickArea(f, 0, 0, 10, 10, 1, HandlerA, Hover::Off);
  // The key runs the handler registered with it, not the area's own: A does not appear in the
  // calls below.
  AddGlobalKeyClick(f, area, platform::Key::Char, 'q', HandlerB);
  AddGlobalKeyClick(f, area, platform::Key::Escape, 0, HandlerC);
  s.Key(platform::Key::Char, 'q');
  s.Key(platform::Key::Char, 'z');
  s.Key(platform::Key::Escape);
  EXPECT_EQ(calls, (std::vector<std::string>{"B", "C"}));
  // A letter typed without Alt or Ctrl comes as text, as the window hosts send it.
  s.Type("Q");
  s.Type("z");
  // The typed Q matched the key registered as a small q, while z again matched nothing.
  EXPECT_EQ(calls, (std::vector<std::string>{"B", "C", "B"}));
  CloseFrame(f);  // its keys go with it
  s.Key(platform::Key::Escape);
  s.Type("q");
  EXPECT_EQ(calls.size(), 3u);
}

TEST(Ending, CtrlCAndCtrlBreakEndThroughExitProgram) {
  struct Case {
    platform::Key key;
    char ch;
    bool ctrl;
  };
  for (const Case& c : {Case{platform::Key::Char, 'c', true}, Case{platform::Key::Break, 0, true},
                        Case{platform::Key::Break, 0, false}}) {
    // Made anew for each case: once a session has ended, Settle returns without running passes, so
    // later keys would do nothing.
    Session s;
    int x = 10, y = 10, w = 50, h = 50;
    CreateFrame(x, y, w, h);
    s.Key(c.key, c.ch, false, c.ctrl);
    EXPECT_TRUE(s.ended());
    EXPECT_EQ(s.exit_code(), 0);
    EXPECT_EQ(s.output(), "BYE...\n");
    EXPECT_EQ(s.machine().adapter().mode(), platform::VideoMode::Text);
    EXPECT_TRUE(s.host().quit());
  }
}

TEST(Ending, APlainCDoesNotEnd) {
  Session s;
  s.Key(platform::Key::Char, 'c');
  EXPECT_FALSE(s.ended());
}

TEST(Ending, AnInterruptEndsEvenDuringAPress) {
  Session s;
  int x = 100, y = 100, w = 200, h = 100;
  FrameHandle f = CreateFrame(x, y, w, h);
  AddTextButton(f, 20, 30, 70, 50, 7, 5, "OK", Tracking);
  s.MoveTo(140, 140);
  s.Press();
  ASSERT_TRUE(s.waiting_in_routine());
  // The helper is parked inside Tracking here. ProgramEnded is thrown through that handler and
  // caught in the helper's main function, which sets ended().
  s.Interrupt();
  EXPECT_TRUE(s.ended());
  EXPECT_EQ(s.output(), "BYE...\n");
}

TEST(Ending, ExitProgramIsAHandler) {
  Session s;
  int x = 100, y = 100, w = 200, h = 100;
  FrameHandle f = CreateFrame(x, y, w, h);
  // ExitProgram has the handler signature, so it can be given to an area directly. The session's
  // toolkit makes it throw instead of ending the test process.
  DefineClickArea(f, 0, 0, 200, 100, 1, ExitProgram, Hover::Off);
  s.Click(150, 150);
  EXPECT_TRUE(s.ended());
  EXPECT_EQ(s.output(), "BYE...\n");
}

// A host whose wait stands for a user who does nothing until SIGINT arrives.
class InterruptedWhileWaitingHost : public platform::HeadlessHost {
 public:
  // Queues the interrupt before returning, so the loop finds input after its wait. Without it the
  // loop would have no reason to end.
  void WaitForInput(int timeout_ms) override {
    waits.push_back(timeout_ms);
    platform::InputEvent interrupt;
    interrupt.kind = platform::InputKind::Interrupt;
    Queue(interrupt);
  }
  std::vector<int> waits;
};

TEST(Ending, TheIdleLoopWaitsWithoutATimeoutAndASignalMeanwhileEndsIt) {
  auto owned = std::make_unique<InterruptedWhileWaitingHost>();
  // The machine takes over the host, so this plain pointer is kept to read the waits. It stays
  // valid because the machine lives until the end of the test.
  InterruptedWhileWaitingHost* host = owned.get();
  platform::Machine machine(platform::AdapterKind::Vga, std::move(owned));
  platform::SetCurrentMachine(&machine);
  std::ostringstream out;
  NewToolkit(ExitBehaviour::Throw, out);
  StartToolkit();
  // Stays -1 if the loop returns without throwing, which fails the check for 0.
  int exit_code = -1;
  try {
    RunEventLoop();
  } catch (const ProgramEnded& end) {
    exit_code = end.exit_code;
  }
  // The same order as in the Session destructor: the toolkit goes first, then the current machine
  // is cleared, before the local machine is destroyed.
  DropToolkit();
  platform::SetCurrentMachine(nullptr);
  EXPECT_EQ(exit_code, 0);
  EXPECT_EQ(out.str(), "BYE...\n");
  // One wait, with no limit: an idle program sleeps until the host wakes it.
  EXPECT_EQ(host->waits, std::vector<int>{-1});
}

int close_calls = 0;
int CloseHandler(FrameHandle, AreaHandle) {
  ++close_calls;
  return 0;
}

TEST(Ending, TheWindowsCloseButtonRunsTheCloseHandler) {
  {
    // The inner block destroys this session before the next one starts, because both install the
    // toolkit and the current machine globally.
    Session s;
    s.CloseWindow();
    EXPECT_TRUE(s.ended());  // the default: ExitProgram
  }
  Session s;
  close_calls = 0;
  // Has to come after the session is made: its fresh toolkit starts with the default handler,
  // which ends the program.
  SetCloseHandler(CloseHandler);
  s.CloseWindow();
  EXPECT_FALSE(s.ended());
  EXPECT_EQ(close_calls, 1);
}

TEST(Ending, ACloseDuringAPressWaitsForTheNextFullPass) {
  Session s;
  close_calls = 0;
  SetCloseHandler(CloseHandler);
  int x = 100, y = 100, w = 200, h = 100;
  FrameHandle f = CreateFrame(x, y, w, h);
  AddTextButton(f, 20, 30, 70, 50, 7, 5, "OK", Tracking);
  s.MoveTo(140, 140);
  s.Press();
  s.CloseWindow();
  EXPECT_TRUE(s.waiting_in_routine());
  // The request has already been handed over, but the routine following the press still holds the
  // pass, so the handler has not run. The release lets Tracking return and the request is then
  // served once.
  EXPECT_EQ(close_calls, 0);
  s.Release();
  EXPECT_EQ(close_calls, 1);
}

TEST(KeyboardPointer, NoMouseIsBlankedAndTheKeysDriveThePointer) {
  // Writable arrays, not literals, because the toolkit overwrites the argument in place. The
  // option is recognised inside a longer word, and all 10 characters of that word are blanked.
  char prog[] = "kav", first[] = "x/nomouseY", other[] = "file";
  char* argv[] = {prog, first, other, nullptr};
  Session s(platform::AdapterKind::Vga, Session::StartToolkit::No);
  // The command line must be known before StartToolkit, which is why the session was made without
  // starting it.
  SetCommandLine(3, argv);
  StartToolkit();
  EXPECT_EQ(std::string(argv[1]), std::string(10, ' '));
  EXPECT_EQ(std::string(argv[2]), "file");
  EXPECT_FALSE(s.machine().mouse_enabled());
  int px = 0, py = 0;
  GetPointerPosition(px, py);
  EXPECT_EQ(px, 320);
  EXPECT_EQ(py, 240);
  s.MoveTo(10, 10);  // the mouse is not used
  GetPointerPosition(px, py);
  EXPECT_EQ(px, 320);
  calls.clear();
  int x = 100, y = 100, w = 200, h = 100;
  FrameHandle f = CreateFrame(x, y, w, h);
  AddTextButton(f, 20, 30, 70, 50, 7, 5, "OK", Tracking);
  MovePointer(100, 100);
  s.Key(platform::Key::Right);
  s.Key(platform::Key::Down, 0, false, false, true);
  GetPointerPosition(px, py);
  EXPECT_GT(px, 100);
  // Right alone moved the pointer by px - 100. Down with Shift must have moved it further than
  // that from the same starting value of 100.
  EXPECT_GT(py, 100 + (px - 100));  // Shift takes a bigger step
  // Inside the button, which covers (120, 130) to (170, 150), so Space and Enter act as clicks on
  // it.
  MovePointer(140, 140);
  s.Key(platform::Key::Space);
  EXPECT_EQ(calls, std::vector<std::string>{"released on"});
  s.Key(platform::Key::Enter);
  EXPECT_EQ(calls.size(), 2u);
  int count = 0;
  // Both keys are counted as presses of button 0, although the mouse is off.
  ReadButtonPresses(0, count);
  EXPECT_EQ(count, 2);
}

}  // namespace
