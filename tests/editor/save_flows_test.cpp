// The File menu's Save and Save as flows: the name rule, the current file, a cancelled dialog.
#include "tests/editor/file_flow.h"

namespace kav_test {
namespace {

using T = KavFileFlowTest;
// Each row's act drives the editor, and the other fields state what must hold once it returns.
// Designated initialisers have to follow the order in which Flow declares its members, so keep
// that order in new rows.
const Flow kSaveFlows[] = {
    {.name = "SaveOnAFreshStartAsksForAName",
     .act =
         [](T& t) {
           t.Dot();
           t.ChooseFile('s');
           // A failed ASSERT leaves only this lambda, so the name is never typed when no dialog
           // came up.
           ASSERT_EQ(t.DialogTitle(), "Save as");
           t.ConfirmDialog("DOT");
         },
     .modified = 0,
     .current = "DOT.C",
     .panel_name = "DOT",
     .files = {{"DOT.C", {{3, 3}}}},
     .icon = {{3, 3}}},
    {.name = "SaveAgainWritesWithoutADialog",
     .act =
         [](T& t) {
           t.Dot();
           t.SaveAs("DOT");
           // Drawn after the first save, so DOT.C can hold (4, 4) only if the second save rewrote
           // it.
           t.ClickCell(4, 4);
           t.ChooseFile('s');
         },
     .modified = 0,
     .current = "DOT.C",
     .panel_name = "DOT",
     .files = {{"DOT.C", {{3, 3}, {4, 4}}}},
     .icon = {{3, 3}, {4, 4}}},
    {.name = "SaveAfterTheFileWentAwayAsksAgain",
     .act =
         [](T& t) {
           t.Dot();
           t.SaveAs("DOT");
           fs::remove(t.dir_ / "DOT.C");
           // The dialog is left standing: the current name stays DOT.C, but the file must not come
           // back before a name is confirmed.
           t.ChooseFile('s');
         },
     .modified = 0,
     .current = "DOT.C",
     .panel_name = "DOT",
     .dialog = "Save as",
     .absent = {"DOT.C"},
     .icon = {{3, 3}}},
    {.name = "SaveAsLowerCaseWithAnotherExtension",
     .act =
         [](T& t) {
           t.Dot();
           // The base name is upper-cased and the extension replaced: frog.txt becomes FROG.C.
           t.SaveAs("frog.txt");
         },
     .modified = 0,
     .current = "FROG.C",
     .panel_name = "FROG",
     .files = {{"FROG.C", {{3, 3}}}},
     .absent = {"frog.txt", "FROG.TXT", "frog.C"},
     .icon = {{3, 3}}},
    {.name = "SaveAsCutsALongName",
     .act =
         [](T& t) {
           t.Dot();
           // The base name is cut to eight characters before .C is added: averylongname gives
           // AVERYLON.
           t.SaveAs("averylongname.ico");
         },
     .modified = 0,
     .current = "AVERYLON.C",
     .panel_name = "AVERYLON",
     .files = {{"AVERYLON.C", {{3, 3}}}},
     .icon = {{3, 3}}},
    {.name = "SaveAsKeepsTheDirectorysCase",
     .act =
         [](T& t) {
           t.Dot();
           // Only the last path component is upper-cased, and the panel shows it without its
           // directory.
           t.SaveAs("icons/bird");
         },
     .modified = 0,
     .current = "icons/BIRD.C",
     .panel_name = "BIRD",
     .files = {{"icons/BIRD.C", {{3, 3}}}},
     .absent = {"ICONS"},
     .icon = {{3, 3}}},
    {.name = "SaveAsReplacesALowerCaseVariant",
     .act =
         [](T& t) {
           WriteFile(t.dir_ / "smile.c", "old\r\n");
           // With SMILE.C gone, the save must land in the existing smile.c and not create a second
           // file beside it.
           fs::remove(t.dir_ / "SMILE.C");
           t.Dot();
           t.SaveAs("SMILE");
         },
     .modified = 0,
     .current = "SMILE.C",
     .panel_name = "SMILE",
     .files = {{"smile.c", {{3, 3}}}},
     .absent = {"SMILE.C"},
     .icon = {{3, 3}}},
    {.name = "SaveOnAFreshStartCancelledKeepsTheWorkUnsaved",
     .act =
         [](T& t) {
           t.Dot();
           t.ChooseFile('s');
           t.CancelDialog();
         },
     .modified = 1,
     .icon = {{3, 3}}},
    {.name = "SaveAsCancelledLeavesTheCurrentFile",
     .act =
         [](T& t) {
           t.Dot();
           t.SaveAs("MINE");
           t.ClickCell(4, 4);
           t.ChooseFile('v');
           // MINE.C keeps only (3, 3), while the later (4, 4) stays in the icon as unsaved work.
           t.CancelDialog();
         },
     .modified = 1,
     .current = "MINE.C",
     .panel_name = "MINE",
     .files = {{"MINE.C", {{3, 3}}}},
     .icon = {{3, 3}, {4, 4}}},
};

INSTANTIATE_TEST_SUITE_P(Save, KavFileFlowTest, ::testing::ValuesIn(kSaveFlows), FlowName);

}  // namespace
}  // namespace kav_test
