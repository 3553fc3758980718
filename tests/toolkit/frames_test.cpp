// Frames: the placement rule, the frame's face, outline and shadow, z-order, moving and closing,
// and where drawing may and may not reach.
#include <gtest/gtest.h>

#include "platform/pc/palette.h"
#include "tests/support/session.h"
#include "toolkit/toolkit.h"

namespace {

using testing_support::Session;
using namespace toolkit;

using namespace platform::colours;

// The desktop of the default settings: 0x77 / 0x88 rows in cyan on black.
uint8_t DesktopPixel(int x, int y) {
  static const uint8_t rows[8] = {0x77, 0x88, 0x88, 0x88, 0x77, 0x88, 0x88, 0x88};
  return (rows[y % 8] >> (7 - x % 8)) & 1 ? kCyan : kBlack;
}

FrameHandle MakeFrame(int x, int y, int w, int h) {
  return CreateFrame(x, y, w, h);
}

struct PlacementCase {
  int x, y, w, h;
  int want_x, want_y, want_w, want_h;
};

TEST(Placement, MovesLeftAndUpToKeepTheFarCornerOnScreen) {
  Session s;  // VGA: last pixel 639, 479
  const PlacementCase cases[] = {
      {105, 22, 162, 322, 105, 22, 267, 344},   // fits: w, h become the far corner
      {1000, 22, 162, 322, 477, 22, 639, 344},  // the layout file's 1000 becomes 477
      {15, 400, 71, 89, 15, 390, 86, 479},      // past the bottom
      {600, 470, 100, 50, 539, 429, 639, 479},  // past both
      {-20, -5, 30, 10, -20, -5, 10, 5},        // negative with the far corner on screen: kept
      {50, 0, 700, 20, 0, 0, 639, 20},          // wider than the screen: never below 0
      {0, 0, 639, 479, 0, 0, 639, 479},         // exactly the screen
  };
  for (const PlacementCase& c : cases) {
    int x = c.x, y = c.y, w = c.w, h = c.h;
    FrameHandle frame = CreateFrame(x, y, w, h);
    SCOPED_TRACE(testing::Message() << "from " << c.x << "," << c.y << " " << c.w << "x" << c.h);
    EXPECT_EQ(x, c.want_x);
    EXPECT_EQ(y, c.want_y);
    EXPECT_EQ(w, c.want_w);
    EXPECT_EQ(h, c.want_h);
    const Rect r = FrameRect(frame);
    EXPECT_EQ(r.x1, c.want_x);
    EXPECT_EQ(r.y1, c.want_y);
    EXPECT_EQ(r.x2, c.want_w);
    EXPECT_EQ(r.y2, c.want_h);
    CloseFrame(frame);
  }
}

TEST(Placement, UsesTheEgaScreen) {
  Session s(platform::AdapterKind::Ega);
  EXPECT_EQ(LastScreenX(), 639);
  EXPECT_EQ(LastScreenY(), 349);
  int x = 105, y = 22, w = 162, h = 340;
  CreateFrame(x, y, w, h);
  EXPECT_EQ(y, 9);
  EXPECT_EQ(h, 349);
}

TEST(FrameFace, WhiteFaceBlackOutlineAndShadowInsideTheRectangle) {
  Session s;
  // The grid panel's size: its grid line at x + 160 must fall on the right outline.
  int x = 105, y = 22, w = 162, h = 322;
  CreateFrame(x, y, w, h);
  EXPECT_EQ(DrawColour(), 0);
  const int x2 = w, y2 = h;
  EXPECT_EQ(s.Pixel(105, 22), kBlack);
  EXPECT_EQ(s.Pixel(105 + 160, 100), kBlack);  // right outline at x2 - 2
  EXPECT_EQ(s.Pixel(150, 22 + 320), kBlack);   // bottom outline at y2 - 2
  EXPECT_EQ(s.Pixel(105, 300), kBlack);
  EXPECT_EQ(s.Pixel(106, 23), kWhite);
  EXPECT_EQ(s.Pixel(x2 - 3, y2 - 3), kWhite);
  for (int d : {0, 1}) {
    EXPECT_EQ(s.Pixel(x2 - d, 100), kDarkGrey);
    EXPECT_EQ(s.Pixel(150, y2 - d), kDarkGrey);
    EXPECT_EQ(s.Pixel(x2 - d, y2), kDarkGrey);
  }
  // The shadow is offset: its two free corners show the desktop.
  EXPECT_EQ(s.Pixel(x2, 22), DesktopPixel(x2, 22));
  EXPECT_EQ(s.Pixel(x2 - 1, 23), DesktopPixel(x2 - 1, 23));
  EXPECT_EQ(s.Pixel(105, y2), DesktopPixel(105, y2));
  EXPECT_EQ(s.Pixel(x2 + 1, 100), DesktopPixel(x2 + 1, 100));  // nothing outside
}

TEST(Desktop, PatternBitsInTheDesktopColourClearBitsBlack) {
  Session s;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x)
      ASSERT_EQ(s.Pixel(x + 300, y + 200), DesktopPixel(x + 300, y + 200));
  }
}

