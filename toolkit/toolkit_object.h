// The toolkit object behind the procedural API (toolkit.h): frames in z-order with backing
// bitmaps, the compositor, the software pointer, input hooks and the event pass. The menus, the
// file dialog and the critical-error box (menu.cpp, file_dialog.cpp, critical_error_box.cpp) are
// built on what this object offers them: frames in layers, the drawing helpers, input hooks,
// on_close and on_key_click of a frame, and Extension<T>() for their own state.
//
// How a screen comes about: every frame owns a bitmap of its whole rectangle. Drawing goes into
// a frame's bitmap and marks the changed screen rectangle as damage. Present() recomposes the
// damage from the desktop and the frames bottom to top into the composed screen, copies it into
// the adapter's plane, draws the pointer last and lets the host show it. Moving a frame is a
// change of its corner (damage at the old and the new place), closing it a removal.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/input.h"
#include "platform/machine.h"
#include "toolkit/session.h"
#include "toolkit/toolkit.h"

namespace toolkit {

// ---- Fonts ------------------------------------------------------------------------------------
extern const BitmapFont kBuiltInFont14;  // the same font as BuiltInFont14()

// ---- Records behind the handles -------------------------------------------------------------

enum class Layer {
  Normal,  // panels, windows, boxes: CreateFrame puts a new one above every other Normal frame
  Popup,   // pull-downs, the file dialog: always above every Normal frame
};

enum class ButtonLook { Raised, Pressed };

inline constexpr uint8_t kSeeThrough = 0xFF;

struct ClickArea {
  Frame* frame = nullptr;
  Rect rect;  // frame-relative, both corners included
  bool enabled = true;
  Handler handler = nullptr;
  Hover hover = Hover::Off;
  // Buttons remember what they show, so that TrackButtonPress and DrawButtonUp can redraw them.
  enum class Kind { Plain, TextButton, ImageButton } kind = Kind::Plain;
  std::string label;
  const Picture* picture = nullptr;
  int content_dx = 0, content_dy = 0;
  const BitmapFont* font = nullptr;
};

struct Frame {
  Rect rect;  // absolute, both corners included; may reach past the screen
  Layer layer = Layer::Normal;
  bool movable = true;
  bool frozen = false;
  // The backing bitmap, width() * height(), row by row: palette indices, or kSeeThrough where
  // the frame shows what lies beneath (the corners that a shadow leaves free).
  std::vector<uint8_t> pixels;
  std::vector<std::unique_ptr<ClickArea>> areas;  // oldest first; the newest wins
  Window* window = nullptr;
  // Called by CloseFrame (whoever calls it) just before the frame goes, so that a menu or a
  // dialog can drop its own state for the frame.
  std::function<void(Frame&)> on_close;
  // AddGlobalKeyClick(frame, nullptr, key, ch, nullptr) calls this when the key is pressed (the
  // menu bar sets it: Esc closes an open pull-down).
  std::function<void(platform::Key key, char ch)> on_key_click;

  int width() const { return rect.x2 - rect.x1 + 1; }
  int height() const { return rect.y2 - rect.y1 + 1; }
  bool Contains(int x, int y) const {
    return x >= rect.x1 && x <= rect.x2 && y >= rect.y1 && y <= rect.y2;
  }
};

struct Window {
  Rect rect;  // the window's record: kept current as it is displayed and moved
  int min_width = 100, min_height = 60;
  bool resize_handle = true;
  Handler draw_routine = nullptr;
  int text_colour = 0;
  Frame* frame = nullptr;
};

// ---- Input hooks ------------------------------------------------------------------------------

// The mouse as one event pass sees it (absolute pixels; buttons bit 0 left, bit 1 right).
struct MouseState {
  int x = 0, y = 0;
  uint8_t buttons = 0;
  uint8_t previous_buttons = 0;  // as the previous pass saw them
  bool LeftWentDown() const { return (buttons & 1) && !(previous_buttons & 1); }
  bool LeftWentUp() const { return !(buttons & 1) && (previous_buttons & 1); }
  bool RightWentDown() const { return (buttons & 2) && !(previous_buttons & 2); }
};

// A hook sees input before global keys, frame drags and click areas. The newest hook is asked
// first; returning true consumes the input:
//  - key: called once per key press or typed text (KeyPress::text) of the pass; a consumed key
//    goes no further (no global key click, no other hook).
//  - mouse: called once per pass; consuming it skips the right-button drag and the click areas
//    for this pass (e.g. an open pull-down, or "a click outside closes the menu").
// Either function may be empty.
struct InputHook {
  std::function<bool(const platform::KeyPress& key)> key;
  std::function<bool(const MouseState& mouse)> mouse;
};
using HookId = int;

// ---- The toolkit object ---------------------------------------------------------------------

class Toolkit {
 public:
  Toolkit(platform::Machine& machine, ExitBehaviour exit_behaviour, std::ostream& out);
  ~Toolkit();
  Toolkit(const Toolkit&) = delete;
  Toolkit& operator=(const Toolkit&) = delete;

