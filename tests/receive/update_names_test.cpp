// Which names an update may write into the network directory.
#include "receive/update_names.h"

#include <gtest/gtest.h>

namespace {

// A std::nullopt means the name may be written; any value is the reason it may not.
TEST(UpdateNames, TakesOnlyPlainNamesOfTheUpdateKinds) {
    // Letter case does not matter. BBSLIST, CONNECT and SUBS also take a number after the dot, as
    // in BBSLIST.1000 and connect.-100.
    for (const char* name :
         {"BBSLIST.NET", "bbslist.net", "BBSLIST.5", "Connect.Net", "CONNECT.12", "SUBS.LST",
          "subs.5", "FBACKHDR.NET", "fbackhdr.net", "BBSLIST.1000", "connect.-100"}) {
        EXPECT_EQ(receive::why_not_an_update_name(name), std::nullopt) << name;
    }
    // Each of these breaks one rule or more: a directory or drive in the name, another kind such
    // as CALLOUT, a missing or overlong extension, a blank, a wildcard or a control character.
    // FBACKHDR takes no number, so FBACKHDR.1000 is refused where BBSLIST.1000 passes.
    for (const char* name : {"../x",
                             "..",
                             "/etc/x",
                             "/etc/passwd",
                             "sub/BBSLIST.NET",
                             "sub\\BBSLIST.NET",
                             "C:BBSLIST.NET",
                             "BBSLIST..NET",
                             "CALLOUT.NET",
                             "callout.net",
                             "BBSLIST",
                             "BBSLIST.",
                             "BBSLIST.NETX",
                             "BBSLIST.N T",
                             "BBSLIST.NET.",
                             "README.TXT",
                             "FBACKHDR.5",
                             "bbslist.net~",
                             "BBSLIST.1000~",
                             "FBACKHDR.1000",
                             "bbslist.ne\x01",
                             "BBSLISTXY.NET",
                             "",
                             ".bbslist",
                             "BBSLIST.*"}) {
        EXPECT_NE(receive::why_not_an_update_name(name), std::nullopt) << name;
    }
}

}  // namespace
