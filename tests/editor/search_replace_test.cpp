// F3 and F4 through the key loop, and the one-pass replacing checked against
// a plain one-character-at-a-time replacing on a table of cases and on
// random texts.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "editor/replace_text.h"
#include "tests/editor/editor_run.h"

namespace {

using namespace editor_test;

// Checks finding and replacing at two levels. Search and Replace play F3 and F4 with their prompts
// through the key loop and look at text, rows and cursor, while ReplaceText puts a text straight
// into the buffer and calls editor::replace_all. There the yardstick is replaced_one_at_a_time(),
// a slow, plain version that is first held against hand-written results and then judges random
// texts. Two rules run through the replacing tests: nothing before the starting position changes,
// and a result over kMaxText characters is refused with the text left as it was.
class Search : public EditorRun {};

struct SearchCase {
    const char* what;
    std::string text;
    Keys before;  // keys that place the cursor
    std::string find;
    size_t found_at;  // cursor offset afterwards
    std::vector<Row> rows;
    int x, y;
};

TEST_F(Search, FindsForwardFromTheCursor) {
    // L40 starts at offset 147 here: nine lines of three characters and thirty of four come before
    // it.
    const std::string fifty = numbered_lines(50);
    // Z stands at offset 90, beyond the 79 characters a row shows, so scrnx becomes 90 while the
    // row is cut short.
    const std::string longline = std::string(90, '-') + "Z";
    const SearchCase cases[] = {
        {"an occurrence under the cursor is found again",
         "xx Node yy",
         right(3),
         "Node",
         3,
         {{0, "xx Node yy"}, {24, help_row()}},
         3,
         0},
        {"case counts: Node is not NODE",
         "NODE\rNode",
         {},
         "Node",
         5,
         {{0, "Node"}, {1, ""}},
         0,
         0},
        {"a match on the first line",
         "ab Node\rx",
         {},
         "Node",
         3,
         {{0, "ab Node"}, {1, "x"}},
         3,
         0},
        {"the match's line goes on row 0",
         fifty,
         down(2),
         "L40",
         numbered_lines(39).size(),
         {{0, "L40"}, {10, "L50"}, {11, ""}, {24, help_row()}},
         0,
         0},
        {"a match past column 79 gives a column past 79",
         longline + "\r",
         {},
         "Z",
         90,
         {{0, longline.substr(0, 79)}},
         90,
         0},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.what);
        run(c.text, join({c.before, kF3, answer(c.find)}));
        EXPECT_EQ(cursor_offset(), c.found_at);
        expect_rows(c.rows);
        EXPECT_EQ(ed().scrnx, c.x);
        EXPECT_EQ(ed().scrny, c.y);
        EXPECT_EQ(buffer_text(), c.text);
    }
}

