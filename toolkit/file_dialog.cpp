// The file dialog: the title, the directory and mask, a scrolling list of the subdirectories and
// matching files, a name field, "OK" and "CANCEL". It is a popup frame that freezes every other
// frame while it stands; an input hook gives it the keyboard and the list's mouse clicks, the
// two buttons are ordinary text buttons. "OK" with a file name calls the completion, which
// closes the dialog itself; the dialog's state goes with its frame (on_close).
#include "toolkit/file_dialog.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/dos_files.h"
#include "toolkit/private/toolkit_object.h"
#include "toolkit/toolkit.h"

namespace toolkit {

namespace file_dialog {

namespace fs = std::filesystem;

namespace {

char Lower(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool MatchFrom(std::string_view name, std::string_view mask) {
  // Iterative glob with one backtrack point for the last '*'.
  size_t n = 0, m = 0, star = std::string_view::npos, star_n = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || Lower(mask[m]) == Lower(name[n]))) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == '*') {
      star = m++;
      star_n = n;
    } else if (star != std::string_view::npos) {
      m = star + 1;
      n = ++star_n;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

bool LessIgnoringCase(const std::string& a, const std::string& b) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    char x = Lower(a[i]), y = Lower(b[i]);
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

std::string Normalised(const fs::path& path) {
  std::string s = path.lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s.empty() ? std::string("/") : s;
}

}  // namespace

bool MatchesMask(std::string_view name, std::string_view mask) {
  if (mask == "*.*") return true;
  return MatchFrom(name, mask);
}

PatternParts SplitPatternPath(const std::string& pattern_path) {
  std::string pattern = pattern_path;
  std::replace(pattern.begin(), pattern.end(), '\\', '/');
  PatternParts parts;
  size_t slash = pattern.rfind('/');
  std::string directory;
  if (slash == std::string::npos) {
    parts.mask = pattern;
  } else {
    directory = pattern.substr(0, slash + 1);
    parts.mask = pattern.substr(slash + 1);
  }
  // push_back, not assigning a literal, which trips a false -Wrestrict in g++ 12 Release builds
  if (parts.mask.empty()) parts.mask.push_back('*');
  fs::path dir(directory);
  if (dir.is_relative()) dir = fs::path(platform::CurrentDirectory()) / dir;
  parts.directory = Normalised(dir);
  return parts;
}

std::string JoinPath(const std::string& directory, const std::string& name) {
  return Normalised(fs::path(directory) / name);
}

std::string ParentDirectory(const std::string& directory) {
  if (directory == "/") return directory;
  return Normalised(fs::path(directory).parent_path());
}

Listing ListDirectory(const std::string& directory, const std::string& mask) {
  Listing listing;
  std::vector<DirEntry> dirs, files;
  std::error_code ec;
  fs::directory_iterator it(directory, ec);
  if (ec) {
    listing.error = ec.message();
  } else {
    for (; it != fs::directory_iterator(); it.increment(ec)) {
      std::string name = it->path().filename().string();
      if (name.empty() || name[0] == '.') continue;
      std::error_code type_ec;
      if (it->is_directory(type_ec))
        dirs.push_back({name, true});
      else if (MatchesMask(name, mask))
        files.push_back({name, false});
      if (ec) break;
    }
    if (ec) listing.error = ec.message();
  }
  auto by_name = [](const DirEntry& a, const DirEntry& b) {
    return LessIgnoringCase(a.name, b.name);
  };
  std::sort(dirs.begin(), dirs.end(), by_name);
  std::sort(files.begin(), files.end(), by_name);
  if (directory != "/") listing.entries.push_back({"..", true});
  listing.entries.insert(listing.entries.end(), dirs.begin(), dirs.end());
  listing.entries.insert(listing.entries.end(), files.begin(), files.end());
  return listing;
}

std::string DialogPath(const std::string& directory, const std::string& name,
                       const std::vector<DirEntry>& listed) {
  if (name.empty()) return directory;
  for (const auto& entry : listed)
    if (entry.name == name) return JoinPath(directory, name);
  std::string typed = name;
  std::replace(typed.begin(), typed.end(), '\\', '/');
  if (!typed.empty() && typed[0] == '/') return Normalised(fs::path(typed));
  return JoinPath(directory, typed);
}

std::string Printable(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b >= 0x7f) c = '?';
  }
  return out;
}

