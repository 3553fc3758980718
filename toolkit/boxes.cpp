// What the toolkit's boxes share.
#include "toolkit/private/boxes.h"

#include <algorithm>

#include "platform/pc/palette.h"
#include "toolkit/private/toolkit_object.h"

namespace toolkit {

// The corners are inclusive, hence the minus one: a box 200 wide on a 640 wide screen spans x 220
// to 419. A box larger than the screen starts at 0 and runs past the right or bottom edge, since
// its size is kept.
Rect CentredBox(const Screen& screen, int width, int height) {
  const int x1 = std::max(0, (screen.width() - width) / 2);
  const int y1 = std::max(0, (screen.height() - height) / 2);
  return Rect{x1, y1, x1 + width - 1, y1 + height - 1};
}

void PaintBoxTitle(Painter& painter, Frame& box, std::string_view title, uint8_t colour) {
  const Rect& r = box.rect;
  painter.Fill(box, Rect{r.x1 + 2, r.y1 + 2, r.x2 - 4, r.y1 + kBoxTitleBottomPx}, colour);
  const BitmapFont& font = BuiltInFont14();
  // The bar is inset 2 pixels on the left and 4 on the right, so its middle lies one pixel left of
  // the box's; taking 2 off the width centres the title on the bar.
  const int x = r.x1 + (r.width() - 2 - painter.TextWidth(title, font)) / 2;
  painter.Text(box, x, r.y1 + 4, title, platform::colours::kWhite, font);
}

AreaHandle AddCentredTextButton(Painter& painter, Frame* frame, const Rect& rect_rel,
                                const std::string& label, Handler handler) {
  const BitmapFont& font = BuiltInFont14();
  const int dx = (rect_rel.width() - painter.TextWidth(label, font)) / 2;
  const int dy = (rect_rel.height() - font.height_px) / 2;
  return AddTextButton(frame, rect_rel.x1, rect_rel.y1, rect_rel.x2, rect_rel.y2, dx, dy, label,
                       handler);
}

// The hook holds a bare pointer to the box, so it must go when the box closes. This takes over
// on_close: assigning that again later would lose the removal.
void CloseOnEnterOrEsc(Frame* box) {
  Toolkit& tk = CurrentToolkit();
  const HookId hook = tk.events.PushInputHook(InputHook{[box](const platform::KeyPress& key) {
                                                          if (box->frozen) return false;
                                                          if (key.key != platform::Key::Enter &&
                                                              key.key != platform::Key::Escape)
                                                            return false;
                                                          CurrentToolkit().CloseFrame(box);
                                                          return true;
                                                        },
                                                        nullptr});
  box->on_close = [hook](Frame&) { CurrentToolkit().events.RemoveInputHook(hook); };
}

std::string CutMiddle(std::string_view text, size_t max_chars) {
  if (text.size() <= max_chars) return std::string(text);
  // Three characters or fewer leave no room for text beside the dots, so the start is kept without
  // them.
  if (max_chars <= 3) return std::string(text.substr(0, max_chars));
  size_t keep = max_chars - 3;
  // An odd character goes to the head: "abcdefghij" cut to 8 keeps 5, giving "abc...ij".
  size_t tail = keep / 2, head = keep - tail;
  return std::string(text.substr(0, head)) + "..." + std::string(text.substr(text.size() - tail));
}

}  // namespace toolkit