TEST(Desktop, SolidWithoutPatternInAnotherColour) {
  Session s(platform::AdapterKind::Vga, Session::StartToolkit::No);
  DesktopSettings settings;
  settings.colour = 1;
  settings.pattern_on = 0;
  SetDesktopSettings(settings);
  StartToolkit();
  EXPECT_EQ(s.Pixel(0, 0), 1);
  EXPECT_EQ(s.Pixel(639, 479), 1);
}

TEST(Desktop, AnAdapterWithoutGraphicsEndsWithCodeOne) {
  for (auto kind : {platform::AdapterKind::Mda, platform::AdapterKind::None}) {
    Session s(kind);
    EXPECT_TRUE(s.ended());
    EXPECT_EQ(s.exit_code(), 1);
    EXPECT_EQ(s.output(),
              "Graphics adapter not supported: a VGA, EGA, MCGA, CGA or Hercules adapter is "
              "needed.\n");
  }
}

TEST(Frames, ClosingRestoresWhatWasBeneath) {
  Session s;
  FrameHandle below = MakeFrame(50, 50, 100, 100);
  SetFill(1, 4);
  FillBox(60, 60, 140, 140);
  FrameHandle above = MakeFrame(100, 100, 100, 100);
  EXPECT_EQ(s.Pixel(120, 120), kWhite);
  CloseFrame(above);
  EXPECT_EQ(s.Pixel(120, 120), 4);
  EXPECT_EQ(s.Pixel(180, 180), DesktopPixel(180, 180));
  CloseFrame(below);
  for (int x = 50; x <= 200; x += 7) EXPECT_EQ(s.Pixel(x, 120), DesktopPixel(x, 120));
}

TEST(Frames, MovingTakesTheContentsAlongAndUncoversTheDesktop) {
  Session s;
  FrameHandle frame = MakeFrame(50, 60, 80, 40);
  SetFrameMovable(frame, 1);
  PlotPixel(70, 70, 5);
  s.Drag(55, 65, 255, 165, 1);  // right button: 200 across, 100 down
  const Rect r = FrameRect(frame);
  EXPECT_EQ(r.x1, 250);
  EXPECT_EQ(r.y1, 160);
  EXPECT_EQ(s.Pixel(270, 170), 5);
  EXPECT_EQ(s.Pixel(250, 160), kBlack);
  EXPECT_EQ(s.Pixel(70, 70), DesktopPixel(70, 70));
  // Later drawing follows the frame's new corner.
  BeginFrameUpdate(frame);
  PlotPixel(r.x1 + 10, r.y1 + 20, 6);
  EndUpdate();
  EXPECT_EQ(s.Pixel(260, 180), 6);
}