std::string CutMiddle(std::string_view text, size_t max_chars) {
  if (text.size() <= max_chars) return std::string(text);
  if (max_chars <= 3) return std::string(text.substr(0, max_chars));
  size_t keep = max_chars - 3;
  size_t tail = keep / 2, head = keep - tail;
  return std::string(text.substr(0, head)) + "..." + std::string(text.substr(text.size() - tail));
}

}  // namespace file_dialog

namespace {

using namespace file_dialog;
using Clock = std::chrono::steady_clock;

// Geometry, relative to the dialog's top-left corner.
constexpr int kWidth = 400, kHeight = 306;
constexpr int kCharPx = 8, kLinePx = 14;
constexpr int kTitleY1 = 2, kTitleY2 = 19;
constexpr int kDirY = 24;
constexpr int kListX1 = 10, kListY1 = 42, kListRows = 13;
constexpr int kListX2 = kWidth - 31, kListY2 = kListY1 + kListRows * kLinePx + 5;
constexpr int kRowX = kListX1 + 4, kRowY = kListY1 + 3;
constexpr int kRowChars = (kListX2 - 2 - kRowX) / kCharPx;
constexpr int kBarX1 = kWidth - 29, kBarX2 = kWidth - 14, kArrowPx = 16;
constexpr int kFieldX1 = 58, kFieldY1 = kListY2 + 7, kFieldX2 = kWidth - 14;
constexpr int kFieldY2 = kFieldY1 + kLinePx + 3;
constexpr int kFieldTextX = kFieldX1 + 4, kFieldTextY = kFieldY1 + 2;
constexpr int kFieldChars = (kFieldX2 - 2 - kFieldTextX) / kCharPx;
constexpr int kMessageY = kFieldY2 + 4;
constexpr int kButtonY1 = kMessageY + kLinePx + 4, kButtonY2 = kButtonY1 + 23;
constexpr int kDoubleClickMs = 500;
constexpr size_t kNameMax = 255;

Toolkit& Tk() {
  return CurrentToolkit();
}
DialogSystem& Dialogs() {
  return Tk().dialogs;
}

Dialog* DialogOf(const Frame* frame) {
  for (auto& d : Dialogs().dialogs)
    if (d->frame == frame && frame) return d.get();
  return nullptr;
}

const BitmapFont& Font() {
  return BuiltInFont14();
}

// ---- Drawing ---------------------------------------------------------------------------------

Rect Abs(const Dialog& d, int x1, int y1, int x2, int y2) {
  const Rect& r = d.frame->rect;
  return Rect{r.x1 + x1, r.y1 + y1, r.x1 + x2, r.y1 + y2};
}

void Text(Dialog& d, int x, int y, const std::string& text, int colour) {
  Tk().painter.Text(*d.frame, d.frame->rect.x1 + x, d.frame->rect.y1 + y, text,
                    static_cast<uint8_t>(colour), Font());
}

void Box(Dialog& d, int x1, int y1, int x2, int y2, int face, int edge) {
  Toolkit& tk = Tk();
  tk.painter.Fill(*d.frame, Abs(d, x1, y1, x2, y2), static_cast<uint8_t>(edge));
  tk.painter.Fill(*d.frame, Abs(d, x1 + 1, y1 + 1, x2 - 1, y2 - 1), static_cast<uint8_t>(face));
}

int EntryCount(const Dialog& d) {
  return static_cast<int>(d.listing.entries.size());
}
int MaxTop(const Dialog& d) {
  return std::max(0, EntryCount(d) - kListRows);
}

void DrawDirectoryLine(Dialog& d) {
  Tk().painter.Fill(*d.frame, Abs(d, 3, kDirY, kWidth - 6, kDirY + kLinePx - 1), 15);
  std::string shown = (d.directory == "/" ? "/" : d.directory + "/") + d.mask;
  Text(d, kListX1, kDirY, CutMiddle(Printable(shown), (kWidth - 2 * kListX1) / kCharPx), 0);
}

void DrawList(Dialog& d) {
  Box(d, kListX1, kListY1, kListX2, kListY2, 15, 0);
  int count = EntryCount(d);
  int row = 0;
  for (; row < kListRows && d.top + row < count; ++row) {
    int index = d.top + row;
    const DirEntry& entry = d.listing.entries[static_cast<size_t>(index)];
    int y = kRowY + row * kLinePx;
    int ink = 0;
    if (index == d.selected) {
      Tk().painter.Fill(*d.frame, Abs(d, kListX1 + 1, y, kListX2 - 1, y + kLinePx - 1), 1);
      ink = 15;
    }
    constexpr int kTagChars = 5;
    std::string name = Printable(entry.name);
    if (entry.is_directory) {
      Text(d, kRowX, y, CutMiddle(name, kRowChars - kTagChars - 1), ink);
      Text(d, kRowX + (kRowChars - kTagChars) * kCharPx, y, "<DIR>", ink);
    } else {
      Text(d, kRowX, y, CutMiddle(name, kRowChars), ink);
    }
  }
  // What the list has to say about itself: an unreadable directory, or nothing matching.
  std::vector<std::pair<std::string, int>> notes;
  if (!d.listing.error.empty()) {
    notes.push_back({"This directory cannot be read:", 4});
    notes.push_back({d.listing.error, 4});
  } else if (std::none_of(d.listing.entries.begin(), d.listing.entries.end(),
                          [](const DirEntry& e) { return !e.is_directory; })) {
    notes.push_back({"No files match " + d.mask, 8});
  }
  if (d.top + row >= count) {
    for (size_t i = 0; i < notes.size() && row < kListRows; ++i, ++row)
      Text(d, kRowX, kRowY + row * kLinePx, CutMiddle(Printable(notes[i].first), kRowChars),
           notes[i].second);
  }
}

void DrawArrow(Dialog& d, int y1, bool up) {
  Toolkit& tk = Tk();
  Rect r = Abs(d, kBarX1, y1, kBarX2, y1 + kArrowPx - 1);
  tk.painter.ButtonFace(*d.frame, r, ButtonLook::Raised);
  int cx = (r.x1 + r.x2) / 2, cy = (r.y1 + r.y2) / 2;
  for (int i = 0; i < 4; ++i) {
    int y = up ? cy - 2 + i : cy + 1 - i;
    tk.painter.Line(*d.frame, cx - i, y, cx + i, y, 0);
  }
}

struct Thumb {
  int y1, y2;  // relative
};
int TroughY1() {
  return kListY1 + kArrowPx;
}
int TroughY2() {
  return kListY2 - kArrowPx;
}
Thumb ThumbOf(const Dialog& d) {
  int trough = TroughY2() - TroughY1() + 1;
  int count = EntryCount(d);
  if (count <= kListRows) return {TroughY1(), TroughY2()};
  int size = std::max(10, trough * kListRows / count);
  int y1 = TroughY1() + (trough - size) * d.top / MaxTop(d);
  return {y1, y1 + size - 1};
}

void DrawScrollBar(Dialog& d) {
  Toolkit& tk = Tk();
  Box(d, kBarX1, kListY1, kBarX2, kListY2, 7, 0);
  DrawArrow(d, kListY1, true);
  DrawArrow(d, kListY2 - kArrowPx + 1, false);
  if (EntryCount(d) > kListRows) {
    Thumb t = ThumbOf(d);
    tk.painter.ButtonFace(*d.frame, Abs(d, kBarX1, t.y1, kBarX2, t.y2), ButtonLook::Raised);
  }
}

void DrawField(Dialog& d) {
  Toolkit& tk = Tk();
  Box(d, kFieldX1, kFieldY1, kFieldX2, kFieldY2, 15, 0);
  // Keep the cursor inside the visible part of a long name.
  if (d.cursor < d.field_scroll) d.field_scroll = d.cursor;
  if (d.cursor > d.field_scroll + kFieldChars - 1)
    d.field_scroll = d.cursor - static_cast<size_t>(kFieldChars - 1);
  if (d.field_scroll > d.name.size()) d.field_scroll = 0;
  std::string shown = Printable(d.name.substr(d.field_scroll, kFieldChars));
  Text(d, kFieldTextX, kFieldTextY, shown, 0);
  int cx = kFieldTextX + static_cast<int>(d.cursor - d.field_scroll) * kCharPx;
  Rect c = Abs(d, cx, kFieldTextY + kLinePx - 2, cx + kCharPx - 1, kFieldTextY + kLinePx - 1);
  tk.painter.Fill(*d.frame, c, 0);
}

void DrawMessage(Dialog& d) {
  Tk().painter.Fill(*d.frame, Abs(d, 3, kMessageY, kWidth - 6, kMessageY + kLinePx - 1), 15);
  if (!d.message.empty())
    Text(d, kListX1, kMessageY, CutMiddle(Printable(d.message), (kWidth - 20) / kCharPx), 4);
}

void DrawAll(Dialog& d) {
  Toolkit& tk = Tk();
  tk.painter.FrameFace(*d.frame);
  tk.painter.Fill(*d.frame, Abs(d, kTitleY1, kTitleY1, kWidth - 5, kTitleY2), 1);
  std::string title = CutMiddle(Printable(d.title), (kWidth - 12) / kCharPx);
  int title_px = tk.painter.TextWidth(title, Font());
  Text(d, (kWidth - 2 - title_px) / 2, kTitleY1 + 2, title, 15);
  Text(d, kListX1, kFieldTextY, "Name:", 0);
  DrawDirectoryLine(d);
  DrawList(d);
  DrawScrollBar(d);
  DrawField(d);
  DrawMessage(d);
}

// ---- Acting ----------------------------------------------------------------------------------

void SetMessage(Dialog& d, const std::string& message) {
  if (d.message == message) return;
  d.message = message;
  DrawMessage(d);
}

void ScrollTo(Dialog& d, int top) {
  top = std::clamp(top, 0, MaxTop(d));
  if (top == d.top) return;
  d.top = top;
  DrawList(d);
  DrawScrollBar(d);
}

void Select(Dialog& d, int index) {
  int count = EntryCount(d);
  if (count == 0) return;
  index = std::clamp(index, 0, count - 1);
  d.selected = index;
  d.list_focus = true;
  const DirEntry& entry = d.listing.entries[static_cast<size_t>(index)];
  if (!entry.is_directory) {
    d.name = entry.name;
    d.cursor = d.name.size();
    DrawField(d);
  }
  if (index < d.top)
    ScrollTo(d, index);
  else if (index >= d.top + kListRows)
    ScrollTo(d, index - kListRows + 1);
  DrawList(d);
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
      d.top = std::clamp(d.selected - kListRows / 2, 0, MaxTop(d));
      d.list_focus = true;
    }
  DrawDirectoryLine(d);
  DrawList(d);
  DrawScrollBar(d);
}

