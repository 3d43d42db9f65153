// The editor's start-up and its movement keys, driven through edit() with
// key scripts. Every key is checked for the cursor rule (the screen cursor
// stands at scrnx, scrny), the buffer invariants, an unchanged text and an
// untouched help row.
#include "editor/movement.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "editor/buffer.h"
#include "editor/edit.h"
#include "editor/state.h"
#include "tests/editor/editor_session.h"

namespace editor {
namespace {

using namespace editor_test;

// Plays key scripts against the editor and compares what they leave behind: cursor offset, screen
// position and rows. EditorRun writes a scratch file, queues the keys with a closing Ctrl-Z and
// calls edit(); a hook on the key reader checks the standing rules ahead of each key. The MoveCase
// table covers where the movement keys land, the EdgeScroll one how the screen got there, and the
// EditStartup tests cover opening and leaving a file. Editor and console state is reached through
// ed() and con::screen(), so results are read after edit() has returned.
const con::KeyWord kUp = ext(con::scan::kUp), kDown = ext(con::scan::kDown);
const con::KeyWord kLeft = ext(con::scan::kLeft), kRight = ext(con::scan::kRight);
const con::KeyWord kPgUp = ext(con::scan::kPgUp), kPgDn = ext(con::scan::kPgDn);
const con::KeyWord kHome = ext(con::scan::kHome), kEnd = ext(con::scan::kEnd);
const con::KeyWord kCtrlZ = con::ascii(con::ch::kCtrlZ);

// Only the rows listed are compared; with an empty list the case rests on the cursor and on
// EditorRun's own checks.
struct Rows {
    std::vector<std::pair<int, std::string>> expected;  // row, text without trailing blanks
};

// The hook set in the constructor holds `this`, so an EditorRun must stay where it was built,
// neither copied nor moved.
class EditorRun {
  public:
    // The text is given with CR line ends and written in DOS form: "abc\r" is on disk as
    // "abc\r\n". Without a file the text should be empty, as the buffer is still compared with it.
    explicit EditorRun(const std::string& text, bool file_exists = true) {
        if (file_exists) dir_.write("LIST.NET", dos_file(text));
        text_ = text;
        session_.before_key = [this](const con::Screen& s) { check_after_key(s); };
    }

    // Runs the editor on the file with `keys`, then Ctrl-Z.
    void run(const Keys& keys) {
        session_.keys(keys);
        // edit() returns on this key, so it goes last; keys a test has queued through session()
        // beforehand are read ahead of `keys`.
        session_.key(kCtrlZ);
        edit(ed(), dir_.at("LIST.NET").c_str());
        // The hook runs ahead of a key, so the state that Ctrl-Z itself leaves has to be checked
        // here.
        check_after_key(con::screen());
        // A key left over means that edit() returned early and the final state belongs to a
        // shorter script.
        EXPECT_EQ(session_.keys_left(), 0u);
    }

    KeySession& session() { return session_; }
    ScratchDir& dir() { return dir_; }
    bool help_row_must_stay = true;
    // To be switched off when a test types or opens a second file, since text_ keeps what the
    // constructor was given.
    bool text_must_stay = true;

  private:
    // The first call comes before a key has been read, hence the minus one: "after key 0" is the
    // freshly opened file.
    void check_after_key(const con::Screen& s) {
        ++keys_seen_;
        SCOPED_TRACE("after key " + std::to_string(keys_seen_ - 1));
        // scrnx may run past the last column, and the screen cursor holds only its low byte: 100
        // stays 100, but 300 would show as 44.
        EXPECT_EQ(s.cursor_x, ed().scrnx & 0xff);
        EXPECT_EQ(s.cursor_y, ed().scrny);
        EXPECT_LE(ed().buf, ed().curloc);
        EXPECT_LE(ed().curloc, ed().endloc);
        // endloc may stand at buf + kMaxText itself, so the closing NUL needs one byte beyond the
        // longest text.
        EXPECT_LE(ed().endloc, ed().buf + kMaxText);
        EXPECT_EQ(*ed().endloc, '\0');
        EXPECT_GE(ed().scrny, 0);
        EXPECT_LT(ed().scrny, kWindowRows);
        if (text_must_stay) {
            EXPECT_EQ(buffer_text(), text_) << "a movement key changed the text";
        }
        if (help_row_must_stay) {
            EXPECT_EQ(rtrim(s.row_text(kHelpRow)), helpline);
        }
    }

