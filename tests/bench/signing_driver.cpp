// What signing costs at each end of a 65,534-node update, against that
// end's whole work on the same update in the same run:
//   - the coordinator: checking the lists, packing them, signing the
//     archive and writing its packet, as the update service does (in this
//     process, without the prompts), against signing alone;
//   - the member: the real qv30-receive taking the update's packet in (its
//     key pinned anew each time, as at a first update), against checking
//     the signature alone.
//
//   signing_driver DIR RUNS
//
// DIR holds the network's bbslist.net and connect.net (make_node_lists.py
// --network DIR 65534). Prints the medians of RUNS runs and each fraction
// beside its goal (at most 5 %); exit status 1 when one is missed.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bbs/network.h"
#include "console/memory_backend.h"
#include "dos/archiver.h"
#include "netfiles/update_contents.h"
#include "packet/packet_file.h"
#include "signing/signed_archive.h"
#include "tests/support/run_record.h"
#include "tests/support/scratch_bbs.h"
#include "tests/support/scratch_dir.h"
#include "update/packing.h"
#include "update/send_checks.h"
#include "update/update_signing.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr double kGoal = 0.05;

double seconds_of(const std::function<bool()>& step, bool& whole) {
    const auto start = std::chrono::steady_clock::now();
    whole = step() && whole;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

bool report(const char* end, const char* update, double update_s, const char* signing,
            double sign_s) {
    const double fraction = sign_s / update_s;
    std::printf("%s: %s median %.6f s, %s median %.6f s: %.2f %% of the update (goal <= %.0f %%)\n",
                end, update, update_s, signing, sign_s, 100 * fraction, 100 * kGoal);
    return fraction <= kGoal;
}

// The lists with node 1 marked as the group's coordinator, as the
// members' own bbslist.net marks it.
void put_lists(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    std::string bbslist = test_support::read_file(from / "bbslist.net");
    bbslist.replace(bbslist.find("\n@1     *"), 9, "\n@1   % *");
    std::ofstream(to / "bbslist.net", std::ios::binary) << bbslist;
    fs::copy_file(from / "connect.net", to / "connect.net", fs::copy_options::overwrite_existing);
}

// The archive's packet from node 1 to node 2, as the packet screen writes
// it: into a new packet file each time.
bool write_packet_of(const dos::HostPath& archive, const fs::path& packet_file) {
    packet::PacketBody body;
    if (body.open(archive) != packet::PacketBody::OpenStatus::kOk) return false;
    packet::net_header_rec header;
    header.tosys = 2;
    header.fromsys = 1;
    header.main_type = 27;
    header.minor_type = 7;
    header.daten = 1798088000;
    fs::remove(packet_file);
    return packet::write_packet(dos::resolve(packet_file.string()), header, {}, body, [] {
               return true;
           }).status == packet::PacketStatus::kWritten;
}

bool receive_in(const fs::path& bbs) {
    std::string program = QV30_RECEIVE_BINARY, file = "newnet.dir/temp7.net", network = ".0";
    char* argv[] = {program.data(), file.data(), network.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const fs::path previous = fs::current_path();
    fs::current_path(bbs);
    pid_t pid = 0;
    int status = 1;
    const bool started = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ) == 0;
    fs::current_path(previous);
    posix_spawn_file_actions_destroy(&actions);
    return started && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: signing_driver DIR RUNS\n");
        return 2;
    }
    const fs::path dir = fs::absolute(argv[1]);
    const int runs = std::max(1, std::atoi(argv[2]));
    bool whole = true;

    // The coordinator's BBS: QV30.KEY in its main directory.
    const fs::path coordinator = dir / "coordinator";
    put_lists(dir, coordinator / "net");
    const test_support::WorkingDirectory in_main_directory(coordinator);
    const bbs::RunRecord run =
        test_support::coordinator_run_record((coordinator / "net/").string());
    const bbs::Network& network = run.network;
    const netfiles::UpdateContents& full = netfiles::contents_of(netfiles::UpdateKind::kFull);
    con::ScopedMemoryConsole console;
    const signing::KeyFile key = update::coordinator_key();
    std::vector<double> update_s, sign_s;
    for (int i = 0; i < runs; ++i) {
        console.keys().type(" ");  // the key after "Compression Complete"
        update_s.push_back(seconds_of(
            [&] {
                return update::lists_may_be_sent(update::node_lists_of(full, network), run) &&
                       update::pack(full, run) &&
                       write_packet_of(update::archive_path(full, network), dir / "packet.net");
            },
            whole));
        dos::ArchiveRequest unsigned_archive{dos::resolve((dir / "unsigned.zip").string()),
                                             network.dir, netfiles::patterns_of(full.runs[0], 1)};
        unsigned_archive.fresh = true;
        whole =
            dos::run_archiver(unsigned_archive, [](const std::string&) {}).archive_written && whole;
        sign_s.push_back(seconds_of(
            [&] {
                return signing::sign_archive(unsigned_archive.archive, *key.key, 1,
                                             1798088000 + i) == std::nullopt;
            },
            whole));
    }
    const std::string archive = test_support::read_file(update::archive_path(full, network).host());

    // The member's WWIV 5 BBS, with the same lists, taking the packet.
    const test_support::ScratchBbs member_tree("member");
    member_tree.copy_wwiv5_tree();
    const fs::path member = member_tree.dir();
    put_lists(dir, member / "newnet.dir");
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(archive.data()),
                                         archive.size());
    std::vector<double> receive_s, check_s;
    for (int i = 0; i < runs; ++i) {
        fs::remove_all(member / "newnet.dir/qv30-receive/keys");
        fs::remove(member / "newnet.dir/qv30-receive/taken");
        fs::copy_file(dir / "packet.net", member / "newnet.dir/temp7.net",
                      fs::copy_options::overwrite_existing);
        receive_s.push_back(seconds_of([&] { return receive_in(member); }, whole));
        check_s.push_back(seconds_of(
            [&] {
                return signing::read_signature(bytes).state ==
                       signing::ArchiveSignature::State::kSigned;
            },
            whole));
    }

    if (!whole) {
        std::fprintf(stderr, "signing_driver: an update was not packed, signed or taken whole\n");
        return 1;
    }
    std::printf("archive of %zu bytes\n", archive.size());
    const bool at_coordinator = report("coordinator", "checking, packing, signing and sending",
                                       median(update_s), "signing", median(sign_s));
    const bool at_member = report("member", "qv30-receive taking it", median(receive_s),
                                  "checking the signature", median(check_s));
    return at_coordinator && at_member ? 0 : 1;
}
