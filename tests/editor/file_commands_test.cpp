// F1 and F2 through the key loop: which file is written or read, what the
// window then shows and what row 24 says.
#include <gtest/gtest.h>

#include <string>

#include "editor/buffer.h"
#include "tests/editor/editor_run.h"

namespace {

using namespace editor_test;

class FileCommands : public EditorRun {};

TEST_F(FileCommands, F1SavesUnderTheRunsNameSilently) {
    run("ab\rcd", join({text_keys("X"), kF1}));
    EXPECT_EQ(dir.read("T.TXT"), "Xab\r\ncd");
    expect_rows({{0, "Xab"}, {24, help_row()}});
    expect_cursor(1, 0);
}

TEST_F(FileCommands, F2WithAnEmptyAnswerKeepsTheTextAndF1AsksForAName) {
    // The cursor on 'e': the window is then painted from there.
    run("abc\rdef\rghi", join({down(1), right(1), kF2, kEnter}));
    EXPECT_EQ(buffer_text(), "abc\rdef\rghi");
    EXPECT_EQ(cursor_offset(), 5u);
    expect_rows({{0, "ef"}, {1, "ghi"}, {2, ""}, {24, help_row()}});
    expect_cursor(0, 0);
    EXPECT_STREQ(editor::name, "");
}

TEST_F(FileCommands, F1AfterAnEmptyF2PromptsAtTheCursor) {
    run("abc\rdef", join({down(1), kF2, kEnter, kF1, answer(path("OUT.TXT"))}));
    EXPECT_EQ(dir.read("OUT.TXT"), "abc\r\ndef");
    EXPECT_EQ(row(0).substr(0, 10), "Filename: ") << "the prompt stays over the text";
}

TEST_F(FileCommands, F2WithAMissingFileKeepsTheTextAndNamesIt) {
    run("keep me", join({right(2), kF2, answer(path("NEW.TXT")), text_keys("+"), kF1}));
    EXPECT_EQ(buffer_text(), "ke+ep me");
    EXPECT_EQ(dir.read("NEW.TXT"), "ke+ep me");
    EXPECT_EQ(dir.read("T.TXT"), "keep me") << "the old name is not written";
    expect_rows({{0, "+ep me"}, {24, help_row()}});
}

TEST_F(FileCommands, F2LoadsAnExistingFileFromItsStart) {
    dir.write("OTHER.TXT", dos_file(numbered_lines(30)));
    run("old", join({right(2), kF2, answer(path("OTHER.TXT"))}));
    EXPECT_EQ(buffer_text(), numbered_lines(30));
    EXPECT_EQ(cursor_offset(), 0u);
    expect_rows({{0, "L1"}, {23, "L24"}, {24, help_row()}});
    expect_cursor(0, 0);
    EXPECT_EQ(std::string(editor::name), path("OTHER.TXT"));
}

TEST_F(FileCommands, FailedSaveIsShownOnRow24) {
    run("text", join({kF2, answer(path("NODIR/X.TXT")), kF1}));
    EXPECT_EQ(row(24), "Not saved: cannot create the file: the directory does not exist");
    expect_cursor(0, 0);
}

TEST_F(FileCommands, TextLoadedCutIsNotSavedOverItsFile) {
    const std::string big(editor::kMaxText + 100, 'b');
    dir.write("BIG.TXT", big);
    run("small", join({kF2, answer(path("BIG.TXT"))}));
    EXPECT_EQ(row(24), editor::cut_load_notice);

    session.keys(kF1);
    run_on_file("BIG.TXT", {});
    EXPECT_EQ(row(24), "Not saved: the file was loaded only in part; save it under another name");
    EXPECT_EQ(dir.read("BIG.TXT"), big);
}

}  // namespace