void EnterDirectory(Dialog& d, const DirEntry& entry) {
  std::string came_from;
  if (entry.name == "..") {
    came_from = fs::path(d.directory).filename().string();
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
  DrawField(d);
  SetMessage(d, "");
  Relist(d, "");
}

void CloseDialog(Frame* frame) {
  Tk().CloseFrame(frame);
  Tk().frames.Unfreeze();
}

// "OK": a directory is entered, a mask changes the list, a file name goes to the completion.
// After the completion nothing of the dialog may be touched: it has closed it.
void Confirm(Dialog& d) {
  if (d.name.empty()) {
    if (d.list_focus && d.selected >= 0 &&
        d.listing.entries[static_cast<size_t>(d.selected)].is_directory)
      EnterDirectory(d, d.listing.entries[static_cast<size_t>(d.selected)]);
    return;
  }
  std::string path = DialogPath(d.directory, d.name, d.listing.entries);
  bool listed = std::any_of(d.listing.entries.begin(), d.listing.entries.end(),
                            [&](const DirEntry& e) { return e.name == d.name; });
  if (!listed && d.name.find_first_of("*?") != std::string::npos) {
    PatternParts parts = SplitPatternPath(path);
    ShowDirectory(d, parts.directory, parts.mask);
    return;
  }
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    ShowDirectory(d, path, d.mask);
    return;
  }
  for (const auto& part : fs::path(path))
    if (part.string().size() > kNameMax) {
      SetMessage(d, "That name is too long");
      return;
    }
  std::string parent = fs::path(path).parent_path().string();
  std::string typed = d.name;
  if (!listed) std::replace(typed.begin(), typed.end(), '\\', '/');
  bool names_directory = typed.back() == '/';
  if (names_directory || !fs::is_directory(parent, ec)) {
    // Named the way the user typed it.
    std::string missing = names_directory ? typed : fs::path(typed).parent_path().string();
    SetMessage(d, "No such directory: " + (missing.empty() ? parent : missing));
    return;
  }
  SetMessage(d, "");
  Frame* frame = d.frame;
  if (d.completion)
    d.completion(frame, nullptr);
  else
    CloseDialog(frame);
}

