// A fixture for the editing commands: the text goes to a file, the editor
// runs on it with a key script ended by Ctrl-Z, and the test reads the
// buffer, the screen and the cursor afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "console/keys.h"
#include "console/services.h"
#include "editor/edit.h"
#include "editor/state.h"
#include "tests/editor/editor_session.h"

namespace editor_test {

inline Keys right(int n) {
    return repeat(ext(con::scan::kRight), n);
}
inline Keys down(int n) {
    return repeat(ext(con::scan::kDown), n);
}
inline Keys key(con::KeyWord k) {
    return Keys{k};
}
inline const Keys kEnter = {con::ascii(con::ch::kEnter)};
inline const Keys kBackspace = {con::ascii(con::ch::kBackspace)};
inline const Keys kDel = {ext(con::scan::kDel)};
inline const Keys kKill = {con::ascii(con::ch::kCtrlK)};
inline const Keys kYank = {con::ascii(con::ch::kCtrlY)};
inline const Keys kF1 = {ext(con::scan::kF1)};
inline const Keys kF2 = {ext(con::scan::kF2)};
inline const Keys kF3 = {ext(con::scan::kF3)};
inline const Keys kF4 = {ext(con::scan::kF4)};
// An answer on the prompt row, ended with Enter.
inline Keys answer(const std::string& s) {
    return join({text_keys(s), kEnter});
}

class EditorRun : public ::testing::Test {
  protected:
    KeySession session;
    ScratchDir dir;

    std::string path(const std::string& file = "T.TXT") const { return dir.at(file).string(); }

    // Edits `text`, stored as the DOS file `file`, with `keys` and Ctrl-Z.
    void run(const std::string& text, const Keys& keys, const std::string& file = "T.TXT") {
        dir.write(file, dos_file(text));
        run_on_file(file, keys);
    }
    void run_on_file(const std::string& file, const Keys& keys) {
        session.keys(keys);
        session.key(con::ascii(con::ch::kCtrlZ));
        editor::edit(ed(), path(file).c_str());
    }

    static void expect_cursor(int x, int y) {
        EXPECT_EQ(ed().scrnx, x);
        EXPECT_EQ(ed().scrny, y);
        EXPECT_EQ(con::screen().cursor_x, x);
        EXPECT_EQ(con::screen().cursor_y, y);
    }
    static size_t cursor_offset() { return static_cast<size_t>(ed().curloc - ed().buf); }
};

// A row expected on the screen after a run.
struct Row {
    int y;
    std::string text;
};

inline void expect_rows(const std::vector<Row>& rows) {
    for (const Row& r : rows) EXPECT_EQ(row(r.y), r.text) << "row " << r.y;
}

inline std::string help_row() {
    return editor::helpline;
}

}  // namespace editor_test
