// One run per BBS directory: the lock goes with the process that holds it,
// however that process ends.
#include "sys/run_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "sys/termination.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/without_file_privileges.h"

namespace {

using test_support::read_file;
using test_support::ScratchDir;
using test_support::WorkingDirectory;

// A child process that takes the lock and holds it until it is killed or
// told to end normally (a byte on its pipe); as root, optionally without
// root's file privileges, as another user would.
class Holder {
  public:
    explicit Holder(bool as_a_user = false) {
        int ready[2], told[2];
        if (::pipe(ready) != 0 || ::pipe(told) != 0) std::abort();
        pid_ = ::fork();
        if (pid_ == 0) {
            sys::install_termination_handlers();
            std::optional<test_support::WithoutFilePrivileges> user;
            if (as_a_user) user.emplace();
            const char taken = sys::take_run_lock("QV30.LCK").taken ? 'y' : 'n';
            if (::write(ready[1], &taken, 1) != 1) std::_Exit(3);
            char c;
            [[maybe_unused]] const ssize_t n = ::read(told[0], &c, 1);
            std::exit(0);  // a normal end: the clean-up steps run
        }
        ::close(ready[1]);
        ::close(told[0]);
        char taken = 'n';
        taken_ = ::read(ready[0], &taken, 1) == 1 && taken == 'y';
        ::close(ready[0]);
        tell_ = told[1];
    }
    ~Holder() { kill(); }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;

    bool taken() const { return taken_; }
    pid_t pid() const { return pid_; }
    void end_normally() {
        const char c = 'x';
        [[maybe_unused]] const ssize_t n = ::write(tell_, &c, 1);
        reap();
    }
    void kill() {
        if (pid_ > 0) ::kill(pid_, SIGKILL);
        reap();
    }

