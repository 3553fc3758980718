// The File menu's Load flows: the prompt before it, the file it opens, a file without an icon.
#include "tests/editor/file_flow.h"

namespace kav_test {
namespace {

using T = KavFileFlowTest;
// Each act works kav through the fixture, and the other fields say what must hold once it returns.
// A field left out takes the default Flow declares, so leaving one out is itself an expectation or
// a skipped check. Designated initializers have to follow the order of Flow's members. An ASSERT
// that fails inside an act leaves only that lambda.
const Flow kLoadFlows[] = {
    {.name = "ToolOnAClearIconMakesLoadAsk",
     .act =
         [](T& t) {
           // Clear alters no cell here, yet the flow expects the flag at 1 and the question: using
           // a tool counts as unsaved work even when the icon looks the same.
           t.ClickTool(7);  // Clear, on an icon that is clear already
           t.ChooseFile('l');
         },
     .modified = 1,
     .box = "Save current work?"},
    {.name = "LoadWithNothingToSave",
     .act =
         [](T& t) {
           t.ChooseFile('l');
           // With nothing unsaved, Load goes straight to its dialog. The title is checked before
           // the name is typed, so a prompt in the way fails here and not later. SMILE has no
           // extension; .C is supplied.
           ASSERT_EQ(t.DialogTitle(), "Load Icon");
           t.ConfirmDialog("SMILE");
         },
     .modified = 0,
     .current = "SMILE.C",
     .panel_name = "SMILE",
     .smile_in_memory = true},
    {.name = "LoadOfAnotherExtensionOpensTheCFile",
     .act =
         [](T& t) {
           t.ChooseFile('l');
           // The typed extension is replaced by .C and the name put in capitals, so smile.bak
           // leads to SMILE.C.
           t.ConfirmDialog("smile.bak");
         },
     .modified = 0,
     .current = "SMILE.C",
     .panel_name = "SMILE",
     .smile_in_memory = true},
    // A file the list shows opens as itself, and Save writes it there; the name kav would make
    // of it (LONGFILE.C) is not touched.
    {.name = "ListedLongNameLoadsAsItselfAndSaveWritesIt",
     .act =
         [](T& t) {
           // The base name has twelve letters. The path rule would cut it to eight capitals,
           // LONGFILE.C, which is why that name is listed as absent afterwards.
           fs::copy_file(t.dir_ / "SMILE.C", t.dir_ / "longfilename.c");
           t.ChooseFile('l');
           t.ConfirmDialog("longfilename.c");
           // The panel has the first eight letters, in the file's own case.
           ASSERT_TRUE(t.NameShown("longfile"));
           // The copied file already holds the smile. Clearing first makes the Save visible: the
           // file must end with no pixel set, so a Save that went elsewhere would be noticed.
           t.ClickTool(7);  // Clear
           t.ChooseFile('s');
           // The file names itself; its identifier is the path rule's, as before.
           const std::string text = ReadFile(t.dir_ / "longfilename.c");
           // The leading line break in both searches ties the match to the start of a line. The
           // header carries the name on disk, the declaration the shortened one in capitals.
           EXPECT_NE(text.find("\r\n   Icon file longfilename.c for TCXL"), std::string::npos);
           EXPECT_NE(text.find("\r\nIcnT  iconLONGFILE = {\r\n"), std::string::npos);
         },
     .modified = 0,
     .current = "longfilename.c",
     .panel_name = "longfile",
     .files = {{"longfilename.c", {}}},
     .absent = {"LONGFILE.C"}},
    {.name = "ListedNameWithABackslashLoadsAsItself",
     .act =
         [](T& t) {
           // To the host a backslash is an ordinary character of a file name; to a DOS path it
           // separates directories. The whole name stays the current file, while the panel shows
           // only what follows the backslash.
           fs::copy_file(t.dir_ / "SMILE.C", t.dir_ / "odd\\name.c");
           t.ChooseFile('l');
           t.ConfirmDialog("odd\\name.c");
         },
     .modified = 0,
     .current = "odd\\name.c",
     .panel_name = "name",
     .smile_in_memory = true},
    // Another extension (a picture's aside) still goes by the rule, even where a file of that
    // name exists.
    {.name = "ExistingBakFileStillOpensTheCFile",
     .act =
         [](T& t) {
           // The .BAK file is given contents that are no icon. Had it been opened itself, the box
           // about that would stand; the smile in memory shows that SMILE.C was read.
           fs::copy_file(t.dir_ / "NOTICON.C", t.dir_ / "SMILE.BAK");
           t.ChooseFile('l');
           t.ConfirmDialog("SMILE.BAK");
         },
     .modified = 0,
     .current = "SMILE.C",
     .panel_name = "SMILE",
     .smile_in_memory = true},
    {.name = "LoadPromptOkWithoutAFileSavesFirst",
     .act =
         [](T& t) {
           t.Dot();
           t.ChooseFile('l');
           t.PromptOk();
           // No file is current yet, so OK on the prompt has to ask for a name before the load can
           // go on.
           ASSERT_EQ(t.DialogTitle(), "Save as");
           t.ConfirmDialog("first");
           ASSERT_EQ(t.DialogTitle(), "Load Icon");
           // The save is complete while the Load dialog still waits: the panel already shows
           // FIRST, and FIRST.C keeps the dot at 3,3 after the smile replaces it in memory.
           EXPECT_TRUE(t.NameShown("FIRST"));
           t.ConfirmDialog("SMILE");
         },
     .modified = 0,
     .current = "SMILE.C",
     .panel_name = "SMILE",
     .files = {{"FIRST.C", {{3, 3}}}},
     .smile_in_memory = true},
    {.name = "LoadPromptOkThenCancelledSaveAsDropsTheLoad",
     .act =
         [](T& t) {
           t.Dot();
           t.ChooseFile('l');
           t.PromptOk();
           // Without a name nothing was saved, so going on to the Load dialog would put the dot at
           // risk. The load is dropped and the flag stays 1.
           t.CancelDialog();
         },
     .modified = 1,
     .icon = {{3, 3}}},
    {.name = "SecondLoadWhileThePromptStandsAsksAgain",
     .act =
         [](T& t) {
           t.Dot();
           t.ChooseFile('l');
           // The question must stand again with the work untouched; asking twice is not an answer
           // and opens no dialog.
           t.ChooseFile('l');
         },
     .modified = 1,
     .box = "Save current work?",
     .icon = {{3, 3}}},
    // The drawing still stands after the dialog is cancelled: it is still unsaved, and Exit asks.
    {.name = "LoadPromptDiscardThenACancelledDialogKeepsTheWorkUnsaved",
     .act =
         [](T& t) {
           t.Dot();
           t.ChooseFile('l');
           t.PromptDiscard();
           ASSERT_EQ(t.DialogTitle(), "Load Icon");
           // Discard only lets the load proceed. The flag falls when a loaded icon has replaced
           // the work, not before.
           EXPECT_EQ(editor::ModifiedFlag, 1);
           t.CancelDialog();
           t.ChooseFile('x');
         },
     .modified = 1,
     .box = "Save current work?",
     .icon = {{3, 3}}},
    {.name = "LoadPromptCancelOpensNoDialog",
     .act =
         [](T& t) {
           t.Dot();
           t.ChooseFile('l');
           t.PromptCancel();
         },
     .modified = 1,
     .icon = {{3, 3}}},
    {.name = "LoadPromptLetterDOpensTheDialog",
     .act =
         [](T& t) {
           t.Dot();
           t.ChooseFile('l');
           // The letter answers the prompt as its Discard button does. The flow ends with the
           // dialog open and the flag still 1.
           t.s().Type("d");
         },
     .modified = 1,
     .dialog = "Load Icon",
     .icon = {{3, 3}}},
    {.name = "LoadPromptOkSavesToTheCurrentFileThenLoads",
     .act =
         [](T& t) {
           t.Dot();
           t.SaveAs("MINE");
           // SaveAs left the flag at 0; this cell makes the work unsaved again. MINE.C is current
           // now, so the prompt's OK writes both cells there without asking for a name.
           t.ClickCell(6, 6);
           t.ChooseFile('l');
           t.PromptOk();
           ASSERT_EQ(t.DialogTitle(), "Load Icon");
           t.ConfirmDialog("SMILE");
         },
     .modified = 0,
     .current = "SMILE.C",
     .panel_name = "SMILE",
     .files = {{"MINE.C", {{3, 3}, {6, 6}}}},
     .smile_in_memory = true},
    {.name = "LoadPromptDiscardThenALoadReplacesTheWork",
     .act =
         [](T& t) {
           t.Dot();
           t.ChooseFile('l');
           t.PromptDiscard();
           ASSERT_EQ(t.DialogTitle(), "Load Icon");
           t.ConfirmDialog("SMILE");
         },
     .modified = 0,
     .current = "SMILE.C",
     .panel_name = "SMILE",
     .files = {{"SMILE.C", {}, true}},
     .smile_in_memory = true},
    {.name = "LoadOfALowerCaseFile",
     .act =
         [](T& t) {
           // Only the small-letter file exists now. The load must find it, though the current file
           // is given in capitals, and no second file SMILE.C may appear.
           fs::rename(t.dir_ / "SMILE.C", t.dir_ / "smile.c");
           t.ChooseFile('l');
           t.ConfirmDialog("smile.c");
         },
     .modified = 0,
     .current = "SMILE.C",
     .panel_name = "SMILE",
     .files = {{"smile.c", {}, true}},
     .absent = {"SMILE.C"},
     .smile_in_memory = true},
    {.name = "LoadThatFoundItsIconClearsTheFlagOfAnEditMadeWhileThePromptStood",
     .act =
         [](T& t) {
           t.Dot();
           t.ChooseFile('l');
           // The prompt does not cover this cell, so the click reaches the grid and edits the icon
           // after the question was asked. The load that follows must still leave the flag at 0.
           t.ClickCell(9, 20);  // below the prompt
           t.PromptDiscard();
           t.ConfirmDialog("SMILE");
         },
     .modified = 0,
     .current = "SMILE.C",
     .panel_name = "SMILE",
     .smile_in_memory = true},
    {.name = "CancelledLoadChangesNothing",
     .act =
         [](T& t) {
           t.Dot();
           t.SaveAs("MINE");
           t.ChooseFile('l');
           t.CancelDialog();
         },
     .modified = 0,
     .current = "MINE.C",
     .panel_name = "MINE",
     .files = {{"MINE.C", {{3, 3}}}},
     .icon = {{3, 3}}},
    {.name = "LoadOfAFileWithoutAnIcon",
     .act =
         [](T& t) {
           t.Dot();
           t.SaveAs("MINE");
           t.ChooseFile('l');
           t.ConfirmDialog("NOTICON");
           int x = 0, y = 0;
           // The pointer has been moved onto the box's OK; the flows that close this box click at
           // the same 285, 135.
           toolkit::GetPointerPosition(x, y);
           EXPECT_EQ(x, 285);
           EXPECT_EQ(y, 135);
         },
     .modified = 0,
     .box = "This is not an icon file",
     .files = {{"MINE.C", {{3, 3}}}}},
    {.name = "SaveAfterNotAnIconAsksForANameAndLeavesTheOldFile",
     .act =
         [](T& t) {
           t.Dot();
           t.SaveAs("MINE");
           t.ChooseFile('l');
           t.ConfirmDialog("NOTICON");
           t.s().Click(285, 135);
           // The failed load gave up MINE.C as the current file. If it had stayed current, this
           // Save would write over the dot in it instead of asking for a name.
           t.ChooseFile('s');
         },
     .modified = 0,
     .dialog = "Save as",
     .files = {{"MINE.C", {{3, 3}}}}},
    // One line to the reader: the values would start inside the declaration.
    {.name = "LoadOfACrOnlyFileReadsNoValueSaysSoAndTakesNoName",
     .act =
         [](T& t) {
           t.Dot();
           t.SaveAs("MINE");
           std::string text = ReadFile(t.dir_ / "SMILE.C");
           // Taking the LF out of each CR LF pair leaves bare CRs, which do not end a line for the
           // reader.
           std::erase(text, '\n');
           WriteFile(t.dir_ / "CRONLY.C", text);
           t.ChooseFile('l');
           t.ConfirmDialog("CRONLY");
           int x = 0, y = 0;
           toolkit::GetPointerPosition(x, y);
           // This box has its OK further right than the one for a file without an icon, at 420 and
           // not 285.
           EXPECT_EQ(x, 420);
           EXPECT_EQ(y, 135);
         },
     .modified = 0,
     .box = "Only 0 of 64 icon values could be read",
     .files = {{"MINE.C", {{3, 3}}}}},
    // Blanks between two groups are allowed, but nothing reads that far into a file: the first
    // group is shown, and a Save after it asks for a name instead of writing over the file.
    {.name = "LoadThatReadPartOfTheIconShowsItAndSaveAsksForAName",
     .act =
         [](T& t) {
           std::string text = ReadFile(t.dir_ / "SMILE.C");
           // The search starts at the declaration, so a comma in the header cannot match. Adding 3
           // steps over the comma, CR and LF, and the blanks go in front of the second group.
           const size_t first_group_end = text.find(",\r\n", text.find("IcnT")) + 3;
           text.insert(first_group_end, std::string(70000, ' '));
           WriteFile(t.dir_ / "FAR.C", text);
           t.ChooseFile('l');
           // The eight values read are rows 0 to 7 of the left half, highest bit leftmost. Row 5
           // is 0x26, binary 0010 0110, which sets columns 2, 5 and 6.
           t.ConfirmDialog("FAR");
           EXPECT_TRUE(t.ShowsText("Only 8 of 64 icon values could be read", 0));
           t.s().Click(420, 135);
           t.ChooseFile('s');
         },
     .modified = 0,
     .dialog = "Save as",
     .files = {{"FAR.C", {}, true}},  // read as the editor reads it, without a bound
     // The smile's left rows 0-7: 0x0,0x0,0xf,0x10,0x20,0x26,0x26,0x20.
     .icon = {{4, 2},
              {5, 2},
              {6, 2},
              {7, 2},
              {3, 3},
              {2, 4},
              {2, 5},
              {5, 5},
              {6, 5},
              {2, 6},
              {5, 6},
              {6, 6},
              {2, 7}}},
    {.name = "NotAnIconBoxClosesWithItsOk",
     .act =
         [](T& t) {
           t.ChooseFile('l');
           t.ConfirmDialog("NOTICON");
           t.s().Click(285, 135);
         },
     .modified = 0},
};

// FlowName makes the suffix of each test's name. Googletest needs these to be unique within the
// suite, so two flows must not yield the same one.
INSTANTIATE_TEST_SUITE_P(Load, KavFileFlowTest, ::testing::ValuesIn(kLoadFlows), FlowName);

}  // namespace
}  // namespace kav_test
