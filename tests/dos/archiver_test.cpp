/*
 * Runs the archiver on a scratch tree laid out like a DOS disk and reads its archives back through
 * libzip, so that the checks do not rest on the archiver's own account. The fixture fills a
 * network directory with lists of one fixed time, makes WWIV the current directory and collects
 * the lines that a run reports. A test starts runs through run or run_in, then compares the
 * returned result, the reported lines and the archive's entries. The lines are cleared when a run
 * starts, so they have to be checked before the next one.
 */
#include "dos/archiver.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <thread>

#include "dos/archive_temporary.h"
#include "dos/leftovers.h"
#include "sys/termination.h"
#include "tests/support/dead_pid.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/without_file_privileges.h"

namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::ScratchDir;
using test_support::WorkingDirectory;

// A fixed, even second (DOS times have two-second steps).
constexpr time_t kFileTime = 1623752430;

// What the tests compare of one packed file. Looking up a name that the archive lacks with
// entries[name] gives these defaults, so a missing file shows as empty content. The method alone
// would not show it, since 0 is also ZIP_CM_STORE.
struct Entry {
    std::string content;
    time_t mtime = 0;
    zip_uint16_t method = 0;
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
};

// The archive as libzip reads it back: name -> entry.
std::map<std::string, Entry> read_archive(const fs::path& path) {
    std::map<std::string, Entry> entries;
    // ZIP_CHECKCONS has libzip compare the central directory with the local headers as it opens.
    // An archive that is missing or inconsistent gives an empty map, and the comparison of names
    // then fails instead of the helper.
    zip_t* za = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, nullptr);
    if (za == nullptr) return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t st;
        zip_stat_index(za, index, 0, &st);
        Entry e;
        e.mtime = st.mtime;
        e.method = st.comp_method;
        zip_file_get_external_attributes(za, index, 0, &e.opsys, &e.attributes);
        // st.size is the size after unpacking. The buffer is full length before the read, so a
        // read that fails or stops short leaves zero bytes at the end, which the comparison of
        // contents then finds.
        e.content.resize(st.size);
        zip_file_t* f = zip_fopen_index(za, index, 0);
        if (f != nullptr) {
            zip_fread(f, e.content.data(), st.size);
            zip_fclose(f);
        }
        entries[st.name] = e;
    }
    // Closes the archive without writing anything back, so reading cannot alter what a later check
    // sees.
    zip_discard(za);
    return entries;
}

// The names come in the map's byte order, and expected lists have to be written in that order: '-'
// before digits, digits before letters, capitals before small letters. So SUBS.10 comes before
// SUBS.5, and bbslist.5 after SUBS.5.
std::vector<std::string> names_of(const std::map<std::string, Entry>& entries) {
    std::vector<std::string> names;
    for (const auto& [name, e] : entries) names.push_back(name);
    return names;
}

// Node-list text that deflates the way real lists do.
std::string node_list(int lines, int seed) {
    std::string text;
    for (int i = 0; i < lines; ++i) {
        // With seed 1 the first line starts "@1000  *555-555-1000". The last part of the number
        // runs from 1000 to 9999 and so keeps four digits. Seeds that follow one another give
        // separate node numbers as long as a list has at most 1000 lines.
        text += "@" + std::to_string(seed * 1000 + i) + "  *555-555-" +
                std::to_string(1000 + i % 9000) + "  #14400  \"The Board Number " +
                std::to_string(i) + "\"\r\n";
    }
    return text;
}

