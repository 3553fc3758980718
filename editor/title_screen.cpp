// The title screen: KAV in block letters, the program's name, version and notices on the text
// screen, in the title font where the display can take it, until a key is pressed.
#include <array>
#include <cstddef>

#include "editor/editor.h"
#include "editor/editor_state.h"
#include "platform/pc/machine.h"
#include "platform/pc/video_adapter.h"

namespace editor {
namespace {

// A line of the block-letter name from a drawing: '#' full block, '^' upper half block,
// '_' lower half block, ':' medium shade (the letters' shadow). The drawing starts at column 27;
// the line ends in LF CR like every title line above the last.
inline constexpr int kBlockLetterIndent = 26;

template <size_t N>
struct BlockLine {
  char text[kBlockLetterIndent + N - 1 + 3] = {};
  constexpr explicit BlockLine(const char (&drawing)[N]) {
    size_t at = 0;
    for (int i = 0; i < kBlockLetterIndent; ++i) text[at++] = ' ';
    for (size_t i = 0; i + 1 < N; ++i) {
      char c = drawing[i];
      text[at++] = c == '#'   ? '\xDB'
                   : c == '^' ? '\xDF'
                   : c == '_' ? '\xDC'
                   : c == ':' ? '\xB1'
                              : c;
    }
    text[at++] = '\n';
    text[at++] = '\r';
    text[at] = '\0';
  }
};

constexpr BlockLine kName1("##:   ##:    _###_     ##:     ##:");
constexpr BlockLine kName2("##:  ##:    ##: ##:    ##:     ##:");
constexpr BlockLine kName3("##: ##:    ##:   ##:   ##:     ##:");
constexpr BlockLine kName4("#####:     ##:   ##:    ##:   ##:");
constexpr BlockLine kName5("##: ##:    #########:   ##:   ##:");
constexpr BlockLine kName6("##:  ##:   ##:   ##:     ##: ##:");
constexpr BlockLine kName7("##:   ##:  ##:   ##:      ##_##:");
constexpr BlockLine kName8("^^:   ^^:  ^^:   ^^:       ^^^:");

// Line 12 in its two forms: with the three-character sign, and with the title font's circled C
// (glyphs 0xCA 0xCB) in its place.
// They say what every icon file's notice says: KAV is the KAV authors', free under the MIT
// licence; an icon is its maker's; TCXL is its authors' own.
constexpr const char kNotice1Plain[] =
    "         (C) The KAV authors. KAV is free software under the MIT licence.\n\r";
constexpr const char kNotice1Circled[] =
    "         \xCA\xCB The KAV authors. KAV is free software under the MIT licence.\n\r";

}  // namespace

const char* const TitleScreenText[kTitleLineCount] = {
    kName1.text,
    kName2.text,
    kName3.text,
    kName4.text,
    kName5.text,
    kName6.text,
    kName7.text,
    kName8.text,
    "                          Ostrell Icon Editor for TCXL\n\r",
    "                                  Version 1.04\n\r",
    "\n\r",
    kNotice1Plain,
    "         The icons you draw with KAV are yours. TCXL is its authors' own.\n\r",
    "\n\r",
    "\n\r",
    "        Draw 16 x 32 icons with the mouse; Save as writes them as C source.\n\r",
    "\n\r",
    "\n\r",
    "\n\r",
    "\n\r",
    "\n\r",
    "\n\r",
    "\n\r",
    "\n\r",
    "                           Press Any Key to Continue",
};

const char* const TitleLine12SecondForm = kNotice1Circled;

TitleEnd ShowTitleScreen() {
  platform::Machine& machine = platform::CurrentMachine();
  platform::VideoAdapter& adapter = machine.adapter();

  // Only EGA and VGA colour displays take a user font; the rows value follows the height of
  // the 14-line glyphs on their 350 or 400 scan lines.
  const std::array<uint8_t, 4> video = adapter.DetectVideo();
  const uint8_t display_type = video[1];
  if (display_type == platform::kEgaColourDisplay ||
      display_type == platform::kPs2AnalogueColourDisplay) {
    adapter.LoadUserFont(TitleFont, kTitleGlyphHeight, 256, 0, platform::FontLoad::ReprogramHeight);
    const int scan_lines = display_type == platform::kEgaColourDisplay ? 350 : 400;
    adapter.WriteBiosByte(platform::VideoAdapter::kBiosRowsMinusOne,
                          static_cast<uint8_t>(scan_lines / kTitleGlyphHeight - 1));
    TitleFontFlag = 1;
  } else {
    TitleFontFlag = 0;
  }

  adapter.ClearTextScreen();
  for (int line = 0; line < kTitleLineCount; ++line) {
    const bool second_form = line == 11 && TitleFontFlag == 1;
    adapter.WriteConsole(second_form ? TitleLine12SecondForm : TitleScreenText[line]);
  }

  // Wait for a keystroke without spinning. An interrupt (or the window closed) ends the run
  // here, before anything else exists.
  machine.Present();
  machine.Pump();
  while (!machine.KeyWaiting()) {
    if (machine.TakeInterrupt() || machine.TakeCloseRequest()) return TitleEnd::Interrupted;
    machine.WaitForInput(-1);
    machine.Present();
  }
  // The key only ends the wait; it must not reach the main screen. Ctrl+C and Ctrl+Break
  // end the run, as DOS ends a program that checks the keyboard.
  bool interrupted = false;
  while (machine.KeyWaiting()) {
    const platform::KeyPress key = machine.ReadKey();
    if (key.IsBreak()) interrupted = true;
  }
  // Nor may it, held on, repeat into the main screen (a held Space would paint there).
  machine.DropHeldKey();
  return interrupted ? TitleEnd::Interrupted : TitleEnd::KeyWaiting;
}

}  // namespace editor
