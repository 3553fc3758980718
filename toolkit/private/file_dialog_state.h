// The open file dialogs' state and layout. file_dialog.cpp changes the state in answer to input
// and marks which parts of the dialog it changed; file_dialog_view.cpp draws those parts, once,
// after each input the dialog takes.
#pragma once

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/private/event_pass.h"
#include "toolkit/private/file_dialog_paths.h"
#include "toolkit/private/frame_stack.h"
#include "toolkit/toolkit.h"

namespace toolkit {

namespace file_dialog_layout {
// Relative to the dialog's top-left corner.
inline constexpr int kWidth = 400, kHeight = 306;
inline constexpr int kCharPx = 8, kLinePx = 14;
inline constexpr int kDirY = 24;
inline constexpr int kListX1 = 10, kListY1 = 42, kListRows = 13;
inline constexpr int kListX2 = kWidth - 31, kListY2 = kListY1 + kListRows * kLinePx + 5;
inline constexpr int kRowX = kListX1 + 4, kRowY = kListY1 + 3;
inline constexpr int kRowChars = (kListX2 - 2 - kRowX) / kCharPx;
inline constexpr int kBarX1 = kWidth - 29, kBarX2 = kWidth - 14, kArrowPx = 16;
inline constexpr int kTroughY1 = kListY1 + kArrowPx, kTroughY2 = kListY2 - kArrowPx;
inline constexpr int kFieldX1 = 58, kFieldY1 = kListY2 + 7, kFieldX2 = kWidth - 14;
inline constexpr int kFieldY2 = kFieldY1 + kLinePx + 3;
inline constexpr int kFieldTextX = kFieldX1 + 4, kFieldTextY = kFieldY1 + 2;
inline constexpr int kFieldChars = (kFieldX2 - 2 - kFieldTextX) / kCharPx;
inline constexpr int kMessageY = kFieldY2 + 4;
inline constexpr int kButtonY1 = kMessageY + kLinePx + 4, kButtonY2 = kButtonY1 + 23;
inline constexpr int kOkX1 = kWidth / 2 - 100, kOkX2 = kWidth / 2 - 30;
inline constexpr int kCancelX1 = kWidth / 2 + 30, kCancelX2 = kWidth / 2 + 100;
}  // namespace file_dialog_layout

struct Dialog {
  Frame* frame = nullptr;
  Handler completion = nullptr;
  std::string title;
  std::string directory, mask;
  file_dialog::Listing listing;
  int top = 0;
  int selected = -1;
  bool list_focus = false;  // the last thing the user did was pick in the list
  std::string name;
  size_t cursor = 0;
  size_t field_scroll = 0;
  std::string message;
  HookId hook = 0;
  int last_press_entry = -1;
  std::chrono::steady_clock::time_point last_press_time;

  // The parts that changed since the dialog was last drawn.
  struct Changed {
    bool directory = false, list = false, scroll_bar = false, field = false, message = false;
  } changed;

  int EntryCount() const { return static_cast<int>(listing.entries.size()); }
  int MaxTop() const { return std::max(0, EntryCount() - file_dialog_layout::kListRows); }
};

struct DialogSystem {
  std::vector<std::unique_ptr<Dialog>> dialogs;  // oldest first
};

// The scroll bar's thumb, relative to the dialog.
struct Thumb {
  int y1, y2;
};
Thumb ThumbOf(const Dialog& d);

// Drawing (file_dialog_view.cpp): the whole dialog, or the parts marked changed.
void DrawWholeDialog(Dialog& d);
void DrawChangedParts(Dialog& d);

}  // namespace toolkit