  platform::Machine& machine() { return machine_; }
  int LastX() const { return screen_width_ - 1; }
  int LastY() const { return screen_height_ - 1; }

  // -- Run
  void SetDesktopSettings(const DesktopSettings& settings) { desktop_settings_ = settings; }
  void SetCommandLine(int argc, char** argv);
  void Start();
  void RunPass();
  bool RunPassReportingInput();  // one pass; true when it took any input from the host
  [[noreturn]] void RunLoop();
  int Exit();
  void SetCloseHandler(Handler handler) { close_handler_ = handler; }
  bool keyboard_pointer() const { return keyboard_pointer_; }
  bool critical_error_handler_installed = false;

  // -- Frames in z-order
  // A blank frame (white, no outline) over the absolute rectangle, on top of its layer. No
  // placement rule, no drawing state touched.
  Frame* NewFrame(const Rect& rect, Layer layer);
  // The procedural CreateFrame: placement rule, face, outline and shadow.
  Frame* CreateFrame(int& x, int& y, int& w, int& h);
  void CloseFrame(Frame* frame);                   // calls on_close, restores what was beneath
  void MoveFrameTo(Frame& frame, int x1, int y1);  // takes the contents along
  void RaiseFrame(Frame& frame);                   // to the top of its layer
  bool IsFrame(const Frame* frame) const;          // still open
  const std::vector<std::unique_ptr<Frame>>& frames() const { return frames_; }  // bottom first
  // The topmost frame over a screen pixel (frozen ones included), or null for the desktop.
  Frame* FrameAt(int x, int y) const;
  void Freeze(Frame* except);
  void Unfreeze();

  // -- Click areas
  ClickArea* AddClickArea(Frame& frame, const Rect& rect_rel, Handler handler, Hover hover);
  void DropClickAreas(Frame& frame);
  Rect ClickAreaRect(const ClickArea* area) const;  // absolute, current
  void AddGlobalKey(Frame* frame, ClickArea* area, platform::Key key, char ch, Handler handler);
  void DropGlobalKeys(Frame* frame);  // CloseFrame does this for its frame

  // -- Drawing helpers
  // Absolute coordinates into one frame's bitmap, clipped to the frame and the screen; they do
  // not look at the procedural drawing state (draw colour, region, update brackets) and leave it
  // alone. Each marks its damage.
  void FillIn(Frame& frame, const Rect& rect, uint8_t colour);
  void PlotIn(Frame& frame, int x, int y, uint8_t colour);
  void LineIn(Frame& frame, int x1, int y1, int x2, int y2, uint8_t colour);
  // Draws glyph pixels only; returns the advance in pixels.
  int TextIn(Frame& frame, int x, int y, std::string_view text, uint8_t colour,
             const BitmapFont& font);
  int TextWidth(std::string_view text, const BitmapFont& font) const;
  void PictureIn(Frame& frame, int x, int y, const Picture& picture);
  // THE button face: light-grey (7) face, black edge; raised: white top-left and dark-grey
  // bottom-right bevel; pressed: the bevel swapped. Used by every button of the toolkit.
  void ButtonFaceIn(Frame& frame, const Rect& rect, ButtonLook look);
  // A whole button: face, then its label (black) or picture at the content offset.
  void DrawButton(ClickArea& area, ButtonLook look);
  // The frame look of CreateFrame: white face, black outline at x1, y1, x2 - 2, y2 - 2 and a
  // dark-grey shadow in the two right columns and the two bottom rows.
  void FrameFaceIn(Frame& frame);

  // -- Procedural drawing state (what the public drawing calls use)
  struct DrawState {
    int colour = 15;
    int fill_pattern = 1, fill_colour = 15;
    Rect region;
    bool clipping = false;
    const BitmapFont* font = nullptr;
    bool proportional = false;
  };
  DrawState& draw_state() { return draw_; }
  const BitmapFont& font() const;  // the selected bitmap font
  // The frame the public drawing calls go to now and the rectangle they are clipped to there
  // (the innermost bracket; else the newest frame; null: nothing to draw into).
  Frame* DrawTarget(Rect& clip);
  void BeginUpdate(Frame* frame, const Rect* area);
  void EndUpdate();
  // The public drawing calls: into DrawTarget, in the procedural state's colours.
  void DrawFill(int x1, int y1, int x2, int y2);
  void DrawLineNow(int x1, int y1, int x2, int y2, int colour);
  void PlotNow(int x, int y, int colour);
  void TextNow(int x, int y, std::string_view text);
  void SelectStrokedFont();  // notes whether "LITT.CHR" is in the current directory
  bool stroked_font_found() const { return stroked_font_found_; }

