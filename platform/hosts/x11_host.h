// The native X11 window host's one class, shared by its files: x11_host.cpp (the window, the
// picture on the server, full screen, waiting), x11_host_input.cpp (events and keys),
// x11_host_cursor.cpp (the pointer as an X cursor), x11_host_keyboard.cpp (the keyboard's tables
// from the server), x11_host_focus.cpp (what is held across a focus change) and
// x11_host_clipboard.cpp (the CLIPBOARD selection).
#pragma once

#include <xcb/render.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/hosts/host_signals.h"
#include "platform/hosts/host_trace.h"
#include "platform/hosts/private/window_hosts.h"
#include "platform/hosts/private/wished_scale.h"
#include "platform/hosts/x11_host_keys.h"

namespace platform {

// Fixed-point 16.16 as XRender's transforms take it.
inline xcb_render_fixed_t Fixed(double value) {
  return static_cast<xcb_render_fixed_t>(value * 65536.0);
}

class X11Host : public Host {
 public:
  // What the window hears of: exposures, its place and size, keys, buttons, motion and the
  // keyboard's focus.
  static constexpr uint32_t kWindowEvents =
      XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_KEY_PRESS |
      XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
      XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_FOCUS_CHANGE;

  ~X11Host() override { Quit(); }

  bool Open(const std::string& title, int width, int height, PixelAspect aspect,
            std::string& error);

  void Present(VideoAdapter& adapter) override;
  bool PollInput(InputEvent& event) override;
  void WaitForInput(int timeout_ms) override;
  void WarpPointer(int x, int y) override;
  void Quit() override;
  void SetTitle(const std::string& title) override;
  void SetIcon(const std::vector<WindowIcon>& sizes) override;
  bool SetHostPointer(const PointerPicture* picture) override;
  bool OfferClipboard(const ClipboardData& data) override;
  bool ReadClipboard(ClipboardData& data) override;

 private:
  struct Placement {
    int scale_x = 1, scale_y = 1, left = 0, top = 0;
    int width = 0, height = 0;  // of the picture in the window
    bool operator==(const Placement&) const = default;
  };
  xcb_atom_t Atom(const char* name);
  bool FindFormats();
  void MakeScreenPixmap(int width, int height);
  void FreeScreenPixmap();
  Placement Place() const;
  void ApplyScale();
  void Upload(const VideoAdapter& adapter, const Rect& rect);
  bool PutScaled(const VideoAdapter& adapter, const Rect& screen_rect);
  void Show(const Rect& screen_rect);
  // Returns the sequence number of its first request to the window (0: none), as does
  // ShowWindowArea.
  uint32_t FillLetterbox(const Rect& window_area);
  // A part of the window (window pixels): the picture where it lies there, black around it.
  uint32_t ShowWindowArea(int x, int y, int w, int h);
  void KeepPictureOnResize(bool keep);
  // The whole window afresh, where the picture moved or grew within it.
  void ShowWholeWindow();
  // Whether an exposure was already covered by the last whole-window drawing.
  bool DrawnSince(const xcb_generic_event_t& event) const;
  // With KAV_HOST_TRACE: the server's answer that it has drawn everything sent so far.
  void TraceDrawn();
  // The window for `scale` shaped pixels, as large as the desktop allows: fewer shaped pixels,
  // or square ones one to one when the desktop cannot take even one shaped pixel.
  void WindowSizeFor(int scale, int& width, int& height) const;
  void FitWindowToScreen(int scale);
  void SetSizeHints(int x, int y, int min_w, int min_h);
  void PlaceWindow(int from_x, int from_y, int from_w, int from_h, int w, int h);
  struct UsableArea {
    int x, y, w, h;                // of the desktop
    int left, right, top, bottom;  // of the window's frame
  };
  UsableArea Usable();
  void MoveResize(int x, int y, int w, int h);
  void ToggleFullScreen();
  bool WindowManagerDoesFullScreen();
  void RootPosition(int& x, int& y);
  void TakeEvents();
  void Translate(xcb_generic_event_t* event);
  struct KeymapRequest {
    xcb_get_keyboard_mapping_cookie_t keysyms;
    xcb_get_modifier_mapping_cookie_t modifiers;
    unsigned int xkb = 0;     // the XKB map's request, where the server has XKB
    unsigned int repeat = 0;  // the request for detectable auto-repeat, when XKB was turned on
    bool has_xkb = false;
  };
  KeymapRequest RequestKeymap();
  void TakeKeymap(const KeymapRequest& request);
  void PrefetchXkb();
  void RequestXkb(KeymapRequest& request);
  void TakeXkb(const KeymapRequest& request);
  // Whether an event is XKB's note of a new layout or keymap.
  bool IsKeymapNote(const xcb_generic_event_t& event) const;
  uint32_t KeysymOf(int keycode, uint16_t state) const;
  void TranslateKey(const xcb_key_press_event_t& key);
  void TranslateKeyUp(const xcb_key_release_event_t& key);
  Key HeldKeyOf(const xcb_key_release_event_t& key) const;
  xcb_generic_event_t* EventAfterRelease(const xcb_key_release_event_t& up);
  static constexpr int kRepeatWaitMs = 10;
  // XKB's detectable auto-repeat, where the server grants it: a held key then repeats as presses
  // alone, so every release is a real one and none waits for a press that may follow.
  bool detectable_repeat_ = false;
  void PushPointer(InputKind kind, int window_x, int window_y, int button, uint32_t time_ms = 0);
  // Returns whether the press is the key's autorepeat.
  bool TakeKeyPress(const xcb_key_press_event_t& press);
  void TakeKeyRelease(const xcb_key_release_event_t& release);
  void ReleaseKeys();
  void ReleaseKey(int keycode);
  void ReleaseWhatIsNotHeld();
  void Push(const InputEvent& event) { queue_.push_back(event); }
  void TakeSignal();
  void StartSignalWatch();
  void StopSignalWatch();
  // The CLIPBOARD selection (x11_host_clipboard.cpp): the names it needs, another program's
  // request for what we offer, and waiting for the answer to ours.
  bool InternClipboardAtoms();
  void AnswerSelectionRequest(const xcb_selection_request_event_t& request);
  bool ConvertClipboard(xcb_atom_t target, std::string& bytes, xcb_atom_t& type);
  xcb_generic_event_t* WaitForEvent(uint8_t type, int timeout_ms);
  xcb_cursor_t CursorFor(const PointerPicture& picture, int scale_x, int scale_y);
  void ApplyCursor();

