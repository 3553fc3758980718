// Pictures in kav: Load opens a PNG, X bitmap, PBM or text picture as kavconv reads it, and
// Export writes the icon as one, by the extension typed. A picture is never the current file:
// what Save writes is always an icon source file, so a loaded picture is unsaved work and an
// export leaves the current file and the modified flag alone.
#include <algorithm>

#include "editor/editor.h"
#include "editor/editor_state.h"
#include "editor/undo_history.h"
#include "pictures/picture_file.h"
#include "pictures/png_format.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_path.h"

namespace editor {
namespace {

// A reader's refusal as the box says it: the size of a picture of another size, any other
// reason as the reader words it, with a capital.
std::string RefusalText(const pictures::Decoded& refused) {
  if (refused.wrong_size)
    return "The picture is " + std::to_string(refused.width_px) + "x" +
           std::to_string(refused.height_px) + " pixels; an icon is 16x32";
  std::string text = refused.problem;
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
    text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

// The rows of a picture, the spare bytes of the icon being edited left as they were.
void TakeRows(const icon::Icon& picture) {
  for (int row = 0; row < icon::kFileRows; ++row) {
    icon::LeftRow(IconBitmap, row) = icon::LeftRow(picture, row);
    icon::RightRow(IconBitmap, row) = icon::RightRow(picture, row);
  }
}

// The file an export writes: the name as typed, with ".png" when it names no picture format
// (".PNG" after a name typed in capitals).
std::string ExportPathFor(const std::string& typed) {
  if (IsPictureName(typed)) return typed;
  const std::string name = typed.substr(typed.find_last_of('/') + 1);
  const bool capitals =
      std::any_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; }) &&
      std::none_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; });
  return typed + (capitals ? ".PNG" : ".png");
}

}  // namespace

bool IsPictureName(const std::string& path) {
  return pictures::PictureFormatOf(path).has_value();
}

void LoadPictureFile(const std::string& chosen_path) {
  const std::string path = platform::ResolveCaseVariant(chosen_path);
  toolkit::SetPointerShape(toolkit::PointerShape::Hourglass);
  const platform::FileStart read = platform::ReadFileStart(path, pictures::kLargestPictureFile + 1);
  const pictures::Decoded decoded =
      read.ok ? pictures::DecodePicture(*pictures::PictureFormatOf(path), read.bytes)
              : pictures::Decoded{};
  toolkit::SetPointerShape(toolkit::PointerShape::Arrow);
  if (!read.ok) {
    toolkit::ShowCriticalError(path, read.error);
    return;
  }
  if (!decoded.ok) {
    ShowTextBox(RefusalText(decoded));
    return;
  }
  const icon::Icon before = IconBitmap;
  TakeRows(decoded.icon);
  RecordUndoStepFrom(before);
  // Save asks for a name, so the picture is never written over with C source.
  CurrentFilePath.clear();
  ModifiedFlag = 1;
  ShowFileInTitle();
  ClearNameArea();
  RepaintIcon();
}

int ExportCommand(FrameHandle, AreaHandle) {
  toolkit::FileDialog(platform::PathInDirectory(StartUpDirectory, "*.PNG"), "Export",
                      ExportCompletion);
  return 0;
}

// Written with the dialog still up, as a save is; a failure is the critical-error box, and
// the old file stays as it was.
int ExportCompletion(FrameHandle dialog, AreaHandle) {
  const std::string path = ExportPathFor(toolkit::GetDialogPath(dialog));
  toolkit::SetPointerShape(toolkit::PointerShape::Hourglass);
  const std::string bytes =
      pictures::EncodePicture(IconBitmap, *pictures::PictureFormatOf(path), path);
  const icon::SaveResult written = bytes.empty()
                                       ? icon::SaveResult{false, pictures::PngEncoderProblem()}
                                       : ReplaceIconFile(path, bytes);
  toolkit::SetPointerShape(toolkit::PointerShape::Arrow);
  toolkit::CloseFrame(dialog);
  toolkit::UnfreezeFrames();
  if (!written.ok) toolkit::ShowCriticalError(path, written.error);
  return 0;
}

}  // namespace editor
