#include "dos/fd_copy.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "tests/support/scratch_dir.h"

namespace {

using Status = dos::CopyResult::Status;
using test_support::read_file;
using test_support::ScratchDir;

// Larger than the pipe, so the copy takes several rounds, and not a whole
// number of pages.
std::string pattern(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 7 + i / 251);
    return s;
}

std::string read_all(int fd) {
    std::string s;
    char chunk[4096];
    for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) s.append(chunk, chunk + n);
    return s;
}

// A target behind a four-byte header, opened plainly or for appending; the
// kernel refuses to splice into the latter, so that copy takes the buffer
// from the second round on, after what the pipe already holds.
struct Target {
    const char* name;
    int extra_flags;
};
constexpr Target kTargets[] = {{"plain", 0}, {"append", O_APPEND}};

TEST(CopyBytes, CopiesExactlyWhereverTheKernelSplicesOrNot) {
    ScratchDir tree{"fd-copy"};
    const std::string body = pattern((3 << 20) + 12345);
    tree.write("BODY", body);
    for (const Target& t : kTargets) {
        SCOPED_TRACE(t.name);
        int out =
            ::open(tree.at("OUT").c_str(), O_WRONLY | O_CREAT | O_TRUNC | t.extra_flags, 0644);
        ASSERT_GE(out, 0);
        ASSERT_EQ(::write(out, "head", 4), 4);
        int in = ::open(tree.at("BODY").c_str(), O_RDONLY);
        ASSERT_EQ(dos::copy_bytes(in, out, body.size() - 10).status, Status::kCopied);
        // Both offsets moved on by exactly the bytes copied.
        EXPECT_EQ(::lseek(in, 0, SEEK_CUR), static_cast<off_t>(body.size() - 10));
        EXPECT_EQ(::lseek(out, 0, SEEK_CUR), static_cast<off_t>(body.size() - 6));
        ::close(in);
        ::close(out);
        EXPECT_TRUE(read_file(tree.at("OUT")) == "head" + body.substr(0, body.size() - 10));
    }

    // From an offset that is no page boundary (a packet inside a packet
    // file): each page of the pipe holds less than a page of bytes, and the
    // copy still ends instead of waiting on its own full pipe.
    {
        int out = ::open(tree.at("OUT").c_str(), O_WRONLY | O_TRUNC);
        int in = ::open(tree.at("BODY").c_str(), O_RDONLY);
        ASSERT_EQ(::lseek(in, 24, SEEK_SET), 24);
        ASSERT_EQ(dos::copy_bytes(in, out, body.size() - 24).status, Status::kCopied);
        ::close(in);
        ::close(out);
        EXPECT_TRUE(read_file(tree.at("OUT")) == body.substr(24));
    }

    // A /proc file cannot be spliced from at all.
    int proc = ::open("/proc/self/cmdline", O_RDONLY);
    ASSERT_GE(proc, 0);
    const std::string cmdline = read_all(proc);
    ASSERT_FALSE(cmdline.empty());
    ASSERT_EQ(::lseek(proc, 0, SEEK_SET), 0);
    int out = ::open(tree.at("OUT").c_str(), O_WRONLY | O_TRUNC);
    EXPECT_EQ(dos::copy_bytes(proc, out, cmdline.size()).status, Status::kCopied);
    ::close(out);
    ::close(proc);
    EXPECT_EQ(read_file(tree.at("OUT")), cmdline);
}

TEST(CopyBytes, AnInputThatEndsEarlyOrAFullTargetFails) {
    ScratchDir tree{"fd-copy"};
    tree.write("BODY", pattern(1000));
    for (const Target& t : kTargets) {
        SCOPED_TRACE(t.name);
        int in = ::open(tree.at("BODY").c_str(), O_RDONLY);
        int out =
            ::open(tree.at("OUT").c_str(), O_WRONLY | O_CREAT | O_TRUNC | t.extra_flags, 0644);
        EXPECT_EQ(dos::copy_bytes(in, out, 1001).status, Status::kInputEnded);
        ::close(out);
        ASSERT_EQ(::lseek(in, 0, SEEK_SET), 0);
        int full = ::open("/dev/full", O_WRONLY | t.extra_flags);
        ASSERT_GE(full, 0);
        const dos::CopyResult r = dos::copy_bytes(in, full, 1000);
        EXPECT_EQ(r.status, Status::kFailed);
        EXPECT_EQ(r.error, ENOSPC);
        ::close(full);
        ::close(in);
    }
}

}  // namespace
