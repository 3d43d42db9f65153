// Only regular files are read: everything else a name can stand for is a
// file that cannot be opened, told by its kind, and no open waits.
#include "dos/regular_file.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>

#include "tests/support/scratch_dir.h"
#include "tests/support/without_file_privileges.h"

namespace dos {
void PrintTo(FileCause c, std::ostream* os) {
    *os << describe(c);
}
}  // namespace dos

namespace {

using dos::FileCause;
using test_support::ScratchDir;
using test_support::WorkingDirectory;

// A socket bound at `path`, open for the test's life.
class BoundSocket {
  public:
    explicit BoundSocket(const std::string& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
        bound_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    ~BoundSocket() { ::close(fd_); }
    BoundSocket(const BoundSocket&) = delete;
    BoundSocket& operator=(const BoundSocket&) = delete;
    bool bound() const { return bound_; }

  private:
    int fd_;
    bool bound_ = false;
};

TEST(RegularFile, EverythingButARegularFileCannotBeOpenedAndNothingWaits) {
    ScratchDir tree{"dos"};
    WorkingDirectory cwd{tree.at("BBS")};
    tree.write("BBS/LIST.NET", "text");
    tree.make_dir("BBS/NET1");
    // No writer ever opens the FIFO: a blocking open would wait for ever.
    ASSERT_EQ(::mkfifo(tree.at("BBS/PIPE").c_str(), 0644), 0);
    // A terminal or tape would block the same way; /dev/null stands in for
    // every device, reached through a link as a device name often is.
    ASSERT_EQ(::symlink("/dev/null", tree.at("BBS/NULL").c_str()), 0);
    BoundSocket socket(tree.at("BBS/SOCK").string());
    ASSERT_TRUE(socket.bound());
    tree.write("BBS/LOCKED", "secret");
    ASSERT_EQ(::chmod(tree.at("BBS/LOCKED").c_str(), 0), 0);

    const struct {
        const char* name;
        FileCause cause;
    } cases[] = {
        {"LIST.NET", FileCause::kNone},
        {"net1", FileCause::kDirectory},
        {"PIPE", FileCause::kFifo},
        {"NULL", FileCause::kDevice},
        {"SOCK", FileCause::kSocket},
        {"MISSING", FileCause::kMissing},
        {"LOCKED", FileCause::kPermissionDenied},
        {"", FileCause::kNoName},
    };
    test_support::WithoutFilePrivileges as_a_user;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FileCause cause = FileCause::kOther;
        const sys::UniqueFile f = dos::open_for_reading(dos::resolve(c.name), &cause);
        EXPECT_EQ(cause, c.cause);
        EXPECT_EQ(f != nullptr, c.cause == FileCause::kNone);
    }
    EXPECT_TRUE(dos::exists_unreadable(tree.at("BBS/LOCKED")));
    EXPECT_FALSE(dos::exists_unreadable(tree.at("BBS/LIST.NET")));
    EXPECT_FALSE(dos::exists_unreadable(tree.at("BBS/PIPE"))) << "no regular file";
    EXPECT_FALSE(dos::exists_unreadable(tree.at("BBS/MISSING")));
}

}  // namespace
