// The lines a list gains and loses, as the sysop's review counts them.
#include "receive/line_changes.h"

#include <gtest/gtest.h>

namespace {

TEST(LineChanges, CountsTheLinesEachSideLacks) {
    struct Case {
        const char* old_text;
        const char* new_text;
        size_t added, removed;
    };
    const Case cases[] = {
        {"", "", 0, 0},
        {"", "@1\r\n@2\r\n", 2, 0},
        {"@1\r\n@2\r\n", "@2\r\n@1\r\n", 0, 0},  // only the order moved
        {"@1\r\n@2\r\n", "@1\n@2", 0, 0},        // line ends are no change
        {"@1\r\n@2\r\n", "@1\r\n@3\r\n@4\r\n", 2, 1},
        {"@1\r\n@1\r\n", "@1\r\n", 0, 1},  // a duplicate dropped
        {"@1\r\n", "", 0, 1},
        // Lines alike at the start and the end around a change, and ends
        // alike that are no whole lines.
        {"@1\r\n@2\r\n@9\r\n", "@1\r\n@3\r\n@9\r\n", 1, 1},
        {"x\nfoo\n", "yfoo\n", 1, 2},
        {"foo\n", "xfoo\n", 1, 1},
        {"@1\n@2", "@1\n@2\n@2", 1, 0},
        {"@1\n@2\n", "@1\n@2\n", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.old_text) + " -> " + c.new_text);
        const receive::LineChanges changes = receive::line_changes(c.old_text, c.new_text);
        EXPECT_EQ(changes.added, c.added);
        EXPECT_EQ(changes.removed, c.removed);
    }
}

}  // namespace
