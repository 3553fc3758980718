// The critical-error box: names the file and the host's reason, with an "OK" button that closes
// it. It stands above every frame (a popup) so that it is seen even over the file dialog, but it
// freezes nothing: the editor's own flow unfreezes right after a failed save, and a box that
// froze the screen would take away the dialog's freeze. Enter or Esc close it too.
#include <string>

#include "platform/dos/display_name.h"
#include "platform/pc/palette.h"
#include "toolkit/private/boxes.h"
#include "toolkit/private/toolkit_object.h"
#include "toolkit/toolkit.h"

namespace toolkit {

namespace {

constexpr int kWidth = 420, kHeight = 98;
constexpr int kCharPx = 8;
constexpr int kLabelX = 10, kValueX = kLabelX + 8 * kCharPx;
constexpr int kFileY = 28, kReasonY = 46;
constexpr int kButtonY1 = 68, kButtonY2 = 91, kButtonWidth = 60;
constexpr int kValueChars = (kWidth - 3 - kLabelX - kValueX) / kCharPx;

int OkPressed(FrameHandle frame, AreaHandle area) {
  if (!TrackButtonPress(frame, area)) return 0;
  CurrentToolkit().CloseFrame(frame);
  return 0;
}

}  // namespace

void ShowCriticalError(const std::string& path, const std::string& reason) {
  using namespace platform::colours;
  Toolkit& tk = CurrentToolkit();
  Painter& painter = tk.painter;
  const BitmapFont& font = BuiltInFont14();
  // Movable like every frame, so that it can be taken aside.
  Frame* frame = tk.frames.Add(CentredBox(tk.screen, kWidth, kHeight), Layer::Popup);
  const int x1 = frame->rect.x1, y1 = frame->rect.y1;
  painter.FrameFace(*frame);
  PaintBoxTitle(painter, *frame, "Critical error", kRed);
  painter.Text(*frame, x1 + kLabelX, y1 + kFileY, "File:", kBlack, font);
  painter.Text(*frame, x1 + kValueX, y1 + kFileY,
               CutMiddle(platform::DisplayName(path), kValueChars), kBlack, font);
  painter.Text(*frame, x1 + kLabelX, y1 + kReasonY, "Reason:", kBlack, font);
  painter.Text(*frame, x1 + kValueX, y1 + kReasonY,
               CutMiddle(platform::DisplayName(reason.empty() ? "unknown" : reason), kValueChars),
               kBlack, font);
  const int bx1 = (kWidth - 2 - kButtonWidth) / 2;
  AddCentredTextButton(painter, frame, Rect{bx1, kButtonY1, bx1 + kButtonWidth - 1, kButtonY2},
                       "OK", OkPressed);

  CloseOnEnterOrEsc(frame);
}

}  // namespace toolkit
