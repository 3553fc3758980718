// The file dialog: the title, the directory and mask, a scrolling list of the subdirectories and
// matching files, a name field, "OK" and "CANCEL". It is a popup frame that freezes every other
// frame while it stands; an input hook gives it the keyboard and the list's mouse clicks, the
// two buttons are ordinary text buttons. "OK" with a file name calls the completion, which
// closes the dialog itself; the dialog's state goes with its frame (on_close).
//
// Here the state changes in answer to input and marks what it changed; the changed parts are
// drawn once when the dialog has taken the input (file_dialog_view.cpp).
#include <algorithm>
#include <memory>
#include <string_view>

#include "platform/dos/display_name.h"
#include "toolkit/private/boxes.h"
#include "toolkit/private/file_dialog_paths.h"
#include "toolkit/private/file_dialog_state.h"
#include "toolkit/private/toolkit_object.h"
#include "toolkit/toolkit.h"

namespace toolkit {

namespace {

using namespace file_dialog;
using namespace file_dialog_layout;

constexpr int kDoubleClickMs = 500;

Toolkit& Tk() {
  return CurrentToolkit();
}

Dialog* DialogOf(const Frame* frame) {
  for (auto& d : Tk().dialogs.dialogs)
    if (d->frame == frame && frame) return d.get();
  return nullptr;
}

// After input: whatever the dialog changed is drawn, if it is still open.
void DrawIfOpen(const Frame* frame) {
  if (Dialog* d = DialogOf(frame)) DrawChangedParts(*d);
}

// ---- State changes ---------------------------------------------------------------------------

void SetMessage(Dialog& d, const std::string& message) {
  if (d.message == message) return;
  d.message = message;
  d.changed.message = true;
}

// The start of the character that holds byte `at` of the name (its end stays its end). The
// cursor and the field's start stand between characters, never inside a UTF-8 sequence.
size_t CharacterBoundary(const std::string& name, size_t at) {
  if (at >= name.size()) return name.size();
  return platform::PreviousCharacterStart(name, at + 1);
}

// The name field changed (text or cursor); the visible part follows the cursor, counted in
// characters as the field shows them.
void FieldChanged(Dialog& d) {
  d.cursor = CharacterBoundary(d.name, d.cursor);
  d.field_scroll = CharacterBoundary(d.name, std::min(d.field_scroll, d.cursor));
  const std::string_view shown = std::string_view(d.name).substr(d.field_scroll);
  const size_t before_cursor = platform::CharacterCount(shown.substr(0, d.cursor - d.field_scroll));
  const size_t room = static_cast<size_t>(kFieldChars - 1);
  if (before_cursor > room)
    d.field_scroll += platform::CharactersPrefix(shown, before_cursor - room);
  d.changed.field = true;
}

// The user worked in the name field: the list's pick no longer counts, the message goes.
void Edited(Dialog& d) {
  d.list_focus = false;
  FieldChanged(d);
  SetMessage(d, "");
}

void ScrollTo(Dialog& d, int top) {
  top = std::clamp(top, 0, d.MaxTop());
  if (top == d.top) return;
  d.top = top;
  d.changed.list = d.changed.scroll_bar = true;
}

void Select(Dialog& d, int index) {
  const int count = d.EntryCount();
  if (count == 0) return;
  index = std::clamp(index, 0, count - 1);
  d.selected = index;
  d.list_focus = true;
  const DirEntry& entry = d.listing.entries[static_cast<size_t>(index)];
  if (!entry.is_directory) {
    d.name = entry.name;
    d.cursor = d.name.size();
    FieldChanged(d);
  }
  if (index < d.top)
    ScrollTo(d, index);
  else if (index >= d.top + d.rows.list_rows)
    ScrollTo(d, index - d.rows.list_rows + 1);
  d.changed.list = true;
  SetMessage(d, "");
}

void Relist(Dialog& d, const std::string& select_name) {
  d.listing = ListDirectory(d.directory, d.mask);
  d.top = 0;
  d.selected = -1;
  d.list_focus = false;
  d.last_press_entry = -1;
  for (size_t i = 0; i < d.listing.entries.size(); ++i)
    if (!select_name.empty() && d.listing.entries[i].name == select_name) {
      d.selected = static_cast<int>(i);
      d.top = std::clamp(d.selected - d.rows.list_rows / 2, 0, d.MaxTop());
      d.list_focus = true;
    }
  d.changed.directory = d.changed.list = d.changed.scroll_bar = true;
}

void EnterDirectory(Dialog& d, const DirEntry& entry) {
  std::string came_from;
  if (entry.name == "..") {
    came_from = LastComponent(d.directory);
    d.directory = ParentDirectory(d.directory);
  } else {
    d.directory = JoinPath(d.directory, entry.name);
  }
  SetMessage(d, "");
  Relist(d, came_from);
}

// A typed directory or mask: the list shows it and the name field starts empty.
void ShowDirectory(Dialog& d, const std::string& directory, const std::string& mask) {
  d.directory = directory;
  d.mask = mask;
  d.name.clear();
  d.cursor = 0;
  FieldChanged(d);
  SetMessage(d, "");
  Relist(d, "");
}

bool PickedDirectory(const Dialog& d) {
  return d.list_focus && d.selected >= 0 &&
         d.listing.entries[static_cast<size_t>(d.selected)].is_directory;
}

void CloseDialog(Frame* frame) {
  Tk().CloseFrame(frame);
  Tk().frames.Unfreeze();
}

// "OK": a directory is entered, a mask changes the list, a file name goes to the completion.
// After the completion nothing of the dialog may be touched: it has closed it.
void Confirm(Dialog& d) {
  if (d.name.empty()) {
    if (PickedDirectory(d)) EnterDirectory(d, d.listing.entries[static_cast<size_t>(d.selected)]);
    return;
  }
  const TypedName typed = ExamineName(d.directory, d.name, d.listing.entries);
  switch (typed.kind) {
    case TypedName::Kind::Mask:
      ShowDirectory(d, typed.directory, typed.mask);
      return;
    case TypedName::Kind::Directory:
      ShowDirectory(d, typed.directory, d.mask);
      return;
    case TypedName::Kind::TooLong:
      SetMessage(d, "That name is too long");
      return;
    case TypedName::Kind::MissingDirectory:
      SetMessage(d, "No such directory: " + typed.missing);
      return;
    case TypedName::Kind::NoName:
      SetMessage(d, "Type a name before the extension");
      return;
    case TypedName::Kind::File:
      break;
  }
  SetMessage(d, "");
  DrawChangedParts(d);  // the completion may take a while: the dialog shows what it answers
  Frame* frame = d.frame;
  if (d.completion)
    d.completion(frame, nullptr);
  else
    CloseDialog(frame);
}

// ---- Input -----------------------------------------------------------------------------------

// Printable ASCII, and beyond it every letter the PC's code page shows (é, ß, Ä): the field shows
// its glyph, and the name keeps the character as typed. Controls and what the code page lacks
// are left out.
void TypeText(Dialog& d, const std::string& text) {
  bool changed = false;
  for (size_t at = 0; at < text.size();) {
    const platform::Decoded c = platform::DecodeAt(text, at);
    const std::string typed = text.substr(at, c.length);
    at += c.length;
    const bool shown = c.valid && (c.character < 0x80 ? c.character >= 0x20 && c.character < 0x7f
                                                      : platform::DisplayName(typed) != "?");
    if (!shown) continue;
    d.name.insert(d.cursor, typed);
    d.cursor += typed.size();
    changed = true;
  }
  if (changed) Edited(d);
}

bool DialogKey(Dialog& d, const platform::KeyPress& key) {
  using platform::Key;
  if (key.key == Key::Break || key.ctrl) return false;  // Ctrl combinations are the program's
  if (key.key == Key::None) {
    TypeText(d, key.text);
    return true;
  }
  switch (key.key) {
    case Key::Space:  // the window sends a space as a key, not as text
      TypeText(d, " ");
      return true;
    case Key::Escape:
      CloseDialog(d.frame);
      return true;
    case Key::Enter:
      if (PickedDirectory(d))
        EnterDirectory(d, d.listing.entries[static_cast<size_t>(d.selected)]);
      else
        Confirm(d);
      return true;
    case Key::Up:
      Select(d, d.selected < 0 ? 0 : d.selected - 1);
      return true;
    case Key::Down:
      Select(d, d.selected + 1);
      return true;
    case Key::PageUp:
      Select(d, d.selected < 0 ? 0 : d.selected - (d.rows.list_rows - 1));
      return true;
    case Key::PageDown:
      Select(d, std::max(0, d.selected) + (d.rows.list_rows - 1));
      return true;
    case Key::Backspace:
      if (d.cursor > 0) {
        const size_t start = platform::PreviousCharacterStart(d.name, d.cursor);
        d.name.erase(start, d.cursor - start);
        d.cursor = start;
      }
      break;
    case Key::Delete:
      if (d.cursor < d.name.size())
        d.name.erase(d.cursor, platform::CharacterLength(d.name, d.cursor));
      break;
    case Key::Home:
      d.cursor = 0;
      break;
    case Key::End:
      d.cursor = d.name.size();
      break;
    case Key::Left:
      d.cursor = platform::PreviousCharacterStart(d.name, d.cursor);
      break;
    case Key::Right:
      if (d.cursor < d.name.size()) d.cursor += platform::CharacterLength(d.name, d.cursor);
      break;
    default:
      return true;  // letters arrive as typed text; the rest means nothing here
  }
  Edited(d);
  return true;
}

// Follows a press on the scroll bar's thumb until the button is released.
void DragThumb(Dialog& d, int grab_dy) {
  Toolkit& tk = Tk();
  Frame* frame = d.frame;
  while (tk.events.Buttons() & 1) {
    tk.events.NestedWait();
    if (!tk.frames.IsOpen(frame)) return;
    const Thumb t = ThumbOf(d);
    const int size = t.y2 - t.y1 + 1;
    const int span = (d.rows.trough_y2 - kTroughY1 + 1) - size;
    const int y = tk.machine.pointer_y() - frame->rect.y1 - grab_dy - kTroughY1;
    if (span > 0) ScrollTo(d, (y * d.MaxTop() + span / 2) / span);
    DrawChangedParts(d);
    tk.compositor.Present();
  }
}

// A press in the list: a pick, and on a second press soon after on the same entry, a choice.
void PressInList(Dialog& d, int y) {
  const int row = (y - kRowY) / kLinePx;
  const int index = d.top + row;
  if (y < kRowY || row >= d.rows.list_rows || index >= d.EntryCount()) return;
  // Timed by when the presses happened: two clicks that came while the program was busy are no
  // double click, and a double click handled late still is one.
  const uint32_t now = Tk().machine.last_press_ms();
  const bool double_click =
      index == d.last_press_entry && now - d.last_press_ms < static_cast<uint32_t>(kDoubleClickMs);
  d.last_press_entry = double_click ? -1 : index;
  d.last_press_ms = now;
  Select(d, index);
  if (!double_click) return;
  const DirEntry entry = d.listing.entries[static_cast<size_t>(index)];
  if (entry.is_directory)
    EnterDirectory(d, entry);
  else
    Confirm(d);
}

void PressInScrollBar(Dialog& d, int y) {
  if (y < kTroughY1) {
    ScrollTo(d, d.top - 1);
  } else if (y > d.rows.trough_y2) {
    ScrollTo(d, d.top + 1);
  } else if (d.EntryCount() > d.rows.list_rows) {
    const Thumb t = ThumbOf(d);
    if (y < t.y1)
      ScrollTo(d, d.top - (d.rows.list_rows - 1));
    else if (y > t.y2)
      ScrollTo(d, d.top + (d.rows.list_rows - 1));
    else
      DragThumb(d, y - t.y1);
  }
}

bool DialogMouse(Dialog& d, const MouseState& mouse) {
  if (d.frame->frozen || Tk().frames.FrameAt(mouse.x, mouse.y) != d.frame) return false;
  if (!mouse.LeftWentDown()) return false;
  const int x = mouse.x - d.frame->rect.x1, y = mouse.y - d.frame->rect.y1;
  if (x > kListX1 && x < kListX2 && y > kListY1 && y < d.rows.list_y2) {
    PressInList(d, y);
    return true;
  }
  if (x >= kBarX1 && x <= kBarX2 && y >= kListY1 && y <= d.rows.list_y2) {
    PressInScrollBar(d, y);
    return true;
  }
  if (x >= kFieldX1 && x <= kFieldX2 && y >= d.rows.field_y1 && y <= d.rows.field_y2) {
    const size_t column =
        static_cast<size_t>(std::max(0, (x - kFieldTextX + kCharPx / 2) / kCharPx));
    d.cursor = d.field_scroll +
               platform::CharactersPrefix(std::string_view(d.name).substr(d.field_scroll), column);
    d.list_focus = false;
    FieldChanged(d);
    return true;
  }
  return false;
}

int OkPressed(FrameHandle frame, AreaHandle area) {
  if (!TrackButtonPress(frame, area)) return 0;
  DrawButtonUp(frame, area);
  if (Dialog* d = DialogOf(frame)) Confirm(*d);
  DrawIfOpen(frame);
  return 0;
}

int CancelPressed(FrameHandle frame, AreaHandle area) {
  if (!TrackButtonPress(frame, area)) return 0;
  if (DialogOf(frame)) CloseDialog(frame);
  return 0;
}

}  // namespace

void FileDialog(const std::string& pattern_path, const std::string& title, Handler completion) {
  Toolkit& tk = Tk();
  auto owned = std::make_unique<Dialog>();
  Dialog& d = *owned;
  const PatternParts parts = SplitPatternPath(pattern_path);
  d.directory = parts.directory;
  d.mask = parts.mask;
  d.title = title;
  d.completion = completion;
  d.rows = RowsForScreen(tk.screen.height());
  // Movable like every frame: a right-drag takes it aside to see what lies beneath.
  d.frame = tk.frames.Add(CentredBox(tk.screen, kWidth, d.rows.height), Layer::Popup);
  Frame* frame = d.frame;
  d.listing = ListDirectory(d.directory, d.mask);
  tk.dialogs.dialogs.push_back(std::move(owned));

  DrawWholeDialog(d);
  AddCentredTextButton(tk.painter, frame, Rect{kOkX1, d.rows.button_y1, kOkX2, d.rows.button_y2},
                       "OK", OkPressed);
  AddCentredTextButton(tk.painter, frame,
                       Rect{kCancelX1, d.rows.button_y1, kCancelX2, d.rows.button_y2}, "CANCEL",
                       CancelPressed);

  InputHook hook;
  hook.key = [frame](const platform::KeyPress& key) {
    Dialog* dialog = DialogOf(frame);
    if (!dialog || frame->frozen || !DialogKey(*dialog, key)) return false;
    DrawIfOpen(frame);
    return true;
  };
  hook.mouse = [frame](const MouseState& mouse) {
    Dialog* dialog = DialogOf(frame);
    if (!dialog || !DialogMouse(*dialog, mouse)) return false;
    DrawIfOpen(frame);
    return true;
  };
  d.hook = tk.events.PushInputHook(std::move(hook));
  frame->on_close = [](Frame& closing) {
    auto& dialogs = Tk().dialogs.dialogs;
    for (auto it = dialogs.begin(); it != dialogs.end(); ++it) {
      if ((*it)->frame == &closing) {
        Tk().events.RemoveInputHook((*it)->hook);
        dialogs.erase(it);
        break;
      }
    }
  };
  tk.frames.FreezeAllExcept(frame);
}

std::string GetDialogPath(FrameHandle dialog) {
  Dialog* d = DialogOf(dialog);
  if (!d) return {};
  return DialogPath(d->directory, d->name, d->listing.entries);
}

}  // namespace toolkit
