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
        {"BBSLIST.*", "BBSLIST.1234", true},
        {"BBSLIST.*", "BBSLIST", true},
        {"BBSLIST.*", "BBSLISTX.NET", false},
        {"BBSLIST.*", "BBSLIS.NET", false},
        {"BBSLIST.*", "XBBSLIST.NET", false},
        {"SUBS.*", "subs.lst", true},
        {"CONNECT.5", "connect.5", true},
        {"CONNECT.5", "CONNECT.55", false},
        {"CONNECT.5", "CONNECT", false},
        {"FBACKHDR.NET", "FBackHdr.Net", true},
        // Extension split at the first dot, on both sides.
        {"BBSLIST.*", "BBSLIST.NET.OLD", true},
        {"BBSLIST.NET", "BBSLIST.NET.OLD", false},
        {"*.OLD", "BBSLIST.NET.OLD", false},
        {"*.NET.*", "BBSLIST.NET.OLD", true},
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

TEST(DosWildcard, PathologicalPatternsStayFast) {
    // Backtracking only to the last * keeps this linear-ish; a naive
    // recursive matcher would take ages.
    std::string filespec(200, '*');
    filespec += "B.*";
    std::string name(5000, 'a');
    EXPECT_FALSE(dos::dos_wildcard_match(filespec, name));
}

}  // namespace