class ArchiverTest : public ::testing::Test {
  protected:
    // Twelve files and one directory. Some names are in small letters although the patterns are in
    // capitals, so a match has to ignore case. BBSLISTX.NET, the editor's backup and BBSLIST.DIR
    // are there to be wrongly caught by BBSLIST.*.
    ArchiverTest() {
        put("BBSLIST.NET", node_list(400, 1));
        put("bbslist.5", node_list(50, 5));
        put("BBSLIST.-3", "@3\r\n");
        put("BBSLIST.1234", node_list(10, 1234));  // a group of four digits: taken
        put("bbslist.net~", "an editor's backup");
        put("BBSLISTX.NET", "not a node list");
        put("CONNECT.NET", node_list(300, 2));
        put("CONNECT.5", node_list(20, 5));
        put("SUBS.5", "SUBS 5\r\n");
        put("SUBS.10", "SUBS 10\r\n");
        put("FBACKHDR.NET", "feedback header\r\n");
        put("OTHER.TXT", "other");
        tree_.make_dir("WWIV/NET/BBSLIST.DIR");  // a directory is never packed
    }

    // The time is set after the content because writing would set it to now. Files that a test
    // makes through tree_.write directly do not get the fixed time.
    void put(const std::string& name, const std::string& content) {
        tree_.write("WWIV/NET/" + name, content);
        struct timespec times[2] = {{kFileTime, 0}, {kFileTime, 0}};
        ::utimensat(AT_FDCWD, net(name).c_str(), times, 0);
    }
    fs::path net(const std::string& name = "") const { return tree_.at("WWIV/NET") / name; }

    // One archiver run on the files of `dir`, into `archive` there.
    dos::ArchiveResult run_in(const std::string& dir, const std::string& archive,
                              std::vector<std::string> patterns) {
        lines_.clear();
        // The directory and the archive name are simply joined, so dir has to end in a separator:
        // "NET\\" and "A.ZIP" give "NET\\A.ZIP".
        return dos::run_archiver(
            {dos::resolve(dir + archive), dos::resolve_directory(dir), std::move(patterns)},
            [this](const std::string& l) { lines_.push_back(l); });
    }
    dos::ArchiveResult run(const std::string& archive, std::vector<std::string> patterns) {
        return run_in("NET\\", archive, std::move(patterns));
    }
    // True if some line of the latest run contains the text; the rest of that line and the order
    // of lines do not matter.
    bool reported(const std::string& text) const {
        for (const std::string& l : lines_) {
            if (l.find(text) != std::string::npos) return true;
        }
        return false;
    }

    // Has to stay declared before cwd_, which is built from it. Members are destroyed in reverse
    // order, so cwd_ also goes before the tree does.
    ScratchDir tree_{"dos"};
    WorkingDirectory cwd_{tree_.at("WWIV")};
    std::vector<std::string> lines_;
};

// The full update's two runs, with the network directory written the three
// ways a configuration can hold it.
TEST_F(ArchiverTest, FullUpdatePacksBothRunsIntoOneArchive) {
    const std::vector<std::string> wanted = {"BBSLIST.-3", "BBSLIST.1234", "BBSLIST.NET",
                                             "CONNECT.5",  "CONNECT.NET",  "FBACKHDR.NET",
                                             "SUBS.10",    "SUBS.5",       "bbslist.5"};
    // A full DOS path, one relative to the current directory, and a host path whose small letters
    // differ from the names on disk. All three have to lead to the same directory.
    for (std::string dir : {std::string("C:\\WWIV\\NET\\"), std::string("NET\\"),
                            tree_.at("wwiv/net").string() + "/"}) {
        // Entries of the round before would otherwise still be in the archive and could hide a
        // file that this round failed to pack.
        fs::remove(net("QVUPDATE.FLU"));
        dos::ArchiveResult first = run_in(dir, "QVUPDATE.FLU", {"BBSLIST.*", "CONNECT.*"});
        EXPECT_TRUE(first.archive_written) << dir << ": " << first.error.value_or("");
        // BBSLIST.* takes four files and CONNECT.* two. The directory BBSLIST.DIR matches the
        // pattern too but is not counted.
        EXPECT_EQ(first.files_added, 6) << dir;
        EXPECT_TRUE(reported("6 files packed into QVUPDATE.FLU")) << dir;
        // The backup beside a list is named, not packed.
        EXPECT_TRUE(reported("Left out bbslist.net~: not a DOS 8.3 name or a group's list")) << dir;
        // The second run names the same archive and has to add to it: six entries from the first
        // run and three from this one make the nine in wanted.
        dos::ArchiveResult second = run_in(dir, "QVUPDATE.FLU", {"SUBS.*", "FBACKHDR.NET"});
        EXPECT_EQ(second.files_added, 3) << dir;
        EXPECT_EQ(second.error, std::nullopt) << dir;

        auto entries = read_archive(net("QVUPDATE.FLU"));
        EXPECT_EQ(names_of(entries), wanted) << dir;
        for (const auto& [name, e] : entries) {
            EXPECT_EQ(e.content, read_file(net(name))) << name;
            EXPECT_EQ(e.mtime, kFileTime) << name;
            EXPECT_EQ(e.opsys, ZIP_OPSYS_DOS) << name;
            EXPECT_EQ(e.attributes, 0x20u) << name;  // the archive bit
        }
        EXPECT_EQ(entries["BBSLIST.NET"].method, ZIP_CM_DEFLATE);
    }
}

