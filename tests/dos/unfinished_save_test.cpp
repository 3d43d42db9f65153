// A save that a kill cut short tears nothing: killed before each call that
// changes a file, a save through a symbolic link or a hard link leaves the
// list whole, old or new, once the next start has settled what the kill
// left, and the start says which; nothing of the save stays behind.
#include "dos/unfinished_save.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dos/atomic_file.h"
#include "dos/leftovers.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using dos::UnfinishedSave;
using test_support::ScratchDir;

// Several lines, so that the copy and each half of the new text are writes
// of their own; the new text is shorter, so a tear would show the old tail.
std::string numbered(const char* what, int lines) {
    std::string text;
    for (int n = 1; n <= lines; ++n) text += "@" + std::to_string(n) + " " + what + "\r\n";
    return text;
}
const std::string kOld = numbered("*555-555-0001 #9600 \"Old\"", 200);
const std::string kNew = numbered("*555-555-0002 #2400 \"New\"", 120);

// Runs the save driver, killed before its `step`th call that changes a
// file; true when it was killed.
bool save_killed_at(int step, const std::string& path, bool as_a_user) {
    const pid_t child = ::fork();
    if (child == 0) {
        const std::string preload = std::string("LD_PRELOAD=") + QV30_KILL_SHIM;
        const std::string at = "QV30_KILL_AT=" + std::to_string(step);
        // A sanitized driver takes the hook loaded ahead of its runtime.
        const char* asan = std::getenv("ASAN_OPTIONS");
        const std::string asan_options = std::string("ASAN_OPTIONS=") +
                                         (asan ? std::string(asan) + ":" : "") +
                                         "verify_asan_link_order=0";
        ::putenv(const_cast<char*>(preload.c_str()));
        ::putenv(const_cast<char*>(at.c_str()));
        ::putenv(const_cast<char*>(asan_options.c_str()));
        ::execl(QV30_SAVE_DRIVER, QV30_SAVE_DRIVER, as_a_user ? "--as-a-user" : "--as-this-user",
                path.c_str(), kNew.c_str(), nullptr);
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return true;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save failed";
    return false;
}

std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

struct KillCase {
    const char* what;
    bool in_place;  // a journal is kept; else the rename alone keeps the list whole
    bool as_a_user;
    std::function<void(const ScratchDir&)> prepare;  // NET/LIST.NET, the name saved
};

const KillCase kKillCases[] = {
    {"a hard link", true, false,
     [](const ScratchDir& d) {
         d.write("SHARED/LIST.NET", kOld);
         d.make_dir("NET");
         fs::create_hard_link(d.at("SHARED/LIST.NET"), d.at("NET/LIST.NET"));
     }},
    {"a symbolic link into a directory that takes no new file", true, true,
     [](const ScratchDir& d) {
         d.write("SHARED/LIST.NET", kOld);
         d.make_dir("NET");
         fs::create_symlink("../SHARED/LIST.NET", d.at("NET/LIST.NET"));
         ::chmod(d.at("SHARED/LIST.NET").c_str(), 0666);
         ::chmod(d.at("SHARED").c_str(), 0555);
     }},
    {"a symbolic link", false, false,
     [](const ScratchDir& d) {
         d.write("SHARED/LIST.NET", kOld);
         d.make_dir("NET");
         fs::create_symlink("../SHARED/LIST.NET", d.at("NET/LIST.NET"));
     }},
};

class KilledSave : public ::testing::TestWithParam<KillCase> {};

TEST_P(KilledSave, LeavesTheListWholeOldOrNewAndTheNextStartSaysWhich) {
    const KillCase& c = GetParam();
    std::vector<UnfinishedSave::Outcome> told;
    int killed = 0;
    for (int step = 1;; ++step) {
        SCOPED_TRACE("killed at step " + std::to_string(step));
        ScratchDir d{"killed-save"};
        c.prepare(d);
        const struct stat before = [&] {
            struct stat st {};
            ::stat(d.at("SHARED/LIST.NET").c_str(), &st);
            return st;
        }();
        const bool was_killed = save_killed_at(step, d.at("NET/LIST.NET"), c.as_a_user);
        ::chmod(d.at("SHARED").c_str(), 0755);
        if (!was_killed) {
            EXPECT_TRUE(d.read("NET/LIST.NET") == kNew) << "the save went through";
            break;
        }
        ++killed;

        // The next start, under the lock of NET.
        const std::vector<UnfinishedSave> saves =
            dos::finish_unfinished_saves(dos::resolve_directory(d.at("NET").string() + "/"));
        dos::remove_leftovers(dos::resolve_directory(d.at("NET").string() + "/"),
                              dos::is_temporary_name);
        const std::string now = d.read("NET/LIST.NET");
        EXPECT_TRUE(now == kOld || now == kNew) << "torn: " << now.size() << " bytes";
        ASSERT_LE(saves.size(), 1u);
        if (!saves.empty()) {
            EXPECT_EQ(saves[0].file, "LIST.NET");
            EXPECT_NE(saves[0].outcome, UnfinishedSave::Outcome::kCopyLeft) << describe(saves[0]);
            EXPECT_TRUE(now ==
                        (saves[0].outcome == UnfinishedSave::Outcome::kNewTextKept ? kNew : kOld))
                << describe(saves[0]);
            told.push_back(saves[0].outcome);
        }
        EXPECT_EQ(names_in(d.at("NET")), std::vector<std::string>{"LIST.NET"});
        // The link is as it was, and so is the file's other name.
        struct stat link, after;
        ASSERT_EQ(::lstat(d.at("NET/LIST.NET").c_str(), &link), 0);
        ASSERT_EQ(::stat(d.at("SHARED/LIST.NET").c_str(), &after), 0);
        EXPECT_EQ(fs::is_symlink(d.at("NET/LIST.NET")),
                  std::string(c.what).find("symbolic") != std::string::npos);
        if (c.in_place) {
            EXPECT_EQ(after.st_ino, before.st_ino) << "written in place";
            EXPECT_TRUE(d.read("SHARED/LIST.NET") == now) << "the other name sees it";
        }
    }
    EXPECT_GT(killed, 3);
    if (c.in_place) {
        // Some kills came between the first byte written and the last
        // synced, some after: both ways of settling are met.
        EXPECT_NE(std::count(told.begin(), told.end(), UnfinishedSave::Outcome::kOldTextBack), 0);
        EXPECT_NE(std::count(told.begin(), told.end(), UnfinishedSave::Outcome::kNewTextKept), 0);
    } else {
        EXPECT_TRUE(told.empty()) << "a rename needs no journal";
    }
}

INSTANTIATE_TEST_SUITE_P(, KilledSave, ::testing::ValuesIn(kKillCases), [](const auto& test_info) {
    std::string name;
    for (const char* p = test_info.param.what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

}  // namespace

// The names come from the directory: one holding a line end or a bell
// still makes one line of the title screen.
TEST(UnfinishedSaveText, NamesFoundOnDiskAreShownWithoutControlBytes) {
    UnfinishedSave save{"BB\nSLIST\x07.NET", UnfinishedSave::Outcome::kCopyLeft,
                        ".qv30-old-BB\nSLIST\x07.NET.999999-abcdef", dos::FileCause::kNoSpace};
    const std::string line = describe(save);
    EXPECT_TRUE(std::none_of(line.begin(), line.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20;
    })) << line;
    EXPECT_NE(line.find("A save of BB\\x0aSLIST\\x07.NET was cut short"), std::string::npos)
        << line;
}
