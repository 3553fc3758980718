// The web host's input: the page's mouse and keyboard events (Emscripten's HTML5 API) turned into
// the same input events as the desktop hosts give. A key the program takes is kept from the
// browser (no scrolling on Space or the arrows, no Save page on Ctrl+S, no menu on Alt+F); the
// browser's own keys for reloading and leaving the page stay the browser's.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cctype>
#include <cstring>
#include <string_view>

#include "platform/hosts/web_host.h"

namespace platform {

namespace {

// Where the client point (CSS pixels) falls on the screen, in screen pixels (clamped), and whether
// it is over the page's screen area at all.
EM_JS(int, KavPagePoint, (double client_x, double client_y, int* x, int* y), {
  const p = Module.kavPage.point(client_x, client_y);
  HEAP32[x >> 2] = p.x;
  HEAP32[y >> 2] = p.y;
  return p.inside ? 1 : 0;
});
// Whether keys are the program's now: not while a control of the page has the focus.
EM_JS(int, KavPageKeysOurs, (), { return Module.kavPage.keysOurs() ? 1 : 0; });

constexpr const char* kScreenArea = "#screen";

WebHost* HostOf(void* user_data) {
  return static_cast<WebHost*>(user_data);
}

// Mouse buttons as the program numbers them: 0 left, 1 right; -1 for the others.
int ProgramButton(unsigned short dom_button) {
  if (dom_button == 0) return 0;
  if (dom_button == 2) return 1;
  return -1;
}

EM_BOOL OnMouseDown(int, const EmscriptenMouseEvent* event, void* user_data) {
  WebHost* host = HostOf(user_data);
  const int button = ProgramButton(event->button);
  if (host->ended() || button < 0) return EM_FALSE;
  int x = 0, y = 0;
  KavPagePoint(event->clientX, event->clientY, &x, &y);
  host->held_buttons |= static_cast<uint8_t>(1 << button);
  host->PushPointer(InputKind::ButtonDown, x, y, button);
  return EM_TRUE;  // no text selection, no dragged picture
}

// Releases and moves are taken from the whole window, so that a stroke that leaves the screen
// ends where the button comes up, as on the desktop.
EM_BOOL OnMouseUp(int, const EmscriptenMouseEvent* event, void* user_data) {
  WebHost* host = HostOf(user_data);
  const int button = ProgramButton(event->button);
  if (host->ended() || button < 0 || !(host->held_buttons & (1 << button))) return EM_FALSE;
  int x = 0, y = 0;
  KavPagePoint(event->clientX, event->clientY, &x, &y);
  host->held_buttons &= static_cast<uint8_t>(~(1 << button));
  host->PushPointer(InputKind::ButtonUp, x, y, button);
  return EM_TRUE;
}

EM_BOOL OnMouseMove(int, const EmscriptenMouseEvent* event, void* user_data) {
  WebHost* host = HostOf(user_data);
  if (host->ended()) return EM_FALSE;
  int x = 0, y = 0;
  const bool inside = KavPagePoint(event->clientX, event->clientY, &x, &y) != 0;
  if (inside || host->held_buttons != 0) host->PushPointer(InputKind::PointerMove, x, y, 0);
  return EM_FALSE;
}

struct NamedKey {
  std::string_view name;
  Key key;
};
constexpr NamedKey kNamedKeys[] = {
    {"Escape", Key::Escape},     {"Enter", Key::Enter},    {"Backspace", Key::Backspace},
    {"Tab", Key::Tab},           {"Delete", Key::Delete},  {"Home", Key::Home},
    {"End", Key::End},           {"ArrowLeft", Key::Left}, {"ArrowRight", Key::Right},
    {"ArrowUp", Key::Up},        {"ArrowDown", Key::Down}, {"PageUp", Key::PageUp},
    {"PageDown", Key::PageDown}, {"Insert", Key::Insert},  {"F1", Key::F1},
    {" ", Key::Space},
};

// The browser's own Ctrl keys that the page leaves to it: reload, the address bar, tabs and
// windows, the developer tools.
bool BrowserKey(char ch, bool ctrl, bool shift) {
  if (!ctrl) return false;
  if (shift) return ch == 'i' || ch == 'j' || ch == 'r';
  return std::strchr("rltwnq", ch) != nullptr;
}

// One whole character (UTF-8) in the key's name: what a printable key types.
bool IsOneCharacter(std::string_view key) {
  if (key.empty()) return false;
  const auto lead = static_cast<unsigned char>(key[0]);
  const size_t length = lead < 0x80    ? 1
                        : lead >= 0xF0 ? 4
                        : lead >= 0xE0 ? 3
                        : lead >= 0xC0 ? 2
                                       : 0;
  return length == key.size();
}

// The letter or digit a combination names: from the key's place on the keyboard ("KeyF"), which
// Alt does not change into another character on any layout, else from what it types.
char Lower(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

char ComboLetter(std::string_view code, std::string_view key) {
  if (code.size() == 4 && code.substr(0, 3) == "Key") return Lower(code[3]);
  if (code.size() == 6 && code.substr(0, 5) == "Digit") return code[5];
  return key.size() == 1 ? Lower(key[0]) : 0;
}

EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* event, void* user_data) {
  WebHost* host = HostOf(user_data);
  if (host->ended() || event->metaKey || !KavPageKeysOurs()) return EM_FALSE;
  const std::string_view key = event->key, code = event->code;
  const bool alt = event->altKey, ctrl = event->ctrlKey, shift = event->shiftKey;
  // Alt+Enter is the page's full screen (kav_page.js), as it is the desktop window's.
  if (alt && key == "Enter") return EM_FALSE;
  if (ctrl && (key == "Pause" || key == "Cancel" || code == "Pause")) {
    host->Push(KeyEvent(Key::Break, 0, alt, ctrl, shift));
    return EM_TRUE;
  }
  for (const NamedKey& named : kNamedKeys) {
    if (key != named.name) continue;
    host->Push(KeyEvent(named.key, 0, alt, ctrl, shift));
    return EM_TRUE;
  }
  if (!IsOneCharacter(key)) return EM_FALSE;  // Shift, F5 and other keys the program has no use for
  // AltGr comes as Ctrl+Alt on some systems: what it types (de AltGr+Q is @) is text.
  const char letter = ComboLetter(code, key);
  const bool alt_gr_text = alt && ctrl && (key.size() != 1 || Lower(key[0]) != letter);
  if ((alt || ctrl) && !alt_gr_text) {
    const char ch = ComboChar(static_cast<unsigned char>(letter), alt, ctrl);
    if (ch == 0) return EM_FALSE;
    host->Push(KeyEvent(Key::Char, ch, alt, ctrl, shift));
    return BrowserKey(ch, ctrl, shift) ? EM_FALSE : EM_TRUE;
  }
  InputEvent text;
  text.kind = InputKind::Text;
  text.text = std::string(key);
  host->Push(text);
  return EM_TRUE;
}

// Space and Enter can be held as the keyboard pointer's button, and Shift with the arrows.
EM_BOOL OnKeyUp(int, const EmscriptenKeyboardEvent* event, void* user_data) {
  WebHost* host = HostOf(user_data);
  if (host->ended()) return EM_FALSE;
  const std::string_view key = event->key;
  InputEvent e;
  e.kind = InputKind::KeyUp;
  if (key == " ") {
    e.key = Key::Space;
  } else if (key == "Enter") {
    e.key = Key::Enter;
  } else if (key == "Shift") {
    e.key = Key::Shift;
  } else {
    return EM_FALSE;
  }
  host->Push(e);
  return EM_FALSE;
}

// Sets the page's event callbacks to feed `host`, or removes them (null).
void Listen(WebHost* host) {
  const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
  const bool on = host != nullptr;
  emscripten_set_mousedown_callback(kScreenArea, host, EM_TRUE, on ? OnMouseDown : nullptr);
  emscripten_set_mouseup_callback(window, host, EM_TRUE, on ? OnMouseUp : nullptr);
  emscripten_set_mousemove_callback(window, host, EM_TRUE, on ? OnMouseMove : nullptr);
  emscripten_set_keydown_callback(window, host, EM_TRUE, on ? OnKeyDown : nullptr);
  emscripten_set_keyup_callback(window, host, EM_TRUE, on ? OnKeyUp : nullptr);
}

}  // namespace

void WebHost::StartInput() {
  Listen(this);
}

void WebHost::StopInput() {
  Listen(nullptr);
}

}  // namespace platform
