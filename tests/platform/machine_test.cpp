// The machine's keyboard and mouse state as the host's events build it, and the headless host
// with its screenshots.
#include "platform/pc/machine.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/hosts/headless_host.h"
#include "platform/hosts/png_writer.h"

namespace platform {
namespace {

// Feeds made-up input events to a headless host and checks the state the machine builds from them.
// Events wait in the host's queue until Pump takes them over; only then do the buttons, pointer,
// press counts and waiting keys change, so each test queues, pumps and then looks. The remaining
// tests write the screen or a made-up image as a PNG and check its raw bytes at fixed offsets, and
// its pixels too where ImageMagick is installed.
InputEvent Event(InputKind kind, int x = 0, int y = 0) {
  InputEvent e;
  e.kind = kind;
  e.x = x;
  e.y = y;
  return e;
}
InputEvent Move(int x, int y) {
  return Event(InputKind::PointerMove, x, y);
}
InputEvent Button(InputKind kind, int button, int x, int y) {
  InputEvent e = Event(kind, x, y);
  e.button = button;
  return e;
}

class MachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    machine = MakeHeadlessMachine(AdapterKind::Vga, &host);
    // Graphics mode gives the 640 by 480 screen the clamping and screenshot tests count on.
    // Setting it also marks the screen as changed, which the first Present in a test will see.
    machine->adapter().SetMode(VideoMode::Graphics);
  }
  // Filled in by MakeHeadlessMachine; the fixture uses it to queue events and read counters, and
  // does not delete it.
  HeadlessHost* host = nullptr;
  std::unique_ptr<Machine> machine;
};

TEST_F(MachineTest, MadeCurrentAndForgottenWhenGone) {
  EXPECT_TRUE(HaveCurrentMachine());
  EXPECT_EQ(&CurrentMachine(), machine.get());
  machine.reset();
  EXPECT_FALSE(HaveCurrentMachine());
}

TEST_F(MachineTest, PumpStopsAfterEachButtonChange) {
  host->Queue(Move(5, 6));
  host->Queue(Button(InputKind::ButtonDown, 0, 10, 11));
  host->Queue(Move(20, 21));
  host->Queue(Button(InputKind::ButtonUp, 0, 30, 31));
  host->Queue(Button(InputKind::ButtonDown, 1, 40, 41));

  // Takes the move and the press, then stops, so the pointer is at the press and not at 5, 6. If
  // Pump ran on through the release, buttons() would be 0 again and the caller would never see the
  // button down.
  EXPECT_TRUE(machine->Pump());
  EXPECT_EQ(machine->buttons(), 1);
  EXPECT_EQ(machine->pointer_x(), 10);
  EXPECT_EQ(machine->pointer_y(), 11);

  EXPECT_TRUE(machine->Pump());  // the move, then the release
  EXPECT_EQ(machine->buttons(), 0);
  EXPECT_EQ(machine->pointer_x(), 30);

  EXPECT_TRUE(machine->Pump());
  // The buttons form a bit mask: button 0 gives 1, button 1 gives 2.
  EXPECT_EQ(machine->buttons(), 2);
  EXPECT_FALSE(machine->Pump());
  EXPECT_EQ(machine->TakePressCount(0), 1);
  // Taking a count also resets it.
  EXPECT_EQ(machine->TakePressCount(0), 0);
  EXPECT_EQ(machine->TakePressCount(1), 1);
}

TEST_F(MachineTest, PressCountsCountEveryPress) {
  for (int i = 0; i < 3; ++i) {
    host->Queue(Button(InputKind::ButtonDown, 0, 1, 1));
    host->Queue(Button(InputKind::ButtonUp, 0, 1, 1));
  }
  // Pump has to be repeated until it returns false, as each of the six button events ends one
  // call.
  while (machine->Pump()) {
  }
  EXPECT_EQ(machine->TakePressCount(0), 3);
  EXPECT_EQ(machine->TakePressCount(1), 0);
  // A button number that was never pressed, even one beyond a real mouse, simply counts zero.
  EXPECT_EQ(machine->TakePressCount(7), 0);
}

