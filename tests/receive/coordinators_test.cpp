// Who may change the lists: the nodes bbslist.net marks with % or &, read
// as network3 reads the flags.
#include "receive/coordinators.h"

#include <gtest/gtest.h>

namespace {

using receive::coordinators_in;

TEST(Coordinators, AreTheNodesMarkedWithPercentOrAmpersand) {
    const std::set<uint16_t> found = coordinators_in(
        "~1798088008\r\n"
        "@1     %  *555-555-0001 #9600  !  [1]  \"Node one BBS\"\r\n"
        "@2        *555-555-0002 #9600  !  [2]  \"Node two BBS\"\r\n"
        "  @3 & *555-555-0003 #9600 \"Node three\"\n"
        "@4 *555-555-0004 #2400% \"Node four\"\n");
    EXPECT_EQ(found, (std::set<uint16_t>{1, 3, 4}));
}

TEST(Coordinators, MarksInsidePhoneNameOrRegistrationDoNotCount) {
    struct Case {
        const char* list;
        std::set<uint16_t> expected;
    };
    const Case cases[] = {
        {"@5 *555-%-0005 #9600 \"Node five\"\n", {}},
        {"@6 *555-555-0006 #9600 \"Fish & Chips\"\n", {}},
        {"@7 *555-555-0007 [12%34] \"Seven\"\n", {}},
        {"; @8 % comment\n", {}},
        // The first line of a node wins, as in WWIV.
        {"@9 \"Nine\"\n@9 % \"Nine again\"\n", {}},
        {"@10 % \"Ten\"\n@10 \"Ten again\"\n", {10}},
        // Over 65535 clamps, as strtoul into a 16-bit node does.
        {"@70000 % \"Far\"\n", {65535}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        EXPECT_EQ(coordinators_in(c.list), c.expected);
    }
}

}  // namespace
