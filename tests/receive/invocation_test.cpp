// The command lines qv30-receive meets: network2's, a sysop's by hand, and
// wrong ones, each named with one line.
#include <gtest/gtest.h>

#include <vector>

#include "receive/options.h"

namespace {

using receive::Invocation;
using Request = Invocation::Request;

// Puts the program's name in front, as argv[0] would be, so the cases list only real arguments. No
// null pointer follows the last one, so the parser has to stop at the count it is given.
Invocation parse(std::vector<const char*> args) {
    args.insert(args.begin(), "qv30-receive");
    return receive::parse_invocation(static_cast<int>(args.size()), args.data());
}

// How much of a row is compared depends on its request: a run or a setup check is compared in
// full, help and version by request alone, and a usage error by request, error and, where given,
// file.
TEST(Invocation, ReadsEachFormItIsGiven) {
    struct Case {
        std::vector<const char*> args;
        Request request;
        // In a usage error row an empty name means the file is not checked, not that it must be
        // empty.
        const char* file;
        // nullopt stands for no .N argument, which differs from .0, the network numbered 0.
        std::optional<int> network;
        bool dry_run;
    };
    const Case cases[] = {
        {{"newnet.dirtemp7.net", ".0"}, Request::kRun, "newnet.dirtemp7.net", 0, false},
        {{"/bbs/net/temp7.net", ".12"}, Request::kRun, "/bbs/net/temp7.net", 12, false},
        {{"temp7.net"}, Request::kRun, "temp7.net", std::nullopt, false},
        {{"--dry-run", "temp7.net", ".1"}, Request::kRun, "temp7.net", 1, true},
        {{"temp7.net", "--dry-run"}, Request::kRun, "temp7.net", std::nullopt, true},
        {{"--", "-odd-name"}, Request::kRun, "-odd-name", std::nullopt, false},
        {{"temp7.net", "--help"}, Request::kHelp, "", std::nullopt, false},
        {{"-h"}, Request::kHelp, "", std::nullopt, false},
        {{"--version", "x"}, Request::kVersion, "", std::nullopt, false},
        {{}, Request::kUsageError, "", std::nullopt, false},
        {{"temp7.net", "0"}, Request::kUsageError, "", std::nullopt, false},
        {{"temp7.net", ".x"}, Request::kUsageError, "", std::nullopt, false},
        {{"temp7.net", ".-1"}, Request::kUsageError, "", std::nullopt, false},
        {{"temp7.net", ".0", ".1"}, Request::kUsageError, "", std::nullopt, false},
        {{"--force", "temp7.net"}, Request::kUsageError, "temp7.net", std::nullopt, false},
        {{"--check-setup"}, Request::kCheckSetup, "", std::nullopt, false},
        {{".2", "--check-setup"}, Request::kCheckSetup, "", 2, false},
        {{"--check-setup", "temp7.net"}, Request::kUsageError, "", std::nullopt, false},
        {{"--check-setup", "--dry-run"}, Request::kUsageError, "", std::nullopt, false},
        {{"--check-setup", ".1", ".2"}, Request::kUsageError, "", std::nullopt, false},
    };
    for (const Case& c : cases) {
        const Invocation inv = parse(c.args);
        // The row without arguments has no args[0] to show, so it gets a label of its own.
        SCOPED_TRACE(c.args.empty() ? "(nothing)" : c.args[0]);
        EXPECT_EQ(inv.request, c.request);
        if (c.request == Request::kUsageError) {
            EXPECT_NE(inv.error, std::nullopt);
            // Still named, so that the error reaches that network's log.
            if (*c.file != '\0') {
                EXPECT_EQ(inv.file, c.file);
            }
            // The network and dry_run columns of a usage error row are filler and never compared,
            // as with ".0", ".1", where nullopt says nothing about what the parser kept.
            continue;
        }
        if (c.request != Request::kRun && c.request != Request::kCheckSetup) continue;
        EXPECT_EQ(inv.file, c.file);
        EXPECT_EQ(inv.network_number, c.network);
        EXPECT_EQ(inv.dry_run, c.dry_run);
    }
}

// --trust and --forget-key name the coordinator as @node, the network as
// .N where the BBS has several; anything else is one line of usage error.
TEST(Invocation, ReadsTheKeyRequests) {
    struct Case {
        std::vector<const char*> args;
        Request request;
        const char* trusted;
        std::optional<int> network;
        // The rows reach both ends of the range, 1 and 65535. 65536 must be refused before it is
        // narrowed to 16 bits, where it would become 0. The 0 in the usage error rows is filler.
        uint16_t node;
    };
    // The valid rows mix the order on purpose: @node may come before the option or after .N, while
    // the key directly follows --trust. The two requests exclude each other, and a second node is
    // an error rather than a replacement.
    const Case cases[] = {
        {{"--trust", "3f2a-91bc", ".0", "@1"}, Request::kTrust, "3f2a-91bc", 0, 1},
        {{"--trust", "KEY", "@65535"}, Request::kTrust, "KEY", std::nullopt, 65535},
        {{"@7", "--forget-key", ".2"}, Request::kForgetKey, "", 2, 7},
        {{"--trust"}, Request::kUsageError, "", std::nullopt, 0},
        {{"--trust", "KEY", ".0"}, Request::kUsageError, "", std::nullopt, 0},
        {{"--forget-key", "@0"}, Request::kUsageError, "", std::nullopt, 0},
        {{"--forget-key", "@65536"}, Request::kUsageError, "", std::nullopt, 0},
        {{"--forget-key", "@1", "temp7.net"}, Request::kUsageError, "", std::nullopt, 0},
        {{"--forget-key", "--trust", "KEY", "@1"}, Request::kUsageError, "", std::nullopt, 0},
        {{"--forget-key", "@1", "@2"}, Request::kUsageError, "", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        const Invocation inv = parse(c.args);
        // No guard is needed here, because every row of this table has at least one argument.
        SCOPED_TRACE(c.args[0]);
        EXPECT_EQ(inv.request, c.request);
        if (c.request == Request::kUsageError) {
            EXPECT_NE(inv.error, std::nullopt);
            continue;
        }
        EXPECT_EQ(inv.error, std::nullopt);
        // For --forget-key this expects an empty string, so a key is set only by --trust.
        EXPECT_EQ(inv.trusted, c.trusted);
        EXPECT_EQ(inv.network_number, c.network);
        EXPECT_EQ(inv.coordinator, c.node);
    }
}

}  // namespace
