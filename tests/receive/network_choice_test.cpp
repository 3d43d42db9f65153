// Which network a run serves, on a DOS-era BBS of two networks: the one
// ".N" names, else the one whose directory holds the file, also where the
// directory is stored without its separator and network2 ran the two
// names together.
#include "receive/network_choice.h"

#include <gtest/gtest.h>

#include "tests/support/bbs_files.h"
#include "tests/support/scratch_bbs.h"

namespace {

TEST(NetworkChoice, FollowsTheNumberOrTheFilesDirectory) {
    const test_support::ScratchBbs bbs("choice", test_support::ScratchBbs::Cwd::kMovedIn);
    bbs.write("CONFIG.DAT", test_support::config_dat("DATA\\"));
    bbs.write("DATA/NETWORKS.DAT",
              test_support::networks_dat({{"OneNet", "NET1\\", 1}, {"TwoNet", "NET2", 2}}));
    bbs.write("NET1/TEMP7.NET", std::string("x"));
    bbs.write("NET2/temp7.net", std::string("y"));

    struct Case {
        const char* file;
        std::optional<int> number;
        int chosen;  // -1: refused
        const char* host_file;
    };
    const Case cases[] = {
        {"NET1\\TEMP7.NET", 0, 0, "NET1/TEMP7.NET"},
        {"NET1\\temp7.net", std::nullopt, 0, "NET1/TEMP7.NET"},
        {"NET2temp7.net", 1, 1, "NET2/temp7.net"},
        {"NET2temp7.net", std::nullopt, 1, "NET2/temp7.net"},
        {"NET2/temp7.net", std::nullopt, 1, "NET2/temp7.net"},
        // .N wins over where the file lies.
        {"NET2/temp7.net", 0, 0, "NET2/temp7.net"},
        {"NET1/none.net", 0, -1, ""},
        {"NET1/TEMP7.NET", 2, -1, ""},
        {"elsewhere.net", std::nullopt, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const receive::ChosenNetwork chosen = receive::choose_network(c.file, c.number);
        if (c.chosen < 0) {
            EXPECT_NE(chosen.error, std::nullopt);
            continue;
        }
        EXPECT_EQ(chosen.error, std::nullopt);
        EXPECT_EQ(chosen.number, c.chosen);
        EXPECT_EQ(chosen.file, c.host_file);
    }
}

TEST(NetworkChoice, NeedsTheBbsConfiguration) {
    const test_support::ScratchBbs empty("choice", test_support::ScratchBbs::Cwd::kMovedIn);
    EXPECT_NE(receive::choose_network("temp7.net", 0).error.value_or("").find("CONFIG.DAT"),
              std::string::npos);
}

}  // namespace