TEST_F(Search, NotFoundOrEmptyChangesNothing) {
    struct Case {
        const char* what;
        std::string find;
    } const cases[] = {{"only before the cursor", "Node"}, {"not at all", "zzz"}, {"empty", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run("Node here\rnothing", join({down(1), right(2), kF3, answer(c.find)}));
        EXPECT_EQ(cursor_offset(), 12u);
        expect_cursor(2, 1);
        // The prompt ends in a blank, which rtrim drops when the answer is empty.
        expect_rows({{0, "Node here"}, {1, "nothing"}, {24, rtrim("Search String: " + c.find)}});
    }
}

// What F4's text change must give: remove the match, insert the replacement
// one character at a time, go on after it.
std::string replaced_one_at_a_time(std::string text, size_t from, const std::string& find,
                                   const std::string& with) {
    // The NUL added here stops the scan, and a NUL inside the text stops it early in the same way.
    // `find` must not be empty: it would match at every position and the loop would not end.
    text.push_back('\0');
    size_t p = from;
    for (;;) {
        while (text[p] != '\0' && text.compare(p, find.size(), find) != 0) ++p;
        if (text[p] == '\0') break;
        text.erase(p, find.size());
        // p moves past each character put in, so a replacement is not searched again. With aa by
        // b, "aaa" loses two characters and gains b; the single a left no longer matches, which
        // gives "ba".
        for (char c : with) text.insert(text.begin() + static_cast<std::ptrdiff_t>(p++), c);
    }
    text.pop_back();
    return text;
}

class ReplaceText : public ::testing::Test {
  protected:
    KeySession session;

    // Copies by length, since a text may hold NULs; it must not be longer than kMaxText. Bytes
    // behind the new end keep what was there before, and curloc is not set.
    static void set_text(const std::string& text) {
        std::memcpy(ed().buf, text.data(), text.size());
        ed().endloc = ed().buf + text.size();
        *ed().endloc = '\0';
    }
};

struct ReplaceCase {
    const char* what;
    std::string text;
    size_t from;
    std::string find, with, result;
};

TEST_F(ReplaceText, MatchesTheOneAtATimeReplacing) {
    // The length is given because a plain literal would end at its NUL. The last two characters
    // must come through unchanged.
    const std::string nul_inside("ab\0ab", 5);
    const ReplaceCase cases[] = {
        {"aa by b in aaa", "aaa", 0, "aa", "b", "ba"},
        {"a replacement holding the string is not replaced again", "ab ab", 0, "ab", "abab",
         "abab abab"},
        {"an empty replacement deletes", "a-b-c-", 0, "-", "", "abc"},
        {"an occurrence starting before the cursor stays", "xaab", 2, "aa", "Q", "xaab"},
        {"only from the cursor on", "ab ab ab", 3, "ab", "X", "ab X X"},
        {"the scan stops at a NUL inside the text", nul_inside, 0, "ab", "xyz",
         std::string("xyz\0ab", 6)},
        {"a replacement longer than a copy block", "1.2.3", 0, ".", "<--------------------->",
         "1<--------------------->2<--------------------->3"},
        {"a string longer than the rest", "abc", 1, "bcd", "X", "abc"},
        {"across line ends", "Node 1\rNode 2\r", 0, "Node", "Host", "Host 1\rHost 2\r"},
        {"a repeated first character", "aaab aab", 0, "aab", "-", "a- -"},
        {"bytes 128-255", "\xb3\xc4\xb3", 0, "\xb3", "|", "|\xc4|"},
    };
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Holds the yardstick against the table first, so a failure here points at one of those
        // two and not at replace_all.
        ASSERT_EQ(replaced_one_at_a_time(c.text, c.from, c.find, c.with), c.result)
            << "the reference itself";
        set_text(c.text);
        ASSERT_TRUE(editor::replace_all(ed(), ed().buf + c.from, c.find.c_str(), c.with.c_str()));
        EXPECT_EQ(buffer_text(), c.result);
        EXPECT_EQ(*ed().endloc, '\0');
    }
}

TEST_F(ReplaceText, RandomTextsMatchTheOneAtATimeReplacing) {
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    std::mt19937 rng(5);
    auto random_string = [&](size_t max_len, const char* alphabet) {
        // Lengths run from 0 to max_len inclusive. A letter listed twice in the alphabet comes up
        // twice as often, as the a in "aab".
        std::string s(rng() % (max_len + 1), ' ');
        for (char& ch : s) ch = alphabet[rng() % std::strlen(alphabet)];
        return s;
    };
    // Short mixed texts, and long ones with long runs of matches (which are
    // written by doubling), each with strings short and long.
    struct Shape {
        size_t text_len;
        const char* text_alphabet;
        size_t find_len, with_len;
    } const shapes[] = {{60, "aab\r", 4, 20}, {3000, "aaaaaaab", 3, 24}, {300, "ab", 10, 5}};
    for (const Shape& shape : shapes) {
        for (int i = 0; i < 1500; ++i) {
            const std::string text = random_string(shape.text_len, shape.text_alphabet);
            std::string find = random_string(shape.find_len, "aab");
            // The reference would loop for ever on an empty string.
            if (find.empty()) find = "a";
            const std::string with = random_string(shape.with_len, "ab");
            // The + 1 lets the start be the end of the text, where nothing is left to replace.
            const size_t from = rng() % (text.size() + 1);
            const std::string expected = replaced_one_at_a_time(text, from, find, with);
            // Only the shape of 3000 characters can pass the limit: 24 characters for each a could
            // make 72000, while the others reach at most 1200 and 1500. When the result does not
            // fit, the old text is expected back.
            const bool fits = expected.size() <= editor::kMaxText;
            set_text(text);
            ASSERT_EQ(editor::replace_all(ed(), ed().buf + from, find.c_str(), with.c_str()), fits);
            ASSERT_EQ(buffer_text(), fits ? expected : text)
                << "text \"" << text << "\" from " << from << " \"" << find << "\" -> \"" << with
                << "\"";
        }
    }
}