    ScratchDir dir_;
    KeySession session_;
    std::string text_;
    int keys_seen_ = 0;
};

struct MoveCase {
    const char* what;
    std::string text;
    Keys keys;
    // A CR counts as one character: in "ab\rcd" the c is at offset 3.
    long offset;  // curloc - buf at the end
    int x, y;     // scrnx, scrny at the end
    Rows rows;
};

const std::string k30 = numbered_lines(30);  // ends with a CR: 31 lines
// Lengths of 10, 50, 40 and 45 clip the column at different points. Going up from column 30 it
// survives the two middle lines and drops to 10 on the first; going down from column 45 it drops
// to 40 and is still 40 on the last line, though that one reaches 45.
const std::string kShortLong = "0123456789\r" + std::string(50, 'f') + "\r" + std::string(40, 's') +
                               "\r" + std::string(45, 't') + "\r";
// Column 79 is reached with text still to come; the CR is at offset 100 and "next" starts at 101.
const std::string kLong100 = std::string(100, 'w') + "\rnext\r";

long line_start(const std::string& text, int line) {  // line counted from 1
    long at = 0;
    for (int i = 1; i < line; ++i)
        at = static_cast<long>(text.find('\r', static_cast<size_t>(at))) + 1;
    return at;
}

// In each case offset minus x is the start of the cursor's line, a quick check when adding one:
// PgDn and Left in k30 end at offset 86 with x 3, and L24 starts at 83.
std::vector<MoveCase> move_cases() {
    // This is 87: nine lines of three characters, L1 to L9, and fifteen of four, L10 to L24, CRs
    // included.
    const long l25 = line_start(k30, 25);
    // One case a line reads better than one field a line.
    // clang-format off
    return {
        {"empty text: every key stays at 0,0", "",
         {kLeft, kRight, kUp, kDown, kPgDn, kPgUp, kHome, kEnd}, 0, 0, 0, {{{0, ""}}}},
        {"Left at the start of the text", "ab\rcd", {kLeft}, 0, 0, 0, {}},
        {"Left at the start of line 2 goes onto the CR of line 1", "abc\rde", {kDown, kLeft}, 3, 3, 0, {}},
        {"Left in column 0 of row 0 scrolls a line in from above", k30, {kPgDn, kLeft},
         line_start(k30, 25) - 1, 3, 0, {{{0, "L24"}, {1, "L25"}, {6, "L30"}, {7, ""}}}},
        {"Right onto the end of the text, then nothing", "ab", {kRight, kRight, kRight}, 2, 2, 0, {}},
        {"Right on a line end goes to the next line", "ab\rcd", {kRight, kRight, kRight}, 3, 0, 1, {}},
        {"Right on a line end on row 23 scrolls up", k30,
         join({repeat(kDown, 23), repeat(kRight, 4)}), line_start(k30, 25), 0, 23,
         {{{0, "L2"}, {22, "L24"}, {23, "L25"}}}},
        {"Right in column 79 of a long line skips its rest, to the next line", kLong100,
         repeat(kRight, 80), 101, 0, 1, {{{1, "next"}}}},
        {"Right in column 79 of a long last line: back to its start", "ab\r" + std::string(100, 'w'),
         join({{kDown}, repeat(kRight, 80)}), 3, 0, 1, {}},
        {"Right in column 79 on row 23 skips the rest of the long line", numbered_lines(23) + kLong100,
         join({repeat(kDown, 23), repeat(kRight, 80)}), line_start(numbered_lines(23) + kLong100, 25), 0,
         23, {{{22, std::string(79, 'w')}, {23, "next"}}}},
        {"Right in column 79 on row 23 of a long last line: back to its start",
         numbered_lines(23) + std::string(100, 'w'),
         join({repeat(kDown, 23), repeat(kRight, 80)}), line_start(numbered_lines(23), 24), 0, 23, {}},
        {"a long first and last line reaching row 23 goes back to 0,0", std::string(2000, 'v'),
         repeat(kRight, 24 * 80), 0, 0, 0, {}},
        {"Up keeps the column as far as the line reaches, and not beyond", kShortLong,
         join({repeat(kDown, 3), repeat(kRight, 30), repeat(kUp, 3)}), 10, 10, 0, {}},
        {"Down lowers the column on a short line and keeps it lowered", kShortLong,
         join({{kDown}, repeat(kRight, 45), {kDown, kDown}}), line_start(kShortLong, 4) + 40, 40, 3, {}},
        {"Up on row 0 scrolls down one row", k30, {kPgDn, kUp}, line_start(k30, 24), 0, 0,
         {{{0, "L24"}, {1, "L25"}}}},
        {"Down on row 23 scrolls up one row", k30, repeat(kDown, 24), line_start(k30, 25), 0, 23,
         {{{0, "L2"}, {23, "L25"}}}},
        {"Down on the last line does nothing, also mid-line", "ab\rcdef", {kDown, kRight, kRight, kDown},
         5, 2, 1, {}},
        {"Down reaches the empty line after a final CR", "ab\r", {kDown}, 3, 0, 1, {}},
        {"Up from an empty second line under an empty first line", "\r\rx", {kDown, kUp}, 0, 0, 0, {}},
        {"PgDn with fewer than 24 CRs ahead goes to the end of the text", numbered_lines(5), {kPgDn},
         static_cast<long>(numbered_lines(5).size()), 0, 0, {{{0, ""}}}},
        {"PgDn on a last line without a line end shows that line on top", numbered_lines(5, 0, false),
         {kPgDn}, line_start(numbered_lines(5), 5), 0, 0, {{{0, "L5"}, {1, ""}}}},
        {"PgDn by 24 lines", k30, {kPgDn}, l25, 0, 0, {{{0, "L25"}, {5, "L30"}, {6, ""}}}},
        {"PgUp from the first 25 lines goes to the start", k30, join({repeat(kDown, 24), {kPgUp}}), 0, 0, 0,
         {{{0, "L1"}, {23, "L24"}}}},
        {"PgUp from line 26 goes to line 2", k30, join({repeat(kDown, 25), {kPgUp}}), line_start(k30, 2), 0,
         0, {{{0, "L2"}}}},
        {"PgUp from line 26 goes to line 1 when line 1 is empty", "\r" + numbered_lines(29),
         join({repeat(kDown, 25), {kPgUp}}), 0, 0, 0, {{{0, ""}, {1, "L1"}}}},
        {"PgDn then PgUp bring back the same window", numbered_lines(60), {kPgDn, kPgDn, kPgUp},
         line_start(numbered_lines(60), 25), 0, 0, {{{0, "L25"}, {23, "L48"}}}},
        {"End on 30 lines shows lines 7-30", k30, {kEnd}, line_start(k30, 7), 0, 0,
         {{{0, "L7"}, {23, "L30"}}}},
        {"End on 25 lines is like Home", numbered_lines(24), {kDown, kEnd}, 0, 0, 0, {{{0, "L1"}}}},
        {"Home from anywhere", k30, {kPgDn, kDown, kRight, kHome}, 0, 0, 0, {{{0, "L1"}, {23, "L24"}}}},
        {"Left after a long line leaves the column beyond 79", kLong100, {kDown, kLeft}, 100, 100, 0, {}},
        {"Down carries a column beyond 79", std::string(100, 'w') + "\r" + std::string(120, 'z'),
         {kDown, kLeft, kDown}, 201, 100, 1, {}},
    };
    // clang-format on
}

TEST(Movement, KeysAtTheEdges) {
    for (const MoveCase& c : move_cases()) {
        SCOPED_TRACE(c.what);
        // A new run for each case brings its own directory and key queue and starts the key count
        // in the trace again.
        EditorRun run(c.text);
        run.run(c.keys);
        EXPECT_EQ(ed().curloc - ed().buf, c.offset);
        EXPECT_EQ(ed().scrnx, c.x);
        EXPECT_EQ(ed().scrny, c.y);
        for (const auto& [y, text] : c.rows.expected) EXPECT_EQ(row(y), text) << "row " << y;
    }
}

// Up and Down at the window's edge shift the window with one BIOS scroll
// and paint only the row that comes into view; rows 24 stays.
struct EdgeScroll {
    const char* what;
    Keys to_edge;
    con::KeyWord key;
    // Also the distance to the old row: what row y shows after the scroll stood on row y + lines
    // before it.
    int lines;        // of the one scroll: 1 up, -1 down
    int painted_row;  // the only row not moved by the scroll
    const char* painted;
};

TEST(Movement, EdgeScrollsMoveTheWindowAndPaintOneRow) {
    // Each to_edge stops one key short of the scroll: 23 Downs and 3 Rights leave the cursor on
    // the CR of L24, in column 3 of row 23.
    const EdgeScroll cases[] = {
        {"Down on row 23", repeat(kDown, 23), kDown, 1, 23, "L25"},
        {"Up on row 0", {kPgDn}, kUp, -1, 0, "L24"},
        {"Left in column 0 of row 0", {kPgDn}, kLeft, -1, 0, "L24"},
        {"Right on the line end on row 23", join({repeat(kDown, 23), repeat(kRight, 3)}), kRight, 1,
         23, "L25"},
    };
    for (const EdgeScroll& c : cases) {
        SCOPED_TRACE(c.what);
        EditorRun run(numbered_lines(60));
        std::vector<std::string> before;
        int keys_read = 0;
        // Hook calls are counted from 0, so call n sees the screen after n keys. With 23 keys to
        // the edge, call 23 is the picture before the edge key and call 24 the one after it.
        const int last_key = static_cast<int>(c.to_edge.size());
        // The assignment below replaces the constructor's hook, so that one is kept here and
        // called first to go on checking the rules.
        auto check = run.session().before_key;
        std::vector<con::ScrollOp> log;  // the scrolls of the edge key's frame
        run.session().before_key = [&](const con::Screen& s) {
            check(s);
            const int key = keys_read++;
            if (key == last_key) {
                for (int y = 0; y < con::kRows; ++y) before.push_back(rtrim(s.row_text(y)));
            } else if (key == last_key + 1) {
                log = s.scroll_log;
            }
        };
        run.run(join({c.to_edge, {c.key}}));
        // An ASSERT, because log.back() below needs an entry.
        ASSERT_EQ(log.size(), 1u) << "the log holds the scrolls since the last frame";
        EXPECT_EQ(log.back().top, 0);
        EXPECT_EQ(log.back().bottom, kWindowRows - 1);
        EXPECT_EQ(log.back().lines, c.lines);
        for (int y = 0; y < kWindowRows; ++y) {
            if (y == c.painted_row) continue;
            EXPECT_EQ(row(y), before[static_cast<size_t>(y + c.lines)]) << "row " << y;
        }
        EXPECT_EQ(row(c.painted_row), c.painted);
        EXPECT_EQ(row(kHelpRow), before[kHelpRow]);
    }
}

TEST(EditStartup, ThirtyLineFileFromRow0WithHelpLine) {
    EditorRun run(k30);
    run.run({});
    for (int y = 0; y < kWindowRows; ++y) EXPECT_EQ(row(y), "L" + std::to_string(y + 1));
    EXPECT_EQ(row(kHelpRow), helpline);
    EXPECT_EQ(con::screen().cursor_x, 0);
    EXPECT_EQ(con::screen().cursor_y, 0);
    EXPECT_STREQ(ed().name, run.dir().at("LIST.NET").c_str());
}

TEST(EditStartup, MissingFileStartsEmptyEvenAfterAnotherFile) {
    EditorRun run(k30);
    run.run({});
    // Shows that the first text really was on the screen; otherwise the empty row below would
    // prove nothing.
    ASSERT_EQ(row(0), "L1");
    // The hook stays in place for the second edit() and would go on comparing the buffer with k30.
    run.text_must_stay = false;
    run.dir().write("LIST.NET", "");
    std::filesystem::remove(run.dir().at("LIST.NET"));
    run.session().key(kCtrlZ);
    edit(ed(), run.dir().at("LIST.NET").c_str());
    EXPECT_EQ(ed().endloc, ed().buf);
    EXPECT_EQ(ed().buf[0], '\0');
    EXPECT_EQ(row(0), "");
    EXPECT_EQ(row(kHelpRow), helpline);
}

TEST(EditStartup, CtrlZLeavesWithoutSaving) {
    EditorRun run("abc\r");
    run.text_must_stay = false;
    run.session().type("xyz");  // typed characters reach the commands
    run.run({});
    EXPECT_EQ(run.dir().read("LIST.NET"), "abc\r\n");
}

TEST(EditStartup, OtherExtendedKeysOnlyPlaceTheCursor) {
    EditorRun run(numbered_lines(3));
    // Down comes first to take the cursor off 0,0; it must then stay at offset 3, the start of L2,
    // through the other keys.
    run.run({kDown, ext(con::scan::kF5), ext(con::scan::kF10), ext(con::scan::kIns), ext(0x4C),
             ext(0x10), ext(con::scan::kF12)});
    EXPECT_EQ(ed().scrny, 1);
    EXPECT_EQ(ed().curloc - ed().buf, 3);
}

TEST(EditStartup, FileLongerThanTheBufferIsNamedOnRow24) {
    // A bare KeySession, because EditorRun's hook would demand the help line on row 24, where the
    // notice stands here.
    KeySession session;
    ScratchDir dir;
    dir.write("BIG.NET", std::string(40000, 'x'));
    session.key(kCtrlZ);
    edit(ed(), dir.at("BIG.NET").c_str());
    EXPECT_EQ(row(kHelpRow), cut_load_notice);
    EXPECT_EQ(ed().endloc, ed().buf + kMaxText);
    EXPECT_EQ(con::screen().cursor_x, 0);
    EXPECT_EQ(con::screen().cursor_y, 0);
}

TEST(EditStartup, LongNameIsRefusedNotCut) {
    KeySession session;
    ScratchDir dir;
    // This is over 79 characters whatever the directory. The prefix itself must be shorter than
    // 79, as the file written below gets the difference in Ns: 59 of them for a prefix of 20.
    std::string long_name = dir.prefix() + std::string(80, 'N');
    // The 79-character prefix of that path names a real file: it must not
    // be opened in its place.
    dir.write(long_name.substr(dir.prefix().size(), 79 - dir.prefix().size()), "other\r\n");
    // A refused name must leave the old text alone, so one is planted by hand, with endloc on its
    // NUL.
    std::strcpy(ed().buf, "kept");
    ed().endloc = ed().buf + 4;
    // No Ctrl-Z follows, so edit() has to return once the message is dismissed. In the key loop
    // the k would have been typed into the text.
    session.key(con::ascii('k'));  // the key that dismisses the message
    edit(ed(), long_name.c_str());
    EXPECT_EQ(buffer_text(), "kept");
    EXPECT_NE(row(kHelpRow).find("longer than 79"), std::string::npos);
    EXPECT_EQ(session.keys_left(), 0u);
}

}  // namespace
}  // namespace editor
