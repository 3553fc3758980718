// The clipboard: Ctrl+Insert copies the selection (or the whole icon when none stands),
// Shift+Delete cuts, Shift+Insert pastes as a new selection at the grid's top left or at the
// cell under the pointer. What is copied goes to the host's clipboard for other programs, as a
// PNG picture and as a text picture ('#' set, '.' clear, a line a row), and is kept here too
// for a host without one. A pasted picture larger than the icon is cropped, and a box says so.
#include <algorithm>
#include <string>
#include <string_view>

#include "editor/clipboard_pictures.h"
#include "editor/drawing_tools.h"
#include "editor/editor.h"
#include "editor/editor_state.h"
#include "editor/undo_history.h"
#include "platform/pc/machine.h"

namespace editor {
namespace {

CellBlock KeptBlock;  // the last copy, for a host without a clipboard
bool HaveKeptBlock = false;

CellBlock CopiedBlock() {
  if (SelectionStands()) return SelectionBlock();
  return CutBlock(IconBitmap, {0, 0, kIconColumns - 1, RowCount - 1});
}

// The cell under the pointer when it is over the grid, else the grid's top left.
Cell PasteCell() {
  int mx = 0, my = 0;
  toolkit::GetPointerPosition(mx, my);
  const int column = (mx - GridX) / 10, row = (my - GridY) / 10;
  if (mx < GridX || my < GridY || column > kIconColumns - 1 || row > RowCount - 1) return {};
  return {column, row};
}

void SayCropped(const PastedPicture& picture) {
  toolkit::ShowNoticeBox("Paste",
                         {"The picture is " + std::to_string(picture.width_px) + "x" +
                              std::to_string(picture.height_px) + " pixels, larger than the icon:",
                          "only its top left " + std::to_string(picture.block.width) + "x" +
                              std::to_string(picture.block.height) + " were pasted."});
}

}  // namespace

int CopyCommand(FrameHandle, AreaHandle) {
  KeptBlock = CopiedBlock();
  HaveKeptBlock = true;
  platform::ClipboardData data;
  data.text = BlockAsText(KeptBlock);
  data.png = BlockAsPng(KeptBlock);
  platform::CurrentMachine().host().OfferClipboard(data);
  return 0;
}

int CutCommand(FrameHandle frame, AreaHandle area) {
  CopyCommand(frame, area);
  if (SelectionStands()) return DeleteCommand(frame, area);
  RecordUndoStep();
  icon::Clear(IconBitmap, RowCount);
  NoteIconEdited();
  ShowIconCells(IconBitmap);
  return 0;
}

int PasteCommand(FrameHandle, AreaHandle) {
  PastedPicture picture;
  platform::ClipboardData data;
  if (platform::CurrentMachine().host().ReadClipboard(data)) {
    picture = PictureFromClipboard(data, kIconColumns, RowCount);
    if (!picture.ok) {
      toolkit::ShowNoticeBox("Paste", {picture.problem});
      return 0;
    }
  } else if (HaveKeptBlock) {
    picture = {true, KeptBlock, KeptBlock.width, KeptBlock.height, {}};
  } else {
    return 0;  // nothing was ever copied
  }
  PlaceSelection(picture.block, PasteCell());
  if (picture.width_px > picture.block.width || picture.height_px > picture.block.height)
    SayCropped(picture);
  return 0;
}

void ResetClipboard() {
  KeptBlock = {};
  HaveKeptBlock = false;
}

}  // namespace editor
