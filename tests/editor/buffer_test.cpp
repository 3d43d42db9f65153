/*
 * Checks how text moves between files and the editor's buffer, and what a save leaves on disk.
 * Loading turns every kind of line end into a single CR, and saving writes CR LF, or LF alone when
 * the loaded file had only those. load, save and the checks share the one state behind ed(), which
 * also remembers the line-end style and whether the last file loaded was too long. The later tests
 * follow the two ways a save can write, through a new file that takes the old one's place or
 * straight into the existing one, and require the old text to survive a failure in either.
 */
#include "editor/buffer.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cctype>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "editor/state.h"
#include "tests/editor/editor_session.h"
#include "tests/support/without_file_privileges.h"

namespace editor {
namespace {

using editor_test::dos_file;
using editor_test::ed;
using editor_test::KeySession;
using editor_test::set_text;
using test_support::ScratchDir;

class BufferTest : public ::testing::Test {
  protected:
    KeySession session;
    ScratchDir dir;

    // The length comes from endloc and not from a terminating NUL, so a NUL inside the text is
    // kept.
    std::string text() const { return std::string(ed().buf, ed().endloc); }
};

// text and saved are separate because a round trip may normalise: "A\rB" is saved as "A\r\nB", and
// 255 bytes are lost.
struct LoadCase {
    const char* what;
    std::string file;
    std::string text;   // what load puts in buf
    std::string saved;  // what save writes back
};

// One CR anywhere makes it a DOS file. An LF and a CR side by side count as one line end, and each
// half is used once: in "A\n\r\nB" the first two pair up and the last LF stands alone, giving
// "A\r\rB". Strings with a NUL need their explicit length, and the literal after \xff is split so
// that the B is not read as a further hex digit.
const LoadCase kLoadCases[] = {
    {"empty file", "", "", ""},
    {"CR LF lines", "A\r\nB\r\n", "A\rB\r", "A\r\nB\r\n"},
    // A file with LF bytes and no CR was written on Linux: its LFs end lines.
    {"LF-only lines keep LF line ends", "A\nB\n", "A\rB\r", "A\nB\n"},
    {"LF-only, last line without LF", "A\n\nB", "A\r\rB", "A\n\nB"},
    {"LF-only with 255", "A\n\377B\n", "A\rB\r", "A\nB\n"},
    // Lines added with echo >> to a DOS file: each lone LF ends a line too.
    {"lone LF among CR LF lines", "A\nB\r\nC\r\n\nD\n", "A\rB\rC\r\rD\r",
     "A\r\nB\r\nC\r\n\r\nD\r\n"},
    {"lone CR is a line end", "A\rB", "A\rB", "A\r\nB"},
    // An LF beside a CR belongs to that line end, whichever comes first.
    {"LF CR lines", "A\n\rB\n\rC", "A\rB\rC", "A\r\nB\r\nC"},
    {"LF CR then LF: two line ends", "A\n\r\nB", "A\r\rB", "A\r\n\r\nB"},
    {"CR LF then CR: two line ends", "A\r\n\rB", "A\r\rB", "A\r\n\r\nB"},
    {"255 between the halves", "A\n\xff\rB", "A\rB", "A\r\nB"},
    {"255 is dropped",
     std::string("A\xff"
                 "B\xff"),
     "AB", "AB"},
    {"Ctrl-Z stays text", "A\r\n\x1a", "A\r\x1a", "A\r\n\x1a"},
    {"NUL inside is stored", std::string("A\0B\r\n", 5), std::string("A\0B\r", 4),
     std::string("A\0B\r\n", 5)},
    {"last line without CR gets none", "A\r\nB", "A\rB", "A\r\nB"},
};

TEST_F(BufferTest, LoadsAndSavesBackByteForByte) {
    for (const LoadCase& c : kLoadCases) {
        SCOPED_TRACE(c.what);
        dir.write("IN.TXT", c.file);
        // The cases share one state, so each load must also replace the text and line-end style of
        // the case before.
        ASSERT_TRUE(load(ed(), dir.at("IN.TXT").c_str()));
        EXPECT_EQ(text(), c.text);
        // The text is also NUL-terminated, though its length is given by endloc.
        EXPECT_EQ(*ed().endloc, '\0');
        EXPECT_EQ(ed().curloc, ed().buf);
        EXPECT_FALSE(loaded_text_was_cut(ed()));

        // OUT.TXT still holds the previous case's bytes, often with other line ends; the style
        // must come from the loaded text and not from the file being replaced.
        ASSERT_EQ(save(ed(), dir.at("OUT.TXT").c_str()), SaveResult::kSaved);
        EXPECT_EQ(dir.read("OUT.TXT"), c.saved);
        EXPECT_EQ(text(), c.text) << "save changed the buffer";
    }
}

TEST_F(BufferTest, LfLineEndsFollowTheTextUntilItIsForgotten) {
    dir.write("CALLOUT.NET", "@2 \"PW\"\n@3 \"PW3\"\n");
    ASSERT_TRUE(load(ed(), dir.at("CALLOUT.NET").c_str()));
    // Replacing the text keeps the LF style of the load, so the added line is saved with LF as
    // well.
    set_text("@2 \"PW\"\r@4\r@3 \"PW3\"\r");  // a line typed in between
    ASSERT_EQ(save(ed(), dir.at("CALLOUT.NET").c_str()), SaveResult::kSaved);
    EXPECT_EQ(dir.read("CALLOUT.NET"), "@2 \"PW\"\n@4\n@3 \"PW3\"\n");

    // A new text (the editor's start on a missing file) is a DOS file again.
    clear_text(ed());
    set_text("X\r");
    ASSERT_EQ(save(ed(), dir.at("NEW.NET").c_str()), SaveResult::kSaved);
    EXPECT_EQ(dir.read("NEW.NET"), "X\r\n");
}

TEST_F(BufferTest, MissingFileLeavesBufferAlone) {
    dir.write("A.TXT", "keep\r\n");
    ASSERT_TRUE(load(ed(), dir.at("A.TXT").c_str()));
    // Away from the start, so that a failed load that reset the cursor would show.
    ed().curloc = ed().buf + 2;
    EXPECT_FALSE(load(ed(), dir.at("NONE.TXT").c_str()));
    EXPECT_EQ(text(), "keep\r");
    EXPECT_EQ(ed().curloc, ed().buf + 2);
}

TEST_F(BufferTest, DosNamesAreMatchedIgnoringCase) {
    dir.write("bbslist.net", "x\r\n");
    // The file on disk is in lower case; load and save each ask for it in a different spelling and
    // must both end at that one file.
    ASSERT_TRUE(load(ed(), (dir.prefix() + "BBSLIST.NET").c_str()));
    EXPECT_EQ(text(), "x\r");
    ASSERT_EQ(save(ed(), (dir.prefix() + "BbsList.Net").c_str()), SaveResult::kSaved);
    EXPECT_EQ(dir.entries().size(), 1u) << "a second file was made";
    EXPECT_EQ(dir.read("bbslist.net"), "x\r\n");
}

TEST_F(BufferTest, LongFileIsCutAndNeverSavedOverItself) {
    // Longer than kMaxText, so load keeps only the first part and remembers that it did.
    const std::string big(40000, 'x');
    dir.write("BIG.TXT", big);
    ASSERT_TRUE(load(ed(), dir.at("BIG.TXT").c_str()));
    EXPECT_EQ(ed().endloc, ed().buf + kMaxText);
    EXPECT_TRUE(ed().text_full());
    EXPECT_TRUE(loaded_text_was_cut(ed()));

    EXPECT_TRUE(save_would_cut(ed(), dir.at("BIG.TXT").c_str()));
    EXPECT_TRUE(save_would_cut(ed(), (dir.prefix() + "big.txt").c_str()))
        << "same file, other spelling";
    // save refuses by itself, even when the caller has not asked save_would_cut first; otherwise
    // the tail of the file would be lost.
    EXPECT_EQ(save(ed(), dir.at("BIG.TXT").c_str()), SaveResult::kWouldCutFile);
    EXPECT_EQ(dir.read("BIG.TXT"), big);

    // Only the file the text was cut from is protected. Under another name the part that was
    // loaded may be written.
    EXPECT_FALSE(save_would_cut(ed(), dir.at("PART.TXT").c_str()));
    ASSERT_EQ(save(ed(), dir.at("PART.TXT").c_str()), SaveResult::kSaved);
    EXPECT_EQ(dir.read("PART.TXT"), std::string(kMaxText, 'x'));
}

TEST_F(BufferTest, FileThatJustFitsIsNotCut) {
    // 31998 characters whose last CR's LF lies beyond the limit, plus 255s.
    const std::string text_part = std::string(kMaxText - 1, 'y') + "\r";
    // The file is longer than kMaxText in bytes, but the surplus LF and 255s never become text.
    // Whether a file was cut must therefore be judged by lost characters, not by its size.
    dir.write("FIT.TXT", dos_file(text_part) + "\xff\xff");
    ASSERT_TRUE(load(ed(), dir.at("FIT.TXT").c_str()));
    EXPECT_EQ(ed().endloc, ed().buf + kMaxText);
    EXPECT_FALSE(loaded_text_was_cut(ed()));
    EXPECT_EQ(save(ed(), dir.at("FIT.TXT").c_str()), SaveResult::kSaved);
}

TEST_F(BufferTest, SuccessfulLoadForgetsAnEarlierCut) {
    dir.write("BIG.TXT", std::string(40000, 'x'));
    dir.write("SMALL.TXT", "s\r\n");
    ASSERT_TRUE(load(ed(), dir.at("BIG.TXT").c_str()));
    ASSERT_TRUE(load(ed(), dir.at("SMALL.TXT").c_str()));
    EXPECT_FALSE(loaded_text_was_cut(ed()));
    // The guard belongs to the latest load: the buffer now holds all of SMALL.TXT, so saving it
    // over BIG.TXT is an ordinary overwrite.
    EXPECT_FALSE(save_would_cut(ed(), dir.at("BIG.TXT").c_str()));
}

TEST_F(BufferTest, EmptyNameAsksAtTheCursor) {
    // The typed name has no directory, so it lands in the current one, which must be the scratch
    // directory.
    test_support::WorkingDirectory in_dir(dir.root());
    set_text("A\rB");
    con::bios_set_cursor(5, 10);
    // The keys are queued first, because save asks for the name and reads the answer before it
    // returns.
    session.type("TYPED.TXT\r");
    EXPECT_EQ(save(ed(), ""), SaveResult::kSaved);
    EXPECT_EQ(editor_test::row(5).substr(10), "Filename: TYPED.TXT");
    EXPECT_EQ(dir.read("TYPED.TXT"), "A\r\nB");
}

TEST_F(BufferTest, RefusedNamesWriteNothing) {
    test_support::WorkingDirectory in_dir(dir.root());
    set_text("A\r");
    const std::string long_name(kNameSize, 'N');  // 80 characters
    session.type("\r");
    const SaveOutcome no_name = save(ed(), "");
    EXPECT_EQ(no_name, SaveResult::kCannotCreate) << "empty typed name";
    EXPECT_EQ(describe(no_name), "Not saved: no file name given");
    // The limit holds for a typed name as well as for one passed in.
    session.type(long_name + "\r");
    EXPECT_EQ(save(ed(), ""), SaveResult::kNameTooLong);
    EXPECT_EQ(save(ed(), long_name.c_str()), SaveResult::kNameTooLong);
    EXPECT_EQ(save(ed(), long_name.substr(0, kNameSize - 1).c_str()), SaveResult::kSaved)
        << "79 fit";
    // Only the 79-character name made a file; the refused ones left nothing, not even an empty
    // file.
    EXPECT_EQ(dir.entries().size(), 1u);
}

TEST_F(BufferTest, MissingDirectoryCannotBeCreated) {
    set_text("A\r");
    const SaveOutcome outcome = save(ed(), (dir.prefix() + "NODIR/X.TXT").c_str());
    EXPECT_EQ(outcome, SaveResult::kCannotCreate);
    EXPECT_EQ(describe(outcome), "Not saved: cannot create the file: the directory does not exist");
}

TEST_F(BufferTest, SaveKeepsPermissionBitsAndLeavesNoTemporaryFile) {
    dir.write("LIST.NET", "old\r\n");
    // Not the usual mode of a new file, so finding it again shows that the bits were carried over.
    ASSERT_EQ(::chmod(dir.at("LIST.NET").c_str(), 0640), 0);
    set_text("new\r");
    ASSERT_EQ(save(ed(), dir.at("LIST.NET").c_str()), SaveResult::kSaved);
    struct stat st;
    ASSERT_EQ(::stat(dir.at("LIST.NET").c_str(), &st), 0);
    // The mask drops the file type and keeps the permission bits with setuid, setgid and sticky.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(dir.read("LIST.NET"), "new\r\n");
    EXPECT_EQ(dir.entries().size(), 1u);
}

// F1 leaves a list as a plain write into it would: the same owner, group,
// mode and number of links, a symbolic link still a link to the file that
// got the text (replaced whole in its own directory where that takes a new
// file), and no copy of the old text left anywhere.
struct KeptCase {
    const char* what;
    bool needs_root;      // another owner takes root to make
    bool as_a_user;       // saved without root's file privileges
    bool same_inode;      // written in place
    // Matched by its beginning and end: "symlink, read-only dir" takes the symlink branch and then
    // its read-only part.
    const char* prepare;  // what is done to LIST.NET (in LISTS/) before F1
};

// The inode stays where a new file could not do the job: the owner can't be given to it, the
// directory takes no new entry, or a second hard link would keep the old text. In the other cases
// the file is replaced.
const KeptCase kKeptCases[] = {
    {"another owner root may give", true, false, false, "owner"},
    {"another owner this user may not give", true, true, true, "owner"},
    {"a symbolic link", false, false, false, "symlink"},
    {"a symbolic link into a read-only directory", false, true, true, "symlink, read-only dir"},
    {"a hard link", false, false, true, "hardlink"},
    {"a writable file in a read-only directory", false, true, true, "read-only dir"},
};

// GoogleTest finds this by its name and argument types and shows the case by its text instead of
// its raw bytes.
void PrintTo(const KeptCase& c, std::ostream* os) {
    *os << c.what;
}

// BufferTest is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in ::testing::Test a second time.
class SaveKeepsWhatItDoesNotOwn : public BufferTest,
                                  public ::testing::WithParamInterface<KeptCase> {};

TEST_P(SaveKeepsWhatItDoesNotOwn, AsAPlainWriteLeavesIt) {
    const KeptCase& c = GetParam();
    if (c.needs_root && ::geteuid() != 0) GTEST_SKIP() << "another user's file takes root";
    const std::string prepare = c.prepare;
    dir.make_dir("LISTS");
    dir.write("SHARED/LIST.NET", "old\r\n");
    const std::filesystem::path name = dir.at("LISTS/LIST.NET");
    if (prepare.starts_with("symlink")) {
        // A relative link is resolved from the directory that holds it, here LISTS.
        std::filesystem::create_symlink("../SHARED/LIST.NET", name);
        if (prepare.ends_with("read-only dir")) {
            // The file may be written by anyone while its directory accepts no new names, which
            // leaves writing in place as the only way.
            ASSERT_EQ(::chmod(dir.at("SHARED/LIST.NET").c_str(), 0666), 0);
            ASSERT_EQ(::chmod(dir.at("SHARED").c_str(), 0555), 0);
        }
    } else if (prepare == "hardlink") {
        std::filesystem::create_hard_link(dir.at("SHARED/LIST.NET"), name);
    } else {
        std::filesystem::rename(dir.at("SHARED/LIST.NET"), name);
        if (prepare == "owner") {
            ASSERT_EQ(::chown(name.c_str(), 65534, 65534), 0);
            // A user who is not the owner needs write permission for others; root does not.
            ASSERT_EQ(::chmod(name.c_str(), c.as_a_user ? 0666 : 0640), 0);
        } else {
            ASSERT_EQ(::chmod(name.c_str(), 0666), 0);
            ASSERT_EQ(::chmod(dir.at("LISTS").c_str(), 0555), 0);
        }
    }
    // lstat describes the name itself, stat the file behind it; for a symbolic link both have to
    // stay right.
    struct stat link_before, before;
    ASSERT_EQ(::lstat(name.c_str(), &link_before), 0);
    ASSERT_EQ(::stat(name.c_str(), &before), 0);
    // An empty directory takes the place of the usual temporary one, so that a forgotten copy
    // would be found there.
    ScratchDir temporary("tmpdir");
    test_support::TemporaryDirectory tmpdir(temporary.root());

    set_text("new\r");
    SaveOutcome outcome;
    {
        // Engaged only for the cases saved as a user. The block ends it before the directory modes
        // are put back and the results are read.
        std::optional<test_support::WithoutFilePrivileges> user;
        if (c.as_a_user) user.emplace();
        outcome = save(ed(), name.c_str());
    }
    ::chmod(dir.at("LISTS").c_str(), 0755);
    ::chmod(dir.at("SHARED").c_str(), 0755);
    // The first check comes after the directories are writable again, so a failure doesn't leave a
    // tree that can't be removed.
    EXPECT_EQ(outcome, SaveResult::kSaved) << describe(outcome);
    EXPECT_EQ(test_support::read_file(name), "new\r\n");
    struct stat link_after, after;
    ASSERT_EQ(::lstat(name.c_str(), &link_after), 0);
    ASSERT_EQ(::stat(name.c_str(), &after), 0);
    EXPECT_EQ(link_after.st_mode & S_IFMT, link_before.st_mode & S_IFMT);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_nlink, before.st_nlink);
    // Checked both ways: a replaced file must have a new inode just as surely as one written in
    // place keeps its own.
    EXPECT_EQ(after.st_ino == before.st_ino, c.same_inode);
    if (prepare.starts_with("symlink") || prepare == "hardlink") {
        EXPECT_EQ(dir.read("SHARED/LIST.NET"), "new\r\n");
        EXPECT_EQ(dir.entries("SHARED"), std::vector<std::string>{"LIST.NET"});
    }
    EXPECT_EQ(dir.entries("LISTS"), std::vector<std::string>{"LIST.NET"});
    EXPECT_TRUE(temporary.entries().empty()) << "copy of the old text left behind";
}

INSTANTIATE_TEST_SUITE_P(, SaveKeepsWhatItDoesNotOwn, ::testing::ValuesIn(kKeptCases),
                         [](const auto& test_info) {
                             // GoogleTest allows only letters, digits and underscores here: "a
                             // hard link" becomes "a_hard_link". The cast is needed because
                             // isalnum is undefined for negative char values.
                             std::string name;
                             for (const char* p = test_info.param.what; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// Written in place, a disk that fills half-way: the old text is put back
// from its copy, every link sees it, and the copy is gone.
TEST_F(BufferTest, FullDiskHalfWayThroughAWriteInPlaceKeepsTheOldList) {
    // Twelve pages: the list and its copy take ten, the new text needs eight.
    test_support::ScratchMount mount(dir.at("NET"), "size=48k");
    if (!mount.mounted())
        GTEST_SKIP() << "a full disk needs a small tmpfs, which only root can mount";
    // 20002 bytes take five 4 KB pages, and so does the copy, which leaves two free. Written in
    // place, the new text has those two and the list's own five, 28672 bytes, and fails before its
    // 30000 are done.
    const std::string old_text = dos_file(std::string(20000, 'o') + "\r");
    dir.write("NET/LIST.NET", old_text);
    // The second link forces the write in place. Replacing the file would never touch the old text
    // and so never need to restore it.
    std::filesystem::create_hard_link(dir.at("NET/LIST.NET"), dir.at("NET/LIST.LNK"));
    ScratchDir temporary("tmpdir");
    test_support::TemporaryDirectory tmpdir(temporary.root());

    set_text(std::string(30000, 'n'));
    const SaveOutcome outcome = save(ed(), dir.at("NET/LIST.NET").c_str());
    EXPECT_EQ(outcome, SaveResult::kWriteFailed);
    EXPECT_EQ(describe(outcome),
              "Not saved: write failed: no space left on the disk; the old file is unchanged");
    EXPECT_EQ(dir.read("NET/LIST.NET"), old_text);
    EXPECT_EQ(dir.read("NET/LIST.LNK"), old_text);
    EXPECT_EQ(std::filesystem::hard_link_count(dir.at("NET/LIST.NET")), 2u);
    EXPECT_EQ(dir.entries("NET"), (std::vector<std::string>{"LIST.LNK", "LIST.NET"}));
    EXPECT_TRUE(temporary.entries().empty());
}

// A file size limit stands in for a full disk: writes past it fail.
class FileSizeLimit {
  public:
    // SIGXFSZ is ignored before the limit is set, since by default it ends the process; ignored,
    // the write fails with an error instead. Only the soft limit is lowered, so the destructor can
    // raise it again without privileges.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old_;
        small.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    // The limit goes back first, so the signal can't strike while the small limit still holds.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, old_handler_);
    }

  private:
    rlimit old_{};
    void (*old_handler_)(int) = nullptr;
};

TEST_F(BufferTest, FailedWriteKeepsTheOldFile) {
    dir.write("LIST.NET", "old\r\n");
    set_text(std::string(20000, 'z'));
    SaveOutcome r;
    {
        // The limit applies to the whole process, so the block keeps it to the save alone. 1000 of
        // the 20000 bytes fit, and the write fails part of the way through.
        FileSizeLimit limit(1000);
        r = save(ed(), dir.at("LIST.NET").c_str());
    }
    EXPECT_EQ(r, SaveResult::kWriteFailed);
    EXPECT_EQ(describe(r),
              "Not saved: write failed: the file is too large; the old file is unchanged");
    EXPECT_EQ(dir.read("LIST.NET"), "old\r\n");
    EXPECT_EQ(dir.entries().size(), 1u) << "temporary file left behind";
}

}  // namespace
}  // namespace editor
