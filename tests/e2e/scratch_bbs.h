// A coordinator's BBS, made by the tests' one builder (scratch_bbs.h of
// support/), for the fault, signal and bad-input tests of the real qv30:
// CONFIG.DAT, one network in DATA/NETWORKS.DAT, node lists in NET/,
// optionally QV30.CFG; the BBS main directory or the network directory can
// lie on a small tmpfs of its own (root only), which a test then fills or
// makes read-only.
#pragma once

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bbs/records.h"
#include "tests/support/bbs_files.h"
#include "tests/support/pty_harness.h"
#include "tests/support/scratch_bbs.h"
#include "tests/support/scratch_dir.h"

namespace e2e {

namespace fs = std::filesystem;

// Waits are generous: a loaded two-core machine runs these too.
constexpr milliseconds kPatience{30000};

enum class MountAt { kNothing, kBbsDir, kNetworkDir };

using test_support::can_mount_tmpfs;
using test_support::read_file;

class ScratchBbs {
  public:
    // With a mount, the caller must have checked can_mount_tmpfs().
    explicit ScratchBbs(MountAt mount = MountAt::kNothing, const char* tmpfs_size = "1m") {
        fs::create_directories(stop_dir());
        if (mount == MountAt::kBbsDir) mount_tmpfs(dir(), tmpfs_size);
        fs::create_directories(net());
        if (mount == MountAt::kNetworkDir) mount_tmpfs(net(), tmpfs_size);
        fs::create_directories(dir() / "DATA");

        put("CONFIG.DAT", test_support::config_dat("DATA\\", "Scratch Board", "Sysop"));
        put("DATA/NETWORKS.DAT", test_support::networks_dat({{"TestNet", "NET\\", 1}}));
        tree_.write_numbered_lists("NET/",
                                   {"BBSLIST.NET", "BBSLIST.5", "CONNECT.NET", "CONNECT.5",
                                    "CALLOUT.NET", "SUBS.5", "FBACKHDR.NET"},
                                   "line", 20);
    }
    ~ScratchBbs() {
        // The innermost mount first.
        while (!mounts_.empty()) mounts_.pop_back();
    }
    ScratchBbs(const ScratchBbs&) = delete;
    ScratchBbs& operator=(const ScratchBbs&) = delete;

    fs::path dir() const { return tree_.dir(); }
    fs::path net() const { return dir() / "NET"; }
    // The stop hook's control directory (see stop_shim.cpp).
    fs::path stop_dir() const { return tree_.beside("stop"); }

    // QV30.CFG for TestNet: node 1, group 5, minor type 5.
    void configure() const {
        put("QV30.CFG", test_support::qv30_cfg({.boardname = "Scratch Board",
                                                .name = "TestNet",
                                                .dir = "NET\\",
                                                .sysnum = 1,
                                                .grpnum = 5,
                                                .minortype = 5}));
    }

    void put(const std::string& relative, const std::string& bytes) const {
        tree_.write(relative, bytes);
    }
    void put(const std::string& relative, const std::vector<uint8_t>& bytes) const {
        tree_.write(relative, bytes);
    }
    std::string get(const std::string& relative) const { return tree_.text(relative); }
    bool exists(const std::string& relative) const { return tree_.exists(relative); }
    // The names in a directory below the BBS, sorted.
    std::vector<std::string> entries(const std::string& relative = "NET") const {
        return tree_.entries(relative);
    }

