// The File menu's flows that meet a file that cannot be written or read (the work is kept and
// the flow stops), and the boxes answered the way a hand answers them.
#include "tests/editor/file_flow.h"

namespace kav_test {
namespace {

using T = KavFileFlowTest;
// The names typed here meet what SetUp has put in the directory: "link" is LINK.C, a link to
// /proc/version, "BAD" is the directory BAD.C, and "gone" is GONE.C, a link to a file that is not
// there.
const Flow kFailedFlows[] = {
    {.name = "FailedSaveOfAnUneditedIconLeavesItUnmodified",
     .act = [](T& t) { t.SaveAs("link"); },
     .modified = 0,
     .box = "Critical error"},
    {.name = "SaveThatFailsKeepsTheWork",
     .act =
         [](T& t) {
           t.Dot();
           // No .current is given, so a name whose save failed must not become the current file.
           t.SaveAs("link");
         },
     .modified = 1,
     .box = "Critical error",
     .icon = {{3, 3}}},
    {.name = "CriticalErrorBoxClosesWithEnter",
     .act =
         [](T& t) {
           t.Dot();
           t.SaveAs("link");
           t.s().Key(platform::Key::Enter);
         },
     .modified = 1,
     .icon = {{3, 3}}},
    {.name = "SaveToTheCurrentFileThatFailsKeepsTheWork",
     .act =
         [](T& t) {
           // MINE.C stays the current file after it has been replaced by the link, so Save goes
           // straight to it and fails without a dialog.
           t.EditAfterTheCurrentFileBroke();
           t.ChooseFile('s');
         },
     .modified = 1,
     .current = "MINE.C",
     .panel_name = "MINE",
     .box = "Critical error",
     .icon = {{3, 3}, {7, 7}}},
    {.name = "ExitWhoseSaveFailsGoesOn",
     .act =
         [](T& t) {
           t.Dot();
           t.ChooseFile('x');
           t.PromptOk();
           // The save was a step of the exit, so its failure stops the exit too and the editor
           // keeps running with the dot unsaved.
           t.ConfirmDialog("link");
         },
     .modified = 1,
     .box = "Critical error",
     .icon = {{3, 3}}},
    {.name = "ExitPromptOkWhoseSaveFailsGoesOn",
     .act =
         [](T& t) {
           t.EditAfterTheCurrentFileBroke();
           t.ChooseFile('x');
           t.PromptOk();
         },
     .modified = 1,
     .current = "MINE.C",
     .panel_name = "MINE",
     .box = "Critical error",
     .icon = {{3, 3}, {7, 7}}},
    {.name = "LoadWhoseSaveFailsOpensNoDialog",
     .act =
         [](T& t) {
           t.Dot();
           t.ChooseFile('l');
           t.PromptOk();
           // This answers the dialog for the save. Had the load gone on after the failure, its own
           // dialog would be left open, but the flow expects none.
           t.ConfirmDialog("link");
         },
     .modified = 1,
     .box = "Critical error",
     .icon = {{3, 3}}},
    {.name = "LoadPromptOkWhoseSaveFailsOpensNoDialog",
     .act =
         [](T& t) {
           t.EditAfterTheCurrentFileBroke();
           t.ChooseFile('l');
           t.PromptOk();
         },
     .modified = 1,
     .current = "MINE.C",
     .panel_name = "MINE",
     .box = "Critical error",
     .icon = {{3, 3}, {7, 7}}},
    {.name = "LoadOfADirectoryChangesNothing",
     .act =
         [](T& t) {
           t.Dot();
           // With the work saved, Load opens its dialog at once, with no prompt before it.
           t.SaveAs("MINE");
           t.ChooseFile('l');
           t.ConfirmDialog("BAD");
         },
     .modified = 0,
     .current = "MINE.C",
     .panel_name = "MINE",
     .box = "Critical error",
     .icon = {{3, 3}}},
    {.name = "LoadOfAMissingFileChangesNothing",
     .act =
         [](T& t) {
           t.Dot();
           t.SaveAs("MINE");
           t.ClickCell(8, 8);
           t.ChooseFile('l');
           // Discarding only lets the load go on. The flag must stay at 1 until a file has really
           // been read, or the dot at (8, 8), which MINE.C lacks, could be lost at the next Exit
           // without a prompt.
           t.PromptDiscard();
           t.ConfirmDialog("gone");
         },
     .modified = 1,  // the drawing still stands, unsaved
     .current = "MINE.C",
     .panel_name = "MINE",
     .box = "Critical error",
     .files = {{"MINE.C", {{3, 3}}}},
     .icon = {{3, 3}, {8, 8}}},
    {.name = "BoxOkSlidOffLeavesTheBoxOpen",
     .act =
         [](T& t) {
           t.Dot();
           t.ChooseFile('x');
           t.s().MoveTo(120, 135);
           // A press on OK is not yet an answer; the button has to be released there as well.
           t.s().Press();
           t.s().MoveTo(95, 135);  // off the box, onto the desktop
           t.s().Release();
         },
     .modified = 1,
     .box = "Save current work?",
     .icon = {{3, 3}}},
    {.name = "EditingWithThePromptOpenMarksTheWorkAgain",
     .act =
         [](T& t) {
           t.Dot();
           t.ChooseFile('l');
           // The grid takes clicks beside an open box, so the dot is set and the prompt remains
           // unanswered.
           t.ClickCell(9, 20);  // below the box
         },
     .modified = 1,
     .box = "Save current work?",
     .icon = {{3, 3}, {9, 20}}},
};

// The prefix Failed keeps these tests apart from those of other tables that instantiate the same
// suite.
INSTANTIATE_TEST_SUITE_P(Failed, KavFileFlowTest, ::testing::ValuesIn(kFailedFlows), FlowName);

}  // namespace
}  // namespace kav_test