  // -- Pointer
  void HidePointer() {
    ++pointer_hidden_;
    pointer_dirty_ = true;
  }
  void ShowPointer();
  void MovePointer(int x, int y);
  void SetPointerShape(PointerShape shape);
  int ReadButtonPresses(int button, int& press_count);
  uint8_t Buttons() const;  // bit 0 left, bit 1 right, the keyboard's under /NOMOUSE

  // -- Input hooks (see InputHook)
  HookId PushInputHook(InputHook hook);
  void PopInputHook();              // the newest
  void RemoveInputHook(HookId id);  // any, e.g. when its frame closes

  // -- Nested passes, for routines that follow the mouse themselves (TrackButtonPress, drags,
  // the dialog's scroll bar): waits for input (the test session supplies it), applies it and
  // ends the program on Ctrl-C, Ctrl-Break and interrupts, but runs no click areas and leaves a
  // window close for the next full pass.
  // Keys that arrive meanwhile stay queued for the next full pass.
  void NestedWait();
  void SetNestedWaitHook(std::function<void()> hook) { nested_wait_hook_ = std::move(hook); }

  // -- Compositor
  void Damage(const Rect& rect);  // absolute; clipped to the screen
  void Present();                 // composes the damage, draws the pointer, shows it
  void Compose();                 // composes the damage only
  uint8_t ComposedPixel(int x, int y);

  // -- State of the other toolkit parts, one object per type and toolkit
  // object, made on first use (so a fresh toolkit in every test starts them fresh).
  template <class T>
  T& Extension() {
    auto& slot = extensions_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
  }

  // -- Windows
  Window* MakeWindow(const Rect& rect);
  bool IsWindow(const Window* window) const;
  void DisplayWindow(Window& window);
  void WriteWindowText(Window& window, int column, int row, std::string_view text);
  static constexpr int kClientInsetPx = 2;  // window text column 1, row 1 start here

  // A left-drag on a window's resize handle: the far corner follows the pointer.
  void ResizeWindow(Window& window);
  Rect ResizeHandleRect(const Frame& frame) const;  // absolute
  // Right-button drag of the movable frame under the pointer, following it until release.
  void DragFrame(Frame& frame);
  // Follows a press on a button (see TrackButtonPress).
  int TrackButton(ClickArea& area);

 private:
  struct GlobalKey {
    Frame* frame;
    ClickArea* area;
    platform::Key key;
    char ch;
    Handler handler;
  };
  struct HookEntry {
    HookId id;
    InputHook hook;
  };
  struct Bracket {
    Frame* frame;
    Rect clip;
  };

  void CheckInterrupts(bool nested);
  void HandleKey(const platform::KeyPress& key);
  template <class Input>
  bool AskHooks(std::function<bool(const Input&)> InputHook::*which, const Input& input);
  bool KeyboardPointerKey(const platform::KeyPress& key);
  void DispatchMouse();
  void DrawDesktop();
  void DrawPointer();
  void PointerRect(Rect& rect) const;
  void DamagePointer();
  void InsertFrame(std::unique_ptr<Frame> frame);
  template <class Fn>
  void DrawWith(Fn draw);

  platform::Machine& machine_;
  ExitBehaviour exit_behaviour_;
  std::ostream& out_;
  int screen_width_ = 640, screen_height_ = 480;
  DesktopSettings desktop_settings_;
  std::vector<uint8_t> desktop_;   // the desktop, screen-sized
  std::vector<uint8_t> composed_;  // desktop and frames, without the pointer
  Rect damage_{};                  // to recompose
  Rect to_copy_{};                 // composed, not yet in the adapter's plane
  bool started_ = false;
  bool ended_ = false;

  std::vector<std::unique_ptr<Frame>> frames_;  // bottom first
  std::vector<Frame*> newest_order_;            // Normal frames in the order they were made
  std::vector<std::unique_ptr<Window>> windows_;
  std::vector<GlobalKey> global_keys_;
  std::vector<HookEntry> hooks_;
  HookId next_hook_id_ = 1;
  std::vector<Bracket> brackets_;
  DrawState draw_;

  int pointer_hidden_ = 0;
  PointerShape pointer_shape_ = PointerShape::Arrow;
  bool pointer_dirty_ = true;
  Rect drawn_pointer_{};  // where the pointer stands in the adapter's plane
  uint8_t previous_buttons_ = 0;

  bool keyboard_pointer_ = false;  // /NOMOUSE: the keyboard drives the pointer
  uint8_t keyboard_buttons_ = 0;
  bool keyboard_release_pending_ = false;
  int keyboard_presses_[2] = {0, 0};

  bool stroked_font_found_ = false;
  Handler close_handler_ = nullptr;
  bool close_pending_ = false;
  std::function<void()> nested_wait_hook_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> extensions_;
};

// The current toolkit object (NewToolkit makes it). Calling any API without one is a fault.
Toolkit& CurrentToolkit();

}  // namespace toolkit