  xcb_connection_t* conn_ = nullptr;
  xcb_screen_t* screen_ = nullptr;
  xcb_window_t window_ = 0;
  xcb_gcontext_t gc_ = 0;
  xcb_pixmap_t pixmap_ = 0;
  int pixmap_w_ = 0, pixmap_h_ = 0;  // the screen uses its top left
  xcb_render_picture_t pixmap_picture_ = 0, window_picture_ = 0;
  xcb_render_pictformat_t window_format_ = 0, argb_format_ = 0;
  uint8_t depth_ = 24;
  uint32_t max_request_bytes_ = 0;
  xcb_atom_t wm_protocols_ = 0, wm_delete_ = 0, net_wm_name_ = 0, utf8_string_ = 0;
  xcb_atom_t net_wm_pid_ = 0, net_wm_icon_ = 0;
  xcb_atom_t net_workarea_ = 0, net_frame_extents_ = 0;  // asked for when first placing
  // Where the window stands on the root, from the server's ConfigureNotify while no window
  // manager has reparented it (or from its synthetic ones); asked for otherwise.
  int root_x_ = 0, root_y_ = 0;
  bool root_position_known_ = true, reparented_ = false;
  x11_keys::CoreKeymap keymap_;
  x11_keys::XkbKeymap xkb_keymap_;  // empty where the server has no XKB
  uint8_t xkb_event_ = 0;           // XKB's event code, 0 until it is on
  uint32_t dead_key_ = 0;           // a dead key waiting for its letter
  // The keys pressed and not let go, the last release, the buttons the program was told are
  // down (bit 0 left, bit 1 right) and where the pointer was last seen in the window.
  std::bitset<256> keys_down_;
  struct {
    uint8_t detail = 0;
    uint32_t time = 0;
  } last_release_;
  uint8_t buttons_down_ = 0;
  int pointer_x_ = 0, pointer_y_ = 0;
  // The wait found the connection readable and it has not been read since: only then does
  // taking events read it (the rest of the time what was read waits in xcb's queue).
  bool readable_ = true;
  std::deque<InputEvent> queue_;
  // One strip of a changed rectangle as pixels, rows end to end: small, so the client never
  // holds the screen as pixels, large enough that a whole screen goes up in a few requests.
  static constexpr uint32_t kUploadPixels = 16384;
  std::array<uint32_t, kUploadPixels> upload_;
  int screen_w_ = 0, screen_h_ = 0;
  int window_w_ = 0, window_h_ = 0;
  int applied_scale_x_ = 0, applied_scale_y_ = 0;
  PixelAspect aspect_;  // of the screen shown now
  WishedScale wished_scale_;
  int ShownScale() const { return std::max(1, Place().scale_x / aspect_.x); }  // shaped pixels
  bool need_full_upload_ = true;
  bool mapped_ = false, exposed_ = false;
  // Where the picture stands in the window as last drawn whole, and that drawing's request.
  Placement shown_{0, 0, 0, 0, 0, 0};
  uint32_t whole_drawn_sequence_ = 0;
  bool full_screen_ = false;
  int saved_x_ = 0, saved_y_ = 0, saved_w_ = 0, saved_h_ = 0;
  int saved_screen_w_ = 0, saved_screen_h_ = 0, saved_scale_ = 1;  // when full screen began
  std::string title_;
  // What this window offers on the CLIPBOARD selection while it owns it.
  ClipboardData clipboard_;
  bool clipboard_owned_ = false;
  bool clipboard_silent_ = false;  // the owner let the last request go unanswered
  struct ClipboardAtoms {
    xcb_atom_t clipboard = 0, targets = 0, png = 0, text = 0, plain = 0, plain_utf8 = 0, incr = 0,
               property = 0;
  } clip_atoms_;
  // Events that came while a read of the clipboard waited for its answer, for the next take.
  std::deque<xcb_generic_event_t*> held_events_;
  // The host cursor: the picture it shows (none: an invisible cursor), made per scale.
  bool cursor_wanted_ = false;
  PointerPicture cursor_picture_;
  std::map<std::string, xcb_cursor_t> cursors_;
  xcb_cursor_t blank_cursor_ = 0;
};

}  // namespace platform