void TypeText(Dialog& d, const std::string& text) {
  bool changed = false;
  for (char c : text) {
    auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b >= 0x7f) continue;  // the font and DOS names know ASCII only
    d.name.insert(d.cursor, 1, c);
    ++d.cursor;
    changed = true;
  }
  if (changed) {
    d.list_focus = false;
    DrawField(d);
    SetMessage(d, "");
  }
}

bool DialogKey(Dialog& d, const platform::KeyPress& key) {
  using platform::Key;
  if (key.key == Key::Break || key.ctrl) return false;  // Ctrl-C, Ctrl-Break end the program
  if (key.key == Key::None) {
    TypeText(d, key.text);
    return true;
  }
  bool field_changed = true;
  switch (key.key) {
    case Key::Space:  // the window sends a space as a key, not as text
      TypeText(d, " ");
      return true;
    case Key::Escape:
      CloseDialog(d.frame);
      return true;
    case Key::Enter:
      if (d.list_focus && d.selected >= 0 &&
          d.listing.entries[static_cast<size_t>(d.selected)].is_directory)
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
      Select(d, d.selected < 0 ? 0 : d.selected - (kListRows - 1));
      return true;
    case Key::PageDown:
      Select(d, std::max(0, d.selected) + (kListRows - 1));
      return true;
    case Key::Backspace:
      if (d.cursor > 0) d.name.erase(--d.cursor, 1);
      break;
    case Key::Delete:
      if (d.cursor < d.name.size()) d.name.erase(d.cursor, 1);
      break;
    case Key::Home:
      d.cursor = 0;
      break;
    case Key::End:
      d.cursor = d.name.size();
      break;
    case Key::Left:
      if (d.cursor > 0) --d.cursor;
      break;
    case Key::Right:
      if (d.cursor < d.name.size()) ++d.cursor;
      break;
    default:
      field_changed = false;  // letters arrive as typed text; the rest means nothing here
      break;
  }
  if (field_changed) {
    d.list_focus = false;
    DrawField(d);
    SetMessage(d, "");
  }
  return true;
}