  private:
    void reap() {
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        if (tell_ >= 0) ::close(tell_);
        tell_ = -1;
    }
    pid_t pid_ = -1;
    int tell_ = -1;
    bool taken_ = false;
};

// The checks of a second start run in a child too, so that this test
// process never holds the lock itself.
sys::RunLock second_start(bool as_a_user = false) {
    int result[2];
    if (::pipe(result) != 0) std::abort();
    const pid_t child = ::fork();
    if (child == 0) {
        std::optional<test_support::WithoutFilePrivileges> user;
        if (as_a_user) user.emplace();
        const sys::RunLock lock = sys::take_run_lock("QV30.LCK");
        std::_Exit(::write(result[1], &lock, sizeof lock) == sizeof lock ? 0 : 1);
    }
    ::close(result[1]);
    sys::RunLock lock{true, 0};
    if (::read(result[0], &lock, sizeof lock) != sizeof lock) lock = {true, -1};
    ::close(result[0]);
    ::waitpid(child, nullptr, 0);
    return lock;
}

TEST(RunLock, ASecondRunIsToldTheFirstsIdAndChangesNothing) {
    ScratchDir tree{"sys"};
    WorkingDirectory cwd{tree.at("BBS")};
    Holder first;
    ASSERT_TRUE(first.taken());
    const std::string written = read_file(tree.at("BBS/QV30.LCK"));
    EXPECT_EQ(written, std::to_string(first.pid()) + "\n");

    const sys::RunLock second = second_start();
    EXPECT_FALSE(second.taken);
    EXPECT_EQ(second.holder, first.pid());
    EXPECT_EQ(read_file(tree.at("BBS/QV30.LCK")), written) << "the second start wrote nothing";
}

TEST(RunLock, TheNextRunReplacesALongerIdLeftInTheFile) {
    ScratchDir tree{"sys"};
    WorkingDirectory cwd{tree.at("BBS")};
    tree.write("BBS/QV30.LCK", "4194304999\nmore text a killed run never wrote\n");
    Holder next;
    ASSERT_TRUE(next.taken());
    EXPECT_EQ(read_file(tree.at("BBS/QV30.LCK")), std::to_string(next.pid()) + "\n");
    EXPECT_EQ(second_start().holder, next.pid());
}

TEST(RunLock, AKilledRunNeverBlocksTheNextAndANormalEndRemovesTheFile) {
    ScratchDir tree{"sys"};
    WorkingDirectory cwd{tree.at("BBS")};
    {
        Holder killed;
        ASSERT_TRUE(killed.taken());
    }
    EXPECT_TRUE(std::filesystem::exists(tree.at("BBS/QV30.LCK"))) << "SIGKILL leaves it";
    Holder next;
    EXPECT_TRUE(next.taken());
    next.end_normally();
    EXPECT_FALSE(std::filesystem::exists(tree.at("BBS/QV30.LCK")));
    EXPECT_TRUE(second_start().taken);
}

// The lock is the directory's, so no lock file's mode keeps a second run
// in: not one the second user cannot read, nor one the first could not
// write, whose old number then is nobody's and is not shown.
TEST(RunLock, AnyUsersSecondRunIsKeptOutAndAStaleNumberIsNotShown) {
    if (::geteuid() != 0) GTEST_SKIP() << "another user's lock file takes root to make";
    ScratchDir tree{"sys"};
    WorkingDirectory cwd{tree.at("BBS")};
    {
        Holder first;
        ASSERT_TRUE(first.taken());
        ASSERT_EQ(::chmod("QV30.LCK", 0600), 0);
        ASSERT_EQ(::chown("QV30.LCK", 65534, 65534), 0);
        const sys::RunLock second = second_start(/*as_a_user=*/true);
        EXPECT_FALSE(second.taken) << "a lock file the second run cannot read";
        EXPECT_EQ(second.holder, 0);
    }
    const pid_t dead = [] {
        const pid_t child = ::fork();
        if (child == 0) std::_Exit(0);
        ::waitpid(child, nullptr, 0);
        return child;
    }();
    tree.write("BBS/QV30.LCK", std::to_string(dead) + "\n");
    ASSERT_EQ(::chown("QV30.LCK", 65534, 65534), 0);
    Holder first(/*as_a_user=*/true);
    ASSERT_TRUE(first.taken());
    EXPECT_EQ(read_file(tree.at("BBS/QV30.LCK")), std::to_string(dead) + "\n")
        << "not its to write";
    const sys::RunLock second = second_start();
    EXPECT_FALSE(second.taken);
    EXPECT_EQ(second.holder, 0) << "the dead run's number";
    first.end_normally();
    EXPECT_TRUE(std::filesystem::exists(tree.at("BBS/QV30.LCK")));
}

// What carries the lock file's name but is not the program's own file is
// locked beside, never written, cut or removed.
TEST(RunLock, AFifoOrAHardLinkNamedLikeTheLockFileIsLeftAsItIs) {
    ScratchDir tree{"sys"};
    WorkingDirectory cwd{tree.at("BBS")};
    tree.write("BBS/OTHER.TXT", "someone's text\n");
    struct Case {
        const char* what;
        void (*make)();
    };
    const Case cases[] = {
        {"fifo", [] { ASSERT_EQ(::mkfifo("QV30.LCK", 0644), 0); }},
        {"hard link", [] { ASSERT_EQ(::link("OTHER.TXT", "QV30.LCK"), 0); }},
        {"symbolic link", [] { ASSERT_EQ(::symlink("OTHER.TXT", "QV30.LCK"), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        struct stat before;
        ASSERT_EQ(::lstat("QV30.LCK", &before), 0);
        Holder first;
        ASSERT_TRUE(first.taken());
        EXPECT_FALSE(second_start().taken);
        first.end_normally();
        struct stat after;
        ASSERT_EQ(::lstat("QV30.LCK", &after), 0) << "removed at the end";
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(read_file(tree.at("BBS/OTHER.TXT")), "someone's text\n");
        ASSERT_EQ(::unlink("QV30.LCK"), 0);
    }
}

// The network directory may be the BBS directory itself (an empty one is)
// or reached by another name: a run holds it once.
TEST(RunLock, ADirectoryHeldAlreadyIsTakenAgainUnderAnyName) {
    ScratchDir tree{"sys"};
    WorkingDirectory cwd{tree.at("BBS")};
    const pid_t child = ::fork();
    if (child == 0) {
        const bool both = sys::take_run_lock("QV30.LCK").taken &&
                          sys::take_run_lock(tree.at("BBS/./QV30.LCK").string()).taken;
        std::_Exit(both ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(RunLock, ANewLockFileIsReadableByEveryUserWhateverTheUmask) {
    ScratchDir tree{"sys"};
    WorkingDirectory cwd{tree.at("BBS")};
    const mode_t old = ::umask(077);
    Holder first;
    ::umask(old);
    ASSERT_TRUE(first.taken());
    struct stat st;
    ASSERT_EQ(::stat("QV30.LCK", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

}  // namespace