    // Takes every free block of the file system that holds `relative`.
    void fill_disk(const std::string& relative) const {
        const int fd =
            ::open((dir() / relative / "FILLER.BIN").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        const std::string block(4096, 'f');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        // The last partial page too.
        while (::write(fd, block.data(), 1) > 0) {
        }
        ::close(fd);
    }
    // Remounts the tmpfs at `relative` read-only.
    void make_read_only(const std::string& relative) const {
        const fs::path at = dir() / relative;
        for (const auto& m : mounts_) {
            if (fs::equivalent(m.first, at)) {
                ASSERT_TRUE(m.second->make_read_only()) << "remount " << at;
                return;
            }
        }
        FAIL() << "no tmpfs at " << at;
    }

    // qv30 in an 80 x 25 pty in this BBS, with the stop hook loaded.
    PtyOptions options(const std::string& term = "xterm-256color") const {
        PtyOptions o;
        o.cwd = dir().string();
        o.term = term;
        // The sanitizer build wants its runtime loaded first; the hook only
        // passes calls on, so it may come before.
        const char* asan = getenv("ASAN_OPTIONS");
        o.env = {std::string("LD_PRELOAD=") + QV30_STOP_SHIM,
                 "QV30_STOP_DIR=" + stop_dir().string(),
                 std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") +
                     "verify_asan_link_order=0"};
        return o;
    }
    // Arms the stop hook: "write" or "rename", and a piece of the path.
    void arm_stop(const std::string& call, const std::string& path_piece) const {
        std::ofstream(stop_dir() / "arm") << call << ' ' << path_piece << '\n';
    }
    bool stopped() const { return fs::exists(stop_dir() / "stopped"); }

  private:
    void mount_tmpfs(const fs::path& at, const char* size) {
        const std::string data = std::string("size=") + size + ",mode=0755";
        mounts_.emplace_back(at, std::make_unique<test_support::ScratchMount>(at, data));
        ASSERT_TRUE(mounts_.back().second->mounted()) << "mount tmpfs at " << at;
    }

    test_support::ScratchBbs tree_{"scratch"};
    std::vector<std::pair<fs::path, std::unique_ptr<test_support::ScratchMount>>> mounts_;
};

// Waits for `text`; a failed wait shows what the screen held instead.
inline void expect_text(PtySession& s, const std::string& text) {
    ASSERT_TRUE(s.wait_for_text(text, kPatience)) << "no \"" << text << "\" on\n"
                                                  << s.screen().text();
}

// The first-run dialogue up to its last prompt, with TestNet taken and
// group 5.
inline void first_run_to_minor_type(PtySession& s) {
    expect_text(s, "Configure for this network [Y/N]?");
    s.send("y");
    expect_text(s, "Enter your group number, 0 for 'NET' :");
    s.send("5\r");
    expect_text(s, "Enter your minor type (less than 65535):");
}

// From the title screen to the main menu.
inline void title_to_main_menu(PtySession& s) {
    ASSERT_TRUE(s.wait_for_text("Press a key to continue.", kPatience)) << s.screen().text();
    s.send("x");
    ASSERT_TRUE(s.wait_for_text("Main Menu", kPatience)) << s.screen().text();
}

// Q from the main menu: the program ends normally with the exit screen.
inline void quit_from_main_menu(PtySession& s) {
    s.send("q");
    const auto status = s.wait_exit(kPatience);
    ASSERT_TRUE(status) << "qv30 did not end: " << s.screen().text();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status;
    EXPECT_TRUE(s.screen().row_text(0).find("Quorvan  Version 3.0") != std::string::npos)
        << s.screen().text();
}

// From the title screen into the editor on BBSLIST.NET (its window not
// yet waited for).
inline void title_to_bbslist(PtySession& s) {
    title_to_main_menu(s);
    s.send("e");
    expect_text(s, "Editor  Sub-System");
    s.send("1");
}

// From the title screen into the editor on BBSLIST.NET, with an X typed
// at its start and not saved.
inline void edit_node_list_unsaved(PtySession& s) {
    title_to_bbslist(s);
    expect_text(s, "BBSLIST.NET line 0");
    s.send("X");
    expect_text(s, "XBBSLIST.NET line 0");
}

// From the editor (Ctrl-Z) back to the main menu and out.
inline void editor_to_end(PtySession& s) {
    s.send("\x1a");
    expect_text(s, "Editor  Sub-System");
    s.send("q");
    expect_text(s, "Main Menu");
    quit_from_main_menu(s);
}

// After a "Press Any Key" notice in the update service: back to the menu,
// then out.
inline void update_notice_to_end(PtySession& s) {
    s.send("x");
    expect_text(s, "Update  Sub-System");
    s.send("q");
    expect_text(s, "Main Menu");
    quit_from_main_menu(s);
}

// From the title screen to the update menu.
inline void title_to_update_menu(PtySession& s) {
    title_to_main_menu(s);
    s.send("u");
    expect_text(s, "Update  Sub-System");
}

}  // namespace e2e
