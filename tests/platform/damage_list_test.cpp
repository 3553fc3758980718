// The damage list: what merges, what stays apart, and the fall back to one rectangle.
#include "platform/pc/damage_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace platform {
namespace {

std::vector<Rect> Sorted(const DamageList& list) {
  std::vector<Rect> rects(list.begin(), list.end());
  std::sort(rects.begin(), rects.end(),
            [](const Rect& a, const Rect& b) { return a.y1 != b.y1 ? a.y1 < b.y1 : a.x1 < b.x1; });
  return rects;
}

struct DamageCase {
  const char* name;
  std::vector<Rect> added;
  std::vector<Rect> expected;  // top to bottom, left to right
};

TEST(DamageListTest, MergesOnlyWhatOverlapsOrTouches) {
  const DamageCase cases[] = {
      {"far apart stay apart",
       {{0, 0, 9, 9}, {600, 450, 639, 479}},
       {{0, 0, 9, 9}, {600, 450, 639, 479}}},
      {"overlapping merge", {{0, 0, 9, 9}, {5, 5, 14, 14}}, {{0, 0, 14, 14}}},
      {"side by side merge", {{0, 0, 9, 9}, {10, 0, 19, 9}}, {{0, 0, 19, 9}}},
      {"one above the other merge", {{0, 0, 9, 9}, {3, 10, 5, 12}}, {{0, 0, 9, 12}}},
      {"a pixel between stays apart",
       {{0, 0, 9, 9}, {11, 0, 19, 9}},
       {{0, 0, 9, 9}, {11, 0, 19, 9}}},
      {"corners meeting stay apart",
       {{0, 0, 9, 9}, {10, 10, 19, 19}},
       {{0, 0, 9, 9}, {10, 10, 19, 19}}},
      {"held inside adds nothing", {{0, 0, 99, 99}, {10, 10, 20, 20}}, {{0, 0, 99, 99}}},
      {"empty adds nothing", {{0, 0, 9, 9}, {}, {5, 5, 4, 4}}, {{0, 0, 9, 9}}},
      // The third reaches both: all three become one, and that one absorbs nothing more.
      {"a bridge merges both sides",
       {{0, 0, 9, 9}, {20, 0, 29, 9}, {5, 5, 24, 6}, {50, 50, 50, 50}},
       {{0, 0, 29, 9}, {50, 50, 50, 50}}},
      // A grown rectangle that now overlaps one it did not touch before takes it in too.
      {"growing reaches a third", {{0, 0, 4, 4}, {0, 8, 4, 12}, {0, 5, 2, 20}}, {{0, 0, 4, 20}}},
  };
  for (const DamageCase& c : cases) {
    DamageList list;
    for (const Rect& r : c.added) list.Add(r);
    EXPECT_EQ(Sorted(list), c.expected) << c.name;
    long area = 0;
    for (const Rect& r : c.expected) area += static_cast<long>(r.width()) * r.height();
    EXPECT_EQ(list.area(), area) << c.name;
  }
}

TEST(DamageListTest, PastItsLengthFallsBackToTheUnion) {
  DamageList list;
  for (int i = 0; i < DamageList::kMaxRects; ++i) list.Add(Rect{20 * i, 0, 20 * i + 9, 9});
  EXPECT_EQ(list.size(), DamageList::kMaxRects);
  list.Add(Rect{0, 100, 9, 109});
  ASSERT_EQ(list.size(), 1);
  EXPECT_EQ(list[0], (Rect{0, 0, 20 * (DamageList::kMaxRects - 1) + 9, 109}));
  // From one rectangle it starts collecting apart again.
  list.Add(Rect{500, 400, 509, 409});
  EXPECT_EQ(list.size(), 2);
  EXPECT_EQ(list.bounds(), (Rect{0, 0, 509, 409}));
  list.Clear();
  EXPECT_TRUE(list.Empty());
  EXPECT_TRUE(list.bounds().Empty());
}

}  // namespace
}  // namespace platform
