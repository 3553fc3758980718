// What a present hands the host: changes far apart as small rectangles of their own, not the
// stretch between them; a plot that leaves its pixel as it was as nothing; and the screen the
// same as a full recompose gives.
#include <gtest/gtest.h>

#include <vector>

#include "platform/pc/palette.h"
#include "tests/support/session.h"
#include "toolkit/session.h"
#include "toolkit/toolkit.h"

namespace {

using testing_support::Session;
using namespace toolkit;
using namespace platform::colours;

std::vector<uint8_t> Plane(Session& s) {
  const uint8_t* p = s.machine().adapter().pixels();
  return std::vector<uint8_t>(p, p + 640 * 480);
}

TEST(Damage, TwoDistantChangesPresentTwoSmallRectanglesNotTheirUnion) {
  Session s;
  int x1 = 0, y1 = 20, w1 = 60, h1 = 40;
  FrameHandle top_left = CreateFrame(x1, y1, w1, h1);
  int x2 = 570, y2 = 430, w2 = 60, h2 = 40;
  FrameHandle bottom_right = CreateFrame(x2, y2, w2, h2);
  s.MoveTo(320, 240);  // the pointer between them, where nothing changes
  s.Settle();
  const int changed_before = s.host().changed_present_count();

  BeginFrameUpdate(top_left);
  SetFill(1, kBlack);
  FillBox(10, 30, 14, 34);
  EndUpdate();
  BeginFrameUpdate(bottom_right);
  PlotPixel(600, 450, kRed);
  EndUpdate();
  RunEventPass();

  EXPECT_EQ(s.host().changed_present_count(), changed_before + 1);
  const platform::DamageList& shown = s.host().last_changes();
  ASSERT_EQ(shown.size(), 2);
  EXPECT_EQ(shown.area(), 5 * 5 + 1);
  EXPECT_EQ(shown.bounds(), (Rect{10, 30, 600, 450}));
  EXPECT_EQ(s.Pixel(12, 32), kBlack);
  EXPECT_EQ(s.Pixel(600, 450), kRed);
}

TEST(Damage, APaintStepShowsOnlyWhatItChangedAndTheScreenStaysWhole) {
  Session s;
  int x = 100, y = 100, w = 100, h = 100;
  FrameHandle panel = CreateFrame(x, y, w, h);
  s.MoveTo(400, 300);
  s.Settle();
  const int changed_before = s.host().changed_present_count();
  // Redrawing what is there, as a full redraw of a preview does, changes nothing.
  HidePointer();
  BeginFrameUpdate(panel);
  for (int py = 110; py < 140; ++py)
    for (int px = 110; px < 130; ++px) PlotPixel(px, py, kWhite);
  EndUpdate();
  ShowPointer();
  RunEventPass();
  EXPECT_EQ(s.host().changed_present_count(), changed_before);

  // The same redraw with two pixels different shows those two, beside each other as one.
  HidePointer();
  BeginFrameUpdate(panel);
  for (int py = 110; py < 140; ++py)
    for (int px = 110; px < 130; ++px)
      PlotPixel(px, py, py == 120 && px >= 117 && px <= 118 ? kBlack : kWhite);
  EndUpdate();
  ShowPointer();
  RunEventPass();
  ASSERT_EQ(s.host().changed_present_count(), changed_before + 1);
  ASSERT_EQ(s.host().last_changes().size(), 1);
  EXPECT_EQ(s.host().last_changes()[0], (Rect{117, 120, 118, 120}));

  // Moving the panel and drawing in another place: what the plane holds is what composing the
  // whole screen gives.
  s.Drag(150, 105, 300, 200, 1);
  BeginFrameUpdate(panel);
  PlotPixel(FrameRect(panel).x1 + 20, FrameRect(panel).y1 + 20, kBlue);
  EndUpdate();
  RunEventPass();
  const std::vector<uint8_t> presented = Plane(s);
  RecomposeWholeScreen();
  EXPECT_EQ(Plane(s), presented);
}

}  // namespace
