// Every file the program writes - a node list saved with F1, QV30.CFG,
// PQV30.NET and an update archive - under four faults: a full disk, a
// read-only directory (both on a tmpfs of the test's own, so root only), an
// earlier file without its write bit (the DOS read-only attribute, which
// even root's rename must respect), and the program killed with SIGKILL in
// the middle of the write (stopped there by the stop hook). Afterwards the
// earlier file is whole and unchanged, or the new one is whole; never a
// partial or empty file. Except after SIGKILL, the screen said what went
// wrong and the program went on to a normal end; after SIGKILL, the next
// start removes the temporary file the kill left. An archive that cannot
// be packed is never sent.
#include <gtest/gtest.h>
#include <signal.h>

#include <functional>

#include "tests/e2e/scratch_bbs.h"

namespace {

using e2e::expect_text;
using e2e::kPatience;
using e2e::MountAt;
using e2e::PtySession;
using e2e::ScratchBbs;

enum class Fault { kFullDisk, kReadOnly, kWriteProtected, kKilled };

const char* name_of(Fault f) {
    switch (f) {
        case Fault::kFullDisk:
            return "FullDisk";
        case Fault::kReadOnly:
            return "ReadOnly";
        case Fault::kWriteProtected:
            return "WriteProtected";
        case Fault::kKilled:
            return "Killed";
    }
    return "?";
}

void PrintTo(Fault f, std::ostream* os) {
    *os << name_of(f);
}

constexpr const char kF1[] = "\x1bOP";

struct WrittenFile {
    const char* name;
    std::string file;        // below the BBS main directory
    MountAt mount;           // the tmpfs the faults act on
    std::string mounted;     // that directory, below the BBS main directory
    std::string temp_piece;  // a piece of the path of the file while it is written
    std::function<void(const ScratchBbs&)> prepare;  // the earlier files
    std::function<void(PtySession&)> reach;          // up to just before the write
    // The keys that make it write; a killed write ends its waits when the
    // stop hook has stopped the program there.
    std::function<void(PtySession&, const ScratchBbs&)> trigger;
    std::string failure_text;                           // what the screen says then
    std::function<bool(const std::string&)> whole_new;  // the new content, whole
    std::function<void(PtySession&)> finish;            // from the failure to a normal end
};

const std::string kPackingFailed = "Quorvan:  Compression Failed.  Nothing Sent.  Press Any Key...";

const std::string kOldPacket = std::string("an earlier packet, 24 by") + std::string(100, 'p');
const std::string kBody(300000, 'b');

std::vector<WrittenFile> written_files() {
    std::vector<WrittenFile> files;
    files.push_back({
        "NodeList",
        "NET/BBSLIST.NET",
        MountAt::kNetworkDir,
        "NET",
        "/NET/.qv30-",
        [](const ScratchBbs& bbs) { bbs.configure(); },
        e2e::edit_node_list_unsaved,
        [](PtySession& s, const ScratchBbs& bbs) {
            s.send(kF1);
            // Taking the write permission away changes the list's ctime: F1
            // first says it changed on disk, and F1 again writes.
            const auto told = [&] {
                const std::string text = s.screen().text();
                return bbs.stopped() || text.find("Not saved:") != std::string::npos ||
                       text.find("changed on disk") != std::string::npos;
            };
            if (s.wait_until(told, kPatience) &&
                s.screen().text().find("changed on disk") != std::string::npos)
                s.send(kF1);
        },
        "Not saved:",
        [](const std::string& bytes) { return bytes.starts_with("XBBSLIST.NET line 0\r\n"); },
        e2e::editor_to_end,
    });
    files.push_back({
        "Qv30Cfg",
        "QV30.CFG",
        MountAt::kBbsDir,
        ".",
        "/bbs/.qv30-",
        [](const ScratchBbs&) {},
        [](PtySession& s) { e2e::first_run_to_minor_type(s); },
        [](PtySession& s, const ScratchBbs&) { s.send("7\r"); },
        "Unable to write QV30.CFG",
        [](const std::string& bytes) {
            return bytes.size() == bbs::quorvan_config_rec::kSize &&
                   bbs::decode_quorvan_config_rec(std::vector<uint8_t>(bytes.begin(), bytes.end()))
                           .minortype == 7;
        },
        [](PtySession& s) {
            s.send("x");
            expect_text(s, "Configuration Complete.  Press Any Key...");
            s.send("x");
            e2e::title_to_main_menu(s);
            e2e::quit_from_main_menu(s);
        },
    });
    files.push_back({
        "Packet",
        "NET/PQV30.NET",
        MountAt::kNetworkDir,
        "NET",
        "/NET/.qv30-",
        [](const ScratchBbs& bbs) {
            bbs.configure();
            bbs.put("NET/PQV30.NET", kOldPacket);
            bbs.put("NET/TEST.ZIP", kBody);
        },
        e2e::title_to_update_menu,
        [](PtySession& s, const ScratchBbs&) {
            s.send("4");
            expect_text(s, "Please Enter Filename and Extention (EX: TEST.ZIP) :");
            s.send("TEST.ZIP\r");
            expect_text(s, "Enter Node Number to Update, 0 for Multiple Nodes :");
            s.send("5\r");
        },
        "Packet not sent:",
        // The new packet follows the earlier one.
        [](const std::string& bytes) {
            return bytes.size() == kOldPacket.size() + 24 + kBody.size() &&
                   bytes.starts_with(kOldPacket) && bytes.ends_with(kBody);
        },
        e2e::update_notice_to_end,
    });
    files.push_back({
        "Archive",
        "NET/QVUPDATE.FLU",
        MountAt::kNetworkDir,
        "NET",
        ".qv30z-",  // the copy of the archive libzip updates, and libzip's beside it
        [](const ScratchBbs& bbs) { bbs.configure(); },
        // A first full update makes the earlier archive; the test then
        // changes a node list, so the second one differs.
        [](PtySession& s) {
            e2e::title_to_update_menu(s);
            s.send("1");
            expect_text(s, "Quorvan:  Compression Complete.  Press Any Key...");
            s.send("x");
            expect_text(s, "Enter Node Number to Update, 0 for Multiple Nodes :");
            s.send("5\r");
            expect_text(s, "Update  Sub-System");
        },
        [](PtySession& s, const ScratchBbs&) { s.send("1"); },
        "Cannot write QVUPDATE.FLU",
        [](const std::string& bytes) { return bytes.starts_with("PK\x03\x04"); },
        // The earlier archive is not sent: the key goes straight back to
        // the menu, past the packet screen.
        [](PtySession& s) {
            expect_text(s, kPackingFailed);
            EXPECT_FALSE(s.screen().contains("Compression Complete."));
            s.send("x");
            expect_text(s, "Update  Sub-System");
            EXPECT_FALSE(s.screen().contains("Update Selection"));
            s.send("q");
            expect_text(s, "Main Menu");
            e2e::quit_from_main_menu(s);
        },
    });
    return files;
}

class WriteFault : public ::testing::TestWithParam<std::tuple<size_t, Fault>> {};

TEST_P(WriteFault, EarlierFileWholeOrNewFileWhole) {
    const WrittenFile file = written_files().at(std::get<0>(GetParam()));
    const Fault fault = std::get<1>(GetParam());
    const bool on_tmpfs = fault == Fault::kFullDisk || fault == Fault::kReadOnly;
    if (on_tmpfs && !e2e::can_mount_tmpfs())
        GTEST_SKIP() << "a full or read-only disk is a tmpfs mounted by the test, which needs root "
                        "(and, in a container, the right to mount)";

    ScratchBbs bbs(on_tmpfs ? file.mount : MountAt::kNothing);
    file.prepare(bbs);
    PtySession s({QV30_BINARY}, bbs.options());
    file.reach(s);
    if (HasFatalFailure()) return;

    // The changed node list makes the second archive differ from the first.
    if (file.file == "NET/QVUPDATE.FLU" && fault == Fault::kKilled)
        bbs.put("NET/BBSLIST.NET", bbs.get("NET/BBSLIST.NET") + "a new line\r\n");
    const bool existed = bbs.exists(file.file);
    const std::string earlier = bbs.get(file.file);
    switch (fault) {
        case Fault::kFullDisk:
            bbs.fill_disk(file.mounted);
            break;
        case Fault::kReadOnly:
            bbs.make_read_only(file.mounted);
            break;
        case Fault::kWriteProtected:
            e2e::fs::permissions(bbs.dir() / file.file,
                                 e2e::fs::perms::owner_write | e2e::fs::perms::group_write |
                                     e2e::fs::perms::others_write,
                                 e2e::fs::perm_options::remove);
            break;
        case Fault::kKilled:
            bbs.arm_stop("write", file.temp_piece);
            break;
    }
    if (HasFatalFailure()) return;
    file.trigger(s, bbs);
    if (HasFatalFailure()) return;

    if (fault == Fault::kKilled) {
        ASSERT_TRUE(s.wait_until([&] { return bbs.stopped(); }, kPatience))
            << "the write never reached the stop hook:\n"
            << s.screen().text();
        kill(s.pid(), SIGKILL);
        const auto status = s.wait_exit(kPatience);
        ASSERT_TRUE(status && WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL);
    } else {
        expect_text(s, file.failure_text);
    }

    const bool exists_now = bbs.exists(file.file);
    const std::string now = bbs.get(file.file);
    if (exists_now == existed && now == earlier) {
        SUCCEED() << "the earlier file is unchanged";
    } else {
        EXPECT_TRUE(exists_now && file.whole_new(now))
            << file.file << " is neither the earlier file (" << earlier.size() << " bytes, "
            << (existed ? "present" : "absent") << ") nor a whole new one (" << now.size()
            << " bytes, " << (exists_now ? "present" : "absent") << ")";
    }
    if (fault == Fault::kKilled) {
        // The kill came in the middle: the half-written temporary file is
        // still there (SIGKILL leaves no time to remove it), and nothing
        // half-written carries a name the network software takes (P*.NET).
        const std::string temp_name = file.temp_piece.substr(file.temp_piece.rfind('/') + 1);
        bool half_written_seen = false;
        for (const std::string& name : bbs.entries(file.file.starts_with("NET/") ? "NET" : ".")) {
            half_written_seen = half_written_seen || name.starts_with(temp_name);
            EXPECT_FALSE(name.starts_with("P") && name.ends_with(".NET") && name != "PQV30.NET")
                << name;
        }
        EXPECT_TRUE(half_written_seen) << "no temporary " << temp_name << "* beside " << file.file;
        // The next start (past the first run, which a killed one of its own
        // repeats) removes it; the file stays as the kill left it.
        if (file.file == "QV30.CFG") return;
        PtySession next({QV30_BINARY}, bbs.options());
        e2e::title_to_main_menu(next);
        for (const std::string& name : bbs.entries(file.file.starts_with("NET/") ? "NET" : "."))
            EXPECT_FALSE(name.starts_with(temp_name)) << name << " outlived the next start";
        if (file.file == "NET/QVUPDATE.FLU") {
            EXPECT_FALSE(bbs.exists(file.file)) << "an archive is only ever one this run made";
        } else {
            EXPECT_EQ(bbs.get(file.file), now);
        }
        e2e::quit_from_main_menu(next);
        return;
    }
    file.finish(s);
}

// Every file under every fault, but QV30.CFG, which is only written when
// there is none, is never write-protected.
std::vector<std::tuple<size_t, Fault>> cases() {
    std::vector<std::tuple<size_t, Fault>> all;
    for (size_t i = 0; i < written_files().size(); ++i)
        for (Fault f : {Fault::kFullDisk, Fault::kReadOnly, Fault::kWriteProtected, Fault::kKilled})
            if (!(written_files()[i].file == "QV30.CFG" && f == Fault::kWriteProtected))
                all.emplace_back(i, f);
    return all;
}

INSTANTIATE_TEST_SUITE_P(, WriteFault, ::testing::ValuesIn(cases()), [](const auto& test_info) {
    return std::string(written_files().at(std::get<0>(test_info.param)).name) +
           name_of(std::get<1>(test_info.param));
});

// An archive put there while the program runs - here one that is not a ZIP
// at all - is never sent as it is: the packing makes the archive anew.
TEST(StaleArchive, IsNeverSent) {
    ScratchBbs bbs;
    bbs.configure();
    bbs.put("NET/PQV30.NET", kOldPacket);
    PtySession s({QV30_BINARY}, bbs.options());
    e2e::title_to_update_menu(s);
    if (HasFatalFailure()) return;
    bbs.put("NET/QVUPDATE.FLU", std::string("last week's archive, not a ZIP"));
    s.send("1");
    // The packing makes the archive anew rather than add to what lies there.
    expect_text(s, "Quorvan:  Compression Complete.");
    EXPECT_TRUE(bbs.get("NET/QVUPDATE.FLU").starts_with("PK"));
    s.send("x");
    expect_text(s, "Enter Node Number to Update");
    s.send("\x1b");
    expect_text(s, "Update  Sub-System");
    EXPECT_EQ(bbs.get("NET/PQV30.NET"), kOldPacket);
    s.send("q");
    expect_text(s, "Main Menu");
    e2e::quit_from_main_menu(s);
}

}  // namespace
