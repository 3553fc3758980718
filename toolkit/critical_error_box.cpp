// The critical-error box: names the file and the host's reason, with an "OK" button that closes
// it. It stands above every frame (a popup) so that it is seen even over the file dialog, but it
// freezes nothing: the editor's own flow unfreezes right after a failed save, and a box that
// froze the screen would take away the dialog's freeze. Enter or Esc close it too.
#include <algorithm>
#include <string>

#include "toolkit/file_dialog.h"
#include "toolkit/private/toolkit_object.h"
#include "toolkit/toolkit.h"

namespace toolkit {

namespace {

constexpr int kWidth = 420, kHeight = 98;
constexpr int kCharPx = 8;
constexpr int kTitleY2 = 19;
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
  using file_dialog::CutMiddle;
  using file_dialog::Printable;
  Toolkit& tk = CurrentToolkit();
  const BitmapFont& font = BuiltInFont14();
  int x1 = std::max(0, (tk.screen.LastX() + 1 - kWidth) / 2);
  int y1 = std::max(0, (tk.screen.LastY() + 1 - kHeight) / 2);
  Frame* frame = tk.frames.Add(Rect{x1, y1, x1 + kWidth - 1, y1 + kHeight - 1}, Layer::Popup);
  // Movable like every frame, so that it can be taken aside.
  tk.painter.FrameFace(*frame);
  tk.painter.Fill(*frame, Rect{x1 + 2, y1 + 2, x1 + kWidth - 5, y1 + kTitleY2}, 4);
  const std::string title = "Critical error";
  tk.painter.Text(*frame, x1 + (kWidth - 2 - tk.painter.TextWidth(title, font)) / 2, y1 + 4, title,
                  15, font);
  tk.painter.Text(*frame, x1 + kLabelX, y1 + kFileY, "File:", 0, font);
  tk.painter.Text(*frame, x1 + kValueX, y1 + kFileY, CutMiddle(Printable(path), kValueChars), 0,
                  font);
  tk.painter.Text(*frame, x1 + kLabelX, y1 + kReasonY, "Reason:", 0, font);
  tk.painter.Text(*frame, x1 + kValueX, y1 + kReasonY,
                  CutMiddle(Printable(reason.empty() ? "unknown" : reason), kValueChars), 0, font);

  int bx1 = (kWidth - 2 - kButtonWidth) / 2;
  int dx = (kButtonWidth - tk.painter.TextWidth("OK", font)) / 2;
  int dy = (kButtonY2 - kButtonY1 + 1 - font.height_px) / 2;
  AddTextButton(frame, bx1, kButtonY1, bx1 + kButtonWidth - 1, kButtonY2, dx, dy, "OK", OkPressed);

  HookId hook = tk.events.PushInputHook(InputHook{[frame](const platform::KeyPress& key) {
                                                    if (frame->frozen) return false;
                                                    if (key.key != platform::Key::Enter &&
                                                        key.key != platform::Key::Escape)
                                                      return false;
                                                    CurrentToolkit().CloseFrame(frame);
                                                    return true;
                                                  },
                                                  nullptr});
  frame->on_close = [hook](Frame&) { CurrentToolkit().events.RemoveInputHook(hook); };
}

}  // namespace toolkit
