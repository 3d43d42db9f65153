// F1 and F2 through the key loop: which file is written or read, what the
// window then shows and what row 24 says.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "editor/buffer.h"
#include "tests/editor/editor_run.h"
#include "tests/support/without_file_privileges.h"

namespace {

using namespace editor_test;

// Adds only the suite's name to EditorRun. The tests choose between run(), which writes the text
// to disk before editing, and run_on_file(), which takes the disk as it is and so suits missing,
// locked or prepared files.
class FileCommands : public EditorRun {};

TEST_F(FileCommands, F1SavesUnderTheRunsNameSilently) {
    run("ab\rcd", join({text_keys("X"), kF1}));
    EXPECT_EQ(dir.read("T.TXT"), "Xab\r\ncd");
    expect_rows({{0, "Xab"}, {24, help_row()}});
    expect_cursor(1, 0);
}

// The empty answer clears the name but not the text. Offset 5 is the four characters of "abc" with
// its CR, plus one step right.
TEST_F(FileCommands, F2WithAnEmptyAnswerKeepsTheTextAndF1AsksForAName) {
    // The cursor on 'e': the window and the cursor stay as they were.
    run("abc\rdef\rghi", join({down(1), right(1), kF2, kEnter}));
    EXPECT_EQ(buffer_text(), "abc\rdef\rghi");
    EXPECT_EQ(cursor_offset(), 5u);
    expect_rows({{0, "abc"}, {1, "def"}, {2, "ghi"}, {3, ""}, {24, help_row()}});
    expect_cursor(1, 1);
    EXPECT_STREQ(ed().name, "");
}

TEST_F(FileCommands, F1AfterAnEmptyF2PromptsAtTheCursor) {
    std::string prompt_row;
    // Keeps the first sighting, before any character of the answer is echoed, so the row can be
    // compared with the bare prompt. Row 1 is where Down has put the cursor.
    session.before_key = [&](const con::Screen& s) {
        if (prompt_row.empty() && rtrim(s.row_text(1)).starts_with("Filename:"))
            prompt_row = rtrim(s.row_text(1));
    };
    run("abc\rdef", join({down(1), kF2, kEnter, kF1, answer(path("OUT.TXT"))}));
    EXPECT_EQ(dir.read("OUT.TXT"), "abc\r\ndef");
    EXPECT_EQ(prompt_row, "Filename:") << "asked at the cursor";
    expect_rows({{0, "abc"}, {1, "def"}, {2, ""}, {24, help_row()}});
    expect_cursor(0, 1);
}

TEST_F(FileCommands, F2WithAMissingFileKeepsTheTextAndNamesIt) {
    run("keep me", join({right(2), kF2, answer(path("NEW.TXT")), text_keys("+"), kF1}));
    EXPECT_EQ(buffer_text(), "ke+ep me");
    EXPECT_EQ(dir.read("NEW.TXT"), "ke+ep me");
    EXPECT_EQ(dir.read("T.TXT"), "keep me") << "the old name is not written";
    expect_rows({{0, "ke+ep me"}, {24, help_row()}});
}

// Rows 0 to 23 show L1 to L24 and row 24 belongs to the help line; L25 to L30 are in the buffer
// only.
TEST_F(FileCommands, F2LoadsAnExistingFileFromItsStart) {
    dir.write("OTHER.TXT", dos_file(numbered_lines(30)));
    run("old", join({right(2), kF2, answer(path("OTHER.TXT"))}));
    EXPECT_EQ(buffer_text(), numbered_lines(30));
    EXPECT_EQ(cursor_offset(), 0u);
    expect_rows({{0, "L1"}, {23, "L24"}, {24, help_row()}});
    expect_cursor(0, 0);
    EXPECT_EQ(std::string(ed().name), path("OTHER.TXT"));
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

    // Queued ahead of the Ctrl-Z that run_on_file adds. This time the cut load happens at the
    // editor's start instead of through F2, and F1 must refuse there too.
    session.keys(kF1);
    run_on_file("BIG.TXT", {});
    EXPECT_EQ(row(24), "Not saved: the file was loaded only in part; save it under another name");
    EXPECT_EQ(dir.read("BIG.TXT"), big);
}

TEST_F(FileCommands, BytesTheTextKeepsOddAreToldAtLoad) {
    // Strings with a NUL are built with an explicit length, because a plain literal would end at
    // the NUL. In the last case the 255 is dropped and the NUL kept, so two bytes on disk become
    // one in the buffer.
    const struct {
        std::string file;
        std::string text;
        const char* notice;
    } cases[] = {
        {"A\xff\r\nB\r\n", "A\rB\r", "The file's bytes 255 are left out: F1 saves it without them"},
        {std::string("A\0B\r\n", 5), std::string("A\0B\r", 4),
         "The file holds a NUL byte: the text after it is kept but not shown"},
        {std::string("\xff\0", 2), std::string(1, '\0'),
         "Bytes 255 are left out; a NUL byte hides the text after it (kept)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notice);
        dir.write("ODD.NET", c.file);
        run_on_file("ODD.NET", {});
        EXPECT_EQ(buffer_text(), c.text);
        EXPECT_EQ(row(24), c.notice);
        // Starts on T.TXT holding x, so the notice can come only from the load that F2 makes.
        run("x", join({kF2, answer(path("ODD.NET"))}));
        EXPECT_EQ(row(24), c.notice) << "F2 tells it too";
    }
}

// Shown when F1 finds the file changed; that F1 writes nothing, and only another F1 as the very
// next key does.
const std::string kChangedNotice =
    "The file changed on disk since it was loaded: F1 again overwrites it";

// Another program - another editor on the same list - writes the file while
// it is being edited, each in its own way of writing.
struct DiskChange {
    const char* how;
    // Runs between the load and the first key. It must leave T.TXT with other bytes than the
    // test's own text, which is how the test tells whether F1 wrote.
    std::function<void(const ScratchDir&)> change;
};
const DiskChange kDiskChanges[] = {
    {"longer", [](const ScratchDir& d) { d.write("T.TXT", "theirs, longer\r\n"); }},
    {"renamed over, same size and time",
     [](const ScratchDir& d) {
         // The old times have to be read before the rename, which puts another file in place of
         // the one they belong to.
         struct stat st;
         ::stat(d.at("T.TXT").c_str(), &st);
         d.write("T.NEW", "THEIRS\r\n");
         const timespec times[2] = {st.st_atim, st.st_mtim};
         ::utimensat(AT_FDCWD, d.at("T.NEW").c_str(), times, 0);
         std::rename(d.at("T.NEW").c_str(), d.at("T.TXT").c_str());
     }},
    // rsync --inplace -t, touch -r: only the ctime tells.
    {"same size, rewritten in place with its times put back",
     [](const ScratchDir& d) {
         // Read before the write, which sets a new modification time.
         struct stat st;
         ::stat(d.at("T.TXT").c_str(), &st);
         d.write("T.TXT", "THEIRS\r\n");
         // utimensat takes the access time first, then the modification time. It cannot set the
         // ctime, which the system moves to the present on this very call.
         const timespec times[2] = {st.st_atim, st.st_mtim};
         ::utimensat(AT_FDCWD, d.at("T.TXT").c_str(), times, 0);
     }},
    {"same size, rewritten in place later",
     [](const ScratchDir& d) {
         struct stat st;
         ::stat(d.at("T.TXT").c_str(), &st);
         d.write("T.TXT", "THEIRS\r\n");
         timespec later[2] = {st.st_atim, st.st_mtim};
         // A step of five seconds makes the times differ even if load and write fall into the same
         // clock tick.
         later[1].tv_sec += 5;
         ::utimensat(AT_FDCWD, d.at("T.TXT").c_str(), later, 0);
     }},
};

// Each kind of change meets three scripts. F1 twice in a row overwrites. A cursor key in between
// withdraws the offer, so the second F1 only shows the notice again. A typed y is text, not a yes,
// and leaves the notice standing.
TEST_F(FileCommands, F1OverAFileChangedOnDiskWritesOnlyWhenF1Follows) {
    for (const DiskChange& c : kDiskChanges) {
        SCOPED_TRACE(c.how);
        const struct {
            Keys keys;
            bool overwritten;
        } answers[] = {
            {join({kF1, kF1}), true},
            {join({kF1, right(1), kF1}), false},
            {join({kF1, text_keys("y")}), false},
        };
        for (const auto& a : answers) {
            // Written anew for each script, since the pass before left the other program's text or
            // a saved copy.
            dir.write("T.TXT", dos_file("mine\r"));
            // After the load, before the first key.
            bool changed = false;
            session.before_key = [&](const con::Screen&) {
                if (!changed) c.change(dir);
                changed = true;
            };
            run_on_file("T.TXT", a.keys);
            // The hook refers to the local variable changed, which ends with this pass of the
            // loop.
            session.before_key = nullptr;
            if (a.overwritten) {
                EXPECT_EQ(dir.read("T.TXT"), "mine\r\n");
                EXPECT_EQ(row(24), help_row()) << "the offer is answered";
            } else {
                EXPECT_NE(dir.read("T.TXT"), "mine\r\n");
                EXPECT_EQ(row(24), kChangedNotice);
            }
        }
    }
}

// The first F1 itself changes the file on disk, so the editor has to take its own save as the new
// known state; otherwise the second F1 would bring the notice.
TEST_F(FileCommands, OwnSavesAndAMissingFileNeedNoSecondF1) {
    run("mine", join({kF1, text_keys("X"), kF1}));
    EXPECT_EQ(dir.read("T.TXT"), "Xmine") << "the first save is this run's own";
    expect_rows({{24, help_row()}});

    // A file that was not there at loading and is there at F1 was made by
    // someone else meanwhile.
    bool made = false;
    session.before_key = [&](const con::Screen&) {
        if (!made) dir.write("NEW.TXT", "theirs");
        made = true;
    };
    run_on_file("NEW.TXT", kF1);
    EXPECT_EQ(row(24), kChangedNotice);
    EXPECT_EQ(dir.read("NEW.TXT"), "theirs");
}

TEST_F(FileCommands, F2OfADirectoryOrAPipeIsAFileThatCannotBeOpened) {
    std::filesystem::create_directories(path("NET1"));
    // Opening a pipe for reading normally waits for a writer, so an editor that simply opened it
    // would hang here.
    ASSERT_EQ(::mkfifo(path("PIPE").c_str(), 0644), 0);
    for (const char* special : {"NET1", "PIPE"}) {
        SCOPED_TRACE(special);
        run("abc\rdef", join({down(1), right(1), kF2, answer(path(special))}));
        EXPECT_EQ(buffer_text(), "abc\rdef");
        EXPECT_EQ(cursor_offset(), 5u);
        expect_rows({{0, "abc"}, {1, "def"}, {2, ""}, {24, help_row()}});
        EXPECT_EQ(std::string(ed().name), path(special)) << "the name F1 writes to";

        run("abc", join({kF2, answer(path(special)), kF1}));
        EXPECT_EQ(row(24), std::string("Not saved: cannot replace the file: it is ") +
                               (special == std::string("NET1") ? "a directory" : "a named pipe"));
    }
    // A save that wrote a new file and renamed it over the name would have turned the pipe into a
    // regular file.
    struct stat st;
    ASSERT_EQ(::stat(path("PIPE").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "left as it was";
}

TEST_F(FileCommands, AFileThatCannotBeReadIsToldAndNotSavedOver) {
    dir.write("LOCKED.NET", "what nobody has seen\r\n");
    // Mode 0200 lets the owner write but not read, so permissions alone would not stop a save from
    // replacing text that was not loaded.
    ASSERT_EQ(::chmod(path("LOCKED.NET").c_str(), 0200), 0);
    const std::string notice =
        "This file cannot be read (permission denied): F1 will not save over it";
    // Root reads files whatever their mode says, so the failed load can be tested only without
    // that privilege.
    test_support::WithoutFilePrivileges as_a_user;

    run_on_file("LOCKED.NET", text_keys("typed"));
    EXPECT_EQ(row(24), notice) << "at the editor's start";
    run("text", join({kF2, answer(path("LOCKED.NET"))}));
    EXPECT_EQ(row(24), notice) << "at F2";
    EXPECT_EQ(buffer_text(), "text");

    run_on_file("LOCKED.NET", join({text_keys("typed"), kF1}));
    EXPECT_EQ(row(24), "Not saved: the file cannot be read; save it under another name");
    // Reading is allowed again first, or the check of the contents below could not open the file.
    ASSERT_EQ(::chmod(path("LOCKED.NET").c_str(), 0600), 0);
    EXPECT_EQ(dir.read("LOCKED.NET"), "what nobody has seen\r\n");
}

}  // namespace