TEST(Frames, RightDragLeavesAnImmovableFrameWhereItIs) {
  Session s;
  FrameHandle frame = MakeFrame(50, 60, 80, 40);
  SetFrameMovable(frame, 0);
  s.Drag(55, 65, 255, 165, 1);
  EXPECT_EQ(FrameRect(frame).x1, 50);
  EXPECT_EQ(FrameRect(frame).y1, 60);
  EXPECT_EQ(s.Pixel(60, 70), kWhite);
}

TEST(Frames, ADraggedFrameStaysOnTheScreen) {
  Session s;
  FrameHandle frame = MakeFrame(500, 400, 100, 50);
  s.Drag(510, 410, 639, 479, 1);
  const Rect r = FrameRect(frame);
  EXPECT_EQ(r.x2, 639);
  EXPECT_EQ(r.y2, 479);
}

TEST(Frames, ADragFollowsThePointerWhileTheButtonIsHeld) {
  Session s;
  FrameHandle frame = MakeFrame(100, 100, 60, 40);
  s.MoveTo(110, 110);
  s.Press(1);
  s.MoveTo(130, 150);
  EXPECT_TRUE(s.waiting_in_routine());
  EXPECT_EQ(FrameRect(frame).x1, 120);
  EXPECT_EQ(FrameRect(frame).y1, 140);
  EXPECT_EQ(s.Pixel(120, 140), kBlack);
  s.Release(1);
  EXPECT_FALSE(s.waiting_in_routine());
  s.MoveTo(300, 300);
  EXPECT_EQ(FrameRect(frame).x1, 120);
}

TEST(Frames, DrawingIntoACoveredFrameNeverDamagesTheOneAbove) {
  Session s;
  FrameHandle below = MakeFrame(50, 50, 100, 100);
  FrameHandle above = MakeFrame(100, 100, 100, 100);
  BeginFrameUpdate(below);
  SetFill(1, 2);
  FillBox(0, 0, 639, 479);
  DrawLine(50, 50, 200, 200, 4);
  EndUpdate();
  EXPECT_EQ(s.Pixel(120, 120), kWhite);  // covered part: still the top frame's face
  EXPECT_EQ(s.Pixel(90, 90), 4);
  EXPECT_EQ(s.Pixel(95, 80), 2);
  EXPECT_EQ(s.Pixel(160, 60), DesktopPixel(160, 60));  // nothing outside the target frame
  CloseFrame(above);
  EXPECT_EQ(s.Pixel(120, 120), 4);  // the covered frame got the drawing all the same
  EXPECT_EQ(s.Pixel(121, 120), 2);
}

TEST(Frames, WithoutABracketDrawingGoesToTheNewestFrame) {
  Session s;
  FrameHandle first = MakeFrame(10, 10, 50, 50);
  FrameHandle second = MakeFrame(300, 300, 50, 50);
  PlotPixel(20, 20, 4);    // outside the newest frame: nothing
  PlotPixel(310, 310, 4);  // inside
  EXPECT_EQ(s.Pixel(20, 20), kWhite);
  EXPECT_EQ(s.Pixel(310, 310), 4);
  BeginFrameUpdate(first);
  BeginAreaUpdate(second, 320, 320, 325, 325);
  SetFill(1, 5);
  FillBox(300, 300, 349, 349);  // clipped to the area
  EndUpdate();
  PlotPixel(20, 20, 6);  // back in the outer bracket
  EndUpdate();
  EXPECT_EQ(s.Pixel(319, 320), kWhite);
  EXPECT_EQ(s.Pixel(320, 320), 5);
  EXPECT_EQ(s.Pixel(325, 325), 5);
  EXPECT_EQ(s.Pixel(326, 325), kWhite);
  EXPECT_EQ(s.Pixel(20, 20), 6);
}

