/*
 * Pins down what the two JSON parsers give back for good and broken input. Both return a value
 * beside a problem text, which is empty on success and otherwise names what is wrong. Tests of
 * good input therefore assert an empty problem before they look at the value. Tests of broken
 * input compare the full message, so a reworded message needs its table row changed too.
 */
#include "bbs/wwiv5_json.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using bbs::NetworkEntry;

// config.json as WWIV 5's configuration program writes it, cut to the
// fields around the three the program reads.
const std::string kConfigJson = R"({
    "version": 1,
    "config": {
        "systempw": "SYSOP",
        "msgsdir": "msgs",
        "datadir": "data",
        "systemname": "My WWIV BBS",
        "sysopname": "The New Sysop",
        "maxusers": 500
    }
})";

TEST(ConfigJson, ReadsTheThreeFields) {
    const auto read = bbs::parse_config_json(kConfigJson);
    ASSERT_EQ(read.problem, "");
    EXPECT_EQ(read.value.systemname, "My WWIV BBS");
    EXPECT_EQ(read.value.sysopname, "The New Sysop");
    EXPECT_EQ(read.value.datadir, "data");
}

TEST(ConfigJson, TextsAreCutAsTheirConfigrecFieldsAreRead) {
    const std::string long_name(60, 'n');
    const std::string long_dir(90, 'd');
    const auto read = bbs::parse_config_json(R"({"config": {"systemname": ")" + long_name +
                                             R"(", "sysopname": "Sys\u0000op", "datadir": ")" +
                                             long_dir + R"("}})");
    ASSERT_EQ(read.problem, "");
    EXPECT_EQ(read.value.systemname, std::string(51, 'n'));
    EXPECT_EQ(read.value.sysopname, "Sys");
    EXPECT_EQ(read.value.datadir, std::string(81, 'd'));
}

struct Broken {
    const char* text;
    const char* problem;
};

TEST(ConfigJson, BrokenFilesNameWhatIsWrong) {
    // Lines and columns count from 1: in the second row the indent, key, colon and blank fill
    // columns 1 to 15, so the bare word is met at column 16. 6e333 is beyond a double and is
    // reported ahead of the missing fields, though its key is not one of the three.
    const Broken cases[] = {
        {"", "it is not valid JSON (line 1, column 1)"},
        {"{\n  \"config\": {\n    \"datadir\": data\n", "it is not valid JSON (line 3, column 16)"},
        {"[1, 2]", "it has no config section"},
        {R"({"config": {"userreclen": 6e333}})", "it holds a number too large to read"},
        {R"({"config": "x"})", "it has no config section"},
        {R"({"config": {"sysopname": "S", "datadir": "d"}})",
         "config.systemname is missing or not a text"},
        {R"({"config": {"systemname": "B", "sysopname": 5, "datadir": "d"}})",
         "config.sysopname is missing or not a text"},
        {R"({"config": {"systemname": "B", "sysopname": "S"}})",
         "config.datadir is missing or not a text"},
    };
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(bbs::parse_config_json(c.text).problem, c.problem);
    }
}

// Keys such as type and settings are passed over. The directory has 10 + 80 + 1 = 91 characters,
// more than the 81 a config datadir is cut to.
TEST(NetworksJson, ReadsEveryNetworkInOrder) {
    const std::string long_dir = "/home/bbs/" + std::string(80, 'x') + "/";
    const auto read = bbs::parse_networks_json(R"({"networks": [
        {"type": "wwivnet", "name": "TESTNET", "dir": "newnet.dir/", "sysnum": 1,
         "settings": {"auto_add": false}},
        {"type": "ftn", "name": "A name over sixteen", "dir": ")" +
                                               long_dir + R"(", "sysnum": 65535}
    ]})");
    ASSERT_EQ(read.problem, "");
    // Asserted, because indexing a shorter vector below would be undefined behaviour.
    ASSERT_EQ(read.value.size(), 2u);
    EXPECT_EQ(read.value[0], (NetworkEntry{"TESTNET", "newnet.dir/", 1}));
    // The name is cut as its record field is; the directory is kept whole.
    EXPECT_EQ(read.value[1], (NetworkEntry{"A name over sixt", long_dir, 65535}));
    EXPECT_TRUE(bbs::parse_networks_json(R"({"networks": []})").value.empty());
}

TEST(NetworksJson, BrokenFilesNameWhatIsWrong) {
    // Column 55 is the bracket after the trailing comma. Entries count from 0, and a bad entry
    // makes the read report a problem even behind a good one. The sysnum rows step just outside
    // the range at both ends, and a quoted 1 is refused, not converted.
    const Broken cases[] = {
        {R"({"networks": [{"name": "A", "dir": "d/", "sysnum": 1},])",
         "it is not valid JSON (line 1, column 55)"},
        {R"({"nets": []})", "it has no networks list"},
        {R"({"networks": [{"sysnum": -1e999}]})", "it holds a number too large to read"},
        {R"({"networks": {}})", "it has no networks list"},
        {R"({"networks": [7]})", "networks[0] is not a network"},
        {R"({"networks": [{"name": "A", "dir": "d/", "sysnum": 1}, {"dir": "e/", "sysnum": 2}]})",
         "networks[1].name is missing or not a text"},
        {R"({"networks": [{"name": "A", "dir": null, "sysnum": 1}]})",
         "networks[0].dir is missing or not a text"},
        {R"({"networks": [{"name": "A", "dir": "d/"}]})",
         "networks[0].sysnum is missing or not a number from 0 to 65535"},
        {R"({"networks": [{"name": "A", "dir": "d/", "sysnum": 65536}]})",
         "networks[0].sysnum is missing or not a number from 0 to 65535"},
        {R"({"networks": [{"name": "A", "dir": "d/", "sysnum": -1}]})",
         "networks[0].sysnum is missing or not a number from 0 to 65535"},
        {R"({"networks": [{"name": "A", "dir": "d/", "sysnum": "1"}]})",
         "networks[0].sysnum is missing or not a number from 0 to 65535"},
    };
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(bbs::parse_networks_json(c.text).problem, c.problem);
    }
}

}  // namespace