// A file new to the archive is reported as "Adding:", one that replaces an entry as "Updating:".
// The summary comes last and has its own wording for a single file.
TEST_F(ArchiverTest, ReportsEachFileWithWhatDeflatingSaved) {
    run("QVUPDATE.FLU", {"BBSLIST.NET", "FBACKHDR.NET"});
    // An assertion, not an expectation, because the lines below index into the vector and would
    // read past its end if a line were missing.
    ASSERT_EQ(lines_.size(), 3u);
    EXPECT_NE(lines_[0].find("Adding:"), std::string::npos) << lines_[0];
    EXPECT_NE(lines_[0].find("BBSLIST.NET  deflated "), std::string::npos) << lines_[0];
    EXPECT_NE(lines_[0].find("%"), std::string::npos) << lines_[0];
    EXPECT_NE(lines_[1].find("FBACKHDR.NET"), std::string::npos) << lines_[1];
    EXPECT_EQ(lines_[2], "  2 files packed into QVUPDATE.FLU");
    run("QVUPDATE.FLU", {"BBSLIST.NET"});
    EXPECT_NE(lines_[0].find("Updating: BBSLIST.NET"), std::string::npos) << lines_[0];
    EXPECT_EQ(lines_[1], "  1 file packed into QVUPDATE.FLU");
}

// Deflated side by side when held whole, as libzip streams it above the
// in-memory bound (64 MiB), and stored where deflating would not shrink it.
TEST_F(ArchiverTest, EachFileIsDeflatedOrStoredWhicheverIsSmaller) {
    // Random bytes have no repetition for deflate to use, so the deflated form would be larger
    // than the file and the file has to be stored.
    std::string noise(100000, '\0');
    std::ifstream("/dev/urandom", std::ios::binary)
        .read(noise.data(), static_cast<std::streamsize>(noise.size()));
    std::string large;
    // Adds lists until the text is longer than 64u << 20, that is 67108864 bytes. This puts the
    // file just over the in-memory bound, so it takes the streamed path while the other three are
    // held whole.
    for (int k = 0; large.size() <= (64u << 20); ++k) large += node_list(1000, k);
    // SUBS.1 is only eight bytes, too few for deflate to gain anything. SUBS.3 and SUBS.4 hold the
    // same kind of text and differ in size, so both paths have to come to the same choice.
    const struct {
        const char* name;
        std::string content;
        zip_uint16_t method;
    } files[] = {
        {"SUBS.1", "SUBS 1\r\n", ZIP_CM_STORE},
        {"SUBS.2", noise, ZIP_CM_STORE},
        {"SUBS.3", node_list(2000, 3), ZIP_CM_DEFLATE},
        {"SUBS.4", large, ZIP_CM_DEFLATE},
    };
    for (const auto& f : files) put(f.name, f.content);
    // The pattern takes an extension of one character, so the fixture's SUBS.5 is packed along
    // with the four files of the table, while SUBS.10 is not.
    ASSERT_TRUE(run("QVUPDATE.SBS", {"SUBS.?"}).archive_written);
    auto entries = read_archive(net("QVUPDATE.SBS"));
    for (const auto& f : files) {
        // Compared inside EXPECT_TRUE so that a failure prints the file's name and not more than
        // 64 MiB of content.
        EXPECT_TRUE(entries[f.name].content == f.content) << f.name;
        EXPECT_EQ(entries[f.name].method, f.method) << f.name;
    }
}