TEST(Frames, ClosingAFrameInsideItsBracketLeavesTheOuterBracketInPlace) {
  Session s;
  FrameHandle outer = MakeFrame(10, 10, 50, 50);
  FrameHandle inner = MakeFrame(100, 100, 50, 50);
  MakeFrame(300, 300, 50, 50);  // the newest: where drawing outside any bracket goes
  BeginFrameUpdate(outer);
  BeginFrameUpdate(inner);
  CloseFrame(inner);
  PlotPixel(110, 110, 4);  // the closed frame's bracket draws nowhere
  EndUpdate();
  PlotPixel(20, 20, 5);  // back in the outer bracket
  EndUpdate();
  EXPECT_EQ(s.Pixel(110, 110), DesktopPixel(110, 110));
  EXPECT_EQ(s.Pixel(20, 20), 5);
}

TEST(Frames, NewFramesGoOnTopAndTheTopmostIsDrawn) {
  Session s;
  MakeFrame(10, 10, 100, 100);
  SetFill(1, 4);
  FillBox(0, 0, 639, 479);
  MakeFrame(50, 50, 100, 100);
  EXPECT_EQ(s.Pixel(60, 60), kWhite);
  EXPECT_EQ(s.Pixel(30, 30), 4);
}

TEST(Drawing, FillBoxLinePlotAndTheDrawingRegion) {
  Session s;
  MakeFrame(0, 0, 639, 479);
  SetFill(1, 9);
  FillBox(30, 20, 10, 12);  // corners in any order, both included
  EXPECT_EQ(s.Pixel(10, 12), 9);
  EXPECT_EQ(s.Pixel(30, 20), 9);
  EXPECT_EQ(s.Pixel(31, 20), kWhite);
  EXPECT_EQ(s.Pixel(10, 11), kWhite);

  DrawLine(100, 100, 110, 105, 12);
  EXPECT_EQ(s.Pixel(100, 100), 12);
  EXPECT_EQ(s.Pixel(110, 105), 12);
  int on_line = 0;
  for (int x = 100; x <= 110; ++x) {
    for (int y = 99; y <= 106; ++y) on_line += s.Pixel(x, y) == 12;
  }
  EXPECT_EQ(on_line, 11);  // one pixel per column of a shallow line

  SetDrawingRegion(200, 200, 210, 210, Clipping::On);
  FillBox(190, 190, 220, 220);
  PlotPixel(199, 205, 9);
  EXPECT_EQ(s.Pixel(200, 200), 9);
  EXPECT_EQ(s.Pixel(199, 205), kWhite);
  EXPECT_EQ(s.Pixel(211, 210), kWhite);
  SetDrawingRegion(200, 200, 210, 210, Clipping::Off);
  PlotPixel(199, 205, 9);
  EXPECT_EQ(s.Pixel(199, 205), 9);
}

TEST(Drawing, NothingReachesPastTheScreen) {
  Session s;
  int x = -30, y = -30, w = 60, h = 60;  // partly off the top-left corner
  FrameHandle frame = CreateFrame(x, y, w, h);
  SetFill(1, 4);
  FillBox(-5, -5, 5000, 5000);  // to the newest frame
  BeginFrameUpdate(frame);
  FillBox(-1000, -1000, 1000, 1000);
  DrawLine(-500, -500, 700, 700, 5);
  DrawText(-4, -7, "clipped");
  EndUpdate();
  EXPECT_EQ(s.Pixel(0, 0), 5);
  EXPECT_EQ(s.Pixel(29, 28), 4);
  EXPECT_EQ(s.Pixel(40, 40), DesktopPixel(40, 40));
}

