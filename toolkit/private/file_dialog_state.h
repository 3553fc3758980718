// The open file dialogs' state and layout. file_dialog.cpp changes the state in answer to input
// and marks which parts of the dialog it changed; file_dialog_view.cpp draws those parts, once,
// after each input the dialog takes.
#pragma once

#include <algorithm>
#include <cstdint>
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
inline constexpr int kWidth = 400;
inline constexpr int kCharPx = 8, kLinePx = 14;
inline constexpr int kDirY = 24;
inline constexpr int kListX1 = 10, kListY1 = 42, kFullListRows = 13, kFewestListRows = 3;
inline constexpr int kListX2 = kWidth - 31;
inline constexpr int kRowX = kListX1 + 4, kRowY = kListY1 + 3;
inline constexpr int kRowChars = (kListX2 - 2 - kRowX) / kCharPx;
inline constexpr int kBarX1 = kWidth - 29, kBarX2 = kWidth - 14, kArrowPx = 16;
inline constexpr int kTroughY1 = kListY1 + kArrowPx;
inline constexpr int kFieldX1 = 58, kFieldX2 = kWidth - 14;
inline constexpr int kFieldTextX = kFieldX1 + 4;
inline constexpr int kFieldChars = (kFieldX2 - 2 - kFieldTextX) / kCharPx;
inline constexpr int kOkX1 = kWidth / 2 - 100, kOkX2 = kWidth / 2 - 30;
inline constexpr int kCancelX1 = kWidth / 2 + 30, kCancelX2 = kWidth / 2 + 100;

// Everything below the list moves with the number of rows the list shows.
struct Rows {
  int list_rows, list_y2, trough_y2;
  int field_y1, field_y2, field_text_y, message_y, button_y1, button_y2, height;
};
constexpr Rows RowsOf(int list_rows) {
  Rows r{};
  r.list_rows = list_rows;
  r.list_y2 = kListY1 + list_rows * kLinePx + 5;
  r.trough_y2 = r.list_y2 - kArrowPx;
  r.field_y1 = r.list_y2 + 7;
  r.field_y2 = r.field_y1 + kLinePx + 3;
  r.field_text_y = r.field_y1 + 2;
  r.message_y = r.field_y2 + 4;
  r.button_y1 = r.message_y + kLinePx + 4;
  r.button_y2 = r.button_y1 + 23;
  r.height = r.button_y2 + 8;
  return r;
}
// The full list where the screen is tall enough; on a short screen (200 lines) fewer rows, so
// that the name field and the buttons stay on the screen.
constexpr Rows RowsForScreen(int screen_height) {
  int rows = kFullListRows;
  while (rows > kFewestListRows && RowsOf(rows).height > screen_height) --rows;
  return RowsOf(rows);
}
static_assert(RowsOf(kFullListRows).height == 306);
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
  uint32_t last_press_ms = 0;  // the machine's time of that press

  // The parts that changed since the dialog was last drawn.
  struct Changed {
    bool directory = false, list = false, scroll_bar = false, field = false, message = false;
  } changed;

  file_dialog_layout::Rows rows = file_dialog_layout::RowsOf(file_dialog_layout::kFullListRows);

  int EntryCount() const { return static_cast<int>(listing.entries.size()); }
  int MaxTop() const { return std::max(0, EntryCount() - rows.list_rows); }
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
