// One run per BBS directory: the lock goes with the process that holds it,
// however that process ends.
#include "sys/run_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "sys/termination.h"
#include "tests/support/scratch_dir.h"

namespace {

using test_support::read_file;
using test_support::ScratchDir;
using test_support::WorkingDirectory;

// A child process that takes the lock and holds it until it is killed or
// told to end normally (a byte on its pipe).
class Holder {
  public:
    Holder() {
        int ready[2], told[2];
        if (::pipe(ready) != 0 || ::pipe(told) != 0) std::abort();
        pid_ = ::fork();
        if (pid_ == 0) {
            sys::install_termination_handlers();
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
sys::RunLock second_start() {
    int result[2];
    if (::pipe(result) != 0) std::abort();
    const pid_t child = ::fork();
    if (child == 0) {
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

}  // namespace
