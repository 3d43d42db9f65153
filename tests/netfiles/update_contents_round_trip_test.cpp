// The table of update contents from both ends: every kind packed by the
// coordinator's packer from a network directory as a coordinator keeps it,
// and each archive handed to the member's archive reader and list check,
// which must take it whole. A file added to one end of the table alone
// fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "bbs/run_record.h"
#include "console/memory_backend.h"
#include "dos/archiver.h"
#include "netfiles/update_contents.h"
#include "receive/update_archive.h"
#include "receive/update_list_check.h"
#include "tests/support/run_record.h"
#include "tests/support/scratch_bbs.h"
#include "tests/support/scratch_dir.h"
#include "update/packing.h"

namespace {

// The network directory WWIV 5 made (its node lists of groups 1 and 2, the
// subs list), with what a coordinator keeps beside them: the group's subs
// list and the feedback header, which the updates carry, and the packet,
// a backup and the member's passwords, which they never do.
void fill_network_directory(const test_support::ScratchBbs& scratch) {
    scratch.copy_wwiv5_network("net");
    scratch.write("net/subs.1", "TESTSUB 1\r\n");
    scratch.write("net/fbackhdr.net", "Feedback to the group coordinator\r\n");
    scratch.write("net/PQV30.NET", "a packet");
    scratch.write("net/bbslist.net~", "an editor's backup");
}

std::vector<std::string> sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

// What the runs of `contents` would pack, each file once.
std::vector<std::string> files_packed(const netfiles::UpdateContents& contents,
                                      const bbs::Network& network) {
    std::set<std::string> names;
    for (const netfiles::ArchiverRun run : contents.runs) {
        for (const std::string& name :
             dos::files_to_pack(update::archiver_request(contents, run, network)))
            names.insert(name);
    }
    return {names.begin(), names.end()};
}

TEST(UpdateContents, EveryKindPackedIsTakenWholeByTheMember) {
    // The BBS main directory, where the coordinator's key is made.
    const test_support::ScratchBbs scratch("round-trip", test_support::ScratchBbs::Cwd::kMovedIn);
    fill_network_directory(scratch);
    const bbs::RunRecord run = test_support::coordinator_run_record(scratch.stored("net"));
    const bbs::Network& network = run.network;
    con::ScopedMemoryConsole console;

    for (const netfiles::UpdateContents& contents : netfiles::update_contents()) {
        SCOPED_TRACE(std::string(contents.archive));
        // Each pattern takes a file here, so that the member is shown every
        // file an update can carry; a new pattern needs its file above.
        for (const netfiles::ArchiverRun archiver_run : contents.runs) {
            for (const std::string& pattern : netfiles::patterns_of(archiver_run, network.group)) {
                dos::ArchiveRequest one = update::archiver_request(contents, archiver_run, network);
                one.patterns = {pattern};
                EXPECT_FALSE(dos::files_to_pack(one).empty())
                    << pattern << " takes no file of the network directory";
            }
        }

        console.keys().type(" ");  // the key after "Compression Complete"
        ASSERT_TRUE(update::pack(contents, run));
        const std::string zip =
            test_support::read_file(update::archive_path(contents, network).host());
        const receive::UpdateArchive archive = receive::read_update_archive(
            {reinterpret_cast<const uint8_t*>(zip.data()), zip.size()});
        EXPECT_EQ(archive.refusal, std::nullopt);

        std::vector<std::string> taken;
        for (const receive::UpdateFile& f : archive.files) taken.push_back(f.name);
        EXPECT_EQ(sorted(taken), files_packed(contents, network));

        const receive::ListCheck check =
            receive::check_update_lists(archive.files, netfiles::TreeKind::kDosEra);
        EXPECT_EQ(check.errors, std::vector<std::string>{});
        EXPECT_EQ(check.warnings, 0u);
    }
}

}  // namespace