TEST_F(MachineTest, PointerIsClampedToTheScreen) {
  host->Queue(Move(-5, 900));
  machine->Pump();
  EXPECT_EQ(machine->pointer_x(), 0);
  EXPECT_EQ(machine->pointer_y(), 479);
  // With true as the last argument the host's pointer is moved along, and it gets the clamped 639
  // rather than 1000. With false only the machine's own position changes, so the warp count stays
  // at 1.
  machine->SetPointer(1000, -1, true);
  EXPECT_EQ(machine->pointer_x(), 639);
  EXPECT_EQ(machine->pointer_y(), 0);
  EXPECT_EQ(host->warp_count(), 1);
  EXPECT_EQ(host->warp_x(), 639);
  machine->SetPointer(3, 4, false);
  EXPECT_EQ(host->warp_count(), 1);
}

TEST_F(MachineTest, WithoutMouseTheHostsMouseIsIgnored) {
  machine->set_mouse_enabled(false);
  host->Queue(Move(50, 50));
  host->Queue(Button(InputKind::ButtonDown, 0, 50, 50));
  while (machine->Pump()) {
  }
  EXPECT_EQ(machine->pointer_x(), 0);
  EXPECT_EQ(machine->buttons(), 0);
  EXPECT_EQ(machine->TakePressCount(0), 0);
  machine->SetPointer(7, 8, true);  // the keyboard moves the pointer; the host mouse stays
  EXPECT_EQ(machine->pointer_x(), 7);
  EXPECT_EQ(host->warp_count(), 0);
}

TEST_F(MachineTest, KeysAndTextQueueInArrivalOrder) {
  InputEvent alt_f = Event(InputKind::Key);
  alt_f.key = Key::Char;
  alt_f.ch = 'f';
  alt_f.alt = true;
  InputEvent text = Event(InputKind::Text);
  text.text = "ab";
  InputEvent esc = Event(InputKind::Key);
  esc.key = Key::Escape;
  host->Queue(alt_f);
  host->Queue(text);
  host->Queue(esc);
  EXPECT_FALSE(machine->KeyWaiting());
  // One call takes all three events, since keys and text do not stop Pump as button changes do.
  machine->Pump();
  ASSERT_TRUE(machine->KeyWaiting());
  KeyPress k = machine->ReadKey();
  EXPECT_EQ(k.key, Key::Char);
  EXPECT_EQ(k.ch, 'f');
  EXPECT_TRUE(k.alt);
  k = machine->ReadKey();
  // Text arrives whole in one KeyPress whose key is None, so a reader must look at the text before
  // treating None as nothing.
  EXPECT_EQ(k.key, Key::None);
  EXPECT_EQ(k.text, "ab");
  // A key pushed back goes to the front of the queue, ahead of the waiting Escape.
  machine->PushBackKey(k);
  EXPECT_EQ(machine->ReadKey().text, "ab");
  EXPECT_EQ(machine->ReadKey().key, Key::Escape);
  EXPECT_FALSE(machine->KeyWaiting());
  // Reading an empty queue returns at once with None.
  EXPECT_EQ(machine->ReadKey().key, Key::None);
}

