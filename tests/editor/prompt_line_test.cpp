// The prompt-row input: what an answer stores (read back through F2, which
// keeps it as the run's file name) and what row 24 shows (through F3, which
// leaves the prompt and the answer there when nothing is found).
#include <gtest/gtest.h>

#include <string>

#include "tests/editor/editor_run.h"

namespace {

using namespace editor_test;

class PromptLine : public EditorRun {};

struct AnswerCase {
    const char* what;
    Keys keys;           // typed at the prompt, Enter included
    std::string stored;  // what the answer holds, read as a string
    std::string shown;   // row 24 after "Search String: "
    int bells;
};

TEST_F(PromptLine, AnswersStoredAndShown) {
    const AnswerCase cases[] = {
        {"Backspace erases the last character", answer("abc\bd"), "abd", "abd", 0},
        {"Backspace with nothing typed does nothing", answer("\b\bab"), "ab", "ab", 0},
        {"Esc and other control characters are stored and echoed",
         answer("\x1b"
                "a\x01"),
         "\x1b"
         "a\x01",
         "\x1b"
         "a\x01",
         0},
        {"an arrow key ends the answer but what follows is echoed",
         join({text_keys("ab"), key(ext(con::scan::kLeft)), answer("cd")}), "ab",
         std::string("ab\0Kcd", 6), 0},
        {"a line feed is stored but would leave the row, so it is not echoed", answer("a\nb"),
         "a\nb", "ab", 0},
        {"Backspace over an unechoed byte erases nothing on the screen", answer("a\n\bb"), "ab",
         "ab", 0},
        {"the bell is stored and rings", answer("a\ab"), "a\ab", "ab", 1},
        {"79 characters at most, the rest refused with the bell", answer(std::string(85, 'x')),
         std::string(79, 'x'), std::string(64, 'x'), 6},
        {"after refusals Backspace and typing go on", answer(std::string(81, 'x') + "\by"),
         std::string(78, 'x') + "y", std::string(64, 'x'), 2},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.what);
        session.reset_state();
        con::reset_console();
        const int bells_before = session.bells();
        run("text", join({kF2, c.keys}));
        EXPECT_EQ(std::string(ed().name), c.stored);

        run("text", join({kF3, c.keys}));
        EXPECT_EQ(row(24), "Search String: " + c.shown);
        EXPECT_EQ(con::screen().at(79, 24).ch, ' ') << "the echo stays out of column 79";
        EXPECT_EQ(row(0), "text") << "the screen did not scroll";
        EXPECT_EQ(session.bells() - bells_before, 2 * c.bells);
    }
}

}  // namespace
