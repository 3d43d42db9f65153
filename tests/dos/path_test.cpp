#include "dos/path.h"

#include <gtest/gtest.h>

#include "dos/regular_file.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using test_support::ScratchDir;
using test_support::WorkingDirectory;

// A BBS tree as it arrives from DOS, with the case of names mixed the way
// copying tools leave it. The working directory is WWIV (the main directory).
class PathTest : public ::testing::Test {
  protected:
    PathTest() {
        tree_.write("WWIV/CONFIG.DAT", "x");
        tree_.write("WWIV/data/NETWORKS.DAT", "x");
        tree_.write("WWIV/net/BBSLIST.NET", "x");
        tree_.write("WWIV/net/connect.net", "x");
        tree_.write("WWIV/DUP/X", "x");
        tree_.write("WWIV/dup/X", "x");
        tree_.write("WWIV/FILES", "x");  // a file whose name a directory shares, ignoring case
        tree_.write("WWIV/files/A.TXT", "x");
        tree_.make_dir("WWIV/data/deep");
    }
    ScratchDir tree_{"dos"};
    WorkingDirectory cwd_{tree_.at("WWIV")};
};

using namespace std::literals;

struct ResolveCase {
    std::string_view dos_path;
    const char* expected;  // below the tree's root; "/..." is taken from `/`
};

TEST_F(PathTest, ResolvesAgainstWhatExists) {
    const ResolveCase cases[] = {
        {"CONFIG.DAT"sv, "WWIV/CONFIG.DAT"},
        {"config.dat"sv, "WWIV/CONFIG.DAT"},
        {"DATA\\NETWORKS.DAT"sv, "WWIV/data/NETWORKS.DAT"},
        {"Data/networks.dat"sv, "WWIV/data/NETWORKS.DAT"},
        {".\\DATA\\.\\NETWORKS.DAT"sv, "WWIV/data/NETWORKS.DAT"},
        {"DATA\\DEEP\\..\\NETWORKS.DAT"sv, "WWIV/data/NETWORKS.DAT"},
        {"..\\wwiv\\NET\\CONNECT.NET"sv, "WWIV/net/connect.net"},
        {"NET\\NEWFILE.TXT"sv, "WWIV/net/NEWFILE.TXT"},  // a new file keeps the name as written
        {"NET\\"sv, "WWIV/net/"},
        {"NET\\BBSLIST.NET\0junk"sv, "WWIV/net/BBSLIST.NET"},
        // Drive letters: the nearest directory holding the directory part.
        {"C:\\NET\\BBSLIST.NET"sv, "WWIV/net/BBSLIST.NET"},
        {"C:\\WWIV\\NET\\BBSLIST.NET"sv, "WWIV/net/BBSLIST.NET"},
        {"c:/wwiv/net/bbslist.net"sv, "WWIV/net/BBSLIST.NET"},
        {"C:\\WWIV\\NET\\"sv, "WWIV/net/"},
        {"C:\\WWIV\\NET\\PQV30.NET"sv, "WWIV/net/PQV30.NET"},
        {"C:\\CONFIG.DAT"sv, "WWIV/CONFIG.DAT"},
        {"C:NET\\BBSLIST.NET"sv, "WWIV/net/BBSLIST.NET"},  // drive-relative: the working directory
        {"C:\\NOWHERE\\AT\\ALL.DAT"sv, "/NOWHERE/AT/ALL.DAT"},
        // Exact names win; else the first match, a directory where one is needed.
        {"DUP\\X"sv, "WWIV/DUP/X"},
        {"dup\\X"sv, "WWIV/dup/X"},
        {"Dup\\X"sv, "WWIV/DUP/X"},
        {"Files\\a.txt"sv, "WWIV/files/A.TXT"},
        {"Files"sv, "WWIV/FILES"},
    };
    for (const ResolveCase& c : cases) {
        std::string got = dos::resolve(c.dos_path).host();
        std::string expected = c.expected[0] == '/' ? c.expected : tree_.at(c.expected).string();
        fs::path got_abs = fs::absolute(got);
        EXPECT_EQ(fs::weakly_canonical(got_abs), fs::weakly_canonical(expected)) << c.dos_path;
        // weakly_canonical would hide a wrong case in a part that does not exist.
        EXPECT_EQ(got_abs.filename(), fs::path(expected).filename()) << c.dos_path;
        EXPECT_EQ(got.back() == '/', expected.back() == '/') << c.dos_path;
    }
}

TEST_F(PathTest, DriveLetterPathSearchesUpFromTheWorkingDirectory) {
    // From WWIV/data/deep neither deep, data nor WWIV holds WWIV\NET; the root does.
    fs::current_path(tree_.at("WWIV/data/deep"));
    EXPECT_EQ(fs::weakly_canonical(dos::resolve("C:\\WWIV\\NET\\BBSLIST.NET").host()),
              fs::weakly_canonical(tree_.at("WWIV/net/BBSLIST.NET")));
    EXPECT_EQ(fs::weakly_canonical(dos::resolve("C:\\DATA\\NETWORKS.DAT").host()),
              fs::weakly_canonical(tree_.at("WWIV/data/NETWORKS.DAT")));
}

