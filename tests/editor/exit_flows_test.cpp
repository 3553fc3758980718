// The File menu's Exit flows: with and without unsaved work, the prompt's three answers by
// button and by key, a cancelled dialog.
#include "tests/editor/file_flow.h"

namespace kav_test {
namespace {

using T = KavFileFlowTest;
const Flow kExitFlows[] = {
    {.name = "ExitWithNothingToSaveEnds",
     .act = [](T& t) { t.ChooseFile('x'); },
     .modified = 0,
     .ended = true},
    {.name = "ExitAfterASaveEndsWithoutAsking",
     .act =
         [](T& t) {
           // The dot marks the work as modified and the save clears that again, which is why Exit
           // needs no prompt here.
           t.Dot();
           t.SaveAs("DOT");
           t.ChooseFile('x');
         },
     .current = "DOT.C",
     .ended = true,
     .files = {{"DOT.C", {{3, 3}}}},
     .icon = {{3, 3}}},
    {.name = "ExitPromptDiscardEndsWithoutSaving",
     .act =
         [](T& t) {
           t.Dot();
           t.ChooseFile('x');
           EXPECT_EQ(editor::ModifiedFlag, 1) << "showing the prompt leaves the flag";
           t.PromptDiscard();
         },
     .modified = 1,
     .ended = true,
     .absent = {"DOT.C"},
     .icon = {{3, 3}}},
    {.name = "ExitPromptCancelGoesBackToTheEditor",
     .act =
         [](T& t) {
           t.Dot();
           t.ChooseFile('x');
           t.PromptCancel();
           t.ClickCell(4, 4);  // the grid takes clicks again where the box stood
         },
     .modified = 1,
     .absent = {"DOT.C"},
     .icon = {{3, 3}, {4, 4}}},
    // The keys: Esc is CANCEL, Enter is OK, D is "DON'T SAVE" (either case).
    {.name = "ExitPromptEscGoesBackToTheEditor",
     .act =
         [](T& t) {
           t.Dot();
           t.ChooseFile('x');
           t.s().Key(platform::Key::Escape);
         },
     .modified = 1,
     .absent = {"DOT.C"},
     .icon = {{3, 3}}},
    {.name = "ExitPromptEnterSaves",
     .act =
         [](T& t) {
           // The first save gives the work a current file, so that Enter can save without a
           // dialog. The dot at (5, 5) then makes the work unsaved again, and finding it in DOT.C
           // shows that a second save took place.
           t.Dot();
           t.SaveAs("DOT");
           t.ClickCell(5, 5);
           t.ChooseFile('x');
           t.s().Key(platform::Key::Enter);
         },
     .current = "DOT.C",
     .ended = true,
     .files = {{"DOT.C", {{3, 3}, {5, 5}}}},
     .icon = {{3, 3}, {5, 5}}},
    {.name = "ExitPromptLetterDDiscards",
     .act =
         [](T& t) {
           // Discarding leaves the modified flag at 1: the editor ends without writing a file or
           // marking the work as saved.
           t.Dot();
           t.ChooseFile('x');
           t.s().Type("D");
         },
     .modified = 1,
     .ended = true,
     .absent = {"DOT.C"},
     .icon = {{3, 3}}},
    {.name = "ExitPromptOkSavesToTheCurrentFile",
     .act =
         [](T& t) {
           t.Dot();
           t.SaveAs("DOT");
           t.ClickCell(5, 5);
           t.ChooseFile('x');
           t.PromptOk();
         },
     .modified = 0,
     .current = "DOT.C",
     .ended = true,
     .files = {{"DOT.C", {{3, 3}, {5, 5}}}},
     .icon = {{3, 3}, {5, 5}}},
    {.name = "ExitPromptOkWithoutAFileAsksForOne",
     .act =
         [](T& t) {
           t.Dot();
           t.ChooseFile('x');
           t.PromptOk();
           // A failed ASSERT returns from this lambda only, so the dialog is not answered but the
           // test itself goes on.
           ASSERT_EQ(t.DialogTitle(), "Save as");
           // The exit carries on once the save has succeeded, with no second choice of Exit.
           t.ConfirmDialog("last");
         },
     .modified = 0,
     .current = "LAST.C",
     .ended = true,
     .files = {{"LAST.C", {{3, 3}}}},
     .icon = {{3, 3}}},
    {.name = "ExitDialogCancelledGoesOnAndTheNextExitAsksAgain",
     .act =
         [](T& t) {
           t.Dot();
           t.ChooseFile('x');
           t.PromptOk();
           // Cancelling the dialog drops the whole exit, not just the save, so the next Exit
           // starts again from the prompt.
           t.CancelDialog();
           EXPECT_FALSE(t.s().ended());
           EXPECT_EQ(t.DialogTitle(), "");
           t.ChooseFile('x');
         },
     .modified = 1,
     .box = "Save current work?",
     .absent = {"DOT.C"},
     .icon = {{3, 3}}},
    {.name = "SecondExitWhileThePromptStandsAsksAgain",
     .act =
         [](T& t) {
           t.Dot();
           t.ChooseFile('x');
           // The menu still works while the prompt stands. Choosing Exit again must not count as
           // an answer to it: nothing is saved and the editor does not end.
           t.ChooseFile('x');
         },
     .modified = 1,
     .box = "Save current work?",
     .absent = {"DOT.C"},
     .icon = {{3, 3}}},
};

// FlowName uses .name unchanged as the last part of the test's name, so names must be unique
// within the table and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Exit, KavFileFlowTest, ::testing::ValuesIn(kExitFlows), FlowName);

}  // namespace
}  // namespace kav_test
