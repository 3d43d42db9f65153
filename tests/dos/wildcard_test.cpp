#include "dos/wildcard.h"

#include <gtest/gtest.h>

namespace {

struct WildcardCase {
    const char* filespec;
    const char* name;
    bool matches;
};

TEST(DosWildcard, MatchesNameAndExtensionSeparately) {
    const WildcardCase cases[] = {
        // The node-list sets the update packs.
        {"BBSLIST.*", "BBSLIST.NET", true},
        {"BBSLIST.*", "bbslist.5", true},
        {"BBSLIST.*", "BBSLIST.-3", true},
        {"BBSLIST.*", "BBSLIST.123", true},
        {"BBSLIST.*", "BBSLIST", true},
        {"BBSLIST.*", "BBSLISTX.NET", false},
        {"BBSLIST.*", "BBSLIS.NET", false},
        {"BBSLIST.*", "XBBSLIST.NET", false},
        {"SUBS.*", "subs.lst", true},
        {"CONNECT.5", "connect.5", true},
        {"CONNECT.5", "CONNECT.55", false},
        {"CONNECT.5", "CONNECT", false},
        {"FBACKHDR.NET", "FBackHdr.Net", true},
        // Wildcards take DOS 8.3 names and groups' lists of any number, but
        // no Linux backup of a list.
        {"BBSLIST.*", "BBSLIST.1234", true},
        {"BBSLIST.*", "bbslist.-100", true},
        {"SUBS.*", "SUBS.65535", true},
        {"BBSLIST.*", "BBSLIST.12a4", false},
        {"BBSLIST.*", "BBSLIST.--10", false},
        {"BBSLIST.*", "BBSLIST.1000~", false},
        {"BBSLIST.???", "BBSLIST.1000", false},
        {"BBSLIST.*", "bbslist.net~", false},
        {"BBSLIST.*", "BBSLIST.NET.bak", false},
        {"CONNECT.*", "connect.net.orig", false},
        {"*.*", "CONNECTED.NET", false},
        {"*.NET.*", "BBSLIST.NET.OLD", false},
        // A filespec without wildcards takes the name it spells, of any length.
        {"BBSLIST.1000", "bbslist.1000", true},
        {"BBSLIST.NET", "BBSLIST.NET.OLD", false},
        {"*.OLD", "BBSLIST.NET.OLD", false},
        // No dot in the filespec: only names without an extension.
        {"*", "README", true},
        {"*", "README.TXT", false},
        {"*.*", "README", true},
        {"*.*", "README.TXT", true},
        // ? is one character, or none at the end of a part.
        {"SUBS.??", "SUBS.10", true},
        {"SUBS.??", "SUBS.5", true},
        {"SUBS.??", "SUBS", true},
        {"SUBS.??", "SUBS.100", false},
        {"SU?S.NET", "SUBS.NET", true},
        {"SU?S.NET", "SUS.NET", false},
        {"???.*", "AB.X", true},
        // * anywhere in a part, with backtracking.
        {"B*T.*", "BBSLIST.NET", true},
        {"B*T.*", "BBSLISTS.NET", false},
        {"*LIST.N*", "bbslist.net", true},
        {"*A*A*.*", "BANANA.TXT", true},
        {"*A*A*.*", "BAN.TXT", false},
        // Case folding is ASCII only: code page 437 bytes compare as they are.
        {"\x81"
         "BER.*",
         "\x81"
         "ber.txt",
         true},
        {"\x81"
         "BER.*",
         "\x9a"
         "BER.txt",
         false},
        {"", "", true},
        {"", "X", false},
    };
    for (const WildcardCase& c : cases) {
        EXPECT_EQ(dos::dos_wildcard_match(c.filespec, c.name), c.matches)
            << c.filespec << " against " << c.name;
    }
}

TEST(DosWildcard, DosNamesAreEightDotThree) {
    for (const char* good : {"BBSLIST.NET", "A", "FBACKHDR", "SUBS.5", "X.", "12345678.123"})
        EXPECT_TRUE(dos::is_dos_name(good)) << good;
    for (const char* bad : {"", ".NET", "BBSLISTXX.NET", "BBSLIST.NETX", "A.B.C", "bbslist.net~"})
        EXPECT_FALSE(dos::is_dos_name(bad)) << bad;
}

TEST(DosWildcard, GroupNamesAndLookAlikes) {
    for (const char* group : {"BBSLIST.1000", "connect.-100", "SUBS.5", "BBSLIST.0"})
        EXPECT_TRUE(dos::is_group_name(group)) << group;
    for (const char* other :
         {"BBSLIST.NET", "BBSLIST", "BBSLIST.-", "BBSLIST.1.2", ".5", "BBSLISTXX.5", "BBSLIST.+5"})
        EXPECT_FALSE(dos::is_group_name(other)) << other;
    // What a wildcard would take but for its name: told, never taken.
    EXPECT_TRUE(dos::looks_like_a_match("BBSLIST.*", "bbslist.net~"));
    EXPECT_TRUE(dos::looks_like_a_match("CONNECT.*", "connect.net.orig"));
    EXPECT_FALSE(dos::looks_like_a_match("BBSLIST.*", "BBSLIST.NET"));
    EXPECT_FALSE(dos::looks_like_a_match("BBSLIST.*", "SUBS.LST~"));
    EXPECT_FALSE(dos::looks_like_a_match("BBSLIST.NET", "BBSLIST.NET.bak"));
}

TEST(DosWildcard, PathologicalPatternsStayFast) {
    // Backtracking only to the last * keeps this linear-ish; a naive
    // recursive matcher would take ages.
    std::string filespec(200, '*');
    filespec += "B.*";
    std::string name(5000, 'a');
    EXPECT_FALSE(dos::dos_wildcard_match(filespec, name));
}

}  // namespace
