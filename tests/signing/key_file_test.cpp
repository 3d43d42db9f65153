// QV30.KEY: made once, 0600, whole; read only when it is this program's key
// and nobody else's, each refusal one line naming the file and the cause.
#include "signing/key_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "dos/atomic_file.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using test_support::ScratchDir;

// Each test gets a new, empty directory and works inside it, so the plain file names below resolve
// there.
class KeyFileTest : public ::testing::Test {
  protected:
    // As qv30 names them: in the BBS's main directory, where it runs.
    dos::HostPath key_path() const { return dos::resolve("QV30.KEY"); }
    dos::HostPath cfg_path() const { return dos::resolve("QV30.CFG"); }
    // Returns the key, or no key and the problem; `made` tells a key created by this call from one
    // that was already there.
    signing::KeyFile read_or_make() const {
        return signing::read_or_make_key_file(key_path(), cfg_path());
    }
    // lstat looks at the entry itself and not at what a link points to. The mask drops the file
    // type but keeps the set-id and sticky bits, so 0600 means exactly that. A missing file gives
    // 0, which can't be mistaken for 0600.
    mode_t mode_of(const std::string& name) const {
        struct stat st;
        return ::lstat(dir.at(name).c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }
    // Looks through the whole directory, because a temporary file has a name of its own and not
    // the key's.
    bool no_temporary_left() const {
        for (const auto& e : fs::directory_iterator(dir.root()))
            if (dos::is_temporary_name(e.path().filename().string())) return false;
        return true;
    }

    // `dir` must come before `cwd`, which is built from its root.
    ScratchDir dir{"key-file"};
    test_support::WorkingDirectory cwd{dir.root()};
};

TEST_F(KeyFileTest, IsMadeOnceOwnedLikeTheConfigurationAndOnlyTheOwnersThen) {
    // Written before the key is made, since the key takes its owner from this file.
    dir.write("QV30.CFG", "cfg");
    const signing::KeyFile made = read_or_make();
    ASSERT_TRUE(made.key) << made.problem;
    EXPECT_TRUE(made.made);
    EXPECT_EQ(mode_of("QV30.KEY"), 0600u);
    const std::string text = dir.read("QV30.KEY");
    // 16 characters of tag with its blank, 88 of key and one newline make 105.
    EXPECT_EQ(text.size(), 105u);
    EXPECT_EQ(text.rfind("qv30-secret-key ", 0), 0u);
    // The first newline is also the last character, so the file is one complete line.
    EXPECT_EQ(text.find('\n'), text.size() - 1);
    struct stat key_st, cfg_st;
    ASSERT_EQ(::stat(dir.at("QV30.KEY").c_str(), &key_st), 0);
    ASSERT_EQ(::stat(dir.at("QV30.CFG").c_str(), &cfg_st), 0);
    EXPECT_EQ(key_st.st_uid, cfg_st.st_uid);
    EXPECT_TRUE(no_temporary_left());

    // The second call must find the first key and leave it: a new key would no longer match the
    // public key made before.
    const signing::KeyFile again = read_or_make();
    ASSERT_TRUE(again.key) << again.problem;
    EXPECT_FALSE(again.made);
    EXPECT_EQ(again.key->public_key(), made.key->public_key());
    EXPECT_EQ(dir.read("QV30.KEY"), text);
}

TEST_F(KeyFileTest, RefusesWhatIsNotThisProgramsKeyAndLeavesItAlone) {
    // No QV30.CFG exists in this test, and a key is made all the same.
    ASSERT_TRUE(read_or_make().key);
    const std::string good = dir.read("QV30.KEY");
    std::string damaged = good;
    // Position 20 lies behind the 16 characters of the tag, so the key itself is hit. Swapping A
    // and B always changes the character and keeps the length at 105, which leads past the size
    // check to the "damaged" answer.
    damaged[20] = damaged[20] == 'A' ? 'B' : 'A';
    // `says` is only the beginning of the expected problem, so a case may give a shorter piece of
    // the message.
    const struct {
        const char* what;
        bool from_good_key;  // the good key is there, 0600, before `make`
        std::function<void()> make;
        std::string says;
    } cases[] = {
        {"open to the group", true, [&] { fs::permissions(dir.at("QV30.KEY"), fs::perms(0640)); },
         "QV30.KEY is open to others (mode 0640); a secret key must not be"},
        {"open to all", true, [&] { fs::permissions(dir.at("QV30.KEY"), fs::perms(0604)); },
         "QV30.KEY is open to others (mode 0604)"},
        {"short", true, [&] { dir.write("QV30.KEY", good.substr(0, 60)); },
         "QV30.KEY is 60 bytes, not the 105 of a qv30 secret key"},
        {"damaged", true, [&] { dir.write("QV30.KEY", damaged); },
         "QV30.KEY is damaged: it holds no qv30 secret key"},
        {"another text", true, [&] { dir.write("QV30.KEY", std::string(105, 'x')); },
         "QV30.KEY is damaged"},
        {"a link to a good key", false,
         [&] {
             // The target is a good key with mode 0600, which leaves the link itself as the only
             // ground for refusal.
             dir.write("elsewhere", good);
             fs::permissions(dir.at("elsewhere"), fs::perms(0600));
             fs::create_symlink("elsewhere", dir.at("QV30.KEY"));
         },
         "QV30.KEY is a symbolic link: a key is read only from a file of its own"},
        {"a link to nothing", false, [&] { fs::create_symlink("nowhere", dir.at("QV30.KEY")); },
         "QV30.KEY is a symbolic link"},
        {"a directory", false, [&] { fs::create_directory(dir.at("QV30.KEY")); },
         "QV30.KEY is a directory, not a secret key file"},
        {"a FIFO", false, [&] { ::mkfifo(dir.at("QV30.KEY").c_str(), 0600); },
         "QV30.KEY is a named pipe, not a secret key file"},
    };
    for (const auto& c : cases) {
        // Clears what the case before left, be it a file, link, directory or FIFO. A link is
        // removed without touching its target.
        fs::remove_all(dir.at("QV30.KEY"));
        if (c.from_good_key) {
            dir.write("QV30.KEY", good);
            // Set before `make` runs, so that the permission cases start from an accepted mode and
            // change just that.
            fs::permissions(dir.at("QV30.KEY"), fs::perms(0600));
        }
        c.make();
        // symlink_status does not follow links, so a link replaced by a regular file would show as
        // a changed type.
        const fs::file_status before = fs::symlink_status(dir.at("QV30.KEY"));
        const signing::KeyFile file = read_or_make();
        EXPECT_FALSE(file.key) << c.what;
        EXPECT_EQ(file.problem.rfind(c.says, 0), 0u) << c.what << ": " << file.problem;
        EXPECT_EQ(file.problem.find('\n'), std::string::npos) << c.what;
        EXPECT_EQ(fs::symlink_status(dir.at("QV30.KEY")).type(), before.type()) << c.what;
        // Writing through the dangling link would have created this file.
        EXPECT_FALSE(fs::exists(dir.at("nowhere"))) << c.what;
        EXPECT_TRUE(no_temporary_left()) << c.what;
    }
}

// Made by root (a sysop's sudo), the key still belongs to the BBS's user,
// who owns QV30.CFG and runs qv30 from then on.
TEST_F(KeyFileTest, MadeByRootItBelongsToTheConfigurationsOwner) {
    // Only root may give a file away, so under any other user the test is skipped and not failed.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file another owner";
    dir.write("QV30.CFG", "cfg");
    // User and group get different numbers, so that a mix-up of the two would show.
    ASSERT_EQ(::chown(dir.at("QV30.CFG").c_str(), 4321, 4322), 0);
    ASSERT_TRUE(read_or_make().made);
    struct stat st;
    ASSERT_EQ(::lstat(dir.at("QV30.KEY").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 4322u);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// A key of another owner than the user running and QV30.CFG's: he could read
// it or put his own in its place, so nothing is signed with it.
TEST_F(KeyFileTest, AKeyOfAnotherOwnerIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file another owner";
    dir.write("QV30.CFG", "cfg");
    ASSERT_TRUE(read_or_make().key);
    // Root runs the test and owns QV30.CFG, so user 4321 is neither of the two owners a key may
    // have.
    ASSERT_EQ(::chown(dir.at("QV30.KEY").c_str(), 4321, 4322), 0);
    const signing::KeyFile file = read_or_make();
    EXPECT_FALSE(file.key);
    EXPECT_EQ(file.problem.rfind("QV30.KEY belongs to user 4321, who may read it", 0), 0u)
        << file.problem;
    // Reading alone is given no configuration to compare with, and refuses this key too.
    EXPECT_FALSE(signing::read_key_file(key_path()).key);
    // Owned like QV30.CFG, it is the coordinator's.
    ASSERT_EQ(::chown(dir.at("QV30.CFG").c_str(), 4321, 4322), 0);
    // The key is unchanged and root still runs the test; the configuration's new owner is what
    // makes it acceptable.
    EXPECT_TRUE(read_or_make().key) << read_or_make().problem;
}

// A missing key is reported as a problem here, where read_or_make_key_file would create one.
TEST_F(KeyFileTest, ReadingAloneMakesNothing) {
    const signing::KeyFile file = signing::read_key_file(key_path());
    EXPECT_FALSE(file.key);
    EXPECT_EQ(file.problem, "QV30.KEY is missing");
    EXPECT_FALSE(fs::exists(dir.at("QV30.KEY")));
}

}  // namespace