// The key that ended the title screen, held on: its repeats do nothing, whether keys or text,
// until a key is pressed anew.
TEST_F(MachineTest, AHeldKeyThatEndedAWaitRepeatsIntoNothing) {
  const auto key = [](Key k, bool repeat) {
    InputEvent e = KeyEvent(k, 0, false, false, false);
    e.repeat = repeat;
    return e;
  };
  const auto text = [](const char* t, bool repeat) {
    InputEvent e = Event(InputKind::Text);
    e.text = t;
    e.repeat = repeat;
    return e;
  };
  InputEvent space_up = Event(InputKind::KeyUp);
  space_up.key = Key::Space;
  host->Queue(key(Key::Space, false));
  machine->Pump();
  EXPECT_EQ(machine->ReadKey().key, Key::Space);
  EXPECT_TRUE(machine->KeyHeld(Key::Space));
  // From here on, repeats are dropped until a fresh press arrives.
  machine->DropHeldKey();
  EXPECT_FALSE(machine->KeyHeld(Key::Space)) << "the key that ended the wait holds nothing";
  for (const InputEvent& e : {key(Key::Space, true), key(Key::Space, true), text("a", true)}) {
    host->Queue(e);
  }
  machine->Pump();
  EXPECT_FALSE(machine->KeyWaiting());
  EXPECT_FALSE(machine->KeyHeld(Key::Space));
  // Let go and pressed again: a press like any other, and its repeats count again.
  for (const InputEvent& e : {space_up, key(Key::Space, false), key(Key::Space, true)}) {
    host->Queue(e);
  }
  machine->Pump();
  // Two reads, one for the new press and one for its repeat; the release before them leaves
  // nothing in the queue.
  EXPECT_EQ(machine->ReadKey().key, Key::Space);
  EXPECT_EQ(machine->ReadKey().key, Key::Space);
  EXPECT_TRUE(machine->KeyHeld(Key::Space));
  // Another key pressed ends the dropping too (its own repeats are its own), as text or as a key.
  machine->DropHeldKey();
  for (const InputEvent& e : {key(Key::Enter, true), text("b", false), text("b", true)}) {
    host->Queue(e);
  }
  machine->Pump();
  // The Enter repeat comes before any fresh press and is dropped. The fresh "b" ends the dropping,
  // so it and its own repeat both arrive.
  EXPECT_EQ(machine->ReadKey().text, "b");
  EXPECT_EQ(machine->ReadKey().text, "b");
  EXPECT_FALSE(machine->KeyWaiting());
  EXPECT_FALSE(machine->KeyHeld(Key::Enter));
}

TEST_F(MachineTest, CloseAndInterruptAreTakenOnce) {
  host->Queue(Event(InputKind::CloseRequested));
  host->Queue(Event(InputKind::Interrupt));
  // Both requests are kept by the machine until taken, and taking one clears it without touching
  // the other.
  machine->Pump();
  EXPECT_TRUE(machine->TakeCloseRequest());
  EXPECT_FALSE(machine->TakeCloseRequest());
  EXPECT_TRUE(machine->TakeInterrupt());
  EXPECT_FALSE(machine->TakeInterrupt());
}

TEST_F(MachineTest, PresentCountsAndTakesTheChanges) {
  machine->Present();
  EXPECT_EQ(host->present_count(), 1);
  EXPECT_EQ(host->changed_present_count(), 1);  // the mode set
  machine->Present();
  EXPECT_EQ(host->present_count(), 2);
  // Present always reaches the host, but with nothing drawn since the last call it does not count
  // as changed.
  EXPECT_EQ(host->changed_present_count(), 1);
  machine->adapter().MarkChanged({0, 0, 0, 0});
  machine->Present();
  EXPECT_EQ(host->changed_present_count(), 2);
}