// Follows a press on the scroll bar's thumb until the button is released.
void DragThumb(Dialog& d, int grab_dy) {
  Toolkit& tk = Tk();
  Frame* frame = d.frame;
  while (tk.events.Buttons() & 1) {
    tk.events.NestedWait();
    if (!tk.frames.IsOpen(frame)) return;
    Thumb t = ThumbOf(d);
    int size = t.y2 - t.y1 + 1;
    int span = (TroughY2() - TroughY1() + 1) - size;
    int y = tk.machine.pointer_y() - frame->rect.y1 - grab_dy - TroughY1();
    if (span > 0) ScrollTo(d, (y * MaxTop(d) + span / 2) / span);
    tk.compositor.Present();
  }
}

bool DialogMouse(Dialog& d, const MouseState& mouse) {
  Toolkit& tk = Tk();
  if (d.frame->frozen || tk.frames.FrameAt(mouse.x, mouse.y) != d.frame) return false;
  if (!mouse.LeftWentDown()) return false;
  int x = mouse.x - d.frame->rect.x1, y = mouse.y - d.frame->rect.y1;

  if (x > kListX1 && x < kListX2 && y > kListY1 && y < kListY2) {
    int row = (y - kRowY) / kLinePx;
    int index = d.top + row;
    if (y < kRowY || row >= kListRows || index >= EntryCount(d)) return true;
    auto now = Clock::now();
    bool double_click = index == d.last_press_entry &&
                        now - d.last_press_time < std::chrono::milliseconds(kDoubleClickMs);
    d.last_press_entry = double_click ? -1 : index;
    d.last_press_time = now;
    Select(d, index);
    if (double_click) {
      DirEntry entry = d.listing.entries[static_cast<size_t>(index)];
      if (entry.is_directory)
        EnterDirectory(d, entry);
      else
        Confirm(d);
    }
    return true;
  }

  if (x >= kBarX1 && x <= kBarX2 && y >= kListY1 && y <= kListY2) {
    if (y < TroughY1()) {
      ScrollTo(d, d.top - 1);
    } else if (y > TroughY2()) {
      ScrollTo(d, d.top + 1);
    } else if (EntryCount(d) > kListRows) {
      Thumb t = ThumbOf(d);
      if (y < t.y1)
        ScrollTo(d, d.top - (kListRows - 1));
      else if (y > t.y2)
        ScrollTo(d, d.top + (kListRows - 1));
      else
        DragThumb(d, y - t.y1);
    }
    return true;
  }

  if (x >= kFieldX1 && x <= kFieldX2 && y >= kFieldY1 && y <= kFieldY2) {
    int column = std::max(0, (x - kFieldTextX + kCharPx / 2) / kCharPx);
    d.cursor = std::min(d.name.size(), d.field_scroll + static_cast<size_t>(column));
    d.list_focus = false;
    DrawField(d);
    return true;
  }
  return false;
}

