// A tiny program on the SDL window host for the real-window tests: it shows a known picture and
// prints every input event it gets, one line each, so a script can check what reached it.
//   window_host_smoke [graphics|text|ega] [--until-click] [--pointer]
// With --pointer (graphics) it draws a block pointer where the mouse is and presents after each
// move, as a program with a software pointer does (for measuring the cost of mouse motion).
// Lines: "ready W H", "move X Y", "down B X Y", "up B X Y", "key NAME CH alt ctrl shift",
// "text T", "held NAME 1|0" (Space, Enter or Shift held or let go), "warped X Y" (typing "w"
// moves the pointer to 320, 200), "close", "interrupt". With
// --until-click it ends (status 0) after the first left button release; otherwise it ends on a
// window close or an interrupt.
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "platform/hosts/window_host.h"
#include "platform/pc/video_adapter.h"

namespace {

const char* KeyName(platform::Key key) {
  using platform::Key;
  switch (key) {
    case Key::None:
      return "none";
    case Key::Char:
      return "char";
    case Key::Escape:
      return "escape";
    case Key::Enter:
      return "enter";
    case Key::Backspace:
      return "backspace";
    case Key::Tab:
      return "tab";
    case Key::Delete:
      return "delete";
    case Key::Home:
      return "home";
    case Key::End:
      return "end";
    case Key::Left:
      return "left";
    case Key::Right:
      return "right";
    case Key::Up:
      return "up";
    case Key::Down:
      return "down";
    case Key::PageUp:
      return "pageup";
    case Key::PageDown:
      return "pagedown";
    case Key::Insert:
      return "insert";
    case Key::F1:
      return "f1";
    case Key::Space:
      return "space";
    case Key::Break:
      return "break";
    case Key::Shift:
      return "shift";
  }
  return "?";
}

// Cyan desktop, a white box with a black outline at (100, 100)-(299, 199), and a red pixel at
// each corner of the screen, so that screenshots show the scaling and the letterbox.
void DrawGraphics(platform::VideoAdapter& a) {
  const int w = a.graphics_width(), h = a.graphics_height();
  uint8_t* p = a.pixels();
  for (int i = 0; i < w * h; ++i) p[i] = 3;
  for (int y = 100; y <= 199; ++y) {
    for (int x = 100; x <= 299; ++x) {
      const bool edge = x == 100 || x == 299 || y == 100 || y == 199;
      p[y * w + x] = edge ? 0 : 15;
    }
  }
  p[0] = p[w - 1] = p[(h - 1) * w] = p[h * w - 1] = 4;
  a.MarkChanged({0, 0, w - 1, h - 1});
}

void DrawText(platform::VideoAdapter& a) {
  a.ClearTextScreen();
  a.WriteConsole(
      "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB\r\n");
  a.WriteConsole("\xBA window host smoke \xBA\r\n");
  a.WriteConsole(
      "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC\r\n");
  a.WriteConsole("\xC4\xC4\xC4 lines \xC4\xC4\xC4 \xDB\xDB\xB0\xB1\xB2 Press a button.\r\n");
}

// A 12x12 block with a black outline, drawn over the plane; what it covered is kept.
struct BlockPointer {
  static constexpr int kSize = 12;
  int x = -1, y = -1;
  uint8_t under[kSize * kSize] = {};

  void Hide(platform::VideoAdapter& a) {
    if (x < 0) return;
    ForEach(a, [&](uint8_t& p, int i) { p = under[i]; });
    a.MarkChanged({x, y, x + kSize - 1, y + kSize - 1});
    x = -1;
  }
  void Show(platform::VideoAdapter& a, int nx, int ny) {
    x = nx;
    y = ny;
    ForEach(a, [&](uint8_t& p, int i) {
      under[i] = p;
      const int dx = i % kSize, dy = i / kSize;
      p = (dx == 0 || dy == 0 || dx == kSize - 1 || dy == kSize - 1) ? 0 : 14;
    });
    a.MarkChanged({x, y, x + kSize - 1, y + kSize - 1});
  }
  template <typename F>
  void ForEach(platform::VideoAdapter& a, F f) {
    for (int i = 0; i < kSize * kSize; ++i) {
      const int px = x + i % kSize, py = y + i / kSize;
      if (px < a.graphics_width() && py < a.graphics_height()) {
        f(a.pixels()[py * a.graphics_width() + px], i);
      }
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  bool text = false, until_click = false, pointer = false;
  platform::AdapterKind kind = platform::AdapterKind::Vga;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "text") == 0) text = true;
    if (std::strcmp(argv[i], "ega") == 0) kind = platform::AdapterKind::Ega;
    if (std::strcmp(argv[i], "--until-click") == 0) until_click = true;
    if (std::strcmp(argv[i], "--pointer") == 0) pointer = true;
  }
  auto machine = platform::OpenWindowMachine(kind, "KAV window host smoke");
  if (!machine) return 2;
  platform::VideoAdapter& a = machine->adapter();
  if (text) {
    DrawText(a);
  } else {
    a.SetMode(platform::VideoMode::Graphics);
    DrawGraphics(a);
  }
  machine->Present();
  std::printf("ready %d %d\n", a.visible_width(), a.visible_height());
  std::fflush(stdout);

  BlockPointer block;
  int last_x = -1, last_y = -1;
  uint8_t last_buttons = 0;
  const platform::Key held_keys[] = {platform::Key::Space, platform::Key::Enter,
                                     platform::Key::Shift};
  bool held[std::size(held_keys)] = {};
  while (true) {
    machine->WaitForInput(-1);
    if (machine->pointer_x() != last_x || machine->pointer_y() != last_y) {
      last_x = machine->pointer_x();
      last_y = machine->pointer_y();
      std::printf("move %d %d\n", last_x, last_y);
      if (pointer && !text) {
        block.Hide(a);
        block.Show(a, last_x, last_y);
        machine->Present();
      }
    }
    const uint8_t buttons = machine->buttons();
    for (int b = 0; b < 2; ++b) {
      const uint8_t bit = static_cast<uint8_t>(1 << b);
      if ((buttons & bit) != (last_buttons & bit)) {
        std::printf("%s %d %d %d\n", (buttons & bit) ? "down" : "up", b, last_x, last_y);
      }
    }
    const bool released_left = (last_buttons & 1) && !(buttons & 1);
    last_buttons = buttons;
    while (machine->KeyWaiting()) {
      const platform::KeyPress k = machine->ReadKey();
      if (k.text == "w") {
        // The program moves the pointer: the host's mouse must follow.
        machine->SetPointer(320, 200, true);
        last_x = machine->pointer_x();
        last_y = machine->pointer_y();
        std::printf("warped %d %d\n", last_x, last_y);
      } else if (!k.text.empty()) {
        std::printf("text %s\n", k.text.c_str());
      } else {
        std::printf("key %s %c %d %d %d\n", KeyName(k.key), k.ch ? k.ch : '-', k.alt, k.ctrl,
                    k.shift);
      }
    }
    for (size_t i = 0; i < std::size(held_keys); ++i) {
      const bool now = machine->KeyHeld(held_keys[i]);
      if (now != held[i]) std::printf("held %s %d\n", KeyName(held_keys[i]), now);
      held[i] = now;
    }
    if (machine->TakeCloseRequest()) {
      std::printf("close\n");
      break;
    }
    if (machine->TakeInterrupt()) {
      std::printf("interrupt\n");
      break;
    }
    std::fflush(stdout);
    if (until_click && released_left) break;
  }
  std::fflush(stdout);
  machine->host().Quit();
  return 0;
}