// PNG stores its numbers with the high byte first. Each char goes through uint8_t before it is
// widened, because a signed char would spread its sign bit: 640 is 00 00 02 80, and the 80 would
// otherwise become FFFFFF80.
uint32_t ReadU32(const std::string& s, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(s[at])) << 24 |
         static_cast<uint32_t>(static_cast<uint8_t>(s[at + 1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(s[at + 2])) << 8 |
         static_cast<uint8_t>(s[at + 3]);
}

// A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A file name of this process's own in the temporary directory: test runs side by side (two
// builds, repeated runs) must not write and delete each other's files.
std::string ScratchPath(const std::string& name) {
  return ::testing::TempDir() + "/kav-" + std::to_string(getpid()) + "-" + name;
}

TEST_F(MachineTest, ScreenshotIsAPngOfTheVisibleScreen) {
  const std::string path = ScratchPath("machine_test_shot.png");
  machine->adapter().pixels()[0] = 15;
  ASSERT_TRUE(WriteScreenshotPng(machine->adapter(), path));
  const std::string png = ReadFile(path);
  // The signature takes 8 bytes and the IHDR chunk 25, so the fixed offsets read below lie inside
  // the string.
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(ReadU32(png, 16), 640u);
  EXPECT_EQ(ReadU32(png, 20), 480u);
  // The closing chunk ends with its type and a four-byte checksum, which puts the type 8 bytes
  // before the end.
  EXPECT_EQ(png.substr(png.size() - 8, 4), "IEND");
  // Same screen, same bytes.
  const std::string again = ScratchPath("machine_test_shot2.png");
  ASSERT_TRUE(WriteScreenshotPng(machine->adapter(), again));
  EXPECT_EQ(ReadFile(again), png);

  // When ImageMagick is there, it must read the file back with the same pixels.
  if (std::system("command -v identify >/dev/null 2>&1") == 0) {
    const std::string cmd =
        "convert " + path + " -format '%w %h %[hex:p{0,0}] %[hex:p{1,0}]' info:";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[256] = {};
    ASSERT_NE(fgets(buf, sizeof buf, p), nullptr);
    pclose(p);
    // Pixel 0 was set to colour 15, which shows as white; its neighbour is still black.
    EXPECT_STREQ(buf, "640 480 FFFFFF 000000");
  }
  std::remove(path.c_str());
  std::remove(again.c_str());
}

TEST_F(MachineTest, ScreenshotInTextModeAndFailure) {
  machine->adapter().SetMode(VideoMode::Text);
  const std::string path = ScratchPath("machine_test_text.png");
  ASSERT_TRUE(WriteScreenshotPng(machine->adapter(), path));
  const std::string png = ReadFile(path);
  // Text mode is measured in pixels as well, 720 by 400, not in columns and rows.
  EXPECT_EQ(ReadU32(png, 16), 720u);
  EXPECT_EQ(ReadU32(png, 20), 400u);
  std::remove(path.c_str());
  // A path under a regular file cannot be written, even as root.
  const std::string blocker = ScratchPath("machine_test_blocker");
  std::ofstream(blocker) << "x";
  EXPECT_FALSE(WriteScreenshotPng(machine->adapter(), blocker + "/shot.png"));
  std::remove(blocker.c_str());
}

TEST(PngWriterTest, ManyColoursFallBackToRgbAndLongImagesSpanBlocks) {
  // 300 colours: more than a palette holds; 300 x 100 x 3 bytes need several stored blocks.
  std::vector<uint32_t> rgb(300 * 100);
  // The factor is odd, so the 300 products stay distinct even when cut to 24 bits. Every row
  // repeats the same run of colours.
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint32_t>((i % 300) * 0x010203);
  const std::vector<uint8_t> png = EncodePng(rgb.data(), 300, 100);
  // Width and height fill bytes 16 to 23 and the bit depth byte 24, so the colour type is byte 25.
  EXPECT_EQ(png[25], 2);  // colour type RGB
  const std::string path = ScratchPath("png_writer_rgb.png");
  ASSERT_TRUE(WritePngFile(path, rgb.data(), 300, 100));
  if (std::system("command -v identify >/dev/null 2>&1") == 0) {
    // The last pixel lies past the 65,535 bytes one stored block can hold, so reading it correctly
    // shows that the blocks join up.
    const std::string cmd = "convert " + path + " -format '%w %h %[hex:p{299,99}]' info:";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[256] = {};
    ASSERT_NE(fgets(buf, sizeof buf, p), nullptr);
    pclose(p);
    // Pixel 299 of the row has colour 299 * 0x010203 = 0x12B3F6... masked to 24 bits.
    char expected[64];
    std::snprintf(expected, sizeof expected, "300 100 %06X", (299u * 0x010203u) & 0xFFFFFFu);
    EXPECT_STREQ(buf, expected);
  }
  std::remove(path.c_str());
}

}  // namespace
}  // namespace platform
