// A member's WWIV 5 BBS for the real qv30-receive: a copy of the tree WWIV 5
// made (tests/fixtures/wwiv5-bbs, network TESTNET in newnet.dir/, whose
// bbslist.net marks @1 with %), by the tests' one builder (scratch_bbs.h of
// support/), and update packets built as the coordinator's qv30 builds
// them: the lists packed by the built-in archiver, the archive wrapped by
// the packet writer, the packet appended to temp7.net as network2 appends
// it.
#pragma once

#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "dos/archiver.h"
#include "packet/packet_file.h"
#include "tests/support/scratch_bbs.h"
#include "tests/support/scratch_dir.h"

namespace receive_test {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

struct ReceiveRun {
    int exit_code = -1;
    int signal = 0;  // the signal that ended it, 0 when it exited
    std::string output;
};

inline void put(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Whether a case may run qv30-receive as the user `uid` (0: this one):
// only root can become another user; else it says the case is skipped.
inline bool may_receive_as(uid_t uid, const std::string& what) {
    if (uid == 0 || ::geteuid() == 0) return true;
    std::cout << "skipped " << what << ": needs root to run as another user\n";
    return false;
}

class MemberBbs {
  public:
    MemberBbs() {
        tree_.copy_wwiv5_tree();
        fs::create_directories(coordinator(""));
    }

    fs::path bbs() const { return tree_.dir(); }
    fs::path net() const { return bbs() / "newnet.dir"; }
    fs::path packet_file() const { return net() / "temp7.net"; }
    fs::path store() const { return net() / "qv30-receive"; }

    // Every file of the network directory but the packet file, the lock
    // and qv30-receive's own directory: what an update may change.
    Files lists() const {
        Files files;
        for (const auto& e : fs::directory_iterator(net())) {
            const std::string name = e.path().filename().string();
            if (name == "temp7.net" || name == "qv30-receive" || name == "QV30.LCK") continue;
            files[name] = test_support::read_file(e.path());
        }
        return files;
    }

    // The archive the coordinator's update service packs from `files`.
    std::string packed(const Files& files) const {
        const fs::path dir = coordinator(std::to_string(++made_));
        fs::create_directories(dir);
        std::vector<std::string> names;
        for (const auto& [name, text] : files) {
            put(dir / name, text);
            names.push_back(name);
        }
        const dos::ArchiveResult r =
            dos::run_archiver({dos::resolve((dir / "QVUPDATE.FLU").string()),
                               dos::resolve_directory(dir.string()), names},
                              [](const std::string&) {});
        EXPECT_FALSE(r.failed()) << r.error.value_or("");
        return test_support::read_file(dir / "QVUPDATE.FLU");
    }

    // A packet of `body` from `fromsys`, as the packet writer makes it,
    // dated `daten`, or else a second after the one made before.
    std::string packet(const std::string& body, uint16_t fromsys = 1, uint16_t main_type = 27,
                       uint32_t daten = 0) const {
        const fs::path dir = coordinator(std::to_string(++made_));
        fs::create_directories(dir);
        put(dir / "body", body);
        packet::PacketBody b;
        EXPECT_EQ(b.open(dos::resolve((dir / "body").string())),
                  packet::PacketBody::OpenStatus::kOk);
        packet::net_header_rec h;
        h.fromsys = fromsys;
        h.main_type = main_type;
        h.minor_type = 7;
        h.daten = daten != 0 ? daten : 1798088008 + static_cast<uint32_t>(made_);
        EXPECT_EQ(packet::write_packet(dos::resolve((dir / "PQV30.NET").string()), h, {}, b,
                                       [] { return true; })
                      .status,
                  packet::PacketStatus::kWritten);
        return test_support::read_file(dir / "PQV30.NET");
    }

    // The tree as another user meets it: its directories given `dir_mode`
    // and its files `file_mode`, the way to it open to all.
    void open_to_others(mode_t dir_mode, mode_t file_mode) const {
        ::chmod(bbs().parent_path().c_str(), 0755);
        for (const auto& e : fs::recursive_directory_iterator(bbs()))
            ::chmod(e.path().c_str(), e.is_directory() ? dir_mode : file_mode);
        ::chmod(bbs().c_str(), dir_mode);
    }

    // network2's step: the packet appended to temp<minor>.net.
    void deliver(const std::string& packet_bytes) const {
        std::ofstream(packet_file(), std::ios::binary | std::ios::app) << packet_bytes;
    }

    // The real qv30-receive in the BBS's main directory, as network2 runs
    // it, with `env` added to its environment, as the user `uid` (and its
    // group of the same number) when not 0.
    ReceiveRun receive(std::vector<std::string> args = {"newnet.dir/temp7.net", ".0"},
                       const std::vector<std::string>& env = {}, uid_t uid = 0) const {
        args.insert(args.begin(), QV30_RECEIVE_BINARY);
        int out[2];
        EXPECT_EQ(::pipe(out), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::dup2(out[1], 1);
            ::dup2(out[1], 2);
            ::close(out[0]);
            ::close(out[1]);
            if (uid != 0 &&
                (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0))
                ::_exit(126);
            if (::chdir(bbs().c_str()) != 0) ::_exit(127);
            for (const std::string& setting : env) ::putenv(const_cast<char*>(setting.c_str()));
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        ReceiveRun run;
        char buf[4096];
        for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;)
            run.output.append(buf, static_cast<size_t>(n));
        ::close(out[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
        return run;
    }

  private:
    // The coordinator's side, beside the BBS.
    fs::path coordinator(const std::string& relative) const {
        return tree_.beside("coordinator") / relative;
    }

    test_support::ScratchBbs tree_{"member"};
    mutable int made_ = 0;
};

}  // namespace receive_test
