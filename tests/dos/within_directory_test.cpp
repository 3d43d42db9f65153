#include "dos/within_directory.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "sys/owned.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// The network directory may be stored empty: its files are then those of the
// working directory, and a link out of it is still refused.
TEST(WithinDirectory, EmptyDirectoryIsTheWorkingDirectory) {
    test_support::ScratchDir scratch("within");
    scratch.write("BBS/TEST.ZIP", "x");
    scratch.write("OUTSIDE.DAT", "y");
    fs::create_symlink("../OUTSIDE.DAT", scratch.at("BBS/OUT.ZIP"));
    test_support::WorkingDirectory in_bbs(scratch.at("BBS"));
    struct Case {
        const char* name;
        bool inside;
    };
    for (const Case c : {Case{"TEST.ZIP", true}, Case{"OUT.ZIP", false}}) {
        SCOPED_TRACE(c.name);
        const sys::UniqueFd fd(::open(c.name, O_RDONLY));
        ASSERT_TRUE(fd.valid());
        EXPECT_EQ(dos::opened_within_directory(fd.get(), dos::resolve(c.name),
                                               dos::resolve_directory("")),
                  c.inside);
    }
}

}  // namespace
