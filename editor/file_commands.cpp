// The File menu's commands and the chains of handlers they start: the "Save current work?"
// prompt, the file dialogs and their completions, the save step, the name in the FilePanel
// and the "This is not an icon file" box. Nothing blocks: each next step runs in a button
// handler or a completion.
//
// A save that fails keeps the work: the critical-error box names the file and the reason, the
// current file, the FilePanel and the modified flag stay, and a flow that was to go on after
// the save (Exit, Load) stops there.
//
// The modified flag says whether the icon differs from what was last saved or loaded: every
// edit sets it; a save that worked and a load that found its icon clear it. Neither showing the
// prompt nor its "DON'T SAVE" before a Load clears it: the work stands on the grid until a
// loaded icon replaces it, so a Load dialog cancelled after "DON'T SAVE" leaves it unsaved, and
// a second Exit or Load asks again.
#include <algorithm>
#include <cctype>

#include "editor/editor.h"
#include "editor/editor_state.h"
#include "editor/layout_settings_file.h"
#include "editor/recovery_copy.h"
#include "editor/undo_history.h"
#include "icon/icon_bitmap.h"
#include "icon/icon_source_file.h"
#include "platform/dos/display_name.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/dos_text_reader.h"
#include "platform/pc/palette.h"

namespace editor {

// The editor's message boxes: a window at a fixed place, black text in row 1 from column 2,
// text buttons, the pointer put on the "OK" button. They freeze nothing. Returns the box's frame.
FrameHandle ShowMessageBox(int x1, int y1, int x2, int y2, const char* text,
                           const BoxButton* buttons, int button_count, int pointer_x,
                           int pointer_y) {
  toolkit::WindowHandle window = toolkit::MakeWindow(x1, y1, x2, y2);
  toolkit::SetWindowMinSize(window, 100, 45);
  toolkit::SetWindowResizeHandle(window, 0);
  toolkit::SetWindowTextColour(window, platform::colours::kBlack);
  toolkit::DisplayWindow(window);
  toolkit::WriteWindowText(window, 2, 1, text);
  for (int i = 0; i < button_count; ++i) {
    const BoxButton& b = buttons[i];
    toolkit::AddTextButton(toolkit::WindowFrame(window), b.x1, b.y1, b.x2, b.y2, b.dx, b.dy,
                           b.label, b.handler);
  }
  toolkit::MovePointer(pointer_x, pointer_y);
  toolkit::SetDrawingRegion(0, 0, toolkit::LastScreenX(), toolkit::LastScreenY(),
                            toolkit::Clipping::Off);
  return toolkit::WindowFrame(window);
}

// A box of one line of text and OK at its right, as wide as the text needs, standing where the
// editor's other boxes stand unless that would run off the screen; a text wider than the
// screen is cut.
void ShowTextBox(const std::string& text) {
  constexpr int kGlyphWidth = 8, kMargin = 10, kLeft = 100;
  const int screen_right = toolkit::LastScreenX();
  const int widest = screen_right + 1 - 2 * kMargin;
  std::string shown = text;
  const size_t fits = static_cast<size_t>((widest - 40) / kGlyphWidth - 2);
  if (shown.size() > fits) shown = shown.substr(0, fits - 3) + "...";
  const int width = std::max(210, static_cast<int>(shown.size()) * kGlyphWidth + 40);
  const int x1 = std::min(kLeft, screen_right - kMargin - width);
  const BoxButton ok = {width - 40, 20, width - 10, 40, 7, 5, "OK", CloseMessageBox};
  CloseBoxByKeys(
      ShowMessageBox(x1, 100, x1 + width, 150, shown.c_str(), &ok, 1, x1 + width - 25, 135));
}

namespace {

// The name area of the FilePanel, offsets from its corner.
inline constexpr int kNameLeft = 50, kNameTop = 5, kNameRight = 120, kNameBottom = 18;

void ShowNotIconFileBox() {
  const BoxButton ok = {170, 20, 200, 40, 7, 5, "OK", CloseMessageBox};
  CloseBoxByKeys(ShowMessageBox(100, 100, 310, 150, "This is not an icon file", &ok, 1, 285, 135));
}

// Wide enough for the longest count, "Only 63 of 64 ...", with OK at the right as in the box above.
void ShowPartlyReadBox(int read_values) {
  const std::string text =
      "Only " + std::to_string(read_values) + " of 64 icon values could be read";
  const BoxButton ok = {305, 20, 335, 40, 7, 5, "OK", CloseMessageBox};
  CloseBoxByKeys(ShowMessageBox(100, 100, 445, 150, text.c_str(), &ok, 1, 420, 135));
}

// A box's or a dialog's frame goes, and with it the freeze a dialog put on the others.
void CloseBoxOrDialog(FrameHandle frame) {
  toolkit::CloseFrame(frame);
  toolkit::UnfreezeFrames();
}

// Follows a press on a box's button: true when it was released over the button. A key bound to
// the button comes with no area and counts at once.
bool AcceptPress(FrameHandle frame, AreaHandle area) {
  if (!area) return true;
  if (toolkit::TrackButtonPress(frame, area) == 0) return false;
  toolkit::DrawButtonUp(frame, area);
  return true;
}

}  // namespace

bool AnswerBox(FrameHandle frame, AreaHandle area) {
  if (!AcceptPress(frame, area)) return false;
  CloseBoxOrDialog(frame);
  return true;
}

namespace {

// The chosen path with its file name and extension in upper case; its directories stay as the
// host spells them.
std::string ChosenPath(FrameHandle dialog) {
  return platform::UpperCaseFileName(toolkit::GetDialogPath(dialog));
}

bool CurrentFileExists() {
  return !CurrentFilePath.empty() && platform::FileExists(CurrentFilePath);
}

}  // namespace

void ClearNameArea() {
  const toolkit::Rect f = toolkit::FrameRect(FilePanel);
  toolkit::BeginFrameUpdate(FilePanel);
  FillRect(f.x1 + kNameLeft, f.y1 + kNameTop, f.x1 + kNameRight, f.y1 + kNameBottom, PaperColour);
  toolkit::EndUpdate();
}

icon::SaveResult ReplaceIconFile(const std::string& path, const std::string& bytes) {
  // The replace looks for another letter case of a missing name itself.
  const platform::ReplaceResult replaced = platform::ReplaceFileAtomically(path, bytes);
  return {replaced.ok, replaced.error};
}

namespace {

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

}  // namespace

// The file a chosen name stands for. A ".C" file that exists under the name as chosen (letter
// case aside) is that file, even where the path rule would cut its name or split it at a "\":
// a listed longfilename.c opens as itself. Any other name goes by the path rule, upper-cased,
// so SMILE.TXT opens SMILE.C; so does a name the rule keeps apart from its case (SMILE.C).
std::string FileForChosenName(const std::string& chosen) {
  const std::string by_rule = icon::FormIconFilePath(platform::UpperCaseFileName(chosen)).path;
  const size_t slash = chosen.rfind('/');
  const std::string last = slash == std::string::npos ? chosen : chosen.substr(slash + 1);
  const bool c_file = last.size() > 2 && SameIgnoringCase(last.substr(last.size() - 2), ".C");
  if (!c_file || SameIgnoringCase(chosen, by_rule) || !platform::FileExists(chosen)) return by_rule;
  return platform::ResolveCaseVariant(chosen);
}

namespace {

bool FinishSave(const icon::WriteResult& written) {
  if (!written.result.ok) {
    toolkit::ShowCriticalError(written.path, written.result.error);
    return false;
  }
  CurrentFilePath = written.path;
  ModifiedFlag = 0;
  ShowFileInTitle();
  NoteIconSavedOrLoaded();
  RemoveRecoveryCopy();
  return true;
}

}  // namespace

bool SaveIconFile(const std::string& path) {
  toolkit::SetPointerShape(toolkit::PointerShape::Hourglass);
  const icon::WriteResult written = icon::WriteIconSourceFile(IconBitmap, path, ReplaceIconFile);
  toolkit::SetPointerShape(toolkit::PointerShape::Arrow);
  return FinishSave(written);
}

namespace {

// The current file keeps its own name when it is saved, one that a load took as it stood
// (longfilename.c) as well as one that kav made.
bool SaveCurrentFile() {
  const icon::IconFilePath by_rule =
      icon::FormIconFilePath(platform::UpperCaseFileName(CurrentFilePath));
  if (by_rule.path == CurrentFilePath) return SaveIconFile(CurrentFilePath);
  toolkit::SetPointerShape(toolkit::PointerShape::Hourglass);
  const icon::WriteResult written = {
      CurrentFilePath,
      ReplaceIconFile(CurrentFilePath, icon::IconSourceText(IconBitmap, by_rule.name,
                                                            CurrentFilePath.substr(
                                                                CurrentFilePath.rfind('/') + 1)))};
  toolkit::SetPointerShape(toolkit::PointerShape::Arrow);
  return FinishSave(written);
}

}  // namespace

void ShowFileName(const std::string& path) {
  const toolkit::Rect f = toolkit::FrameRect(FilePanel);
  toolkit::BeginFrameUpdate(FilePanel);
  FillRect(f.x1 + kNameLeft, f.y1 + kNameTop, f.x1 + kNameRight, f.y1 + kNameBottom, PaperColour);
  toolkit::SetDrawColour(InkColour);
  toolkit::DrawText(f.x1 + kNameLeft, f.y1 + kNameTop,
                    platform::DisplayName(icon::FormIconFilePath(path).name));
  toolkit::EndUpdate();
}

std::string DialogPath() {
  return platform::PathInDirectory(
      FileDialogDirectory.empty() ? StartUpDirectory : FileDialogDirectory, "*.C");
}

void OpenIconFileDialog(const std::string& title, toolkit::Handler completion) {
  toolkit::FileDialog(DialogPath(), title, completion);
}

// OK where it always stood, then "DON'T SAVE" and CANCEL in a box widened to hold them.
void AskSaveCurrentWork(SaveWorkFlow flow) {
  const bool exit = flow == SaveWorkFlow::Exit;
  const toolkit::Handler save = exit ? ExitPromptOk : LoadPromptOk;
  const toolkit::Handler discard = exit ? ExitPromptDiscard : LoadPromptDiscard;
  const BoxButton buttons[3] = {{10, 20, 40, 40, 7, 5, "OK", save},
                                {52, 20, 143, 40, 6, 5, "~D~ON'T SAVE", discard},
                                {155, 20, 212, 40, 5, 5, "CANCEL", PromptCancel}};
  const FrameHandle prompt =
      ShowMessageBox(100, 100, 330, 150, "Save current work?", buttons, 3, 120, 135);
  toolkit::AddGlobalKeyClick(prompt, nullptr, platform::Key::Enter, 0, save);
  toolkit::AddGlobalKeyClick(prompt, nullptr, platform::Key::Escape, 0, PromptCancel);
  toolkit::AddGlobalKeyClick(prompt, nullptr, platform::Key::Char, 'd', discard);
}

int CloseMessageBox(FrameHandle frame, AreaHandle area) {
  if (!AcceptPress(frame, area)) return 0;
  CloseBoxOrDialog(frame);
  toolkit::SetDrawingRegion(0, 0, toolkit::LastScreenX(), toolkit::LastScreenY(),
                            toolkit::Clipping::Off);
  return 0;
}

void CloseBoxByKeys(FrameHandle box) {
  toolkit::AddGlobalKeyClick(box, nullptr, platform::Key::Enter, 0, CloseMessageBox);
  toolkit::AddGlobalKeyClick(box, nullptr, platform::Key::Escape, 0, CloseMessageBox);
}

namespace {

// What a flow goes on with once the current work is saved.
using NextStep = void (*)();
void NothingMore() {}
void EndTheRun() {
  toolkit::ExitProgram();
}
void OpenLoadDialog() {
  OpenIconFileDialog("Load Icon", LoadCompletion);
}

// Every "Save as" completion: the file saved with the dialog still up, the dialog closed, the
// name shown; the flow goes on only when the save worked.
int CompleteSaveAs(FrameHandle dialog, NextStep next) {
  const std::string path = ChosenPath(dialog);
  const bool saved = SaveIconFile(path);
  CloseBoxOrDialog(dialog);
  if (!saved) return 0;
  ShowFileName(path);
  next();
  return 0;
}

// Saves to the current file and goes on, or, with none, asks "Save as" with the completion that
// goes on the same way.
void SaveCurrentWork(NextStep next, toolkit::Handler save_as_completion) {
  if (CurrentFileExists()) {
    if (SaveCurrentFile()) next();
  } else {
    OpenIconFileDialog("Save as", save_as_completion);
  }
}

}  // namespace

int SaveAsCommand(FrameHandle, AreaHandle) {
  OpenIconFileDialog("Save as", SaveAsCompletion);
  return 0;
}

int SaveCommand(FrameHandle, AreaHandle) {
  SaveCurrentWork(NothingMore, SaveAsCompletion);
  return 0;
}

int SaveAsCompletion(FrameHandle dialog, AreaHandle) {
  return CompleteSaveAs(dialog, NothingMore);
}

void AnswerSaveCurrentWork(FrameHandle prompt, SaveWorkFlow flow, SaveWorkAnswer answer) {
  CloseBoxOrDialog(prompt);
  const bool exit = flow == SaveWorkFlow::Exit;
  switch (answer) {
    case SaveWorkAnswer::Save:
      if (exit)
        SaveCurrentWork(EndTheRun, ExitSaveAsCompletion);
      else
        SaveCurrentWork(OpenLoadDialog, LoadSaveAsCompletion);
      return;
    case SaveWorkAnswer::Discard:
      if (exit) {
        RemoveRecoveryCopy();  // the work given up, and its copy with it
        EndTheRun();
      } else
        OpenLoadDialog();
      return;
    case SaveWorkAnswer::Cancel:
      return;
  }
}

int ExitCommand(FrameHandle, AreaHandle) {
  WriteLayoutSettingsFile();
  if (ModifiedFlag == 0) {
    RemoveRecoveryCopy();
    toolkit::ExitProgram();
    return 0;
  }
  AskSaveCurrentWork(SaveWorkFlow::Exit);
  return 0;
}

namespace {

int Answer(FrameHandle frame, AreaHandle area, SaveWorkFlow flow, SaveWorkAnswer answer) {
  if (AcceptPress(frame, area)) AnswerSaveCurrentWork(frame, flow, answer);
  return 0;
}

}  // namespace

int ExitPromptOk(FrameHandle frame, AreaHandle area) {
  return Answer(frame, area, SaveWorkFlow::Exit, SaveWorkAnswer::Save);
}

int ExitPromptDiscard(FrameHandle frame, AreaHandle area) {
  return Answer(frame, area, SaveWorkFlow::Exit, SaveWorkAnswer::Discard);
}

// The flow does not matter to CANCEL.
int PromptCancel(FrameHandle frame, AreaHandle area) {
  return Answer(frame, area, SaveWorkFlow::Exit, SaveWorkAnswer::Cancel);
}

int ExitSaveAsCompletion(FrameHandle dialog, AreaHandle) {
  return CompleteSaveAs(dialog, EndTheRun);
}

int LoadCommand(FrameHandle, AreaHandle) {
  if (ModifiedFlag == 0)
    OpenLoadDialog();
  else
    AskSaveCurrentWork(SaveWorkFlow::Load);
  return 0;
}

int LoadPromptOk(FrameHandle frame, AreaHandle area) {
  return Answer(frame, area, SaveWorkFlow::Load, SaveWorkAnswer::Save);
}

int LoadPromptDiscard(FrameHandle frame, AreaHandle area) {
  return Answer(frame, area, SaveWorkFlow::Load, SaveWorkAnswer::Discard);
}

// A failed save drops the load.
int LoadSaveAsCompletion(FrameHandle dialog, AreaHandle) {
  return CompleteSaveAs(dialog, OpenLoadDialog);
}

int LoadCompletion(FrameHandle dialog, AreaHandle) {
  const std::string chosen = toolkit::GetDialogPath(dialog);
  CloseBoxOrDialog(dialog);
  LoadIconFile(chosen);
  return 0;
}

// A picture's name (.png, .xbm, .pbm, .txt) opens the picture. The file is opened before
// anything is cleared: a file that cannot be read leaves the icon,
// the name area, the current file and the flag as they were. A load that cleared the icon is an
// undo step; after "This is not an icon file" the editor holds no current file, as the empty
// name area says, so that Save asks for a name.
void LoadIconFile(const std::string& chosen_path) {
  if (IsPictureName(chosen_path)) {
    LoadPictureFile(chosen_path);
    return;
  }
  const std::string path = FileForChosenName(chosen_path);
  platform::OpenResult file = platform::OpenForReading(path, icon::kIconFileReadLimit);
  if (!file.stream) {
    toolkit::ShowCriticalError(path, file.error);
    return;
  }
  const icon::Icon before = IconBitmap;
  icon::ClearRowsBeforeLoad(IconBitmap);
  ClearNameArea();
  platform::TextReader in(*file.stream);
  if (!icon::FindIconDeclaration(in)) {
    if (!(IconBitmap == before)) RecordUndoStepFrom(before);
    CurrentFilePath.clear();
    ShowFileInTitle();
    RepaintIcon();
    ShowNotIconFileBox();
    return;
  }
  toolkit::SetPointerShape(toolkit::PointerShape::Hourglass);
  const int read_values = icon::ReadIconValues(in, IconBitmap);
  file.stream.reset();
  // The declaration was found: the load is a step, and the icon counts as loaded.
  RecordUndoStepFrom(before);
  ModifiedFlag = 0;
  ShowFileInTitle();
  NoteIconSavedOrLoaded();
  toolkit::SetPointerShape(toolkit::PointerShape::Arrow);
  toolkit::ShowPointer();
  if (read_values < 64) {
    // What was read is shown, but the file is not taken as the current one: a Save would
    // otherwise write the partial icon over it without a word.
    CurrentFilePath.clear();
    ShowFileInTitle();
    RepaintIcon();
    ShowPartlyReadBox(read_values);
    return;
  }
  CurrentFilePath = path;
  ShowFileInTitle();
  ShowFileName(path);
  RepaintIcon();
  SayIfOpenInAnotherKav(path);
}

}  // namespace editor
