/*
 * Checks what happens to registered clean-up steps on different ways a process can end: an
 * explicit call, finish(), a normal exit, a termination request and a crash. Cases that end the
 * process or install handlers run in a child, through EXPECT_EXIT or fork(), so the test runner
 * keeps its own signal handling. The child answers by its exit code, the signal that killed it or
 * its text on descriptor 2.
 */
#include "sys/termination.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

// Global because the steps are lambdas without captures.
std::string g_order;

TEST(Termination, StepsRunNewestFirstAndOnlyOnce) {
    g_order.clear();
    sys::on_termination([] { g_order += "a"; });
    int b = sys::on_termination([] { g_order += "b"; });
    sys::on_termination([] { g_order += "c"; });
    sys::on_termination([] { throw 1; });  // a failing step does not stop the rest
    sys::unregister(b);
    // The throwing step is the newest and runs first, so c and a show that the rest still ran. A
    // second pass that repeated them would give "caca".
    sys::run_cleanups();
    sys::run_cleanups();
    EXPECT_EQ(g_order, "ca");
}

TEST(Termination, FinishRunsTheStepsAndExitsWithTheCode) {
    EXPECT_EXIT(
        {
            sys::on_termination([] { ::write(2, "first\n", 6); });
            sys::on_termination([] { ::write(2, "second\n", 7); });
            sys::finish(3);
        },
        ::testing::ExitedWithCode(3), "second\nfirst\n");
}

TEST(Termination, NormalExitRunsTheSteps) {
    EXPECT_EXIT(
        {
            sys::install_termination_handlers();
            sys::on_termination([] { ::write(2, "cleaned\n", 8); });
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "cleaned");
}

TEST(Termination, HangUpAndTerminateAreOnlyRecorded) {
    for (int sig : {SIGHUP, SIGTERM, SIGINT, SIGQUIT}) {
        EXPECT_EXIT(
            {
                sys::install_termination_handlers();
                ::raise(sig);
                std::_Exit(sys::termination_requested() ? 7 : 1);
            },
            ::testing::ExitedWithCode(7), "")
            << strsignal(sig);
    }
}

// The key reader blocks in read(); the request must wake it rather than be
// swallowed by a restarted call.
TEST(Termination, BlockedReadReturnsWhenTerminated) {
    // The byte on ready says the handlers are installed; a SIGTERM before that would simply kill
    // the child. Nothing is written to never, and its write end stays open, so the read can end
    // neither with data nor with end of file.
    int ready[2];
    int never[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(never), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        sys::install_termination_handlers();
        ::write(ready[1], "r", 1);
        char c;
        ssize_t n = ::read(never[0], &c, 1);
        std::_Exit(n < 0 && errno == EINTR && sys::termination_requested() ? 7 : 1);
    }
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    // The first signal may land before the child is inside read(); repeat
    // until it has ended (bounded, in case the read is never interrupted).
    int status = 0;
    pid_t done = 0;
    for (int i = 0; i < 500 && done == 0; ++i) {
        ::kill(child, SIGTERM);
        ::usleep(10000);
        // WNOHANG gives 0 while the child still runs, which keeps the loop going: 500 rounds of 10
        // ms, about five seconds.
        done = ::waitpid(child, &status, WNOHANG);
    }
    if (done == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        FAIL() << "read() was not interrupted by SIGTERM";
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);
    for (int fd : {ready[0], ready[1], never[0], never[1]}) ::close(fd);
}

// Only write(), which is async-signal-safe, since this runs while a signal is being handled.
void say_crash() {
    ::write(2, "terminal reset\n", 15);
}

TEST(Termination, CrashRunsTheEmergencyStepThenDiesOfTheSignal) {
    // The anchored pattern must match everything on stderr, so it also fails if the ordinary step
    // runs.
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        EXPECT_EXIT(
            {
                sys::install_termination_handlers();
                sys::set_crash_step(say_crash);
                sys::on_termination([] { ::write(2, "not in a crash\n", 15); });
                ::raise(sig);
            },
            ::testing::KilledBySignal(sig), "^terminal reset\n$")
            << strsignal(sig);
    }
}

TEST(Termination, RealFaultIsReportedAsItself) {
    EXPECT_EXIT(
        {
            sys::install_termination_handlers();
            sys::set_crash_step(say_crash);
            std::abort();
        },
        ::testing::KilledBySignal(SIGABRT), "terminal reset");
}

}  // namespace
