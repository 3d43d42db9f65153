// What a killed run left is removed by the next, and nothing of anyone
// else: only regular files of the program's own name patterns.
#include "dos/leftovers.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "dos/archive_temporary.h"
#include "dos/atomic_file.h"
#include "tests/support/scratch_dir.h"

namespace {

using test_support::ScratchDir;
using test_support::WorkingDirectory;

// Sorted because directory iteration has no fixed order; directories and links are listed too, so
// survivors of those kinds show.
std::vector<std::string> names_in(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Leftovers, OnlyTheProgramsOwnTemporaryFilesGo) {
    ScratchDir tree{"dos"};
    WorkingDirectory cwd{tree.at("BBS")};
    // A temporary name needs exactly six characters after its prefix: a1B2c3 fits, short has five
    // and toolong1 eight.
    for (const char* name :
         {".qv30-a1B2c3", "NET/.qv30-zZ9yY8", "NET/.qv30z-k3j4h5", "NET/.qv30z-k3j4h5.a1b2c3",
          "NET/qvupdate.flu.k3j4h5", "NET/QVUPDATE.FLU.241225", "NET/.qv30-short",
          "NET/.qv30-toolong1", "NET/.qv30z-k3j4h5.bak", "NET/QVUPDATE.FLU", "NET/BBSLIST.NET"})
        tree.write(std::string("BBS/") + name, "x");
    // Both names fit the pattern, so only their kind spares them; the link leads to a regular
    // file, which a check that followed links would mistake for a leftover.
    tree.make_dir("BBS/NET/.qv30-d1r2c3");
    ASSERT_EQ(::symlink("BBSLIST.NET", tree.at("BBS/NET/.qv30-l1n2k3").c_str()), 0);

    dos::remove_leftovers(dos::resolve_directory(""), dos::is_temporary_name);
    // The directory is found as NET despite the case, and a name goes if either test accepts it.
    dos::remove_leftovers(dos::resolve_directory("net\\"), [](std::string_view name) {
        return dos::is_temporary_name(name) || dos::is_archiver_temporary(name);
    });

    EXPECT_EQ(names_in(tree.at("BBS")), (std::vector<std::string>{"NET"}));
    // Byte order puts capitals before small letters, hence qvupdate.flu.k3j4h5 comes last.
    EXPECT_EQ(
        names_in(tree.at("BBS/NET")),
        (std::vector<std::string>{".qv30-d1r2c3", ".qv30-l1n2k3", ".qv30-short", ".qv30-toolong1",
                                  ".qv30z-k3j4h5.bak", "BBSLIST.NET", "QVUPDATE.FLU",
                                  "QVUPDATE.FLU.241225", "qvupdate.flu.k3j4h5"}));
}

}  // namespace
