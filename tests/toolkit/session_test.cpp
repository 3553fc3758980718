// The test session itself: a fresh toolkit each time, a session that ends while a press is being
// followed, and failures inside handlers reaching the test.
#include "tests/support/session.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "toolkit/session.h"
#include "toolkit/toolkit.h"

namespace {

using testing_support::Session;
using namespace toolkit;

int Tracking(FrameHandle frame, AreaHandle area) {
  TrackButtonPress(frame, area);
  return 0;
}

int Throwing(FrameHandle, AreaHandle) {
  throw std::runtime_error("handler failed");
}

TEST(Session, EachSessionStartsAFreshToolkit) {
  {
    Session s;
    int x = 10, y = 10, w = 100, h = 100;
    CreateFrame(x, y, w, h);
    SetFill(1, 4);
    FillBox(20, 20, 30, 30);
    EXPECT_EQ(s.Pixel(25, 25), 4);
  }
  EXPECT_FALSE(HaveToolkit());
  Session s;
  EXPECT_EQ(s.Pixel(25, 25), s.Pixel(25 + 8, 25 + 8));  // the desktop's pattern, no frame
  EXPECT_NE(s.Pixel(25, 25), 4);
}

TEST(Session, EndingWhileAPressIsFollowedUnwindsTheRoutine) {
  Session s;
  int x = 100, y = 100, w = 200, h = 100;
  FrameHandle f = CreateFrame(x, y, w, h);
  AddTextButton(f, 20, 30, 70, 50, 7, 5, "OK", Tracking);
  s.MoveTo(140, 140);
  s.Press();
  EXPECT_TRUE(s.waiting_in_routine());
  // The session's end must neither hang nor leave the helper running.
}

TEST(Session, AFailureInAHandlerReachesTheTest) {
  Session s;
  int x = 100, y = 100, w = 200, h = 100;
  FrameHandle f = CreateFrame(x, y, w, h);
  DefineClickArea(f, 0, 0, 200, 100, 1, Throwing, Hover::Off);
  EXPECT_THROW(s.Click(150, 150), std::runtime_error);
  s.MoveTo(10, 10);  // and the session goes on working
  int px = 0, py = 0;
  GetPointerPosition(px, py);
  EXPECT_EQ(px, 10);
}

TEST(Session, AButtonHandlerCalledByHandFailsClearlyInsteadOfWaiting) {
  Session s;
  s.MoveTo(140, 140);
  s.Press();  // held, over nothing yet
  int x = 100, y = 100, w = 200, h = 100;
  FrameHandle f = CreateFrame(x, y, w, h);
  AreaHandle ok = AddTextButton(f, 20, 30, 70, 50, 7, 5, "OK", Tracking);
  EXPECT_THROW(TrackButtonPress(f, ok), std::logic_error);
  platform::InputEvent up;
  up.kind = platform::InputKind::ButtonUp;
  up.x = 140;
  up.y = 140;
  s.host().Queue(up);
  EXPECT_EQ(TrackButtonPress(f, ok), 1);  // with the release queued it follows to the end
}

TEST(Session, WithoutStartingTheMachineStaysInTextMode) {
  Session s(platform::AdapterKind::Vga, Session::StartToolkit::No);
  EXPECT_EQ(s.machine().adapter().mode(), platform::VideoMode::Text);
  // Drawing before the start finds no screen to draw on, and harms nothing.
  SetFill(1, 4);
  FillBox(0, 0, 639, 479);
  DrawLine(0, 0, 639, 479, 4);
  DrawText(10, 10, "early");
  StartToolkit();
  EXPECT_NE(s.Pixel(1, 0), 4);
  EXPECT_EQ(s.machine().adapter().mode(), platform::VideoMode::Graphics);
}

}  // namespace

namespace {

// The API used with no toolkit made is a fault of the program: it stops and says so, instead of
// quietly making a toolkit on whatever machine is current.
TEST(SessionDeathTest, TheApiWithoutAToolkitStopsWithAMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ASSERT_FALSE(HaveToolkit());
  EXPECT_DEATH(LastScreenX(), "called before the toolkit was made");
  EXPECT_DEATH(CloseFrame(nullptr), "called before the toolkit was made");
}

}  // namespace