TEST_F(PathTest, LinuxAbsolutePathsAreMatchedToo) {
    std::string root = tree_.root().string();
    EXPECT_EQ(fs::weakly_canonical(dos::resolve(root + "/WWIV/NET/bbslist.net").host()),
              fs::weakly_canonical(tree_.at("WWIV/net/BBSLIST.NET")));
    std::string dos_style = root + "\\wwiv\\NET\\";
    EXPECT_EQ(dos::resolve(dos_style).host(), tree_.at("WWIV/net").string() + "/");
    EXPECT_EQ(dos::resolve("\\").host(), "/");
    EXPECT_EQ(dos::resolve("").host(), "");
}

// A directory resolved once and its files resolved inside it give what
// resolving the joined DOS path gives, and the DOS text of the joined path.
TEST_F(PathTest, FilesInAResolvedDirectoryAreTheFilesOfTheJoinedPath) {
    const std::pair<const char*, const char*> cases[] = {{"C:\\WWIV\\NET\\", "bbslist.net"},
                                                         {"NET\\", "CONNECT.NET"},
                                                         {"net", "New.Txt"},
                                                         {"", "config.dat"},
                                                         {"DATA", "deep\\"},
                                                         {"Files", "a.txt"},
                                                         {"C:\\NOWHERE\\", "X.DAT"},
                                                         {"data/deep", "..\\NETWORKS.DAT"}};
    for (const auto& [dir, name] : cases) {
        SCOPED_TRACE(std::string(dir) + " + " + name);
        const dos::HostPath in = dos::resolve_in(dos::resolve_directory(dir), name);
        const dos::HostPath joined = dos::resolve(dos::file_in_directory(dir, name));
        EXPECT_EQ(fs::weakly_canonical(fs::absolute(in.host())),
                  fs::weakly_canonical(fs::absolute(joined.host())));
        EXPECT_EQ(fs::path(in.host()).filename(), fs::path(joined.host()).filename());
        EXPECT_EQ(in.dos(), joined.dos());
    }
    EXPECT_EQ(dos::resolve_directory("").host(), ".");
}

TEST_F(PathTest, ReadAndRemoveGoThroughTheResolver) {
    tree_.write("WWIV/net/New.Txt", "hello");
    const sys::UniqueFile f = dos::open_for_reading(dos::resolve("C:\\WWIV\\NET\\NEW.TXT"));
    ASSERT_NE(f, nullptr);
    char got[6] = {};
    EXPECT_EQ(std::fread(got, 1, 5, f.get()), 5u);
    EXPECT_STREQ(got, "hello");

    EXPECT_TRUE(dos::remove_file(dos::resolve("NET\\NEW.TXT")));
    EXPECT_FALSE(fs::exists(tree_.at("WWIV/net/New.Txt")));
    EXPECT_FALSE(dos::remove_file(dos::resolve("NET\\NEW.TXT")));
}

TEST(FileInDirectory, AddsASeparatorOnlyWhereTheDirectoryLacksOne) {
    const struct {
        std::string_view dir, name, path;
    } cases[] = {
        {"C:\\WWIV\\NET\\", "BBSLIST.NET", "C:\\WWIV\\NET\\BBSLIST.NET"},
        {"newnet.dir/", "bbslist.net", "newnet.dir/bbslist.net"},
        {"data", "NETWORKS.DAT", "data/NETWORKS.DAT"},
        {"C:\\WWIV\\NET", "PQV30.NET", "C:\\WWIV\\NET/PQV30.NET"},
        {"/srv/bbs/newnet.dir", "BBSLIST.*", "/srv/bbs/newnet.dir/BBSLIST.*"},
        {"", "NETWORKS.DAT", "NETWORKS.DAT"},  // the working directory
    };
    for (const auto& c : cases) EXPECT_EQ(dos::file_in_directory(c.dir, c.name), c.path) << c.dir;
}

TEST_F(PathTest, DirectoryRelativeToTheWorkingDirectory) {
    const std::string root = tree_.root().string();
    fs::create_directory_symlink(tree_.at("WWIV"), tree_.at("LINK"));
    fs::create_directory_symlink(tree_.at("elsewhere"), tree_.at("WWIV/out"));
    tree_.make_dir("WWIVX");
    const struct {
        std::string dir;
        std::optional<std::string> relative;
    } cases[] = {
        {root + "/WWIV/net/", "net/"},
        {root + "/WWIV/net", "net/"},
        {root + "/WWIV/data/deep/../", "data/"},
        {root + "/WWIV/", "./"},
        {root + "/LINK/data/deep/", "data/deep/"},  // the main directory through a link
        {root + "/WWIV/out/", "out/"},              // a link inside, as it is written
        {"C:\\WWIV\\NET\\", "net/"},
        {"../WWIV/net", "net/"},
        {root + "/WWIVX/", std::nullopt},
        {root + "/", std::nullopt},
        {"/", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dos::relative_to_working_directory(c.dir), c.relative) << c.dir;
}

}  // namespace
