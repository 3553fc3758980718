// The toolkit on two-colour screens: the ink-or-paper rule, its own desktop, what reaches the
// adapter's plane, and the pointer on paper and on ink.
#include <gtest/gtest.h>

#include <vector>

#include "platform/pc/palette.h"
#include "tests/support/session.h"
#include "toolkit/private/two_colours.h"
#include "toolkit/toolkit.h"

namespace {

using testing_support::Session;
using namespace toolkit;
using namespace platform::colours;

FrameHandle MakeFrame(int x, int y, int w, int h) {
  return CreateFrame(x, y, w, h);
}

// The light of each of the 16 colours, as the 16-colour adapter shows it.
std::vector<uint32_t> PaletteLight() {
  platform::VideoAdapter vga(platform::AdapterKind::Vga);
  vga.SetMode(platform::VideoMode::Graphics);
  for (int c = 0; c < 16; ++c) vga.pixels()[c] = static_cast<uint8_t>(c);
  std::vector<uint32_t> rgb;
  vga.RenderVisible(rgb);
  rgb.resize(16);
  return rgb;
}

TEST(TwoColours, EachColourIsPaperWhenItsBrightnessIsAtLeastHalf) {
  const std::vector<uint32_t> light = PaletteLight();
  for (int c = 0; c < 16; ++c) {
    SCOPED_TRACE(c);
    const double r = (light[c] >> 16 & 255) / 255.0, g = (light[c] >> 8 & 255) / 255.0,
                 b = (light[c] & 255) / 255.0;
    const bool paper = 0.30 * r + 0.59 * g + 0.11 * b >= 0.5;
    EXPECT_EQ(kTwoColourShade[c], paper ? kWhite : kBlack);
  }
  // What the program's screens rest on: white faces and black ink apart; the grey button face
  // paper under its dark-grey bevel; cyan menus, red and blue title bars ink under white text.
  EXPECT_NE(kTwoColourShade[kWhite], kTwoColourShade[kBlack]);
  EXPECT_NE(kTwoColourShade[kLightGrey], kTwoColourShade[kDarkGrey]);
  for (uint8_t bar : {kCyan, kRed, kBlue}) EXPECT_NE(kTwoColourShade[bar], kTwoColourShade[kWhite]);
}

struct Adapter {
  platform::AdapterKind kind;
  int width, height;
};
constexpr Adapter kTwoColourAdapters[] = {{platform::AdapterKind::Cga, 640, 200},
                                          {platform::AdapterKind::Mcga, 640, 200},
                                          {platform::AdapterKind::Hercules, 720, 348}};

TEST(TwoColours, TheToolkitsOwnDesktopReplacesTheProgramsAndThePlaneHoldsOnlyDarkAndLit) {
  for (const Adapter& a : kTwoColourAdapters) {
    SCOPED_TRACE(static_cast<int>(a.kind));
    Session s(a.kind, Session::StartToolkit::No);
    DesktopSettings cyan;  // the program's lattice
    SetDesktopSettings(cyan);
    StartToolkit();
    ASSERT_FALSE(s.ended());
    EXPECT_EQ(LastScreenX(), a.width - 1);
    EXPECT_EQ(LastScreenY(), a.height - 1);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        EXPECT_EQ(s.Pixel(x + 40, y + 40), (x + y) % 2 == 0 ? kWhite : kBlack) << x << "," << y;

    // A frame with a grey button and cyan text: shown as paper and ink only.
    FrameHandle frame = MakeFrame(100, 50, 200, 100);
    AddTextButton(frame, 20, 30, 90, 55, 7, 5, "OK", nullptr);
    SetDrawColour(kCyan);
    DrawText(210, 60, "Ink");
    MovePointer(a.width - 1, a.height - 1);
    RunEventPass();
    EXPECT_EQ(s.Pixel(150, 120), kWhite);                     // the face
    EXPECT_EQ(s.Pixel(100, 100), kBlack);                     // the outline
    EXPECT_EQ(s.Pixel(299, 100), kBlack);                     // the dark-grey shadow
    EXPECT_EQ(s.Pixel(100 + 20 + 30, 50 + 30 + 10), kWhite);  // the light-grey button face
    const uint8_t* plane = s.machine().adapter().pixels();
    int lit = 0;
    for (int i = 0; i < a.width * a.height; ++i) {
      ASSERT_LE(plane[i], 1) << i;
      lit += plane[i];
    }
    EXPECT_EQ(plane[120 * a.width + 150], 1);
    EXPECT_EQ(plane[100 * a.width + 100], 0);
    EXPECT_GT(lit, 0);
    std::vector<uint32_t> rgb;
    s.machine().adapter().RenderVisible(rgb);
    EXPECT_EQ(rgb[120 * a.width + 150], 0xFFFFFFu);
    EXPECT_EQ(rgb[100 * a.width + 100], 0x000000u);
  }
}

TEST(TwoColours, ThePointerShowsOnPaperAndOnInk) {
  Session s(platform::AdapterKind::Cga);
  MakeFrame(100, 50, 300, 100);
  SetFill(1, kBlue);  // ink
  FillBox(250, 60, 380, 140);
  const uint8_t* plane = s.machine().adapter().pixels();
  // The arrow's tip column: white edge, then its black body below.
  MovePointer(150, 100);  // on the white face
  RunEventPass();
  EXPECT_EQ(plane[(100 + 5) * 640 + 152], 0) << "the black body on paper";
  MovePointer(300, 100);  // on the blue, that is ink
  RunEventPass();
  EXPECT_EQ(plane[(100 + 5) * 640 + 300], 1) << "the white edge on ink";
  EXPECT_EQ(s.Pixel(300, 105), kBlack) << "without the pointer: ink";
}

}  // namespace
