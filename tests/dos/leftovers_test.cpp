// What a killed run left is removed by the next, and nothing of anyone
// else: only regular files of the program's own name patterns, made by a
// run no longer alive.
#include "dos/leftovers.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "dos/archive_temporary.h"
#include "dos/atomic_file.h"
#include "tests/support/dead_pid.h"
#include "tests/support/scratch_dir.h"

namespace {

using test_support::ScratchDir;
using test_support::WorkingDirectory;

// A killed run's names carry its process id: a live run's, and every name
// without an id or of another form, stay.
TEST(Leftovers, OnlyTheProgramsOwnTemporaryFilesOfDeadRunsGo) {
    ScratchDir tree{"dos"};
    WorkingDirectory cwd{tree.at("BBS")};
    const std::string dead = test_support::dead_runs_stem(".qv30-");
    const std::string dead_z = test_support::dead_runs_stem(".qv30z-");
    const std::string live = ".qv30-" + std::to_string(::getppid()) + "-";
    const std::string mine = dos::stem_of_this_run(".qv30-");
    const std::vector<std::string> gone = {dead + "a1B2c3", "NET/" + dead + "zZ9yY8",
                                           "NET/" + dead_z + "k3j4h5",
                                           "NET/" + dead_z + "k3j4h5.a1b2c3"};
    const std::vector<std::string> kept = {
        "NET/.qv30-backup",        "NET/.qv30-zZ9yY8",
        "NET/.qv30z-k3j4h5",       "NET/" + live + "a1B2c3",
        "NET/" + mine + "a1B2c3",  "NET/" + dead + "a1B2c",
        "NET/" + dead + "toolong", "NET/" + dead_z + "k3j4h5.bak",
        "NET/.qv30-0-a1B2c3",      "NET/qvupdate.flu.k3j4h5",
        "NET/QVUPDATE.FLU.241225", "NET/QVUPDATE.FLU",
        "NET/BBSLIST.NET"};
    for (const std::string& name : gone) tree.write("BBS/" + name, "x");
    for (const std::string& name : kept) tree.write("BBS/" + name, "x");
    tree.make_dir("BBS/NET/" + dead + "d1r2c3");
    ASSERT_EQ(::symlink("BBSLIST.NET", tree.at("BBS/NET/" + dead + "l1n2k3").c_str()), 0);

    dos::remove_leftovers(dos::resolve_directory(""), dos::is_temporary_name);
    dos::remove_leftovers(dos::resolve_directory("net\\"), [](std::string_view name) {
        return dos::is_temporary_name(name) || dos::is_archiver_temporary(name);
    });

    for (const std::string& name : gone) EXPECT_FALSE(tree.exists("BBS/" + name)) << name;
    for (const std::string& name : kept) EXPECT_TRUE(tree.exists("BBS/" + name)) << name;
    EXPECT_TRUE(tree.exists("BBS/NET/" + dead + "d1r2c3")) << "a directory";
    EXPECT_TRUE(std::filesystem::is_symlink(tree.at("BBS/NET/" + dead + "l1n2k3")));
}

}  // namespace
