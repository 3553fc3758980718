// The window hosts' scale across mode changes: the desktop may hold a screen at less than the
// scale wished, but the wish stands for the next screen; a user's resize is the new wish.
#include "platform/hosts/private/wished_scale.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct ModeChange {
  int shown;   // the scale the window shows when the mode changes
  int asked;   // the scale asked for the next screen
  int fitted;  // the scale the desktop let it have
};

TEST(WishedScaleTest, TheWishOutlivesAScreenTheDesktopCannotHoldAtIt) {
  const struct {
    const char* name;
    int fitted_at_open;
    std::vector<ModeChange> changes;
  } cases[] = {
      // 1280x1024: the title screen (720x400) fits once, the main screen (640x480) twice.
      {"title at 1x, main at 2x", 1, {{1, 2, 2}, {2, 2, 1}, {1, 2, 2}}},
      {"both fit twice", 2, {{2, 2, 2}, {2, 2, 2}}},
      {"shrunk by the user to 1x", 2, {{1, 1, 1}, {1, 1, 1}}},
      {"grown by the user to 3x, which the next screen cannot take", 2, {{3, 3, 2}, {2, 3, 3}}},
      {"the user's resize after a forced 1x", 1, {{1, 2, 2}, {3, 3, 3}}},
  };
  for (const auto& c : cases) {
    platform::WishedScale wish;
    wish.Fitted(c.fitted_at_open);
    for (const ModeChange& change : c.changes) {
      EXPECT_EQ(wish.AtModeChange(change.shown), change.asked) << c.name;
      wish.Fitted(change.fitted);
    }
  }
}

}  // namespace
