// The notice box: a title bar, lines of text and an "OK" button, in the middle of the screen
// and above every frame, like the critical-error box; Enter or Esc close it too.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/pc/palette.h"
#include "toolkit/private/boxes.h"
#include "toolkit/private/toolkit_object.h"
#include "toolkit/toolkit.h"

namespace toolkit {

namespace {

constexpr int kMarginPx = 12;
constexpr int kLinesTopPx = 28, kLineGapPx = 2;
constexpr int kButtonHeight = 24, kButtonWidth = 60, kBelowButtonPx = 7;

int OkPressed(FrameHandle frame, AreaHandle area) {
  if (!TrackButtonPress(frame, area)) return 0;
  CurrentToolkit().CloseFrame(frame);
  return 0;
}

}  // namespace

void ShowNoticeBox(const std::string& title, const std::vector<std::string>& lines) {
  using namespace platform::colours;
  Toolkit& tk = CurrentToolkit();
  Painter& painter = tk.painter;
  const BitmapFont& font = BuiltInFont14();
  int text_px = painter.TextWidth(title, font);
  for (const std::string& line : lines) text_px = std::max(text_px, painter.TextWidth(line, font));
  const int line_px = font.height_px + kLineGapPx;
  const int lines_px = static_cast<int>(lines.size()) * line_px;
  const int width = std::min(tk.screen.width(), text_px + 2 * kMarginPx + 3);
  const int height =
      std::min(tk.screen.height(), kLinesTopPx + lines_px + 8 + kButtonHeight + kBelowButtonPx);
  Frame* frame = tk.frames.Add(CentredBox(tk.screen, width, height), Layer::Popup);
  const int x1 = frame->rect.x1, y1 = frame->rect.y1;
  painter.FrameFace(*frame);
  PaintBoxTitle(painter, *frame, title, kBlue);
  for (size_t i = 0; i < lines.size(); ++i)
    painter.Text(*frame, x1 + kMarginPx, y1 + kLinesTopPx + static_cast<int>(i) * line_px, lines[i],
                 kBlack, font);
  const int bx1 = (width - 2 - kButtonWidth) / 2;
  const int by2 = height - 1 - kBelowButtonPx;
  AddCentredTextButton(painter, frame,
                       Rect{bx1, by2 - kButtonHeight + 1, bx1 + kButtonWidth - 1, by2}, "OK",
                       OkPressed);

  CloseOnEnterOrEsc(frame);
}

}  // namespace toolkit