TEST_F(ArchiverTest, SameNameIgnoringCaseIsReplacedAndOthersKept) {
    ASSERT_TRUE(run("QVUPDATE.FLU", {"BBSLIST.NET", "CONNECT.NET"}).archive_written);
    // On a disk that tells case apart, the old list would otherwise stay beside the new one and
    // both would match the pattern.
    fs::remove(net("BBSLIST.NET"));
    put("bbslist.net", "new list\r\n");
    ::chmod(net("bbslist.net").c_str(), 0444);

    dos::ArchiveResult r = run("QVUPDATE.FLU", {"BBSLIST.NET"});
    EXPECT_EQ(r.files_added, 1);
    auto entries = read_archive(net("QVUPDATE.FLU"));
    // One entry, under the name now on disk. Comparing names with case would have kept BBSLIST.NET
    // beside bbslist.net, two entries that overwrite each other when unpacked on DOS.
    EXPECT_EQ(names_of(entries), (std::vector<std::string>{"CONNECT.NET", "bbslist.net"}));
    EXPECT_EQ(entries["bbslist.net"].content, "new list\r\n");
    // The archive bit 0x20 and the read-only bit 0x01 together; the second comes from the mode
    // 0444 set above.
    EXPECT_EQ(entries["bbslist.net"].attributes, 0x21u);  // read-only too
    EXPECT_EQ(entries["CONNECT.NET"].content, read_file(net("CONNECT.NET")));
}

// The pattern BBSLIST.5 finds bbslist.5, and the entry keeps the spelling on disk, not that of the
// request.
TEST_F(ArchiverTest, PartialUpdateOfOneGroup) {
    run_in("C:\\WWIV\\NET\\", "QVUPDATE.PRT", {"BBSLIST.5", "CONNECT.5"});
    run_in("C:\\WWIV\\NET\\", "QVUPDATE.PRT", {"SUBS.5", "FBACKHDR.NET"});
    EXPECT_EQ(names_of(read_archive(net("QVUPDATE.PRT"))),
              (std::vector<std::string>{"CONNECT.5", "FBACKHDR.NET", "SUBS.5", "bbslist.5"}));
}

TEST_F(ArchiverTest, SpecThatMatchesNothingIsReportedAndTheRestPacked) {
    dos::ArchiveResult r = run("QVUPDATE.PRT", {"BBSLIST.7", "CONNECT.5"});
    EXPECT_TRUE(r.archive_written);
    EXPECT_EQ(r.error, std::nullopt);
    EXPECT_FALSE(r.failed());
    // The message gives the pattern with its directory in DOS form, as the request had it.
    EXPECT_TRUE(reported("No file matches NET\\BBSLIST.7"));
    EXPECT_EQ(names_of(read_archive(net("QVUPDATE.PRT"))), std::vector<std::string>{"CONNECT.5"});
}

