// The keys of the editor's boxes: Esc and Enter close the About box and the message boxes as
// their OK does, and the keys of a box act on it alone (the newest box first).
#include <filesystem>
#include <functional>
#include <string>

#include "tests/editor/kav_fixture.h"

namespace kav_test {
namespace {

namespace fs = std::filesystem;

struct BoxCase {
  const char* name;
  std::function<void(KavTest&)> open;
  const char* text;
};

void LoadFile(KavTest& t, const std::string& name, const std::string& bytes) {
  WriteFile(t.dir_ / (name + ".C"), bytes);
  t.ChooseFile('l');
  t.ConfirmDialog(name);
}

const BoxCase kBoxes[] = {
    {"About", [](KavTest& t) { t.ChooseAbout(); }, " Ostrell Icon Editor   Version 1.04"},
    {"NotAnIcon", [](KavTest& t) { LoadFile(t, "PLAIN", "int main(void) { return 0; }\n"); },
     "This is not an icon file"},
    {"PartlyRead",
     [](KavTest& t) { LoadFile(t, "SHORT", "IcnT  icon_short = {\n  0x1, 0x2\n};\n"); },
     "Only 2 of 64 icon values could be read"},
};

class KavBoxKeysTest : public KavTest,
                       public ::testing::WithParamInterface<std::tuple<BoxCase, platform::Key>> {};

TEST_P(KavBoxKeysTest, KeyClosesTheBox) {
  const auto& [box, key] = GetParam();
  StartKav();
  box.open(*this);
  ASSERT_TRUE(ShowsText(box.text, 0));
  s().Key(key);
  EXPECT_FALSE(ShowsText(box.text, 0));
  EXPECT_TRUE(ScreenShowsIcon());
  EXPECT_FALSE(s().ended());
}

INSTANTIATE_TEST_SUITE_P(EachBox, KavBoxKeysTest,
                         ::testing::Combine(::testing::ValuesIn(kBoxes),
                                            ::testing::Values(platform::Key::Escape,
                                                              platform::Key::Enter)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) == platform::Key::Escape ? "Esc"
                                                                                    : "Enter");
                         });

// Esc closes the newest box only: the prompt above the About box goes first, and the work
// stays as it was.
TEST_F(KavTest, EscClosesTheNewestBoxFirst) {
  StartKav();
  ClickCell(2, 2);
  ChooseAbout();
  ChooseFile('x');
  ASSERT_TRUE(ShowsText("Save current work?", 0));
  s().Key(platform::Key::Escape);
  EXPECT_FALSE(ShowsText("Save current work?", 0));
  EXPECT_TRUE(ShowsText(" Ostrell Icon Editor   Version 1.04", 0));
  EXPECT_EQ(editor::ModifiedFlag, 1);
  s().Key(platform::Key::Escape);
  EXPECT_FALSE(ShowsText(" Ostrell Icon Editor   Version 1.04", 0));
  EXPECT_FALSE(s().ended());
}

// An open pull-down takes Esc before any box beneath it.
TEST_F(KavTest, EscClosesAPullDownBeforeABox) {
  StartKav();
  ChooseAbout();
  s().Click(30, 8);  // the File menu
  s().Key(platform::Key::Escape);
  EXPECT_TRUE(ShowsText(" Ostrell Icon Editor   Version 1.04", 0));
  EXPECT_FALSE(ShowsText("Load", 0));
}

}  // namespace
}  // namespace kav_test
