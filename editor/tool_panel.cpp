// The ToolPanel: its draw routine, which lays the eight picture buttons out afresh at every
// display of the window, and the one button action, which each button runs with its transform.
#include "editor/drawing_tools.h"
#include "editor/editor.h"
#include "editor/editor_state.h"
#include "editor/undo_history.h"
#include "icon/icon_bitmap.h"

namespace editor {
namespace {

// Follow the press; act only when it is released over the button. The flag is set before the
// transform, whatever the transform does to the icon.
// A standing selection takes the transform instead of the whole icon.
template <icon::Transform transform, BlockTransform on_selection>
int ToolButtonAction(FrameHandle frame, AreaHandle area) {
  if (toolkit::TrackButtonPress(frame, area) == 0) return 0;
  toolkit::DrawButtonUp(frame, area);
  ModifiedFlag = 1;
  ShowFileInTitle();
  if (TransformSelection(on_selection)) return 0;
  RecordUndoStep();
  transform(IconBitmap, RowCount);
  RepaintIcon();
  return 0;
}

}  // namespace

// Frame-relative rectangles, both corners included: 46x24 each, stacked without a gap.
const ToolButton ToolButtons[kToolButtonCount] = {
    {5, 5, 50, 28, ToolButtonAction<icon::ShiftUp, BlockTransform::ShiftUp>},
    {5, 29, 50, 52, ToolButtonAction<icon::ShiftDown, BlockTransform::ShiftDown>},
    {5, 53, 50, 76, ToolButtonAction<icon::ShiftLeft, BlockTransform::ShiftLeft>},
    {5, 77, 50, 100, ToolButtonAction<icon::ShiftRight, BlockTransform::ShiftRight>},
    {5, 101, 50, 124, ToolButtonAction<icon::MirrorLeftRight, BlockTransform::Mirror>},
    {5, 125, 50, 148, ToolButtonAction<icon::FlipTopBottom, BlockTransform::Flip>},
    {5, 149, 50, 172, ToolButtonAction<icon::Invert, BlockTransform::Invert>},
    {5, 173, 50, 196, ToolButtonAction<icon::Clear, BlockTransform::Clear>},
};

int PaintToolPanel(FrameHandle frame, AreaHandle) {
  toolkit::SetDrawingRegion(0, 0, toolkit::LastScreenX(), toolkit::LastScreenY(),
                            toolkit::Clipping::Off);
  toolkit::SetWindowTextColour(toolkit::WindowOfFrame(frame), InkColour);
  for (int button = 0; button < kToolButtonCount; ++button) {
    const ToolButton& b = ToolButtons[button];
    toolkit::AddImageButton(frame, b.x1, b.y1, b.x2, b.y2, 9, 5, ToolPictures[button], b.action);
  }
  return 0;
}

}  // namespace editor
