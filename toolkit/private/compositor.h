// The compositor: the desktop, the composed screen, the software pointer and presenting.
// Damage (screen.h) is recomposed from the desktop and the frames bottom to top straight into
// the adapter's plane, which is the one composed screen; a present draws the pointer over it
// last (keeping what it covers) and lets the host show what changed.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/pc/machine.h"
#include "platform/pc/palette.h"
#include "toolkit/private/frame_stack.h"
#include "toolkit/private/painter.h"
#include "toolkit/private/screen.h"
#include "toolkit/toolkit.h"

namespace toolkit {

class Compositor {
 public:
  Compositor(Screen& screen, const FrameStack& frames, platform::Machine& machine)
      : screen_(screen), frames_(frames), machine_(machine) {}

  void SetDesktopSettings(const DesktopSettings& settings) { desktop_settings_ = settings; }
  // A two-colour screen: every colour is composed as ink or paper (two_colours.h) and the plane
  // gets the adapter's dark and lit pixels.
  void UseTwoColours();
  // Draws the desktop and damages the whole screen; from now on presents show (the next one
  // shows the whole screen).
  void Start();
  void Stop() { stopped_ = true; }  // the program ends: nothing is shown any more
  // The desktop as a bitmap to draw on (none before Start). It is kept as its pattern's eight
  // rows until a drawing call aims at it: most programs never draw on the desktop itself.
  bool has_desktop() const { return !pattern_.empty(); }
  Surface DesktopSurface(const Rect& clip);

  void Compose();  // composes the damage only
  void Present();  // composes the damage, draws the pointer, shows it
  uint8_t ComposedPixel(int x, int y);

  // The pointer: hiding nests, as many Show calls bring it back.
  void HidePointer() {
    ++pointer_hidden_;
    pointer_dirty_ = true;
  }
  void ShowPointer();
  void MovePointer(int x, int y);  // clamped to the screen; the host's pointer follows
  void SetPointerShape(PointerShape shape);

 private:
  void DrawDesktop();
  const uint8_t* DesktopRow(int y) const {
    const size_t width = static_cast<size_t>(screen_.width());
    return desktop_.empty() ? &pattern_[static_cast<size_t>(y % 8) * width]
                            : &desktop_[static_cast<size_t>(y) * width];
  }
  void ComposeRect(const Rect& d, uint8_t* plane);
  Rect PointerRect() const;
  // Draws the pointer into the plane, keeping the pixels it covers; LiftPointer puts them back.
  void DrawPointer(const Rect& at, uint8_t* plane);
  void LiftPointer(uint8_t* plane);
  // Hands the pointer's picture (or none) to the host when it changed; true while the host
  // shows the pointer as its own cursor.
  bool HostShowsPointer(bool shown);
  // On a two-colour screen: every composed colour of `rect` as ink or paper, the adapter's dark
  // and lit pixels.
  void Shade(const Rect& rect, uint8_t* plane) const;
  uint8_t PlaneValue(uint8_t composed) const {
    return two_colours_ ? static_cast<uint8_t>(composed == platform::colours::kWhite) : composed;
  }

  Screen& screen_;
  const FrameStack& frames_;
  platform::Machine& machine_;
  DesktopSettings desktop_settings_;
  bool two_colours_ = false;
  std::vector<uint8_t> pattern_;  // the desktop's eight rows, repeated down the screen
  std::vector<uint8_t> desktop_;  // screen-sized, once drawn on
  DamageList to_copy_;            // composed into the plane, not yet shown
  bool started_ = false;
  bool stopped_ = false;

  int pointer_hidden_ = 0;
  PointerShape pointer_shape_ = PointerShape::Arrow;
  bool pointer_dirty_ = true;
  Rect drawn_pointer_;                            // where the pointer stands in the adapter's plane
  std::array<uint8_t, 16 * 16> under_pointer_{};  // what it covers there, row by row
  PointerShape drawn_shape_ = PointerShape::Arrow;
  bool host_pointer_ = false;  // the host shows it
  bool host_pointer_known_ = false, host_pointer_shown_ = false, host_pointer_mouse_ = true;
  PointerShape host_pointer_shape_ = PointerShape::Arrow;
};

}  // namespace toolkit
