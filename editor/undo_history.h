// The icon's undo history: snapshots of the icon's bytes along a line of states, with the
// current state somewhere on it. A step is recorded before an edit (one stroke, one use of a
// tool button, one load); undo walks back along the line, redo forward; a new edit after undos
// drops the states ahead. The oldest states give way once the line is full.
#pragma once

#include "icon/icon_bitmap.h"

namespace editor {

inline constexpr int kUndoSteps = 1024;

// The icon as it stands now becomes the state an undo brings back; the redo steps go.
void RecordUndoStep();
// The same for a load, which has already changed the icon: `before` is the icon it replaced.
void RecordUndoStepFrom(const icon::Icon& before);
// A stroke is one step however many cells it paints: the first cell records it, the later ones
// of the same stroke do not. EndStrokeStep closes it (the button seen up, or another step).
void RecordStrokeStep();
void EndStrokeStep();
// Back or forward one step: true when there was one, and IconBitmap holds it.
bool UndoStep();
bool RedoStep();
int UndoStepCount();
int RedoStepCount();

// The icon as it was last saved or loaded (clear at start): after an undo or redo the work is
// unsaved exactly when the icon differs from it.
void NoteIconSavedOrLoaded();
bool IconDiffersFromSaved();

// No steps, the stroke closed, the saved icon clear: a fresh program's history.
void ResetUndoHistory();

}  // namespace editor
