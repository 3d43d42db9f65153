/*
 * Checks how a file's text is replaced: through a temporary file beside it that is renamed over
 * it, or, where the file is to keep what it has, by writing through a link or in place. The tests
 * take AtomicWriter step by step, from open through write or copy_from to commit or abort, or make
 * the whole change with write_file_atomically. After success, refusal and failure they look at the
 * disk for the target's text and for leftover temporaries. Cases that need root or a special disk
 * are skipped where these cannot be had.
 */
#include "dos/atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include "dos/leftovers.h"
#include "sys/owned.h"
#include "sys/termination.h"
#include "tests/support/dead_pid.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/without_file_privileges.h"

namespace {

namespace fs = std::filesystem;
using dos::WriteStatus;
using test_support::count_entries_starting;
using test_support::read_file;
using test_support::ScratchDir;
using test_support::ScratchMount;
using test_support::WorkingDirectory;

// Gives the permission bits with the set-id and sticky bits, following links. A missing file gives
// 0, the same as a file of mode 0.
mode_t mode_of(const fs::path& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

class AtomicFileTest : public ::testing::Test {
  protected:
    AtomicFileTest() { tree_.make_dir("WWIV/NET"); }
    fs::path net() const { return tree_.at("WWIV/NET"); }
    // Has to stay declared before cwd_, which is built from it and destroyed before it.
    ScratchDir tree_{"dos"};
    WorkingDirectory cwd_{tree_.at("WWIV")};
};

TEST_F(AtomicFileTest, NewFileIsCreatedWithTheUmaskMode) {
    // The umask belongs to the whole process, so it is put back below. The check in between is an
    // EXPECT, which goes on after a failure and cannot skip that step. With 027 a new file gets
    // 0666 less 027, that is 0640.
    mode_t old = ::umask(027);
    EXPECT_EQ(dos::write_file_atomically("C:\\WWIV\\NET\\PQV30.NET", "packet").status,
              WriteStatus::kOk);
    ::umask(old);
    EXPECT_EQ(read_file(net() / "PQV30.NET"), "packet");
    EXPECT_EQ(mode_of(net() / "PQV30.NET"), 0640u);
    EXPECT_EQ(count_entries_starting(net(), "."), 0);
}

TEST_F(AtomicFileTest, ReplacingKeepsTheNameOnDiskAndItsMode) {
    // The name on disk is in small letters and the request in capitals. A writer that took the
    // requested spelling would leave two files, which the last check rules out. The mode 0604 is
    // not one that the usual umasks give, so finding it again shows that it was carried over.
    tree_.write("WWIV/NET/bbslist.net", "old");
    ::chmod((net() / "bbslist.net").c_str(), 0604);
    EXPECT_EQ(dos::write_file_atomically("NET\\BBSLIST.NET", "new").status, WriteStatus::kOk);
    EXPECT_EQ(read_file(net() / "bbslist.net"), "new");
    EXPECT_EQ(mode_of(net() / "bbslist.net"), 0604u);
    EXPECT_FALSE(fs::exists(net() / "BBSLIST.NET"));
}

TEST_F(AtomicFileTest, TargetStaysWholeUntilCommitAndTempIsNoPacketName) {
    tree_.write("WWIV/NET/PQV30.NET", "old packet");
    dos::AtomicWriter w;
    ASSERT_EQ(w.open(dos::resolve("NET\\PQV30.NET")), WriteStatus::kOk);
    ASSERT_EQ(w.write("new ", 4), WriteStatus::kOk);
    // Read through the name while the writer is still open: what is written so far must not be
    // visible there.
    EXPECT_EQ(read_file(net() / "PQV30.NET"), "old packet");
    int temps = 0;
    for (const auto& e : fs::directory_iterator(net())) {
        std::string name = e.path().filename().string();
        if (name == "PQV30.NET") continue;
        ++temps;
        // rfind with position 0 matches only at the start, so this checks the prefix.
        EXPECT_EQ(name.rfind(".qv30-", 0), 0u) << name;
        // A reader that looks for names starting with P, in either case, then cannot pick up a
        // half-written packet. The cast is needed because toupper is undefined for negative values
        // of char.
        EXPECT_NE(std::toupper(static_cast<unsigned char>(name[0])), 'P');
    }
    EXPECT_EQ(temps, 1);
    ASSERT_EQ(w.write("packet", 6), WriteStatus::kOk);
    ASSERT_EQ(w.commit(), WriteStatus::kOk);
    EXPECT_EQ(read_file(net() / "PQV30.NET"), "new packet");
    EXPECT_EQ(count_entries_starting(net(), ".qv30-"), 0);
}

// Both ways to give up are tried on one writer: first an explicit abort, then leaving the block
// without a commit.
TEST_F(AtomicFileTest, AbortAndDestructionLeaveTheTargetAlone) {
    tree_.write("WWIV/NET/QV30.CFG", "config");
    {
        dos::AtomicWriter w;
        ASSERT_EQ(w.open(dos::resolve("NET\\QV30.CFG")), WriteStatus::kOk);
        w.write("half", 4);
        w.abort();
        // After an abort there is nothing to rename, so commit reports an error instead of
        // success. A caller that forgets the abort still learns that nothing was written.
        EXPECT_EQ(w.commit(), WriteStatus::kCannotCreate);
        // An aborted writer can be opened again. This second round is left to the destructor,
        // which has to remove the temporary file by itself.
        ASSERT_EQ(w.open(dos::resolve("NET\\QV30.CFG")), WriteStatus::kOk);
        w.write("half", 4);
    }
    EXPECT_EQ(read_file(net() / "QV30.CFG"), "config");
    EXPECT_EQ(count_entries_starting(net(), ".qv30-"), 0);
}

// The rename would replace anything in a directory the user may write; a
// plain write could only have written a regular file the user may write.
TEST_F(AtomicFileTest, OnlyWhatAPlainWriteCouldChangeIsReplaced) {
    tree_.make_dir("WWIV/NET/LIST.DIR");
    ASSERT_EQ(::mkfifo((net() / "LIST.FIF").c_str(), 0666), 0);
    tree_.write("WWIV/NET/LIST.RO", "read-only");
    ::chmod((net() / "LIST.RO").c_str(), 0444);
    tree_.write("WWIV/NET/LIST.OWN", "another user's");
    // Giving a file away and making a device both take root. The results are kept so that the loop
    // can pass over the cases that could not be set up.
    const bool other_owner = ::chown((net() / "LIST.OWN").c_str(), 65534, 65534) == 0;
    const bool device = ::mknod((net() / "LIST.DEV").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    struct Case {
        const char* name;
        dos::FileCause cause;
        const char* text;
        bool possible;
    };
    const Case cases[] = {
        {"LIST.DIR", dos::FileCause::kDirectory, "cannot replace the file: it is a directory",
         true},
        {"LIST.FIF", dos::FileCause::kFifo, "cannot replace the file: it is a named pipe", true},
        {"LIST.DEV", dos::FileCause::kDevice, "cannot replace the file: it is a device", device},
        {"LIST.RO", dos::FileCause::kReadOnlyFile, "cannot replace the file: it is read-only",
         true},
        {"LIST.OWN", dos::FileCause::kPermissionDenied,
         "cannot replace the file: permission denied", other_owner},
    };
    // Comes after the setup, which needs root's rights where there are any, and before the writes,
    // which root would be allowed to make.
    test_support::WithoutFilePrivileges as_a_user;
    for (const Case& c : cases) {
        if (!c.possible) continue;  // making a device or another's file takes root
        SCOPED_TRACE(c.name);
        struct stat before;
        // lstat, so that it is the name itself that is compared before and after.
        ASSERT_EQ(::lstat((net() / c.name).c_str(), &before), 0);
        dos::AtomicWriter w;
        EXPECT_EQ(w.open(dos::resolve(std::string("NET\\") + c.name)), WriteStatus::kNotReplaced);
        EXPECT_EQ(w.outcome().cause, c.cause);
        EXPECT_EQ(dos::describe(w.outcome()), c.text);
        EXPECT_EQ(w.commit(), WriteStatus::kCannotCreate) << "nothing to commit";
        struct stat after;
        ASSERT_EQ(::lstat((net() / c.name).c_str(), &after), 0);
        // A rename would put a different inode under the name, even if text and mode were the
        // same.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
    }
    EXPECT_EQ(read_file(net() / "LIST.OWN"), "another user's");
    EXPECT_EQ(count_entries_starting(net(), ".qv30-"), 0);
}

// What readers take whole is only ever renamed into place: a link there
// would be split off (a hard link) or read through (a symbolic link), so
// it is refused; what it leads to stays as it was.
TEST_F(AtomicFileTest, RenameOnlyRefusesLinks) {
    tree_.write("WWIV/NET/P1.NET", "the network software's packet");
    ASSERT_EQ(::symlink("P1.NET", (net() / "PQV30.NET").c_str()), 0);
    // P1.NET now has two names, itself and PQV.NET. The symbolic link does not count towards that
    // number.
    ASSERT_EQ(::link((net() / "P1.NET").c_str(), (net() / "PQV.NET").c_str()), 0);
    struct Case {
        const char* name;
        const char* text;
    };
    for (const Case& c :
         {Case{"PQV30.NET", "cannot replace the file: it is a symbolic link"},
          Case{"PQV.NET", "cannot replace the file: it has more than one hard link"}}) {
        SCOPED_TRACE(c.name);
        // Without a third argument the call is rename-only, the way for files that readers take
        // whole.
        const dos::WriteOutcome outcome =
            dos::write_file_atomically(std::string("NET\\") + c.name, "packet");
        EXPECT_EQ(outcome.status, WriteStatus::kNotReplaced);
        EXPECT_EQ(dos::describe(outcome), c.text);
    }
    EXPECT_TRUE(fs::is_symlink(net() / "PQV30.NET"));
    // Still two: a rename over PQV.NET would have taken one name from the old file and left a
    // count of 1.
    EXPECT_EQ(fs::hard_link_count(net() / "P1.NET"), 2u);
    EXPECT_EQ(read_file(net() / "P1.NET"), "the network software's packet");
    EXPECT_EQ(count_entries_starting(net(), ".qv30-"), 0);
}

// Kept as a plain write keeps it, a link is written through; but only
// into a regular file, never into what a plain write could not replace.
TEST_F(AtomicFileTest, ALinkIsWrittenThroughOnlyToARegularFile) {
    // The three links lead to a pipe, to nothing and to a directory. The link itself is never the
    // reason given; the message names what it leads to.
    ASSERT_EQ(::mkfifo((net() / "PIPE").c_str(), 0666), 0);
    ASSERT_EQ(::symlink("PIPE", (net() / "LIST.FIF").c_str()), 0);
    ASSERT_EQ(::symlink("GONE", (net() / "LIST.NON").c_str()), 0);
    ASSERT_EQ(::symlink("/", (net() / "LIST.DIR").c_str()), 0);
    struct Case {
        const char* name;
        const char* text;
    };
    for (const Case& c : {Case{"LIST.FIF", "cannot replace the file: it is a named pipe"},
                          Case{"LIST.NON", "cannot replace the file: it is a link to nothing"},
                          Case{"LIST.DIR", "cannot replace the file: it is a directory"}}) {
        SCOPED_TRACE(c.name);
        const dos::WriteOutcome outcome = dos::write_file_atomically(
            std::string("NET\\") + c.name, "text", dos::Replacement::kKeepWhatItHas);
        EXPECT_EQ(outcome.status, WriteStatus::kNotReplaced);
        EXPECT_EQ(dos::describe(outcome), c.text);
        EXPECT_TRUE(fs::is_symlink(net() / c.name));
    }
    // A plain open that may create files would have made GONE through the dangling link.
    EXPECT_FALSE(fs::exists(net() / "GONE"));
    EXPECT_TRUE(fs::is_fifo(net() / "PIPE"));

    // The case that is allowed: the new text goes into REAL.NET, and LIST.NET is still a link to
    // it.
    tree_.write("WWIV/NET/REAL.NET", "old");
    ASSERT_EQ(::symlink("REAL.NET", (net() / "LIST.NET").c_str()), 0);
    EXPECT_EQ(
        dos::write_file_atomically("NET\\LIST.NET", "new", dos::Replacement::kKeepWhatItHas).status,
        WriteStatus::kOk);
    EXPECT_TRUE(fs::is_symlink(net() / "LIST.NET"));
    EXPECT_EQ(read_file(net() / "REAL.NET"), "new");
}

TEST(TemporaryName, OnlyThePrefixADeadRunsIdAndSixRandomCharacters) {
    // A name counts as a leftover only if the run that made it is gone, so the id in the middle
    // matters as much as the form. Taking too much here would delete a live run's file or a
    // user's.
    const std::string dead = test_support::dead_runs_stem(".qv30-");
    EXPECT_TRUE(dos::is_temporary_name(dead + "a1B2c3"));
    EXPECT_FALSE(dos::is_temporary_name(dead + "a1B2c"));
    EXPECT_FALSE(dos::is_temporary_name(dead + "a1B2c3d"));
    EXPECT_FALSE(dos::is_temporary_name(dead + "a1B2.3"));
    EXPECT_FALSE(dos::is_temporary_name(".qv30-a1B2c3")) << "no run's id";
    EXPECT_FALSE(dos::is_temporary_name(dos::stem_of_this_run(".qv30-") + "a1B2c3"))
        << "this run's";
    // The parent process is alive while the test runs, so its id stands for another run that is
    // still at work.
    EXPECT_FALSE(dos::is_temporary_name(".qv30-" + std::to_string(::getppid()) + "-a1B2c3"))
        << "a live run's";
    // substr(5) drops ".qv30", so only the capitals differ from a good name. Case counts here,
    // although it does not when DOS names are looked up.
    EXPECT_FALSE(dos::is_temporary_name(".QV30" + dead.substr(5) + "a1B2c3"))
        << "not a name the program makes";
    EXPECT_FALSE(dos::is_temporary_name("QV30.LCK"));
}

// A failed open stays with the writer: write and commit give the same status again, so a caller
// may check only the last step.
TEST_F(AtomicFileTest, MissingDirectoryCannotBeCreated) {
    dos::AtomicWriter w;
    EXPECT_EQ(w.open(dos::resolve("NOWHERE\\QV30.CFG")), WriteStatus::kCannotCreate);
    EXPECT_EQ(w.write("x", 1), WriteStatus::kCannotCreate);
    EXPECT_EQ(w.commit(), WriteStatus::kCannotCreate);
}

TEST_F(AtomicFileTest, ReadOnlyDiskLeavesTheOldFile) {
    ScratchMount mount(net(), "size=1m");
    if (!mount.mounted())
        GTEST_SKIP() << "a read-only disk needs a tmpfs, which only root can mount";
    // Written after the mount, which hides whatever the directory held before, and before the disk
    // is made read-only.
    tree_.write("WWIV/NET/QV30.CFG", "config");
    ASSERT_TRUE(mount.make_read_only());
    // Neither way can work here, since writing in place needs a writable disk as much as a new
    // file does. Both have to name the disk as the cause and not the file's permissions.
    for (dos::Replacement how : {dos::Replacement::kRenameOnly, dos::Replacement::kKeepWhatItHas}) {
        const dos::WriteOutcome outcome =
            dos::write_file_atomically("NET\\QV30.CFG", "new config", how);
        EXPECT_EQ(outcome.status, WriteStatus::kCannotCreate);
        EXPECT_EQ(outcome.cause, dos::FileCause::kReadOnlyDisk);
    }
    EXPECT_EQ(read_file(net() / "QV30.CFG"), "config");
}

// A directory that takes no new file: a rename cannot be made there, and
// the file is written in place after a copy in the temporary directory;
// where no copy can be made either, the message says why.
TEST_F(AtomicFileTest, ReadOnlyDirectoryWithAWritableFile) {
    tree_.write("WWIV/NET/QV30.CFG", "config");
    ::chmod((net() / "QV30.CFG").c_str(), 0666);
    ::chmod(net().c_str(), 0555);
    // Stands in for the temporary directory, so that the copy made before writing in place can be
    // looked for afterwards.
    ScratchDir temporary("tmpdir");
    {
        // Root may create files in a directory of mode 0555, so without this the rename would
        // simply work and the fallback would not be reached.
        test_support::WithoutFilePrivileges as_a_user;
        test_support::TemporaryDirectory tmpdir(temporary.root());
        // The temporary file has to lie in the target's directory, and that directory takes none.
        // The file's own mode 0666 does not help a rename.
        EXPECT_EQ(dos::write_file_atomically("NET\\QV30.CFG", "new config").status,
                  WriteStatus::kCannotCreate)
            << "renamed or nothing";
        EXPECT_EQ(dos::write_file_atomically("NET\\QV30.CFG", "new config",
                                             dos::Replacement::kKeepWhatItHas)
                      .status,
                  WriteStatus::kOk);
    }
    EXPECT_EQ(read_file(net() / "QV30.CFG"), "new config");
    // The copy is needed only while the text is being written, so after a success it has to be
    // gone.
    EXPECT_TRUE(temporary.entries().empty());
    {
        test_support::WithoutFilePrivileges as_a_user;
        // Now the copy cannot be made either. The write has to be refused before the old file is
        // touched, because a failure halfway could not be undone.
        test_support::TemporaryDirectory tmpdir(temporary.at("missing"));
        const dos::WriteOutcome outcome =
            dos::write_file_atomically("NET\\QV30.CFG", "third", dos::Replacement::kKeepWhatItHas);
        EXPECT_EQ(outcome.status, WriteStatus::kNotReplaced);
        EXPECT_EQ(dos::describe(outcome),
                  "cannot keep a copy of the old file: the directory does not exist");
    }
    ::chmod(net().c_str(), 0755);
    EXPECT_EQ(read_file(net() / "QV30.CFG"), "new config");
}

// The owner and group go with the text where this user may give them;
// where not, a rename-only file gets what the user may give.
TEST_F(AtomicFileTest, TheOwnerIsGivenAsFarAsTheUserMay) {
    if (::geteuid() != 0) GTEST_SKIP() << "another user's file takes root to make";
    tree_.write("WWIV/NET/PQV30.NET", "old packet");
    // Group 0 with mode 0664 matters for the second half: without root's file privileges the file
    // can still be written through its group, although its owner is another user.
    ASSERT_EQ(::chown((net() / "PQV30.NET").c_str(), 65534, 0), 0);
    ASSERT_EQ(::chmod((net() / "PQV30.NET").c_str(), 0664), 0);
    EXPECT_EQ(dos::write_file_atomically("NET\\PQV30.NET", "packet").status, WriteStatus::kOk);
    EXPECT_EQ(fs::status(net() / "PQV30.NET").permissions(), static_cast<fs::perms>(0664));
    struct stat st;
    ASSERT_EQ(::stat((net() / "PQV30.NET").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    {
        // Takes away the right to give files away but not the user id, as the owner 0 checked
        // below shows. The replacement therefore succeeds and belongs to the writing user, with
        // the old group and mode.
        test_support::WithoutFilePrivileges as_a_user;
        EXPECT_EQ(dos::write_file_atomically("NET\\PQV30.NET", "second packet").status,
                  WriteStatus::kOk);
    }
    ASSERT_EQ(::stat((net() / "PQV30.NET").c_str(), &st), 0);
    EXPECT_EQ(read_file(net() / "PQV30.NET"), "second packet");
    EXPECT_EQ(st.st_uid, 0u) << "only root gives a file away";
    EXPECT_EQ(st.st_gid, 0u);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
}

// Written in place, a write that fails and cannot put the old text back
// either names the copy that holds it. A sparse old file needs new room
// for the put-back, which a full disk then refuses.
TEST_F(AtomicFileTest, AFailedWriteInPlaceNamesTheCopyWhereItCannotPutTheOldTextBack) {
    ScratchMount mount(net(), "size=64k");
    if (!mount.mounted())
        GTEST_SKIP() << "a full disk needs a small tmpfs, which only root can mount";
    // Takes 48 of the 64 KiB, so that 16 are left for the list and its new text.
    tree_.write("WWIV/NET/FILL", std::string(48 * 1024, 'f'));
    {
        const sys::UniqueFd fd(::open((net() / "LIST.NET").c_str(), O_CREAT | O_WRONLY, 0644));
        // Three bytes at offset 40000 make a file 40003 bytes long that takes up a single page,
        // with a hole before it. Reading gives zeros for the hole, but writing those zeros back
        // needs real room.
        ASSERT_EQ(::pwrite(fd.get(), "end", 3, 40000), 3);
    }
    // The second link rules out a rename, which would split the two names, so the text is written
    // in place.
    ASSERT_EQ(::link((net() / "LIST.NET").c_str(), (net() / "LIST.LNK").c_str()), 0);
    ScratchDir temporary("tmpdir");
    test_support::TemporaryDirectory tmpdir(temporary.root());
    // Kept for the last check: 40000 zero bytes and then "end".
    const std::string old_text = read_file(net() / "LIST.NET");

    // With pages of 4 KiB about 12 KiB are free at this point. The 30000 new bytes do not fit, and
    // neither do the 40003 old ones when they are put back.
    const dos::WriteOutcome outcome = dos::write_file_atomically(
        "NET\\LIST.NET", std::string(30000, 'n'), dos::Replacement::kKeepWhatItHas);
    EXPECT_EQ(outcome.status, WriteStatus::kWriteFailed);
    // The copy is the last whole version of the old text, so it has to stay, and the outcome has
    // to tell the user where it is. It lies outside the small disk and so is not cut short by it.
    ASSERT_EQ(temporary.entries().size(), 1u);
    const fs::path copy = temporary.root() / temporary.entries()[0];
    EXPECT_EQ(outcome.old_copy, copy.string());
    EXPECT_EQ(dos::describe(outcome),
              "write failed: no space left on the disk; the old text is in " + copy.string());
    EXPECT_EQ(read_file(copy), old_text);
}

TEST_F(AtomicFileTest, FullDiskLeavesTheOldFileAndNoTemp) {
    ScratchMount mount(net(), "size=64k");
    if (!mount.mounted())
        GTEST_SKIP() << "a full disk needs a small tmpfs, which only root can mount";
    tree_.write("WWIV/NET/PQV30.NET", "old packet");
    // Four times the size of the disk, so the write has to fail whatever the file system itself
    // takes up.
    std::string big(256 * 1024, 'x');

    dos::AtomicWriter w;
    ASSERT_EQ(w.open(dos::resolve("NET\\PQV30.NET")), WriteStatus::kOk);
    EXPECT_EQ(w.write(big.data(), big.size()), WriteStatus::kWriteFailed);
    // Four bytes might well fit, but text after a gap must not be accepted, so the first failure
    // holds for the later calls.
    EXPECT_EQ(w.write("more", 4), WriteStatus::kWriteFailed);  // stays failed
    EXPECT_EQ(w.commit(), WriteStatus::kWriteFailed);
    EXPECT_EQ(dos::describe(w.outcome()),
              "write failed: no space left on the disk; the old file is unchanged");
    // The old packet was never opened for writing; only the temporary file met the full disk.
    EXPECT_EQ(read_file(net() / "PQV30.NET"), "old packet");
    EXPECT_EQ(count_entries_starting(net(), ".qv30-"), 0);

    // The disk has room again once the temporary file is gone.
    EXPECT_EQ(dos::write_file_atomically("NET\\PQV30.NET", "new packet").status, WriteStatus::kOk);
    EXPECT_EQ(read_file(net() / "PQV30.NET"), "new packet");
}

TEST_F(AtomicFileTest, CopyFromAFileInTheKernelOrFromAPipeThroughTheBuffer) {
    std::string body(200000, '\0');
    // i * 7 alone repeats every 256 bytes; i / 251 shifts the pattern as it goes, so a block that
    // is copied twice, skipped or misplaced changes the text. At i = 251, for example, the sum is
    // 1758, which gives the byte 222.
    for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 7 + i / 251);
    tree_.write("WWIV/NET/BODY.ZIP", body);
    tree_.write("WWIV/NET/PQV30.NET", "old packet");
    {
        int in = ::open((net() / "BODY.ZIP").c_str(), O_RDONLY);
        dos::AtomicWriter w;
        ASSERT_EQ(w.open(dos::resolve("NET\\PQV30.NET")), WriteStatus::kOk);
        ASSERT_EQ(w.write("head", 4), WriteStatus::kOk);
        // The four bytes written before have to come out first, even if they still sit in the
        // writer's buffer while the body is copied past it. The result is 200004 bytes long.
        EXPECT_EQ(w.copy_from(in, body.size()), WriteStatus::kOk);
        EXPECT_EQ(w.commit(dos::Durability::kVisible), WriteStatus::kOk);
        ::close(in);
        EXPECT_EQ(read_file(net() / "PQV30.NET"), "head" + body);
    }
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    // A thousand bytes fit into the pipe, so this write does not wait for a reader. The writing
    // end is closed next, because otherwise the reader would wait for more instead of meeting the
    // end of the input.
    ASSERT_EQ(::write(pipe_fds[1], body.data(), 1000), 1000);
    ::close(pipe_fds[1]);
    dos::AtomicWriter w;
    ASSERT_EQ(w.open(dos::resolve("NET\\PQV30.NET")), WriteStatus::kOk);
    EXPECT_EQ(w.copy_from(pipe_fds[0], 1000), WriteStatus::kOk);
    // The pipe is empty by now. An input shorter than promised counts as a failed write, and the
    // commit after it must not put the short text in place.
    EXPECT_EQ(w.copy_from(pipe_fds[0], 1), WriteStatus::kWriteFailed);  // the input ended early
    EXPECT_EQ(w.commit(), WriteStatus::kWriteFailed);
    ::close(pipe_fds[0]);
    EXPECT_EQ(read_file(net() / "PQV30.NET"), "head" + body);
    EXPECT_EQ(count_entries_starting(net(), ".qv30-"), 0);
}

// A hang-up in the middle: the temporary file goes, or, written in place
// (the file has a second link), the old text is put back.
TEST_F(AtomicFileTest, TerminationRemovesTheTemporaryFileOrPutsTheOldTextBack) {
    tree_.write("WWIV/NET/PQV30.NET", "old packet");
    tree_.write("WWIV/NET/BBSLIST.NET", "old list");
    // Gives the list a second name, so it is written in place, while the packet with its single
    // name goes through a temporary file. The loop thus covers both kinds of cleaning up.
    ASSERT_EQ(::link((net() / "BBSLIST.NET").c_str(), (net() / "BBSLIST.LNK").c_str()), 0);
    ScratchDir temporary("tmpdir");
    test_support::TemporaryDirectory tmpdir(temporary.root());
    for (const char* name : {"PQV30.NET", "BBSLIST.NET"}) {
        SCOPED_TRACE(name);
        // A child process takes the signal, because a recorded request is never withdrawn and
        // would stop the writes of later tests. It ends without returning into the test, so the
        // scratch tree is left to the parent.
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            sys::install_termination_handlers();
            dos::AtomicWriter w;
            if (w.open(dos::resolve(std::string("NET\\") + name),
                       dos::Replacement::kKeepWhatItHas) != WriteStatus::kOk)
                std::_Exit(1);
            // Ten bytes and no commit: the writer is still open when the signal comes.
            w.write("half a pac", 10);
            ::raise(SIGTERM);
            // raise returns after the handler has run, so the request has to be recorded by now.
            // The handler must not end the process itself, or finish would not be reached.
            if (!sys::termination_requested()) std::_Exit(2);
            sys::finish(4);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        // Status 1 would mean that the open failed, 2 that the request was not recorded. 4 is the
        // value handed to finish.
        EXPECT_EQ(WEXITSTATUS(status), 4);
    }
    EXPECT_EQ(read_file(net() / "PQV30.NET"), "old packet");
    // Read through the other link: this shows that the old text is back in the shared file, not in
    // a new one under the first name.
    EXPECT_EQ(read_file(net() / "BBSLIST.LNK"), "old list");
    EXPECT_EQ(count_entries_starting(net(), ".qv30-"), 0);
    // Once the old text is back in place, the copy it came from has to be gone too.
    EXPECT_TRUE(temporary.entries().empty());
}

}  // namespace
