// The renderer's sequence cache: what it hands out is what it would build
// afresh, and stays so while the rest of its tables fill up.
#include "terminal/sequence_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/screen.h"
#include "terminal/terminal_profile.h"

namespace {

using con::kCols;
using con::kRows;

terminal::TermCaps xterm_caps() {
    const terminal::TerminalProfile profile = terminal::load_terminal_profile("xterm-256color", -1);
    EXPECT_TRUE(profile.described);
    return profile.caps;
}

TEST(SequenceCache, EverySequenceKeepsItsPlaceWhileTheTablesFill) {
    const terminal::TermCaps caps = xterm_caps();
    terminal::SequenceCache cache(caps);
    // The first of each kind taken before any other is built, and held on to.
    const std::string& first_cup = cache.cup(0, 0);
    const std::string& first_down = cache.vertical(0, 1);
    const std::string& first_home = cache.horizontal(40, 0);
    std::vector<const std::string*> held;
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kCols; ++x) held.push_back(&cache.cup(x, y));
    for (int from = 0; from < kRows; ++from)
        for (int to = 0; to < kRows; ++to) held.push_back(&cache.vertical(from, to));
    for (int from = 0; from <= kCols; ++from)
        for (int to = 0; to <= kCols; ++to) held.push_back(&cache.horizontal(from, to));

    EXPECT_EQ(first_cup, "\x1b[1;1H");
    EXPECT_EQ(first_down, "\n");
    EXPECT_EQ(first_home, "\r") << "a carriage return is the way to the first column";
    EXPECT_EQ(cache.vertical(7, 7), "") << "no move needed";

    terminal::SequenceCache fresh(caps);
    size_t i = 0;
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kCols; ++x) ASSERT_EQ(*held[i++], fresh.cup(x, y)) << x << "," << y;
    for (int from = 0; from < kRows; ++from)
        for (int to = 0; to < kRows; ++to)
            ASSERT_EQ(*held[i++], fresh.vertical(from, to)) << from << " to " << to;
    for (int from = 0; from <= kCols; ++from)
        for (int to = 0; to <= kCols; ++to)
            ASSERT_EQ(*held[i++], fresh.horizontal(from, to)) << from << " to " << to;
    EXPECT_EQ(&cache.cup(0, 0), &first_cup) << "built once";
}

}  // namespace
