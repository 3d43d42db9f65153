#include "editor/edit_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "editor/state.h"
#include "tests/editor/editor_session.h"
#include "tests/support/expected_screens.h"
#include "tests/support/run_record.h"

namespace editor {
namespace {

using namespace editor_test;

const con::KeyWord kCtrlZ = con::ascii(con::ch::kCtrlZ);

class EditMenuTest : public ::testing::Test {
  protected:
    KeySession session;
    ScratchDir dir;

    bbs::RunRecord run = test_support::run_record_in(dir.prefix());

    // Runs the menu with the keys; the paths the editor was started on, in
    // order, are what the screen showed as the text of each file.
    std::vector<std::string> opened;
    void run_menu(const Keys& keys) {
        session.keys(keys);
        session.before_key = [this](const con::Screen&) {
            // The editor's first key read follows its start-up.
            if (std::string(ed().name) != last_name_) {
                last_name_ = ed().name;
                opened.push_back(last_name_.substr(dir.prefix().size()));
            }
        };
        edit_menu(run, ed());
        EXPECT_EQ(session.keys_left(), 0u);
    }

  private:
    std::string last_name_;
};

TEST_F(EditMenuTest, MenuScreen) {
    run_menu(text_keys("q"));
    for (int y = 0; y < con::kRows; ++y) {
        const auto shown = expected_screens::kEditMenu.find(y);
        EXPECT_EQ(row(y), shown == expected_screens::kEditMenu.end() ? "" : shown->second)
            << "row " << y << " " << expected_screens::kWhere;
    }
    EXPECT_EQ(con::screen().cursor_x, 11);
    EXPECT_EQ(con::screen().cursor_y, 14);
    EXPECT_EQ(con::screen().at(0, 20).attr, con::make_attr(15, 1));
}

TEST_F(EditMenuTest, KeysOpenTheirFiles) {
    // Keys 1, 3 and 5 open at once; 2 and 4 ask for a group number first. A blank before the
    // number and leading zeros drop out: 2007 is key 2, then 007, which gives BBSLIST.7. Enter
    // alone asks again while there is no earlier number, so the CONNECT.12 case passes two empty
    // answers.
    struct Case {
        const char* keys;
        const char* file;
    } cases[] = {
        {"1", "BBSLIST.NET"},    {"2 7\r", "BBSLIST.7"}, {"2-3\r", "BBSLIST.-3"},
        {"2007\r", "BBSLIST.7"}, {"3", "CONNECT.NET"},   {"4\r\r 12\r", "CONNECT.12"},
        {"5", "CALLOUT.NET"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        opened.clear();
        // Each list holds its own name, so buffer_text() shows which one was loaded.
        dir.write(c.file, std::string(c.file) + "\r\n");
        run_menu(join({text_keys(c.keys), {kCtrlZ}, text_keys("Q")}));
        ASSERT_EQ(opened, std::vector<std::string>{c.file});
        EXPECT_EQ(buffer_text(), std::string(c.file) + "\r");
        EXPECT_EQ(row(0), std::string(29, ' ') + "Quorvan  Version 3.0") << "menu shown again";
    }
}

// WWIV 5 stores the directory without a separator and opens lower-case
// names only: a list saved new gets one; an existing list keeps its name.
TEST_F(EditMenuTest, Wwiv5TreeDirectoryWithoutSeparatorAndLowerCaseNewLists) {
    run = test_support::run_record_in(dir.root().string(), netfiles::TreeKind::kWwiv5);
    dir.write("BBSLIST.NET", "old\r\n");
    run_menu(join({text_keys("1"),
                   {kCtrlZ},
                   text_keys("3X"),
                   {con::extended(con::scan::kF1), kCtrlZ},
                   text_keys("q")}));
    EXPECT_EQ(opened, (std::vector<std::string>{"bbslist.net", "connect.net"}));
    EXPECT_EQ(dir.read("connect.net"), "X");
    EXPECT_EQ(dir.read("BBSLIST.NET"), "old\r\n");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"BBSLIST.NET", "connect.net"}));
}

