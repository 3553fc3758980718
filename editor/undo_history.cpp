// The undo history as one ring of icon snapshots: states[first .. first + last] is the line of
// states, `current` counts from its start. The current state's snapshot is only written when
// the line is walked or a step is recorded, since the icon changes under it while it is current
// (a stroke paints cell by cell).
#include "editor/undo_history.h"

#include <array>

#include "editor/editor_state.h"

namespace editor {
namespace {

inline constexpr int kStates = kUndoSteps + 1;

std::array<icon::Icon, kStates> States;
int First = 0;    // ring index of the oldest state
int Current = 0;  // states before the current one: the undo steps
int Last = 0;     // states before the newest one; Last - Current are the redo steps
bool StrokeOpen = false;
icon::Icon SavedIcon;

icon::Icon& StateAt(int index) {
  return States[static_cast<size_t>((First + index) % kStates)];
}

}  // namespace

void RecordUndoStepFrom(const icon::Icon& before) {
  StrokeOpen = false;
  StateAt(Current) = before;
  if (Current == kUndoSteps) {
    First = (First + 1) % kStates;  // the oldest step gives way
  } else {
    ++Current;
  }
  Last = Current;
}

void RecordUndoStep() {
  RecordUndoStepFrom(IconBitmap);
}

void RecordStrokeStep() {
  if (StrokeOpen) return;
  RecordUndoStep();
  StrokeOpen = true;
}

void EndStrokeStep() {
  StrokeOpen = false;
}

bool UndoStep() {
  StrokeOpen = false;
  if (Current == 0) return false;
  StateAt(Current) = IconBitmap;
  --Current;
  IconBitmap = StateAt(Current);
  return true;
}

bool RedoStep() {
  StrokeOpen = false;
  if (Current == Last) return false;
  StateAt(Current) = IconBitmap;
  ++Current;
  IconBitmap = StateAt(Current);
  return true;
}

int UndoStepCount() {
  return Current;
}

int RedoStepCount() {
  return Last - Current;
}

void NoteIconSavedOrLoaded() {
  SavedIcon = IconBitmap;
}

bool IconDiffersFromSaved() {
  return !(IconBitmap == SavedIcon);
}

void ResetUndoHistory() {
  First = Current = Last = 0;
  StrokeOpen = false;
  SavedIcon = {};
}

}  // namespace editor
