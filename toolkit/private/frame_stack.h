// The frame stack: frames in z-order with their layers and backing bitmaps, their click areas,
// the key clicks bound to them, and freezing. It owns the records behind FrameHandle and
// AreaHandle. Changing a frame's place or its presence damages the screen; drawing into a
// frame is the painter's (painter.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/pc/input.h"
#include "toolkit/private/hot_text.h"
#include "toolkit/private/screen.h"
#include "toolkit/toolkit.h"

namespace toolkit {

enum class Layer {
  Normal,  // panels, windows, boxes: a new one goes above every other Normal frame
  Popup,   // pull-downs, the file dialog, the critical-error box: above every Normal frame
};

// In a frame's bitmap: this pixel shows what lies beneath (the corners a shadow leaves free).
inline constexpr uint8_t kSeeThrough = 0xFF;

struct ClickArea {
  Frame* frame = nullptr;
  Rect rect;  // frame-relative, both corners included
  bool enabled = true;
  Handler handler = nullptr;
  Hover hover = Hover::Off;
  // Buttons remember what they show, so that TrackButtonPress and DrawButtonUp can redraw them.
  enum class Kind { Plain, TextButton, ImageButton } kind = Kind::Plain;
  HotText label;  // a text button's, its hot letter underlined
  const Picture* picture = nullptr;
  int content_dx = 0, content_dy = 0;
  const BitmapFont* font = nullptr;
  int cell_pitch_px = 0;  // a grid of cells for the keyboard pointer (SetClickAreaCells)
  bool capture = false;   // a press that starts here follows the button (SetClickAreaCapture)
};

struct Frame {
  Rect rect;  // absolute, both corners included; may reach past the screen
  Layer layer = Layer::Normal;
  bool movable = true;
  bool frozen = false;
  // The backing bitmap, width() * height(), row by row: palette indices or kSeeThrough.
  std::vector<uint8_t> pixels;
  std::vector<std::unique_ptr<ClickArea>> areas;  // oldest first; the newest wins
  Window* window = nullptr;
  // Called by CloseFrame (whoever calls it) just before the frame goes, so that a menu or a
  // dialog can drop its own state for the frame.
  std::function<void(Frame&)> on_close;
  // A key click bound to the frame with no handler calls this (the menu bar's Esc).
  std::function<void(platform::Key key, char ch)> on_key_click;

  int width() const { return rect.width(); }
  int height() const { return rect.height(); }
  bool Contains(int x, int y) const { return rect.Contains(x, y); }
};

// A key that acts as a click (AddGlobalKeyClick).
struct KeyClick {
  Frame* frame;
  ClickArea* area;
  platform::Key key;
  char ch;
  Handler handler;
};

class FrameStack {
 public:
  explicit FrameStack(Screen& screen) : screen_(screen) {}

  // A blank white frame over the absolute rectangle (at least one pixel), on top of its layer.
  Frame* Add(const Rect& rect, Layer layer);
  // Takes the frame off the screen with its areas and key clicks (CloseFrame does the rest).
  void Remove(Frame* frame);
  void MoveTo(Frame& frame, int x1, int y1);  // the contents go along
  // A new rectangle with a fresh white bitmap (a window being resized).
  void Reshape(Frame& frame, const Rect& rect);
  bool IsOpen(const Frame* frame) const;
  const std::vector<std::unique_ptr<Frame>>& frames() const { return frames_; }  // bottom first
  // The Normal frame made last that is still open (where drawing goes outside any bracket).
  Frame* Newest() const { return newest_order_.empty() ? nullptr : newest_order_.back(); }
  // The topmost frame over a screen pixel (frozen ones included), or null for the desktop.
  Frame* FrameAt(int x, int y) const;
  void FreezeAllExcept(const Frame* except);
  void Unfreeze();
  // Between FreezeAllExcept and Unfreeze: a file dialog stands.
  bool FreezeStands() const { return freeze_stands_; }
  bool PopupStands() const;  // a pull-down, a file dialog or the critical-error box

  ClickArea* AddClickArea(Frame& frame, const Rect& rect_rel, Handler handler, Hover hover);
  void DropClickAreas(Frame& frame);  // with the key clicks bound to them
  bool HasArea(const Frame* frame, const ClickArea* area) const;
  static Rect ClickAreaRect(const ClickArea* area);  // absolute, current

  void AddKeyClick(const KeyClick& click) { key_clicks_.push_back(click); }
  const std::vector<KeyClick>& key_clicks() const { return key_clicks_; }  // oldest first

 private:
  void Insert(std::unique_ptr<Frame> frame);

  Screen& screen_;
  std::vector<std::unique_ptr<Frame>> frames_;  // bottom first
  std::vector<Frame*> newest_order_;            // Normal frames in the order they were made
  std::vector<KeyClick> key_clicks_;
  bool freeze_stands_ = false;
};

}  // namespace toolkit
