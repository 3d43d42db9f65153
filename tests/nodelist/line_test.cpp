// One node line at a time against what WWIV 5's network software does with
// it: an error where network3 stops, crashes, drops the line or loses the
// node; a warning where it changes or ignores something; nothing where it
// reads the line as meant.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "nodelist/check.h"

namespace {

using namespace std::string_literals;
using nodelist::ListKind;
using nodelist::Severity;

// A finding the line must give: its severity and its words (its
// consequence aside).
struct Found {
    // Compared along with the words, so a case fails when the checker reports the right text as a
    // warning instead of an error.
    Severity severity;
    // The finding's text must match exactly, character for character. The consequence that
    // format_finding would add in parentheses is not part of it.
    std::string words;
    // Compares both fields. The vector comparison in the tests below is built on it, so a missing,
    // extra or reordered finding fails as well.
    bool operator==(const Found&) const = default;
};
// Short forms keep the table readable: E stands for an expected error, W for an expected warning.
// The words are taken by value and moved into the result.
Found E(std::string words) {
    return {Severity::kError, std::move(words)};
}
Found W(std::string words) {
    return {Severity::kWarning, std::move(words)};
}

// One row of the table: a single line of a list and the findings it must give. The row is checked
// alone, so nothing in it can depend on another row or on a second list.
struct LineCase {
    // The same characters can be fine in one list and wrong in another: a blank after the @ gives
    // no finding in a kBbsList row, but is an error in a kConnect row.
    ListKind kind;
    std::string line;
    std::vector<Found> found;  // in order; none when WWIV reads the line as meant
};

// The largest 64-bit unsigned value is 18446744073709551615, also 20 digits long, so it is twenty
// nines that overflow and not just any 20 digits. The 19 nines used in a speed row of the table
// stay below that limit, which is why that row expects a clamped value and a warning while these
// digits expect an error.
std::string twenty_digits() {
    return "99999999999999999999";  // beyond unsigned long: ERANGE
}

// Rows with a NUL byte need the s suffix: it takes the literal's full length, where a plain
// literal turned into a std::string would stop at the first NUL. Do not put a digit from 0 to 7
// straight after \0, since it would become part of the octal escape and the NUL would be gone.
// Rows full of quotes use raw strings, whose text ends at the )" pair, so a line ending in a
// parenthesis shows two of them.
const std::vector<LineCase> kCases = {
    // bbslist.net
    {ListKind::kBbsList, R"(@1     %  *555-555-0001 #9600  !  [1]  "Node one BBS")", {}},
    {ListKind::kBbsList, R"(@ 6 *555-555-0006 #9600 "Six")", {}},
    {ListKind::kBbsList, R"(  @2 "Two"  )", {}},
    {ListKind::kBbsList, "\t@2 \"Two\"\t", {}},
    {ListKind::kBbsList, R"(@2 "Two" !$&)", {}},
    {ListKind::kBbsList, R"(@2 "a # @ [ * in the name")", {}},
    {ListKind::kBbsList, R"(@65534 "Last")", {}},
    // 19 digits cause no ERANGE, but the speed is clamped to 65535.
    {ListKind::kBbsList,
     R"(@2 #9999999999999999999 "19 digits fit")",
     {W("the speed 9999999999999999999 is beyond WWIV's field: it reads 65535")}},
    {ListKind::kBbsList, R"(@2 #65535 "Fastest")", {}},
    {ListKind::kBbsList,
     R"(@2 #65536 "Clamped")",
     {W("the speed 65536 is beyond WWIV's field: it reads 65535")}},
    {ListKind::kBbsList,
     R"(@2 [2147483648] "Clamped")",
     {W("the registration number is beyond WWIV's field: it reads 2147483647")}},
    // A number after its mark, at the end of the line too, is read as meant.
    {ListKind::kBbsList, "@2 *555-555-0002 #9600", {}},
    {ListKind::kBbsList, "@2", {}},
    {ListKind::kBbsList, R"(@2 "Two" [2])", {}},
    {ListKind::kBbsList, R"(@2 "Two" #+)", {}},
    {ListKind::kBbsList, "@2 \"" + std::string(39, 'n') + "\"", {}},
    {ListKind::kBbsList,
     R"(@2 *555-555-00021 "Phone of 13")",
     {W("the phone has 13 characters: WWIV keeps only the first 12")}},
    {ListKind::kBbsList,
     "@2 \"" + std::string(40, 'n') + "\"",
     {W("the name has 40 characters: WWIV keeps only the first 39")}},
    {ListKind::kBbsList, "@2 *555-555-0002", {E("the line ends with the phone")}},
    {ListKind::kBbsList, "@2 *", {E("the line ends with the phone")}},
    {ListKind::kBbsList, "@", {E("no node number after @"), E("the line ends with @")}},
    {ListKind::kBbsList, R"(@2 *555-555-0002 #9600 "Two)", {E("the name has no closing quote")}},
    {ListKind::kBbsList,
     R"(@2 *555-555-0002 [2 "Two")",
     {E("the [ of the registration number has no ]")}},
    {ListKind::kBbsList, R"(@2 "Two" #)", {E("the line ends with #")}},
    {ListKind::kBbsList,
     R"(@2 "Two" @)",
     {E("a second @ on the line: WWIV takes the number after it as the node"),
      E("no node number after @"), E("the line ends with @")}},
    {ListKind::kBbsList,
     R"(@2 "Two" @3 !)",
     {E("a second @ on the line: WWIV takes the number after it as the node")}},
    {ListKind::kBbsList, R"(@abc "Node zero")", {E("no node number after @")}},
    {ListKind::kBbsList, R"(@0 "Node zero")", {E("node 0 is not a node number")}},
    {ListKind::kBbsList, R"(@-1 "Negative")", {E("node -1 is out of range")}},
    {ListKind::kBbsList, R"(@65535 "No node")", {E("node 65535 is out of range")}},
    {ListKind::kBbsList, R"(@70000 "Clamped")", {E("node 70000 is out of range")}},
    {ListKind::kBbsList,
     "@" + twenty_digits() + R"( "Too long")",
     {E("a number too large for WWIV: it then reads every later number as 0, in this and the other "
        "lists")}},
    {ListKind::kBbsList,
     "@2 #" + twenty_digits() + R"( "Too long")",
     {E("a number too large for WWIV: it then reads every later number as 0, in this and the other "
        "lists")}},
    {ListKind::kBbsList,
     "@2 [" + twenty_digits() + R"(] "Too long")",
     {E("a number too large for WWIV: it then reads every later number as 0, in this and the other "
        "lists")}},
    // WWIV's C strings end at a NUL byte: inside a field, the line is cut
    // there and the scan runs past its end; elsewhere the rest is lost.
    {ListKind::kBbsList,
     "@2 \"T\0wo\" #9600"s,
     {E("a NUL byte in the name ends the line there for WWIV")}},
    {ListKind::kBbsList,
     "@2 *555\0-0002 \"Two\""s,
     {E("a NUL byte in the phone ends the line there for WWIV")}},
    {ListKind::kBbsList,
     "@2 [2\0] \"Two\""s,
     {E("a NUL byte in the registration number ends the line there for WWIV")}},
    {ListKind::kBbsList,
     "@2 #\0 \"Two\""s,
     {E("the line ends with #, where a NUL byte ends it for WWIV")}},
    {ListKind::kBbsList,
     "\0@2 \"Two\""s,
     {E("a NUL byte before the @: WWIV does not see the node on this line")}},
    {ListKind::kBbsList,
     "@2 \"Two\" \0 #9600"s,
     {W("a NUL byte: WWIV reads the line only up to it and ignores the rest")}},
    {ListKind::kBbsList, "@2 \"Two\" \0"s, {}},
    {ListKind::kBbsList, "; a \0 comment"s, {}},
    // Lines WWIV skips on purpose
    {ListKind::kBbsList, "~1798088008", {}},
    {ListKind::kBbsList, "", {}},
    {ListKind::kBbsList, "   ", {}},
    {ListKind::kBbsList, "; @2 *555 a comment", {}},
    {ListKind::kBbsList, "\x1a", {}},
    {ListKind::kConnect, "; 2 = 1", {}},
    // connect.net
    {ListKind::kConnect, "@1 2=0.00 3=0.00", {}},
    {ListKind::kConnect, "@1", {}},
    {ListKind::kConnect, "@1\t2=1\t 3=10", {}},
    {ListKind::kConnect, "@1 2=1.", {}},
    {ListKind::kConnect, "@1 2=0.90", {W("the cost to node 2 has a fraction: WWIV reads it as 0")}},
    {ListKind::kConnect,
     "@1 2=1.50 3=1",
     {W("the cost to node 2 has a fraction: WWIV reads it as 1")}},
    {ListKind::kConnect,
     "@1 2=1.2.3",
     {W("the cost to node 2 has a fraction: WWIV reads it as 1")}},
    {ListKind::kConnect, "@1 2", {E("node 2 has no =cost")}},
    {ListKind::kConnect, "@1 2 = 1", {E("a blank after node 2 where WWIV expects =")}},
    {ListKind::kConnect, "@1 2 =1", {E("a blank after node 2 where WWIV expects =")}},
    {ListKind::kConnect, "@1 2= 1", {E("a blank after =")}},
    {ListKind::kConnect, "@1 2=1,3=1", {E("',' between two pairs, where only blanks may stand")}},
    {ListKind::kConnect, "@1 2=1;3=1", {E("';' between two pairs, where only blanks may stand")}},
    {ListKind::kConnect, "@1 2=1 x", {E("'x' where WWIV expects a pair such as 2=1")}},
    {ListKind::kConnect, "@1 2=-1", {E("'-' after =, where WWIV expects the cost")}},
    {ListKind::kConnect, "@1 =1", {E("a cost without its node before =")}},
    {ListKind::kConnect, "@ 1 2=1", {E("a blank between @ and the node number")}},
    {ListKind::kConnect, "@abc 2=1", {E("no node number after @")}},
    {ListKind::kConnect, "@0 2=1", {E("node 0 is not a node number")}},
    {ListKind::kConnect, "@65535 2=1", {E("node 65535 is out of range")}},
    {ListKind::kConnect, "@70000 2=1", {E("node 70000 is out of range")}},
    {ListKind::kConnect, "@1 0=1", {E("node 0 is not a node number")}},
    {ListKind::kConnect, "@1 65535=1", {E("node 65535 is out of range")}},
    {ListKind::kConnect, "@1 70000=1", {E("node 70000 is out of range")}},
    {ListKind::kConnect,
     "@" + twenty_digits() + " 2=1",
     {E("a number too large for WWIV: it then reads every later number as 0, in this and the other "
        "lists")}},
    {ListKind::kConnect,
     "@1 " + twenty_digits() + "=1",
     {E("a number too large for WWIV: it then reads every later number as 0, in this and the other "
        "lists")}},
    {ListKind::kConnect,
     "@1 2=" + twenty_digits(),
     {E("a number too large for WWIV: it then reads every later number as 0, in this and the other "
        "lists")}},
    {ListKind::kConnect,
     "@1 2=1\0 3=1"s,
     {W("a NUL byte: WWIV reads the line only up to it and ignores the rest")}},
    {ListKind::kConnect,
     "@1 2\0=1"s,
     {E("node 2 has no =cost before a NUL byte, where WWIV's line ends")}},
    // callout.net, as WWIV writes it and by hand
    {ListKind::kCallout, R"(@2                         "TESTPW")", {}},
    {ListKind::kCallout, R"(@2    + = /30 %1 (2 )8 |1  "pw")", {}},
    {ListKind::kCallout, R"(@2 !x & - _ ~ ; ^ $ * "pw")", {}},
    {ListKind::kCallout, R"(@2 "pw" +)", {}},
    {ListKind::kCallout, "@3", {}},
    {ListKind::kCallout, "@3 & %5", {}},
    {ListKind::kCallout, "@3 /60", {}},
    {ListKind::kCallout, "@3 (2 )8 |1", {}},
    {ListKind::kCallout, "@3 !x", {}},
    {ListKind::kCallout, "@3 !%", {}},
    {ListKind::kCallout,
     "@2 \"p\0w\""s,
     {E("a NUL byte in the password ends the line there for WWIV")}},
    {ListKind::kCallout,
     "@2 \"pw\" \0 /60"s,
     {W("a NUL byte: WWIV reads the line only up to it and ignores the rest")}},
    {ListKind::kCallout, R"(@2 "pw)", {E("the password has no closing quote")}},
    {ListKind::kCallout,
     R"(@2 !"pw")",
     {E("WWIV reads no closing quote of the password: the ! before its opening quote takes that "
        "quote")}},
    {ListKind::kCallout, R"(@2 "pw" !)", {E("the line ends with !")}},
    {ListKind::kCallout, R"(@2 "pw" /)", {E("the line ends with the option /")}},
    {ListKind::kCallout, R"(@2 "pw" %)", {E("the line ends with the option %")}},
    {ListKind::kCallout, R"(@2 "pw" ()", {E("the line ends with the option (")}},
    {ListKind::kCallout, R"(@2 "pw" ))", {E("the line ends with the option )")}},
    {ListKind::kCallout, R"(@2 "pw" |)", {E("the line ends with the option |")}},
    {ListKind::kCallout,
     R"(@2 "pw" @)",
     {E("a second @ on the line: WWIV takes the number after it as the node"),
      E("no node number after @"), E("the line ends with @")}},
    {ListKind::kCallout, "@3 & %", {E("the line ends with the option %")}},
    {ListKind::kCallout, "@", {E("no node number after @"), E("the line ends with @")}},
    {ListKind::kCallout, R"(@0 "pw")", {E("node 0 is not a node number")}},
    {ListKind::kCallout, R"(@70000 "pw")", {E("node 70000 is out of range")}},
    {ListKind::kCallout,
     "@2 /" + twenty_digits() + R"( "pw")",
     {E("a number too large for WWIV: it then reads every later number as 0, in this and the other "
        "lists")}},
};

// Gives the list a file name that fits its kind, and labels a failing row in the test output. The
// switch has no default, so a compiler that warns about unhandled enumerators can point here when
// a kind is added.
const char* kind_name(ListKind kind) {
    switch (kind) {
        case ListKind::kBbsList:
            return "BBSLIST.NET";
        case ListKind::kConnect:
            return "CONNECT.NET";
        case ListKind::kCallout:
            return "CALLOUT.NET";
    }
    // Reached only by a value outside the enumerators above; it gives the function a result on
    // that path too.
    return "";
}

// What is found on line 2 of a CR LF file with the date line first.
std::vector<Found> found_on_line_2(const LineCase& c) {
    const std::string text = "~1798088008\r\n" + c.line + "\r\n";
    const nodelist::ListText list{kind_name(c.kind), c.kind, text};
    std::vector<Found> found;
    // The list is passed as a pointer and a count of one, with a default context. With no second
    // list there is nothing to compare nodes against, so a link such as 2=1 is not told as unknown
    // here.
    for (const nodelist::Finding& f : nodelist::check_lists({&list, 1}, {})) {
        if (f.line == 0) continue;  // "no node line" for the skipped ones
        // An EXPECT and not an ASSERT, because gtest's fatal checks can only be used in functions
        // that return void. A finding on a wrong line is reported here and still added to the
        // result.
        EXPECT_EQ(f.line, 2u) << f.text;
        // Only severity and text are copied, which leaves the consequence out of the comparison.
        // The order of the checker's findings is kept.
        found.push_back({f.severity, f.text});
    }
    return found;
}

// Lets gtest print a mismatch as readable text, such as "error: no node number after @", instead
// of raw bytes. It must stay in the same namespace as Found, because gtest finds it through the
// type of its argument.
std::ostream& operator<<(std::ostream& os, const Found& f) {
    return os << (f.severity == Severity::kError ? "error: " : "warning: ") << f.words;
}

TEST(NodeLineTest, EachVariantGivesWhatWwivDoesWithIt) {
    for (const LineCase& c : kCases) {
        // A failing row does not stop the loop, so one run shows each row that is off. The whole
        // vectors are compared: for a lone @ in bbslist.net both errors must come, first the
        // missing number, then the line that ends with @.
        EXPECT_EQ(found_on_line_2(c), c.found) << kind_name(c.kind) << ": " << c.line;
    }
}

// The texts a sysop reads: what is wrong and why it matters.
TEST(NodeLineTest, TextsSayWhatIsWrongAndWhatWwivDoes) {
    const nodelist::ListText lists[] = {
        {"BBSLIST.1", ListKind::kBbsList, "@3 \"Three\r\n"},
        {"CONNECT.1", ListKind::kConnect, "~1\n@1 2=1,3=1\n@4 5=0.90\n"},
    };
    // Findings come in the order of the lists, then by line, and the indexes below rely on that.
    const std::vector<nodelist::Finding> found = nodelist::check_lists(lists, {});
    // Must be fatal: the checks below read found[0] to found[2], which would run past the end of a
    // shorter vector.
    ASSERT_EQ(found.size(), 3u);
    // The full form is name, line, severity and text, with the consequence in parentheses at the
    // end.
    EXPECT_EQ(nodelist::format_finding(found[0]),
              "BBSLIST.1:1: error: the name has no closing quote (WWIV's network3 stops on this "
              "line)");
    // The consequence names the node whose line is dropped. That is node 1, the one after the @,
    // and not node 2 or 3 from the pairs around the comma.
    EXPECT_EQ(nodelist::format_finding(found[1]),
              "CONNECT.1:2: error: ',' between two pairs, where only blanks may stand (WWIV's "
              "network3 drops this line: node 1 loses all its links)");
    // This warning has no consequence, so no parentheses follow the text. The cost 0.90 is cut at
    // the point and not rounded, which gives 0.
    EXPECT_EQ(nodelist::format_finding(found[2]),
              "CONNECT.1:3: warning: the cost to node 5 has a fraction: WWIV reads it as 0");
}

// A NUL byte ends WWIV's line: the error names the field it is in.
TEST(NodeLineTest, ANulByteIsNamedByItsField) {
    // Unlike the table above, these rows hold the consequence as well, so the text is the whole
    // message without file name, line and severity.
    const struct {
        ListKind kind;
        // A std::string for the same reason as in LineCase: the byte after the NUL has to reach
        // the checker.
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
        const std::vector<nodelist::Finding> found = nodelist::check_lists({&list, 1}, {});
        // Stops the whole test on a wrong count, since found[0] is read next; the rows after it
        // are then not run. The expected text is printed to tell which row it was.
        ASSERT_EQ(found.size(), 1u) << c.text;
        EXPECT_EQ(found[0].severity, Severity::kError);
        // finding_text joins text and consequence but leaves out the "BBSLIST.NET:1: error:" part
        // that format_finding puts in front, so the severity needs its own check above.
        EXPECT_EQ(nodelist::finding_text(found[0]), c.text);
    }
}

}  // namespace