// The last bytes of the buffer are read one at a time, not as words.
TEST_F(ReplaceText, ScansUpToTheEndOfAFullBuffer) {
    // Each string searched for starts with a and the filler is all b, so the matches lie within
    // these tails. The a that ends "bbbbbbbbba" has only the NUL behind it, so "ab" must not match
    // there.
    const std::string tails[] = {"aaaaaaaaaa", "abababab", "bbbbbbbbba", "aab"};
    for (const std::string& tail : tails) {
        SCOPED_TRACE(tail);
        const std::string text = std::string(editor::kMaxText - tail.size(), 'b') + tail;
        for (const char* find : {"a", "aa", "ab", "aab"}) {
            // Set again for each string, because the replacing before it may have shortened the
            // text.
            set_text(text);
            ASSERT_TRUE(editor::replace_all(ed(), ed().buf, find, ""));
            EXPECT_EQ(buffer_text(), replaced_one_at_a_time(text, 0, find, "")) << find;
        }
    }
}

TEST_F(ReplaceText, AResultThatDoesNotFitChangesNothing) {
    // 15999 matches, each one longer: 31998 + 1 just does not fit.
    const std::string over = std::string(15998, 'a') + "b" + std::string(15999, 'a');
    set_text(over);
    EXPECT_FALSE(editor::replace_all(ed(), ed().buf, "b", "bb"));
    EXPECT_EQ(buffer_text(), over);

    // One a fewer: 31997 characters grow to exactly 31998, which is still allowed.
    const std::string exact = std::string(15998, 'a') + "b" + std::string(15998, 'a');
    set_text(exact);
    ASSERT_TRUE(editor::replace_all(ed(), ed().buf, "b", "bb"));
    EXPECT_EQ(ed().endloc, ed().buf + editor::kMaxText);

    // From offset 1 there are 14999 matches before the NUL, so 15005 characters become 30004.
    // "tail" has to move along, but the a in it stays single.
    const std::string text = std::string(15000, 'a') + std::string("\0", 1) + "tail";
    set_text(text);
    ASSERT_TRUE(editor::replace_all(ed(), ed().buf + 1, "a", "ab"));
    EXPECT_EQ(buffer_text(), replaced_one_at_a_time(text, 1, "a", "ab"));
    // Doubled, this would be 32000 characters, two over the limit.
    set_text(std::string(16000, 'a'));
    EXPECT_FALSE(editor::replace_all(ed(), ed().buf, "a", "ab"));
    EXPECT_EQ(buffer_text(), std::string(16000, 'a'));
}

class Replace : public EditorRun {};

TEST_F(Replace, ThroughTheKeyLoop) {
    run("ab ab\rab", join({down(1), kF4, answer("ab"), answer("abab")}));
    EXPECT_EQ(buffer_text(), "ab ab\rabab");
    expect_rows({{0, "ab ab"}, {1, "abab"}, {2, ""}, {24, help_row()}});
    expect_cursor(0, 1);
}

TEST_F(Replace, EmptyStringStillAsksForTheReplacement) {
    // If F4 gave up on the empty string, zz would be read as typing and change the text.
    run("one\rtwo", join({down(1), kF4, kEnter, answer("zz")}));
    EXPECT_EQ(session.keys_left(), 0u);
    EXPECT_EQ(buffer_text(), "one\rtwo") << "the replacement went to its prompt, not the text";
    expect_rows({{0, "one"}, {1, "two"}, {24, help_row()}});
    expect_cursor(0, 1);
}

TEST_F(Replace, TheWindowKeepsItsTopLine) {
    // Row 0 shows L25 after PgDn; the cursor goes to row 3.
    run(numbered_lines(40),
        join({key(ext(con::scan::kPgDn)), down(3), kF4, answer("L3"), answer("X")}));
    // L3 also begins L30 to L39, so row 5 turns from L30 into X0 and row 14 from L39 into X9,
    // while L28 above and L40 below have no match.
    expect_rows({{0, "L25"}, {3, "L28"}, {5, "X0"}, {14, "X9"}, {15, "L40"}});
    expect_cursor(0, 3);

    // Also when row 0 shows the empty first line.
    run("\rL2\rL3", join({down(2), kF4, answer("L"), answer("M")}));
    EXPECT_EQ(buffer_text(), "\rL2\rM3");
    expect_rows({{0, ""}, {1, "L2"}, {2, "M3"}});
    expect_cursor(0, 2);
}

TEST_F(Replace, AResultTooLongChangesNothingAndSaysSo) {
    const std::string text(20000, 'a');
    run(text, join({kF4, answer("a"), answer("aa")}));
    EXPECT_EQ(buffer_text(), text);
    EXPECT_EQ(row(24), "Not replaced: the text would grow past 31998 characters");
    EXPECT_EQ(row(0), text.substr(0, 79));
    expect_cursor(0, 0);
}

}  // namespace