// Three outcomes are kept apart here: archive_written is false and error holds a text, yet
// failed() is false. A caller that looked at error alone would take a run with nothing to do for a
// failure.
TEST_F(ArchiverTest, NothingMatchedMakesNoArchiveAndKeepsAnOldOne) {
    dos::ArchiveResult r = run("QVUPDATE.PRT", {"BBSLIST.7", "CONNECT.7"});
    EXPECT_FALSE(r.archive_written);
    EXPECT_NE(r.error, std::nullopt);
    EXPECT_FALSE(r.failed());  // nothing to do is no failure
    EXPECT_FALSE(fs::exists(net("QVUPDATE.PRT")));
    EXPECT_TRUE(reported("No file matches NET\\CONNECT.7"));

    // An archive is made first, so that the runs after it have something they could damage. It is
    // compared byte for byte, which would also show a rewrite with the same entries.
    run("QVUPDATE.PRT", {"CONNECT.5"});
    std::string before = read_file(net("QVUPDATE.PRT"));
    r = run("QVUPDATE.PRT", {"SUBS.7"});
    EXPECT_FALSE(r.archive_written);
    EXPECT_EQ(read_file(net("QVUPDATE.PRT")), before);
    // Here the directory itself is missing, which has to end without an archive just as an
    // unmatched pattern does.
    r = run_in("NOWHERE\\", "QVUPDATE.PRT", {"SUBS.*"});
    EXPECT_FALSE(r.archive_written);
    EXPECT_EQ(read_file(net("QVUPDATE.PRT")), before);
}

// The request is data: a directory named like a command is only a name,
// and a request that names no file fails.
TEST_F(ArchiverTest, RunsNothingButTheArchiver) {
    tree_.make_dir("WWIV/$(touch PWNED);x");
    tree_.write("WWIV/$(touch PWNED);x/SUBS.1", "x");
    EXPECT_EQ(run_in("$(touch PWNED);x\\", "A.ZIP", {"SUBS.*"}).files_added, 1);
    // A shell would have run the touch in the current directory, which is WWIV, so that is where
    // its file would show up.
    EXPECT_FALSE(fs::exists(tree_.at("WWIV/PWNED")));
    // An empty list of patterns is a faulty request and fails, unlike patterns that match no file.
    EXPECT_TRUE(run("A.ZIP", {}).failed());
    EXPECT_FALSE(fs::exists(net("A.ZIP")));
}

TEST_F(ArchiverTest, TheArchiveIsNotPackedIntoItself) {
    run("ALL.ZIP", {"SUBS.5"});
    // The archive now exists and matches *.* itself, so it has to be passed over by name while its
    // old entries are kept.
    run("ALL.ZIP", {"*.*"});
    auto entries = read_archive(net("ALL.ZIP"));
    EXPECT_EQ(entries.count("ALL.ZIP"), 0u);
    // The fixture's twelve files less bbslist.net~, which is no DOS name. SUBS.5 was in the
    // archive already and is replaced, not added a second time.
    EXPECT_EQ(entries.size(), 11u);
}

// Content that libzip cannot open may be a user's file, so the run fails rather than starting a
// new archive over it.
TEST_F(ArchiverTest, AnUnreadableOldArchiveIsLeftAlone) {
    put("QVUPDATE.FLU", "this is no zip file");
    dos::ArchiveResult r = run("QVUPDATE.FLU", {"SUBS.*"});
    EXPECT_FALSE(r.archive_written);
    EXPECT_TRUE(r.failed());
    EXPECT_EQ(read_file(net("QVUPDATE.FLU")), "this is no zip file");
}

// The archive then lacks what was named, so the run failed, whatever else
// it packed.
TEST_F(ArchiverTest, AReadOnlyArchiveOrAFileLeftOutFailsTheRun) {
    run("QVUPDATE.FLU", {"SUBS.5"});
    const std::string before = read_file(net("QVUPDATE.FLU"));
    // This run is made before file privileges are given up. The refusal therefore has to hold for
    // root too, whom a missing write bit would not stop from writing.
    fs::permissions(net("QVUPDATE.FLU"), fs::perms::owner_write, fs::perm_options::remove);
    dos::ArchiveResult r = run("QVUPDATE.FLU", {"SUBS.*"});
    EXPECT_TRUE(r.failed());
    EXPECT_TRUE(
        reported("Cannot write QVUPDATE.FLU: it is read-only; QVUPDATE.FLU left as it was"));
    EXPECT_EQ(read_file(net("QVUPDATE.FLU")), before);

    fs::permissions(net("SUBS.10"), fs::perms::none);
    // Root can read a file of mode 0, so without this the file would be packed. It lasts to the
    // end of the test, the reading back of the archive included.
    test_support::WithoutFilePrivileges as_a_user;
    r = run("QVUPDATE.SBS", {"SUBS.*"});
    EXPECT_TRUE(r.failed());
    EXPECT_EQ(r.files_left_out, 1);
    EXPECT_TRUE(reported("Cannot read SUBS.10 (permission denied), left out"));
    // The archive is still written with what could be read, so failed() and archive_written are
    // separate questions.
    EXPECT_EQ(names_of(read_archive(net("QVUPDATE.SBS"))), std::vector<std::string>{"SUBS.5"});
}

