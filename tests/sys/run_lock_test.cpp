// One run per BBS directory: the lock goes with the process that holds it,
// however that process ends.
#include "sys/run_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "sys/owned.h"
#include "sys/termination.h"
#include "tests/support/dead_pid.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/without_file_privileges.h"

namespace {

using test_support::read_file;
using test_support::ScratchDir;
using test_support::WorkingDirectory;

// Whom a child process runs as: this process's user; root without the
// file privileges that bypass permissions and ownership, as another user
// would; or really another user, nobody (65534).
enum class As { kThisUser, kUnprivileged, kNobody };

// Puts on `as` for the rest of the child process.
void become(As as, std::optional<test_support::WithoutFilePrivileges>& user) {
    if (as == As::kUnprivileged) user.emplace();
    if (as == As::kNobody && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(4);
}

// A child process that takes the lock and holds it until it is killed or
// told to end normally (a byte on its pipe).
class Holder {
  public:
    explicit Holder(As as = As::kThisUser) {
        int ready[2], told[2];
        if (::pipe(ready) != 0 || ::pipe(told) != 0) std::abort();
        pid_ = ::fork();
        if (pid_ == 0) {
            sys::install_termination_handlers();
            std::optional<test_support::WithoutFilePrivileges> user;
            become(as, user);
            const sys::RunLock lock = sys::take_run_lock("QV30.LCK");
            const char taken = lock.taken ? (lock.held ? 'h' : 'y') : 'n';
            if (::write(ready[1], &taken, 1) != 1) std::_Exit(3);
            char c;
            [[maybe_unused]] const ssize_t n = ::read(told[0], &c, 1);
            std::exit(0);  // a normal end: the clean-up steps run
        }
        ::close(ready[1]);
        ::close(told[0]);
        char taken = 'n';
        if (::read(ready[0], &taken, 1) != 1) taken = 'n';
        taken_ = taken != 'n';
        held_ = taken == 'h';
        ::close(ready[0]);
        tell_ = told[1];
    }
    ~Holder() { kill(); }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;

    bool taken() const { return taken_; }
    bool held() const { return held_; }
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
    bool held_ = false;
};

// The checks of a second start run in a child too, so that this test
// process never holds the lock itself.
sys::RunLock second_start(As as = As::kThisUser) {
    int result[2];
    if (::pipe(result) != 0) std::abort();
    const pid_t child = ::fork();
    if (child == 0) {
        std::optional<test_support::WithoutFilePrivileges> user;
        become(as, user);
        const sys::RunLock lock = sys::take_run_lock("QV30.LCK");
        std::_Exit(::write(result[1], &lock, sizeof lock) == sizeof lock ? 0 : 1);
    }
    ::close(result[1]);
    sys::RunLock lock{true, -1, false};
    if (::read(result[0], &lock, sizeof lock) != sizeof lock) lock = {true, -1, false};
    ::close(result[0]);
    ::waitpid(child, nullptr, 0);
    return lock;
}

mode_t mode_of(const char* path) {
    struct stat st;
    return ::lstat(path, &st) == 0 ? st.st_mode & 07777 : 0;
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

// A lock file this user may not open for writing keeps a user who may write
// the directory out while another run holds it, even one it cannot read
// (whose holder it cannot tell); a dead run's is made anew by the next.
TEST(RunLock, ALockFileOneMayNotWriteKeepsAWriterOutOnlyWhileHeld) {
    if (::geteuid() != 0) GTEST_SKIP() << "another user's lock file takes root to make";
    ScratchDir tree{"sys"};
    WorkingDirectory cwd{tree.at("BBS")};
    {
        Holder first;
        ASSERT_TRUE(first.held());
        ASSERT_EQ(::chmod("QV30.LCK", 0600), 0);
        ASSERT_EQ(::chown("QV30.LCK", 65534, 65534), 0);
        const sys::RunLock second = second_start(As::kUnprivileged);
        EXPECT_FALSE(second.taken) << "a lock file the second run cannot read";
        EXPECT_EQ(second.holder, 0);
        ASSERT_EQ(::chmod("QV30.LCK", 0644), 0);
        EXPECT_EQ(second_start(As::kUnprivileged).holder, first.pid()) << "one it can read";
    }
    const pid_t dead = test_support::dead_pid();
    tree.write("BBS/QV30.LCK", std::to_string(dead) + "\n");
    Holder next(As::kUnprivileged);
    ASSERT_TRUE(next.held());
    EXPECT_EQ(read_file(tree.at("BBS/QV30.LCK")), std::to_string(next.pid()) + "\n");
    EXPECT_EQ(second_start().holder, next.pid());
    next.end_normally();
    EXPECT_FALSE(std::filesystem::exists(tree.at("BBS/QV30.LCK")));
}

// A user who may only read the directory cannot open the lock file for
// writing: it keeps no run out, with the old lock of the directory or any
// other, and goes on without the lock itself. Another user who may write
// the directory is kept out and may take the lock once it is free.
TEST(RunLock, OnlyUsersWhoMayWriteTheDirectoryTakeOrKeepOut) {
    if (::geteuid() != 0) GTEST_SKIP() << "another user takes root to become";
    ScratchDir tree{"sys"};
    tree.make_dir("BBS");
    ASSERT_EQ(::chmod(tree.at("BBS").c_str(), 0755), 0);
    WorkingDirectory cwd{tree.at("BBS")};
    {
        Holder reader(As::kNobody);
        EXPECT_TRUE(reader.taken());
        EXPECT_FALSE(reader.held());
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t old_kind = ::fork();
        if (old_kind == 0) {
            std::optional<test_support::WithoutFilePrivileges> user;
            become(As::kNobody, user);
            const sys::UniqueFd dir(::open(".", O_RDONLY | O_DIRECTORY));
            if (!dir.valid() || ::flock(dir.get(), LOCK_EX) != 0) std::_Exit(1);
            if (::write(ready[1], "x", 1) != 1) std::_Exit(1);
            ::pause();
            std::_Exit(0);
        }
        ::close(ready[1]);
        char c;
        ASSERT_EQ(::read(ready[0], &c, 1), 1) << "the reader took the directory's lock";
        ::close(ready[0]);
        Holder first;
        EXPECT_TRUE(first.held()) << "a reader kept the run out";
        const pid_t opener = ::fork();
        if (opener == 0) {
            std::optional<test_support::WithoutFilePrivileges> user;
            become(As::kNobody, user);
            std::_Exit(::open("QV30.LCK", O_RDONLY) == -1 ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(opener, &status, 0), opener);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "a reader may open the lock file and hold it with a read lock";
        ::kill(old_kind, SIGKILL);
        ::waitpid(old_kind, nullptr, 0);
    }

    ASSERT_EQ(::chmod(tree.at("BBS").c_str(), 0777), 0);
    Holder first;
    ASSERT_TRUE(first.held());
    const sys::RunLock writer = second_start(As::kNobody);
    EXPECT_FALSE(writer.taken);
    EXPECT_EQ(writer.holder, first.pid());
    first.kill();
    EXPECT_TRUE(second_start(As::kNobody).held);
}

// What carries the lock file's name but is not the program's own file is
// never written, cut or removed: a hard link is locked beside its other
// names, a FIFO or symbolic link is no file to lock, and the runs go on
// without the lock.
TEST(RunLock, AFifoOrAHardLinkNamedLikeTheLockFileIsLeftAsItIs) {
    ScratchDir tree{"sys"};
    WorkingDirectory cwd{tree.at("BBS")};
    tree.write("BBS/OTHER.TXT", "someone's text\n");
    struct Case {
        const char* what;
        void (*make)();
        bool locked;
    };
    const Case cases[] = {
        {"fifo", [] { ASSERT_EQ(::mkfifo("QV30.LCK", 0644), 0); }, false},
        {"hard link", [] { ASSERT_EQ(::link("OTHER.TXT", "QV30.LCK"), 0); }, true},
        {"symbolic link", [] { ASSERT_EQ(::symlink("OTHER.TXT", "QV30.LCK"), 0); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        struct stat before;
        ASSERT_EQ(::lstat("QV30.LCK", &before), 0);
        Holder first;
        ASSERT_TRUE(first.taken());
        EXPECT_EQ(first.held(), c.locked);
        EXPECT_EQ(second_start().taken, !c.locked);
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

// Read and write for exactly those who may write the directory, its group
// the directory's, whatever the umask.
TEST(RunLock, ANewLockFileHasTheDirectorysWritePermissions) {
    ScratchDir tree{"sys"};
    tree.make_dir("BBS");
    WorkingDirectory cwd{tree.at("BBS")};
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(".", static_cast<uid_t>(-1), 65534), 0);
    }
    const std::pair<mode_t, mode_t> cases[] = {
        {0755, 0600}, {0775, 0660}, {0777, 0666}, {01777, 0666}, {0757, 0606}};
    for (const auto& [dir_mode, file_mode] : cases) {
        SCOPED_TRACE(dir_mode);
        ASSERT_EQ(::chmod(".", dir_mode), 0);
        const mode_t old = ::umask(077);
        Holder first;
        ::umask(old);
        ASSERT_TRUE(first.held());
        EXPECT_EQ(mode_of("QV30.LCK"), file_mode);
        struct stat st;
        ASSERT_EQ(::stat("QV30.LCK", &st), 0);
        if (root) {
            EXPECT_EQ(st.st_gid, 65534u);
        }
        first.end_normally();
    }
}

}  // namespace
