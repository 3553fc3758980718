// The window tells which file is being edited and whether it has unsaved work ("KAV - SMILE.C *"),
// and carries kav's own icon, drawn from the icon file kept with the sources (data/KAVICON.C).
#include <sstream>
#include <vector>

#include "editor/editor.h"
#include "editor/editor_state.h"
#include "icon/icon_source_file.h"
#include "platform/dos/display_name.h"
#include "platform/pc/machine.h"

namespace editor {

extern const char* const ApplicationIconText;  // KAVICON.C, compiled in by the build

void ShowFileInTitle() {
  std::string title = "KAV";
  if (!CurrentFilePath.empty()) {
    // A window title is UTF-8: a name with bytes that are not would leave the old title up.
    title +=
        " - " + platform::ValidUtf8(CurrentFilePath.substr(CurrentFilePath.find_last_of('/') + 1));
  }
  if (ModifiedFlag != 0) title += " *";
  toolkit::SetWindowTitle(title);
}

// The icon at a whole-number scale in the middle of a square: white paper with a dark grey
// edge, black where a pixel is set, transparent bands left and right.
static platform::WindowIcon DrawApplicationIcon(const icon::Icon& picture, int size_px) {
  const int scale = size_px / 32;
  const int left = 8 * scale;
  const int edge = std::max(1, scale / 2);
  platform::WindowIcon out;
  out.size_px = size_px;
  out.argb.assign(static_cast<size_t>(size_px) * size_px, 0);
  for (int y = 0; y < size_px; ++y) {
    for (int x = left - edge; x < left + 16 * scale + edge; ++x) {
      uint32_t& p = out.argb[static_cast<size_t>(y) * size_px + x];
      if (x < left || x >= left + 16 * scale) {
        p = 0xFF555555u;
      } else {
        const bool set = icon::GetPixel(picture, static_cast<int16_t>((x - left) / scale),
                                        static_cast<int16_t>(y / scale)) != 0;
        p = set ? 0xFF000000u : 0xFFFFFFFFu;
      }
    }
  }
  return out;
}

void ShowApplicationIcon() {
  std::istringstream in(ApplicationIconText);
  icon::Icon picture;
  if (!icon::ReadIconSource(in, picture)) return;
  platform::CurrentMachine().host().SetIcon(
      {DrawApplicationIcon(picture, 32), DrawApplicationIcon(picture, 64)});
}

}  // namespace editor
