// The critical-error box: a long path stays inside it, it stands above the file dialog, and
// "OK" (or Enter) closes it and brings back what it covered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/session.h"
#include "toolkit/session.h"
#include "toolkit/toolkit.h"

namespace {

using platform::Key;
using namespace toolkit;

std::vector<uint8_t> Screen(const testing_support::Session& s) {
  std::vector<uint8_t> out;
  for (int y = 0; y <= LastScreenY(); ++y)
    for (int x = 0; x <= LastScreenX(); x += 2) out.push_back(s.Pixel(x, y));
  return out;
}

// Black pixels (text) in the columns between x1 and x2 on the rows y1 to y2.
int InkBetween(const testing_support::Session& s, int x1, int x2, int y1, int y2) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += s.Pixel(x, y) == 0;
  return n;
}

class CriticalErrorBoxTest : public ::testing::TestWithParam<platform::AdapterKind> {
 protected:
  testing_support::Session s{GetParam()};
};

TEST_P(CriticalErrorBoxTest, LongPathIsCutInTheMiddleInsideTheBox) {
  std::vector<uint8_t> before = Screen(s);
  std::string path = "/home/someone/" + std::string(120, 'd') + "/icons/VERYLONGNAME.C";
  ShowCriticalError(path, "Permission denied");
  s.Settle();
  FrameHandle box = TopFrame();
  Rect r = FrameRect(box);
  EXPECT_TRUE(IsPopupFrame(box));
  EXPECT_GE(r.x1, 0);
  EXPECT_LE(r.x2, LastScreenX());
  EXPECT_LE(r.y2, LastScreenY());
  // Text reaches into the right half of the path row, but never the margin next to the outline.
  EXPECT_GT(InkBetween(s, (r.x1 + r.x2) / 2, r.x2 - 12, r.y1 + 28, r.y1 + 41), 0);
  EXPECT_EQ(InkBetween(s, r.x2 - 11, r.x2 - 4, r.y1 + 21, r.y2 - 4), 0);
  s.KeepScreenshot(GetParam() == platform::AdapterKind::Ega ? "critical_error_ega"
                                                            : "critical_error");
  // "OK" closes it; the screen is as it was.
  s.Click((r.x1 + r.x2) / 2, r.y1 + 79);
  EXPECT_EQ(Screen(s), before);
}

INSTANTIATE_TEST_SUITE_P(Adapters, CriticalErrorBoxTest,
                         ::testing::Values(platform::AdapterKind::Vga, platform::AdapterKind::Ega));

int closing_completion(FrameHandle dialog, AreaHandle) {
  CloseFrame(dialog);
  UnfreezeFrames();
  return 0;
}

TEST(CriticalErrorBox, StandsAboveTheFileDialogAndEnterClosesItFirst) {
  testing_support::Session s;
  FileDialog("/*.C", "Save as", closing_completion);
  ShowCriticalError("/read-only/SMILE.C", "Read-only file system");
  s.Settle();
  FrameHandle box = TopFrame();
  EXPECT_NE(box, NewestFileDialog());
  s.Key(Key::Enter);
  EXPECT_FALSE(IsOpenFrame(box));
  EXPECT_NE(NewestFileDialog(), nullptr);  // the dialog is still there
  s.Key(Key::Escape);
  EXPECT_EQ(NewestFileDialog(), nullptr);
}

TEST(CriticalErrorBox, FreezesNothing) {
  testing_support::Session s;
  int x = 10, y = 30, w = 60, h = 40;
  FrameHandle panel = CreateFrame(x, y, w, h);
  ShowCriticalError("/x/SMILE.C", "No space left on device");
  s.Settle();
  EXPECT_FALSE(IsFrozenFrame(panel));
}

}  // namespace