int OkPressed(FrameHandle frame, AreaHandle area) {
  if (!TrackButtonPress(frame, area)) return 0;
  DrawButtonUp(frame, area);
  if (Dialog* d = DialogOf(frame)) Confirm(*d);
  return 0;
}

int CancelPressed(FrameHandle frame, AreaHandle area) {
  if (!TrackButtonPress(frame, area)) return 0;
  if (DialogOf(frame)) CloseDialog(frame);
  return 0;
}

AreaHandle AddCentredButton(Frame* frame, int x1, int x2, const std::string& label, Handler h) {
  int text_px = Tk().painter.TextWidth(label, Font());
  int dx = (x2 - x1 + 1 - text_px) / 2;
  int dy = (kButtonY2 - kButtonY1 + 1 - Font().height_px) / 2;
  return AddTextButton(frame, x1, kButtonY1, x2, kButtonY2, dx, dy, label, h);
}

}  // namespace

void FileDialog(const std::string& pattern_path, const std::string& title, Handler completion) {
  Toolkit& tk = Tk();
  auto owned = std::make_unique<Dialog>();
  Dialog& d = *owned;
  PatternParts parts = SplitPatternPath(pattern_path);
  d.directory = parts.directory;
  d.mask = parts.mask;
  d.title = title;
  d.completion = completion;

  int x1 = std::max(0, (tk.screen.LastX() + 1 - kWidth) / 2);
  int y1 = std::max(0, (tk.screen.LastY() + 1 - kHeight) / 2);
  d.frame = tk.frames.Add(Rect{x1, y1, x1 + kWidth - 1, y1 + kHeight - 1}, Layer::Popup);
  // Movable like every frame: a right-drag takes it aside to see what lies beneath.
  Frame* frame = d.frame;
  d.listing = ListDirectory(d.directory, d.mask);
  Dialogs().dialogs.push_back(std::move(owned));

  DrawAll(d);
  AddCentredButton(frame, kWidth / 2 - 100, kWidth / 2 - 30, "OK", OkPressed);
  AddCentredButton(frame, kWidth / 2 + 30, kWidth / 2 + 100, "CANCEL", CancelPressed);

  InputHook hook;
  hook.key = [frame](const platform::KeyPress& key) {
    Dialog* dialog = DialogOf(frame);
    return dialog && !frame->frozen && DialogKey(*dialog, key);
  };
  hook.mouse = [frame](const MouseState& mouse) {
    Dialog* dialog = DialogOf(frame);
    return dialog && DialogMouse(*dialog, mouse);
  };
  d.hook = tk.events.PushInputHook(std::move(hook));
  frame->on_close = [](Frame& closing) {
    auto& dialogs = Dialogs().dialogs;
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
