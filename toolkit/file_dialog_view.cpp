// Drawing the file dialog from its state: the title, the directory line, the list with its
// notes, the scroll bar, the name field and the message line. Nothing here changes the state.
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dos/display_name.h"
#include "platform/pc/palette.h"
#include "toolkit/private/boxes.h"
#include "toolkit/private/file_dialog_state.h"
#include "toolkit/private/toolkit_object.h"

namespace toolkit {

namespace {

using namespace file_dialog_layout;
using namespace platform::colours;
using file_dialog::DirEntry;

// Paints the file dialog into its frame from the fields of Dialog. Layout numbers are relative to
// the dialog's corner, and Abs, Text and Box add the frame's position before calling the painter.
// DrawWholeDialog paints the frame, title and label, marks the five parts as changed and hands
// over to DrawChangedParts, which clears the marks and repaints the marked parts. ThumbOf holds
// the scroll bar's arithmetic and draws nothing.
Painter& Paint() {
  return CurrentToolkit().painter;
}

const BitmapFont& Font() {
  return BuiltInFont14();
}

// The frame's corner is read on each call, so the same layout numbers hold after the dialog has
// moved.
Rect Abs(const Dialog& d, int x1, int y1, int x2, int y2) {
  return Rect{x1, y1, x2, y2}.Moved(d.frame->rect.x1, d.frame->rect.y1);
}

void Text(Dialog& d, int x, int y, const std::string& text, uint8_t colour) {
  Paint().Text(*d.frame, d.frame->rect.x1 + x, d.frame->rect.y1 + y, text, colour, Font());
}

// The whole area is filled with the edge colour, then all but a one-pixel rim with the face.
void Box(Dialog& d, int x1, int y1, int x2, int y2, uint8_t face, uint8_t edge) {
  Paint().Fill(*d.frame, Abs(d, x1, y1, x2, y2), edge);
  Paint().Fill(*d.frame, Abs(d, x1 + 1, y1 + 1, x2 - 1, y2 - 1), face);
}

void DrawDirectoryLine(Dialog& d) {
  Paint().Fill(*d.frame, Abs(d, 3, kDirY, kWidth - 6, kDirY + kLinePx - 1), kWhite);
  std::string shown = (d.directory == "/" ? "/" : d.directory + "/") + d.mask;
  // The text is cut after DisplayName, so the limit counts the characters that are drawn.
  Text(d, kListX1, kDirY, CutMiddle(platform::DisplayName(shown), (kWidth - 2 * kListX1) / kCharPx),
       kBlack);
}

void DrawList(Dialog& d) {
  Box(d, kListX1, kListY1, kListX2, d.rows.list_y2, kWhite, kBlack);
  const int count = d.EntryCount();
  int row = 0;
  // `row` outlives the loop: it is then the first free row, where the notes begin.
  for (; row < d.rows.list_rows && d.top + row < count; ++row) {
    const int index = d.top + row;
    const DirEntry& entry = d.listing.entries[static_cast<size_t>(index)];
    const int y = kRowY + row * kLinePx;
    uint8_t ink = kBlack;
    if (index == d.selected) {
      Paint().Fill(*d.frame, Abs(d, kListX1 + 1, y, kListX2 - 1, y + kLinePx - 1), kBlue);
      ink = kWhite;
    }
    constexpr int kTagChars = 5;
    const std::string name = platform::DisplayName(entry.name);
    if (entry.is_directory) {
      // The tag takes the last five columns and one blank goes before it. With 30 columns the name
      // gets 24, column 24 stays empty and "<DIR>" starts at column 25.
      Text(d, kRowX, y, CutMiddle(name, kRowChars - kTagChars - 1), ink);
      Text(d, kRowX + (kRowChars - kTagChars) * kCharPx, y, "<DIR>", ink);
    } else {
      Text(d, kRowX, y, CutMiddle(name, kRowChars), ink);
    }
  }
  // What the list has to say about itself: an unreadable directory, or nothing matching.
  std::vector<std::pair<std::string, uint8_t>> notes;
  if (!d.listing.error.empty()) {
    notes.push_back({"This directory cannot be read:", kRed});
    // True for an empty listing and for one of directories alone, so ".." does not count as a
    // match.
    notes.push_back({d.listing.error, kRed});
  } else if (std::none_of(d.listing.entries.begin(), d.listing.entries.end(),
                          [](const DirEntry& e) { return !e.is_directory; })) {
    notes.push_back({"No files match " + d.mask, kDarkGrey});
  }
  // Notes follow the last entry, so they wait until the end of the list is in view. With 3 entries
  // in 10 rows the note stands in row 3; when entries fill every row there is no room and none is
  // drawn.
  if (d.top + row >= count) {
    for (size_t i = 0; i < notes.size() && row < d.rows.list_rows; ++i, ++row)
      Text(d, kRowX, kRowY + row * kLinePx,
           CutMiddle(platform::DisplayName(notes[i].first), kRowChars), notes[i].second);
  }
}

void DrawArrow(Dialog& d, int y1, bool up) {
  const Rect r = Abs(d, kBarX1, y1, kBarX2, y1 + kArrowPx - 1);
  Paint().ButtonFace(*d.frame, r, ButtonLook::Raised);
  const int cx = (r.x1 + r.x2) / 2, cy = (r.y1 + r.y2) / 2;
  // Four lines, 1, 3, 5 and 7 pixels wide, make the triangle. The up arrow starts at its tip and
  // goes down, the down arrow starts at its tip and goes up.
  for (int i = 0; i < 4; ++i) {
    const int y = up ? cy - 2 + i : cy + 1 - i;
    Paint().Line(*d.frame, cx - i, y, cx + i, y, kBlack);
  }
}

void DrawScrollBar(Dialog& d) {
  Box(d, kBarX1, kListY1, kBarX2, d.rows.list_y2, kLightGrey, kBlack);
  DrawArrow(d, kListY1, true);
  // The +1 puts the arrow's last pixel row exactly on list_y2.
  DrawArrow(d, d.rows.list_y2 - kArrowPx + 1, false);
  if (d.EntryCount() > d.rows.list_rows) {
    const Thumb t = ThumbOf(d);
    Paint().ButtonFace(*d.frame, Abs(d, kBarX1, t.y1, kBarX2, t.y2), ButtonLook::Raised);
  }
}

void DrawField(Dialog& d) {
  Box(d, kFieldX1, d.rows.field_y1, kFieldX2, d.rows.field_y2, kWhite, kBlack);
  // One glyph a character: the shown name is cut, and the cursor placed, by characters.
  const std::string_view from_scroll = std::string_view(d.name).substr(d.field_scroll);
  // substr counts bytes, which works here because the display text has one byte for each glyph.
  const std::string shown = platform::DisplayName(from_scroll).substr(0, kFieldChars);
  Text(d, kFieldTextX, d.rows.field_text_y, shown, kBlack);
  // cursor and field_scroll are byte offsets into the name, while the column counts characters.
  // field_scroll must not exceed cursor, or the unsigned difference wraps.
  const size_t column = platform::CharacterCount(from_scroll.substr(0, d.cursor - d.field_scroll));
  const int cx = kFieldTextX + static_cast<int>(column) * kCharPx;
  Paint().Fill(*d.frame,
               Abs(d, cx, d.rows.field_text_y + kLinePx - 2, cx + kCharPx - 1,
                   d.rows.field_text_y + kLinePx - 1),
               kBlack);
}

void DrawMessage(Dialog& d) {
  // The line is wiped even without a message, which is how an old one disappears.
  Paint().Fill(*d.frame, Abs(d, 3, d.rows.message_y, kWidth - 6, d.rows.message_y + kLinePx - 1),
               kWhite);
  if (!d.message.empty())
    Text(d, kListX1, d.rows.message_y,
         CutMiddle(platform::DisplayName(d.message), (kWidth - 20) / kCharPx), kRed);
}

}  // namespace

// With a trough of 100 pixels, 10 rows and 40 entries the thumb is 25 pixels high. If MaxTop is
// 30, a top of 15 puts it 75 * 15 / 30 = 37 pixels down. At top == MaxTop it ends exactly on
// trough_y2.
Thumb ThumbOf(const Dialog& d) {
  const int trough = d.rows.trough_y2 - kTroughY1 + 1;
  const int count = d.EntryCount();
  // A list that fits fills the trough, and returning here keeps such lists away from the division
  // by MaxTop.
  if (count <= d.rows.list_rows) return {kTroughY1, d.rows.trough_y2};
  // The minimum of 10 pixels keeps the thumb visible in very long lists.
  const int size = std::max(10, trough * d.rows.list_rows / count);
  const int y1 = kTroughY1 + (trough - size) * d.top / d.MaxTop();
  return {y1, y1 + size - 1};
}

void DrawWholeDialog(Dialog& d) {
  Painter& painter = Paint();
  painter.FrameFace(*d.frame);
  PaintBoxTitle(painter, *d.frame,
                CutMiddle(platform::DisplayName(d.title), (kWidth - 12) / kCharPx), kBlue);
  Text(d, kListX1, d.rows.field_text_y, "Name:", kBlack);
  d.changed = Dialog::Changed{true, true, true, true, true};
  DrawChangedParts(d);
}

void DrawChangedParts(Dialog& d) {
  const Dialog::Changed changed = d.changed;
  // Cleared before drawing, from a copy, so each mark is used for one repaint.
  d.changed = Dialog::Changed{};
  if (changed.directory) DrawDirectoryLine(d);
  if (changed.list) DrawList(d);
  if (changed.scroll_bar) DrawScrollBar(d);
  if (changed.field) DrawField(d);
  if (changed.message) DrawMessage(d);
}

}  // namespace toolkit
