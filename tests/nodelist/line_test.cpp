// One node line at a time against what WWIV 5's network software does with
// it: an error where network3 stops, crashes, drops the line or loses the
// node; a warning where it changes or ignores something; nothing where it
// reads the line as meant.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nodelist/check.h"

namespace {

using namespace std::string_literals;
using nodelist::ListKind;
using nodelist::Severity;

enum class Expect { kNothing, kWarning, kError };

struct LineCase {
    ListKind kind;
    std::string line;
    Expect expect;
};

std::string twenty_digits() {
    return "99999999999999999999";  // beyond unsigned long: ERANGE
}

const std::vector<LineCase> kCases = {
    // bbslist.net
    {ListKind::kBbsList, R"(@1     %  *555-555-0001 #9600  !  [1]  "Node one BBS")",
     Expect::kNothing},
    {ListKind::kBbsList, R"(@ 6 *555-555-0006 #9600 "Six")", Expect::kNothing},
    {ListKind::kBbsList, R"(  @2 "Two"  )", Expect::kNothing},
    {ListKind::kBbsList, "\t@2 \"Two\"\t", Expect::kNothing},
    {ListKind::kBbsList, R"(@2 "Two" !$&)", Expect::kNothing},
    {ListKind::kBbsList, R"(@2 "a # @ [ * in the name")", Expect::kNothing},
    {ListKind::kBbsList, R"(@65534 "Last")", Expect::kNothing},
    // 19 digits cause no ERANGE, but the speed is clamped to 65535.
    {ListKind::kBbsList, R"(@2 #9999999999999999999 "19 digits fit")", Expect::kWarning},
    {ListKind::kBbsList, R"(@2 #65535 "Fastest")", Expect::kNothing},
    {ListKind::kBbsList, R"(@2 #65536 "Clamped")", Expect::kWarning},
    {ListKind::kBbsList, R"(@2 [2147483648] "Clamped")", Expect::kWarning},
    // A number after its mark, at the end of the line too, is read as meant.
    {ListKind::kBbsList, "@2 *555-555-0002 #9600", Expect::kNothing},
    {ListKind::kBbsList, "@2", Expect::kNothing},
    {ListKind::kBbsList, R"(@2 "Two" [2])", Expect::kNothing},
    {ListKind::kBbsList, R"(@2 "Two" #+)", Expect::kNothing},
    {ListKind::kBbsList, "@2 \"" + std::string(39, 'n') + "\"", Expect::kNothing},
    {ListKind::kBbsList, R"(@2 *555-555-00021 "Phone of 13")", Expect::kWarning},
    {ListKind::kBbsList, "@2 \"" + std::string(40, 'n') + "\"", Expect::kWarning},
    {ListKind::kBbsList, "@2 *555-555-0002", Expect::kError},
    {ListKind::kBbsList, "@2 *", Expect::kError},
    {ListKind::kBbsList, "@", Expect::kError},
    {ListKind::kBbsList, R"(@2 *555-555-0002 #9600 "Two)", Expect::kError},
    {ListKind::kBbsList, R"(@2 *555-555-0002 [2 "Two")", Expect::kError},
    {ListKind::kBbsList, R"(@2 "Two" #)", Expect::kError},
    {ListKind::kBbsList, R"(@2 "Two" @)", Expect::kError},
    {ListKind::kBbsList, R"(@2 "Two" @3 !)", Expect::kError},
    {ListKind::kBbsList, R"(@abc "Node zero")", Expect::kError},
    {ListKind::kBbsList, R"(@0 "Node zero")", Expect::kError},
    {ListKind::kBbsList, R"(@-1 "Negative")", Expect::kError},
    {ListKind::kBbsList, R"(@65535 "No node")", Expect::kError},
    {ListKind::kBbsList, R"(@70000 "Clamped")", Expect::kError},
    {ListKind::kBbsList, "@" + twenty_digits() + R"( "Too long")", Expect::kError},
    {ListKind::kBbsList, "@2 #" + twenty_digits() + R"( "Too long")", Expect::kError},
    {ListKind::kBbsList, "@2 [" + twenty_digits() + R"(] "Too long")", Expect::kError},
    // WWIV's C strings end at a NUL byte: inside a field, the line is cut
    // there and the scan runs past its end; elsewhere the rest is lost.
    {ListKind::kBbsList, "@2 \"T\0wo\" #9600"s, Expect::kError},
    {ListKind::kBbsList, "@2 *555\0-0002 \"Two\""s, Expect::kError},
    {ListKind::kBbsList, "@2 [2\0] \"Two\""s, Expect::kError},
    {ListKind::kBbsList, "@2 #\0 \"Two\""s, Expect::kError},
    {ListKind::kBbsList, "\0@2 \"Two\""s, Expect::kError},
    {ListKind::kBbsList, "@2 \"Two\" \0 #9600"s, Expect::kWarning},
    {ListKind::kBbsList, "@2 \"Two\" \0"s, Expect::kNothing},
    {ListKind::kBbsList, "; a \0 comment"s, Expect::kNothing},
    // Lines WWIV skips on purpose
    {ListKind::kBbsList, "~1798088008", Expect::kNothing},
    {ListKind::kBbsList, "", Expect::kNothing},
    {ListKind::kBbsList, "   ", Expect::kNothing},
    {ListKind::kBbsList, "; @2 *555 a comment", Expect::kNothing},
    {ListKind::kBbsList, "\x1a", Expect::kNothing},
    {ListKind::kConnect, "; 2 = 1", Expect::kNothing},
    // connect.net
    {ListKind::kConnect, "@1 2=0.00 3=0.00", Expect::kNothing},
    {ListKind::kConnect, "@1", Expect::kNothing},
    {ListKind::kConnect, "@1\t2=1\t 3=10", Expect::kNothing},
    {ListKind::kConnect, "@1 2=1.", Expect::kNothing},
    {ListKind::kConnect, "@1 2=0.90", Expect::kWarning},
    {ListKind::kConnect, "@1 2=1.50 3=1", Expect::kWarning},
    {ListKind::kConnect, "@1 2=1.2.3", Expect::kWarning},
    {ListKind::kConnect, "@1 2", Expect::kError},
    {ListKind::kConnect, "@1 2 = 1", Expect::kError},
    {ListKind::kConnect, "@1 2 =1", Expect::kError},
    {ListKind::kConnect, "@1 2= 1", Expect::kError},
    {ListKind::kConnect, "@1 2=1,3=1", Expect::kError},
    {ListKind::kConnect, "@1 2=1;3=1", Expect::kError},
    {ListKind::kConnect, "@1 2=1 x", Expect::kError},
    {ListKind::kConnect, "@1 2=-1", Expect::kError},
    {ListKind::kConnect, "@1 =1", Expect::kError},
    {ListKind::kConnect, "@ 1 2=1", Expect::kError},
    {ListKind::kConnect, "@abc 2=1", Expect::kError},
    {ListKind::kConnect, "@0 2=1", Expect::kError},
    {ListKind::kConnect, "@65535 2=1", Expect::kError},
    {ListKind::kConnect, "@70000 2=1", Expect::kError},
    {ListKind::kConnect, "@1 0=1", Expect::kError},
    {ListKind::kConnect, "@1 65535=1", Expect::kError},
    {ListKind::kConnect, "@1 70000=1", Expect::kError},
    {ListKind::kConnect, "@" + twenty_digits() + " 2=1", Expect::kError},
    {ListKind::kConnect, "@1 " + twenty_digits() + "=1", Expect::kError},
    {ListKind::kConnect, "@1 2=" + twenty_digits(), Expect::kError},
    {ListKind::kConnect, "@1 2=1\0 3=1"s, Expect::kWarning},
    {ListKind::kConnect, "@1 2\0=1"s, Expect::kError},
    // callout.net, as WWIV writes it and by hand
    {ListKind::kCallout, R"(@2                         "TESTPW")", Expect::kNothing},
    {ListKind::kCallout, R"(@2    + = /30 %1 (2 )8 |1  "pw")", Expect::kNothing},
    {ListKind::kCallout, R"(@2 !x & - _ ~ ; ^ $ * "pw")", Expect::kNothing},
    {ListKind::kCallout, R"(@2 "pw" +)", Expect::kNothing},
    {ListKind::kCallout, "@3", Expect::kNothing},
    {ListKind::kCallout, "@3 & %5", Expect::kNothing},
    {ListKind::kCallout, "@3 /60", Expect::kNothing},
    {ListKind::kCallout, "@3 (2 )8 |1", Expect::kNothing},
    {ListKind::kCallout, "@3 !x", Expect::kNothing},
    {ListKind::kCallout, "@3 !%", Expect::kNothing},
    {ListKind::kCallout, "@2 \"p\0w\""s, Expect::kError},
    {ListKind::kCallout, "@2 \"pw\" \0 /60"s, Expect::kWarning},
    {ListKind::kCallout, R"(@2 "pw)", Expect::kError},
    {ListKind::kCallout, R"(@2 !"pw")", Expect::kError},
    {ListKind::kCallout, R"(@2 "pw" !)", Expect::kError},
    {ListKind::kCallout, R"(@2 "pw" /)", Expect::kError},
    {ListKind::kCallout, R"(@2 "pw" %)", Expect::kError},
    {ListKind::kCallout, R"(@2 "pw" ()", Expect::kError},
    {ListKind::kCallout, R"(@2 "pw" ))", Expect::kError},
    {ListKind::kCallout, R"(@2 "pw" |)", Expect::kError},
    {ListKind::kCallout, R"(@2 "pw" @)", Expect::kError},
    {ListKind::kCallout, "@3 & %", Expect::kError},
    {ListKind::kCallout, "@", Expect::kError},
    {ListKind::kCallout, R"(@0 "pw")", Expect::kError},
    {ListKind::kCallout, R"(@70000 "pw")", Expect::kError},
    {ListKind::kCallout, "@2 /" + twenty_digits() + R"( "pw")", Expect::kError},
};

const char* kind_name(ListKind kind) {
    switch (kind) {
        case ListKind::kBbsList:
            return "BBSLIST.NET";
        case ListKind::kConnect:
            return "CONNECT.NET";
        case ListKind::kCallout:
            return "CALLOUT.NET";
    }
    return "";
}

// The worst finding on line 2 of a CR LF file with the date line first.
Expect worst_on_line_2(const LineCase& c) {
    const std::string text = "~1798088008\r\n" + c.line + "\r\n";
    const nodelist::ListText list{kind_name(c.kind), c.kind, text};
    Expect worst = Expect::kNothing;
    for (const nodelist::Finding& f : nodelist::check_lists({&list, 1})) {
        if (f.line == 0) continue;  // "no node line" for the skipped ones
        EXPECT_EQ(f.line, 2u) << f.text;
        EXPECT_FALSE(f.text.empty());
        if (f.severity == Severity::kError) worst = Expect::kError;
        if (f.severity == Severity::kWarning && worst == Expect::kNothing) worst = Expect::kWarning;
    }
    return worst;
}

TEST(NodeLineTest, EachVariantGivesWhatWwivDoesWithIt) {
    for (const LineCase& c : kCases) {
        EXPECT_EQ(worst_on_line_2(c), c.expect) << kind_name(c.kind) << ": " << c.line;
    }
}

// The texts a sysop reads: what is wrong and why it matters.
TEST(NodeLineTest, TextsSayWhatIsWrongAndWhatWwivDoes) {
    const nodelist::ListText lists[] = {
        {"BBSLIST.1", ListKind::kBbsList, "@3 \"Three\r\n"},
        {"CONNECT.1", ListKind::kConnect, "~1\n@1 2=1,3=1\n@4 5=0.90\n"},
    };
    const std::vector<nodelist::Finding> found = nodelist::check_lists(lists);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(nodelist::format_finding(found[0]),
              "BBSLIST.1:1: error: the name has no closing quote (WWIV's network3 stops on this "
              "line)");
    EXPECT_EQ(nodelist::format_finding(found[1]),
              "CONNECT.1:2: error: ',' between two pairs, where only blanks may stand (WWIV's "
              "network3 drops this line: node 1 loses all its links)");
    EXPECT_EQ(nodelist::format_finding(found[2]),
              "CONNECT.1:3: warning: the cost to node 5 has a fraction: WWIV reads it as 0");
}

// A NUL byte ends WWIV's line: the error names the field it is in.
TEST(NodeLineTest, ANulByteIsNamedByItsField) {
    const struct {
        ListKind kind;
        std::string line;
        std::string text;
    } cases[] = {
        {ListKind::kBbsList, "@2 \"Tw\0o\""s,
         "a NUL byte in the name ends the line there for WWIV (WWIV's network3 stops on this "
         "line)"},
        {ListKind::kBbsList, "@2 *555\0-0002 \"Two\""s,
         "a NUL byte in the phone ends the line there for WWIV (WWIV's network3 stops on this "
         "line)"},
        {ListKind::kCallout, "@2 \"p\0w\""s,
         "a NUL byte in the password ends the line there for WWIV (WWIV's network3 stops on this "
         "line)"},
        {ListKind::kBbsList, "@2 *555 \0\"Two\""s,
         "the line ends with the phone, where a NUL byte ends it for WWIV (WWIV's network3 stops "
         "on this line)"},
    };
    for (const auto& c : cases) {
        const std::string text = c.line + "\n";
        const nodelist::ListText list{kind_name(c.kind), c.kind, text};
        const std::vector<nodelist::Finding> found = nodelist::check_lists({&list, 1});
        ASSERT_EQ(found.size(), 1u) << c.text;
        EXPECT_EQ(found[0].severity, Severity::kError);
        EXPECT_EQ(found[0].text, c.text);
    }
}

}  // namespace
