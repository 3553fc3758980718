// What the toolkit's boxes share (the file dialog, the critical-error and notice boxes): a place
// in the middle of the screen, a title bar, text buttons with the label in the middle, Enter and
// Esc closing them, and the text helpers that keep names and paths inside a box.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "toolkit/private/frame_stack.h"
#include "toolkit/private/painter.h"
#include "toolkit/private/screen.h"
#include "toolkit/toolkit.h"

namespace toolkit {

// A box of `width` by `height` pixels in the middle of the screen (not past its top-left).
Rect CentredBox(const Screen& screen, int width, int height);

// The title bar inside the outline (rows 2 to 19) in `colour`, the title in white in its middle.
inline constexpr int kBoxTitleBottomPx = 19;
void PaintBoxTitle(Painter& painter, Frame& box, std::string_view title, uint8_t colour);

// A text button over the frame-relative rectangle with its label in the middle.
AreaHandle AddCentredTextButton(Painter& painter, Frame* frame, const Rect& rect_rel,
                                const std::string& label, Handler handler);

// Enter and Esc close the box (unless it is frozen), for as long as it stands.
void CloseOnEnterOrEsc(Frame* box);

// At most `max_chars` characters of a text shown one byte a glyph (platform::DisplayName): a
// longer text keeps its start and end around "...".
std::string CutMiddle(std::string_view text, size_t max_chars);

}  // namespace toolkit
