/*
 * Checks the text rules for a PKZIP command line: cutting it into words, recognising the archiver
 * by its program word, and parting a file spec into directory and pattern. Except for the long
 * line, cases sit in tables, and a failure prints the input.
 */
#include "dos/command_line.h"

#include <gtest/gtest.h>

namespace {

using Words = std::vector<std::string>;

TEST(CommandLine, SplitsAtBlanks) {
    const struct {
        const char* line;
        Words words;
    } cases[] = {
        {"PKZIP C:\\WWIV\\NET\\QVUPDATE.FLU C:\\WWIV\\NET\\BBSLIST.* C:\\WWIV\\NET\\CONNECT.*",
         {"PKZIP", "C:\\WWIV\\NET\\QVUPDATE.FLU", "C:\\WWIV\\NET\\BBSLIST.*",
          "C:\\WWIV\\NET\\CONNECT.*"}},
        {"  PKZIP\t\tA.ZIP   B.* ", {"PKZIP", "A.ZIP", "B.*"}},
        {"", {}},
        {" \t ", {}},
        {"\"A B\"", {"\"A", "B\""}},  // no quoting, as on DOS
    };
    for (const auto& c : cases) EXPECT_EQ(dos::split_command_line(c.line), c.words) << c.line;
}

// Two 310-character directories make a 645-character line, far past the 128-byte DOS command tail;
// the last word must still arrive whole.
TEST(CommandLine, LongLinesHaveNoLimit) {
    std::string dir = "/srv/" + std::string(300, 'd') + "/NET/";
    Words w = dos::split_command_line("PKZIP " + dir + "QVUPDATE.FLU " + dir + "SUBS.*");
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(w[2], dir + "SUBS.*");
}

// The base name is compared whole and without regard to case, and of the extensions tried only
// .EXE is accepted: PKZIP.EXE passes, PKZIP.COM and PKUNZIP do not.
TEST(CommandLine, NamesTheArchiver) {
    const struct {
        const char* program;
        bool archiver;
    } cases[] = {
        {"PKZIP", true},
        {"pkzip", true},
        {"PKZIP.EXE", true},
        {"PkZip.Exe", true},
        {"C:\\DOS\\PKZIP", true},
        {"/usr/bin/pkzip", true},
        {"PKZIP.COM", false},
        {"PKZIP.EXE.BAK", false},
        {"PKUNZIP", false},
        {"ZIP", false},
        {"", false},
        {"sh", false},
    };
    for (const auto& c : cases) EXPECT_EQ(dos::names_archiver(c.program), c.archiver) << c.program;
}

// The cut falls after the last slash, backslash or drive colon, so directory plus pattern gives
// back the spec: C:SUBS.* becomes C: and SUBS.*.
TEST(CommandLine, SplitsAFileSpecIntoDirectoryAndPattern) {
    const struct {
        const char* filespec;
        const char* directory;
        const char* pattern;
    } cases[] = {
        {"C:\\WWIV\\NET\\BBSLIST.*", "C:\\WWIV\\NET\\", "BBSLIST.*"},
        {"/srv/bbs/net/SUBS.5", "/srv/bbs/net/", "SUBS.5"},
        {"NET/BBS\\X.*", "NET/BBS\\", "X.*"},
        {"SUBS.*", "", "SUBS.*"},
        {"C:SUBS.*", "C:", "SUBS.*"},
        {"C:\\", "C:\\", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        dos::FileSpec fs = dos::split_file_spec(c.filespec);
        EXPECT_EQ(fs.directory, c.directory) << c.filespec;
        EXPECT_EQ(fs.pattern, c.pattern) << c.filespec;
    }
}

}  // namespace