TEST(Drawing, TextDrawsGlyphPixelsOnlyAtAFixedPitch) {
  Session s;
  MakeFrame(0, 0, 639, 479);
  SetFill(1, 2);
  FillBox(100, 100, 160, 120);
  SetDrawColour(0);
  SelectBitmapFont(BuiltInFont14());
  SetProportionalText(0);
  DrawText(100, 100, "II");
  // Both glyphs the same, 8 pixels apart; the background between the strokes is untouched.
  int ink = 0;
  for (int y = 100; y < 114; ++y) {
    for (int x = 100; x < 108; ++x) {
      ASSERT_EQ(s.Pixel(x, y), s.Pixel(x + 8, y));
      ink += s.Pixel(x, y) == 0;
      ASSERT_TRUE(s.Pixel(x, y) == 0 || s.Pixel(x, y) == 2);
    }
  }
  EXPECT_GT(ink, 8);
  for (int y = 99; y < 116; ++y) EXPECT_NE(s.Pixel(116, y), 0);
  EXPECT_EQ(s.Pixel(100, 99), kWhite);
  // A letter with a descender stays within the 14 rows.
  DrawText(200, 200, "g");
  for (int x = 200; x < 208; ++x) EXPECT_EQ(s.Pixel(x, 214), kWhite);
}

TEST(Drawing, BuiltInFontIsEightByFourteenWithBlockGlyphs) {
  Session s;
  const BitmapFont& font = BuiltInFont14();
  EXPECT_EQ(font.width_px, 8);
  EXPECT_EQ(font.height_px, 14);
  MakeFrame(0, 0, 639, 479);
  SetDrawColour(1);
  DrawText(10, 10, std::string(1, static_cast<char>(0xDB)));  // full block
  for (int y = 10; y < 24; ++y) {
    for (int x = 10; x < 18; ++x) ASSERT_EQ(s.Pixel(x, y), 1);
  }
}

TEST(Pointer, DrawnLastOverTheScreenAndHiddenByNesting) {
  Session s;
  MakeFrame(100, 100, 200, 200);
  s.MoveTo(150, 150);
  const uint8_t* plane = s.machine().adapter().pixels();
  auto plane_at = [&](int x, int y) { return plane[y * 640 + x]; };
  EXPECT_EQ(plane_at(150, 150), kWhite);  // outline tip
  EXPECT_EQ(plane_at(151, 153), kBlack);  // body
  EXPECT_EQ(s.Pixel(151, 153), kWhite);   // the composed screen beneath
  HidePointer();
  HidePointer();
  ShowPointer();
  RunEventPass();
  EXPECT_EQ(plane_at(151, 153), kWhite);
  ShowPointer();
  RunEventPass();
  EXPECT_EQ(plane_at(151, 153), kBlack);
  SetPointerShape(PointerShape::Hourglass);  // shown at once, without waiting for a pass
  EXPECT_NE(plane_at(150, 150), kWhite);     // centred on the hot spot: not the arrow's tip
  int x = 0, y = 0;
  GetPointerPosition(x, y);
  EXPECT_EQ(x, 150);
  EXPECT_EQ(y, 150);
  MovePointer(400, 300);
  GetPointerPosition(x, y);
  EXPECT_EQ(x, 400);
  EXPECT_EQ(y, 300);
}

TEST(Run, ReadButtonPressesCountsAndClears) {
  Session s;
  s.Click(10, 10);
  s.Click(10, 10, 1);
  s.MoveTo(20, 20);
  s.Press();
  int count = -1;
  EXPECT_EQ(ReadButtonPresses(0, count), 1);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(ReadButtonPresses(0, count), 1);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(ReadButtonPresses(1, count), 1);
  EXPECT_EQ(count, 1);
}

TEST(Run, APassPresentsOnlyWhenSomethingChanged) {
  Session s;
  s.MoveTo(300, 300);
  const int presented = s.host().present_count();
  RunEventPass();
  RunEventPass();
  EXPECT_EQ(s.host().present_count(), presented);
  PlotPixel(5, 5, 4);  // on the desktop: no frame yet
  RunEventPass();
  EXPECT_EQ(s.host().present_count(), presented + 1);
  EXPECT_EQ(s.machine().adapter().pixels()[5 * 640 + 5], 4);
  s.MoveTo(310, 300);
  EXPECT_EQ(s.host().present_count(), presented + 2);
}

TEST(Run, DetectVideoReportsTheAdapter) {
  Session vga;
  EXPECT_EQ(DetectVideo()[1], 5);
}

}  // namespace