TEST_F(EditMenuTest, EditorStartsInLightGreyWithTheHelpLine) {
    dir.write("BBSLIST.NET", "x\r\n");
    bool checked = false;
    session.keys(join({text_keys("1"), {kCtrlZ}, text_keys("q")}));
    session.before_key = [&](const con::Screen& s) {
        if (checked || std::string(ed().name).empty()) return;
        checked = true;
        EXPECT_EQ(rtrim(s.row_text(0)), "x");
        EXPECT_EQ(s.at(0, 0).attr, 0x07);
        EXPECT_EQ(s.at(50, 10).attr, 0x07);
        EXPECT_EQ(rtrim(s.row_text(kHelpRow)), helpline);
    };
    edit_menu(run, ed());
    EXPECT_TRUE(checked);
}

TEST_F(EditMenuTest, EntryWithoutNumberUsesThePreviousOneOrAsksAgain) {
    // First entry of the visit: a word, then 5; later a word.
    run_menu(join({text_keys("2abc\r5\r"), {kCtrlZ}, text_keys("4x\r"), {kCtrlZ}, text_keys("q")}));
    EXPECT_EQ(opened, (std::vector<std::string>{"BBSLIST.5", "CONNECT.5"}));
}

TEST_F(EditMenuTest, GroupPromptTakesWhatItShowsAndEscGoesBack) {
    // 12, Backspace, 3: the prompt shows 13 and BBSLIST.13 opens. Esc at the
    // prompt, also after Backspace, goes back to the menu.
    std::string prompt_row;  // the prompt's row as the editor opened
    session.keys(join({text_keys("212\b3\r"),
                       {kCtrlZ},
                       text_keys("4\x1b"
                                 "2-\b7\x1b"
                                 "q")}));
    session.before_key = [&](const con::Screen& s) {
        const std::string r = rtrim(s.row_text(s.cursor_y));
        if (ed().name[0] == '\0' && r.rfind("[Group Number]>", 0) == 0) prompt_row = r;
    };
    edit_menu(run, ed());
    EXPECT_EQ(session.keys_left(), 0u);
    EXPECT_EQ(prompt_row, "[Group Number]> 13");
    EXPECT_STREQ(ed().name, (dir.prefix() + "BBSLIST.13").c_str()) << "the only file opened";
    EXPECT_EQ(row(0), std::string(29, ' ') + "Quorvan  Version 3.0") << "Esc: the menu again";
}

// Had the 9 been kept, the answer x would open BBSLIST.9 and the 8 would be typed into its text.
TEST_F(EditMenuTest, GroupNumberDoesNotCarryIntoTheNextVisit) {
    run_menu(join({text_keys("2 9\r"), {kCtrlZ}, text_keys("q")}));
    opened.clear();
    run_menu(join({text_keys("2x\r8\r"), {kCtrlZ}, text_keys("q")}));
    EXPECT_EQ(opened, std::vector<std::string>{"BBSLIST.8"});
}

// Ctrl-Z must follow Alt-N, whose second byte opens a list. PgDn's scan code 0x51 is 'Q', so the
// script needs no q of its own.
TEST_F(EditMenuTest, OtherKeysRedrawAndTwoByteKeysAreTwoKeys) {
    // 0, 6, Esc, Enter and a letter redraw; Alt-N is 0 then '1'; PgDn is 0
    // then 'Q', which leaves.
    run_menu({con::ascii('0'), con::ascii('6'), con::ascii(27), con::ascii('\r'), con::ascii('x'),
              con::key_word(0x31, 0), kCtrlZ, con::extended(con::scan::kPgDn)});
    EXPECT_EQ(opened, std::vector<std::string>{"BBSLIST.NET"});
}

TEST_F(EditMenuTest, PathTooLongForTheEditorIsRefused) {
    // A 68-character directory: the .NET files fit in 79, BBSLIST.-1234 not.
    const std::string deep = dir.prefix() + std::string(68 - dir.prefix().size() - 1, 'd') + "/";
    ASSERT_EQ(deep.size(), 68u);
    std::filesystem::create_directory(deep);
    run = test_support::run_record_in(deep);
    session.keys(
        join({text_keys("2-1234\r"), {con::ascii(' ')}, text_keys("1"), {kCtrlZ}, text_keys("q")}));
    std::vector<std::string> names;
    bool saw_refusal = false;
    session.before_key = [&](const con::Screen& s) {
        if (s.text().find("longer than 79") != std::string::npos) saw_refusal = true;
        if (!std::string(ed().name).empty() && (names.empty() || names.back() != ed().name))
            names.push_back(ed().name);
    };
    edit_menu(run, ed());
    EXPECT_TRUE(saw_refusal);
    EXPECT_EQ(names, std::vector<std::string>{deep + "BBSLIST.NET"});
}

}  // namespace
}  // namespace editor