// Nothing the archiver reads can make it wait, and it replaces only what a
// plain write could have changed.
TEST_F(ArchiverTest, SpecialFilesAreNeitherReadNorReplaced) {
    // Opening a named pipe for reading waits until someone opens it for writing, which nobody does
    // here. An archiver that opened it would hang the test rather than fail it.
    ASSERT_EQ(::mkfifo(net("SUBS.PIP").c_str(), 0644), 0);
    ASSERT_EQ(::symlink("SUBS.PIP", net("SUBS.LNK").c_str()), 0);
    const dos::ArchiveResult packed = run("SUBS.ZIP", {"SUBS.*"});
    EXPECT_FALSE(packed.failed()) << "what is no regular file is not one of the files";
    EXPECT_EQ(names_of(read_archive(net("SUBS.ZIP"))),
              (std::vector<std::string>{"SUBS.10", "SUBS.5"}));
    EXPECT_TRUE(reported("Left out SUBS.PIP: it is a named pipe"));
    EXPECT_TRUE(reported("Left out SUBS.LNK: it is a named pipe"));

    // The pipe and the link to it are now named as the archive. The link is judged by what it
    // leads to, so both get the same reason.
    for (const char* archive : {"SUBS.PIP", "SUBS.LNK"}) {
        SCOPED_TRACE(archive);
        const dos::ArchiveResult r = run(archive, {"SUBS.5"});
        EXPECT_FALSE(r.archive_written);
        EXPECT_EQ(r.error, std::string("Cannot write ") + archive + ": it is a named pipe; " +
                               archive + " left as it was");
    }
    struct stat st;
    // lstat looks at the name itself, so an archive renamed over the pipe would show here as a
    // regular file.
    ASSERT_EQ(::lstat(net("SUBS.PIP").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// Packing's temporaries have names of the program's own: none is left
// beside the archive under a name a user may have chosen.
// Only the files of the directory are packed, by the rule of a file sent
// alone: a link may lead to a file there, but what leads out of it, or to
// nothing, is left out and named, and the rest is packed.
TEST_F(ArchiverTest, LinksOutOfTheDirectoryAreLeftOutAndNamed) {
    // SHADOW lies at the root of the tree, two levels above NET. One link reaches it by an
    // absolute path and the other by "../..", so checking only for absolute targets would not be
    // enough.
    tree_.write("SHADOW", "secret");
    fs::create_symlink(tree_.root() / "SHADOW", net("SUBS.EVL"));
    fs::create_symlink("../../SHADOW", net("CONNECT.1"));
    fs::create_symlink("SUBS.5", net("SUBS.IN"));
    fs::create_symlink("NOWHERE", net("SUBS.GON"));
    const dos::ArchiveResult r = run("QVUPDATE.FLU", {"SUBS.*", "CONNECT.*"});
    // Links left out do not fail the run, while an unreadable regular file does.
    EXPECT_FALSE(r.failed());
    const auto entries = read_archive(net("QVUPDATE.FLU"));
    EXPECT_EQ(names_of(entries), (std::vector<std::string>{"CONNECT.5", "CONNECT.NET", "SUBS.10",
                                                           "SUBS.5", "SUBS.IN"}));
    // A link that stays inside is packed under its own name with the content of the file it leads
    // to.
    EXPECT_EQ(entries.at("SUBS.IN").content, "SUBS 5\r\n");
    EXPECT_TRUE(reported("Left out SUBS.EVL: it leads outside the directory"));
    EXPECT_TRUE(reported("Left out CONNECT.1: it leads outside the directory"));
    EXPECT_TRUE(reported("Left out SUBS.GON: it does not exist"));
    for (const auto& [name, e] : entries) EXPECT_NE(e.content, "secret") << name;
}

TEST(ArchiverLeftover, OnlyTheProgramsOwnNamesOfDeadRuns) {
    const std::string dead = test_support::dead_runs_stem(".qv30z-");
    // The copy being updated ends in six random characters; libzip's temporary beside it adds a
    // dot and six more. A run that was killed can leave either one.
    for (const std::string& name : {dead + "a1B2c3", dead + "a1B2c3.Zz9yY8"})
        EXPECT_TRUE(dos::is_archiver_temporary(name)) << name;
    // Names with this process's id belong to a run that is still going, and removing them would
    // take its files away.
    const std::string mine = dos::stem_of_this_run(".qv30z-");
    // Each name breaks one part of the form: a user's own prefix, five characters for six, a wrong
    // ending, a dot among the random characters, or no id. dead.substr(6) drops ".qv30z", so that
    // name differs from a good one only in its capitals.
    for (const std::string& name :
         {std::string("QVUPDATE.FLU.a1B2c3"), std::string("qvupdate.flu"), dead + "a1B2c",
          dead + "a1B2c3.bak", dead + "a1B2c3.Zz9yY8x", dead + "a1B2c3.Zz9y.8",
          ".QV30Z" + dead.substr(6) + "a1B2c3", std::string(".qv30z-a1B2c3"), mine + "a1B2c3",
          mine + "a1B2c3.Zz9yY8", test_support::dead_runs_stem(".qv30-") + "a1B2c3"})
        EXPECT_FALSE(dos::is_archiver_temporary(name)) << name;
}

TEST_F(ArchiverTest, PackingLeavesNothingButTheArchive) {
    // The empty prefix matches every name, so a temporary under an unexpected name is counted as
    // well.
    const auto before = test_support::count_entries_starting(net(), "");
    ASSERT_TRUE(run("QVUPDATE.FLU", {"SUBS.*"}).archive_written);
    // The second run updates an archive that exists, which goes through a copy of it and so has
    // more to clean up than the first.
    ASSERT_TRUE(run("QVUPDATE.FLU", {"CONNECT.5"}).archive_written);
    EXPECT_EQ(test_support::count_entries_starting(net(), ""), before + 1);
    EXPECT_EQ(names_of(read_archive(net("QVUPDATE.FLU"))),
              (std::vector<std::string>{"CONNECT.5", "SUBS.10", "SUBS.5"}));
}

TEST_F(ArchiverTest, InfoZipAcceptsTheArchive) {
    if (!test_support::program_works({"unzip", "-v"}))
        GTEST_SKIP() << "Info-ZIP unzip is not installed";
    run_in("C:\\WWIV\\NET\\", "QVUPDATE.FLU", {"BBSLIST.*", "CONNECT.*"});
    run_in("C:\\WWIV\\NET\\", "QVUPDATE.FLU", {"SUBS.*", "FBACKHDR.NET"});
    std::string archive = net("QVUPDATE.FLU").string();

    test_support::ProgramRun test = test_support::run_program({"unzip", "-t", archive});
    EXPECT_EQ(test.exit_code, 0) << test.output;
    EXPECT_NE(test.output.find("No errors detected"), std::string::npos) << test.output;

    test_support::ProgramRun list = test_support::run_program({"unzip", "-l", archive});
    EXPECT_NE(list.output.find("BBSLIST.-3"), std::string::npos) << list.output;
    // Four lists, two CONNECT files, two SUBS files and the header.
    EXPECT_NE(list.output.find("9 files"), std::string::npos) << list.output;

    // What a PKZIP 2 era unzipper needs: version 2.0 to extract, MS-DOS
    // origin, no data descriptors, no ZIP64, no encryption.
    std::string info = test_support::run_program({"unzip", "-Z", "-v", archive}).output;
    // Counts how often the text occurs in the listing. unzip prints each of these lines once for
    // an entry, so nine means that it holds for all of them.
    auto count = [&](const std::string& text) {
        int n = 0;
        for (size_t at = info.find(text); at != std::string::npos; at = info.find(text, at + 1))
            ++n;
        return n;
    };
    // Deflated entries need version 2.0 and stored ones 1.0, so the two counts are added; their
    // share depends on which files shrink. An entry that needs a later version would make the sum
    // fall short of nine.
    EXPECT_EQ(count("minimum software version required to extract:   2.0") +
                  count("minimum software version required to extract:   1.0"),
              9)
        << info;
    EXPECT_EQ(count("file system or operating system of origin:      MS-DOS"), 9) << info;
    EXPECT_EQ(count("extended local header:                          no"), 9) << info;
    EXPECT_EQ(count("file security status:                           not encrypted"), 9) << info;
    EXPECT_EQ(count("Zip64"), 0) << info;
}

// A file too large to be deflated ahead, so that libzip is still writing
// it when the request comes.
TEST_F(ArchiverTest, TerminationCancelsAndKeepsTheOldArchive) {
    run("QVUPDATE.FLU", {"SUBS.5"});
    std::string before = read_file(net("QVUPDATE.FLU"));
    // 72 << 20 is 75497472 bytes, above the 64 MiB held in memory. Random content also keeps
    // libzip busy for longer.
    std::string noise(72 << 20, '\0');
    std::ifstream("/dev/urandom", std::ios::binary)
        .read(noise.data(), static_cast<std::streamsize>(noise.size()));
    put("BIG.DAT", noise);

    // Requests termination once libzip's temporary archive shows up beside
    // the copy it updates.
    const auto libzip_writing = [&] {
        for (const auto& e : fs::directory_iterator(net())) {
            const std::string name = e.path().filename().string();
            // The stem holds the process id, so this has to run in the process that packs. The
            // search starts at 1 because the name itself begins with a dot; a second dot marks
            // libzip's file.
            if (name.starts_with(dos::stem_of_this_run(".qv30z-")) &&
                name.find('.', 1) != std::string::npos)
                return true;
        }
        return false;
    };
    // In a process of its own, as a request is for good: the SIGTERM is
    // recorded by the program's own handler.
    EXPECT_EXIT(
        {
            sys::install_termination_handlers();
            std::atomic<bool> stop{false};
            std::thread watcher([&] {
                // The flag ends the loop if packing finishes before libzip's file is ever seen.
                // Without it the join below would wait for good.
                while (!stop) {
                    if (libzip_writing()) {
                        ::kill(::getpid(), SIGTERM);
                        // One signal is enough, because the recorded request stays for the rest of
                        // the process; the second run relies on that.
                        return;
                    }
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                }
            });
            const dos::ArchiveResult r = run("QVUPDATE.FLU", {"BIG.DAT"});
            stop = true;
            watcher.join();
            if (!r.cancelled || r.archive_written || !reported("cancelled")) std::_Exit(1);
            // A request already there when a run starts cancels it before
            // anything is written.
            std::_Exit(run("QVUPDATE.PRT", {"SUBS.5"}).cancelled ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "");
    // The child leaves through std::_Exit, which runs no destructors, so the scratch tree is still
    // there to look at. Exit status 1 means that the first run was not cancelled as it should be,
    // 2 that the second was not.
    EXPECT_EQ(read_file(net("QVUPDATE.FLU")), before);
    // The prefix without an id covers both the copy and libzip's temporary beside it.
    EXPECT_EQ(test_support::count_entries_starting(net(), ".qv30z-"), 0);
    EXPECT_FALSE(fs::exists(net("QVUPDATE.PRT")));
}

}  // namespace
