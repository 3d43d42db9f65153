#include "editor/buffer.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>

#include "editor/state.h"
#include "tests/editor/editor_session.h"

namespace editor {
namespace {

using editor_test::dos_file;
using editor_test::KeySession;
using editor_test::set_text;
using test_support::ScratchDir;

class BufferTest : public ::testing::Test {
  protected:
    KeySession session;
    ScratchDir dir;

    std::string text() const { return std::string(buf, endloc); }
};

struct LoadCase {
    const char* what;
    std::string file;
    std::string text;   // what load puts in buf
    std::string saved;  // what save writes back
};

const LoadCase kLoadCases[] = {
    {"empty file", "", "", ""},
    {"CR LF lines", "A\r\nB\r\n", "A\rB\r", "A\r\nB\r\n"},
    // A file with LF bytes and no CR was written on Linux: its LFs end lines.
    {"LF-only lines keep LF line ends", "A\nB\n", "A\rB\r", "A\nB\n"},
    {"LF-only, last line without LF", "A\n\nB", "A\r\rB", "A\n\nB"},
    {"LF-only with 255", "A\n\377B\n", "A\rB\r", "A\nB\n"},
    {"one CR makes LFs DOS line-end halves", "A\nB\r\n", "AB\r", "AB\r\n"},
    {"lone CR is a line end", "A\rB", "A\rB", "A\r\nB"},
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
        ASSERT_TRUE(load(dir.at("IN.TXT").c_str()));
        EXPECT_EQ(text(), c.text);
        EXPECT_EQ(*endloc, '\0');
        EXPECT_EQ(curloc, buf);
        EXPECT_FALSE(loaded_text_was_cut());

        ASSERT_EQ(save(dir.at("OUT.TXT").c_str()), SaveResult::kSaved);
        EXPECT_EQ(dir.read("OUT.TXT"), c.saved);
        EXPECT_EQ(text(), c.text) << "save changed the buffer";
    }
}

TEST_F(BufferTest, LfLineEndsFollowTheTextUntilItIsForgotten) {
    dir.write("CALLOUT.NET", "@2 \"PW\"\n@3 \"PW3\"\n");
    ASSERT_TRUE(load(dir.at("CALLOUT.NET").c_str()));
    set_text("@2 \"PW\"\r@4\r@3 \"PW3\"\r");  // a line typed in between
    ASSERT_EQ(save(dir.at("CALLOUT.NET").c_str()), SaveResult::kSaved);
    EXPECT_EQ(dir.read("CALLOUT.NET"), "@2 \"PW\"\n@4\n@3 \"PW3\"\n");

    // A new text (the editor's start on a missing file) is a DOS file again.
    forget_loaded_file();
    set_text("X\r");
    ASSERT_EQ(save(dir.at("NEW.NET").c_str()), SaveResult::kSaved);
    EXPECT_EQ(dir.read("NEW.NET"), "X\r\n");
}

TEST_F(BufferTest, MissingFileLeavesBufferAlone) {
    dir.write("A.TXT", "keep\r\n");
    ASSERT_TRUE(load(dir.at("A.TXT").c_str()));
    curloc = buf + 2;
    EXPECT_FALSE(load(dir.at("NONE.TXT").c_str()));
    EXPECT_EQ(text(), "keep\r");
    EXPECT_EQ(curloc, buf + 2);
}

TEST_F(BufferTest, DosNamesAreMatchedIgnoringCase) {
    dir.write("bbslist.net", "x\r\n");
    ASSERT_TRUE(load((dir.prefix() + "BBSLIST.NET").c_str()));
    EXPECT_EQ(text(), "x\r");
    ASSERT_EQ(save((dir.prefix() + "BbsList.Net").c_str()), SaveResult::kSaved);
    EXPECT_EQ(dir.entries().size(), 1u) << "a second file was made";
    EXPECT_EQ(dir.read("bbslist.net"), "x\r\n");
}

TEST_F(BufferTest, LongFileIsCutAndNeverSavedOverItself) {
    const std::string big(40000, 'x');
    dir.write("BIG.TXT", big);
    ASSERT_TRUE(load(dir.at("BIG.TXT").c_str()));
    EXPECT_EQ(endloc, buf + kMaxText);
    EXPECT_TRUE(text_full());
    EXPECT_TRUE(loaded_text_was_cut());

    EXPECT_TRUE(save_would_cut(dir.at("BIG.TXT").c_str()));
    EXPECT_TRUE(save_would_cut((dir.prefix() + "big.txt").c_str())) << "same file, other spelling";
    EXPECT_EQ(save(dir.at("BIG.TXT").c_str()), SaveResult::kWouldCutFile);
    EXPECT_EQ(dir.read("BIG.TXT"), big);

    EXPECT_FALSE(save_would_cut(dir.at("PART.TXT").c_str()));
    ASSERT_EQ(save(dir.at("PART.TXT").c_str()), SaveResult::kSaved);
    EXPECT_EQ(dir.read("PART.TXT"), std::string(kMaxText, 'x'));
}

TEST_F(BufferTest, FileThatJustFitsIsNotCut) {
    // 31998 characters whose last CR's LF lies beyond the limit, plus 255s.
    const std::string text_part = std::string(kMaxText - 1, 'y') + "\r";
    dir.write("FIT.TXT", dos_file(text_part) + "\xff\n");
    ASSERT_TRUE(load(dir.at("FIT.TXT").c_str()));
    EXPECT_EQ(endloc, buf + kMaxText);
    EXPECT_FALSE(loaded_text_was_cut());
    EXPECT_EQ(save(dir.at("FIT.TXT").c_str()), SaveResult::kSaved);
}

TEST_F(BufferTest, SuccessfulLoadForgetsAnEarlierCut) {
    dir.write("BIG.TXT", std::string(40000, 'x'));
    dir.write("SMALL.TXT", "s\r\n");
    ASSERT_TRUE(load(dir.at("BIG.TXT").c_str()));
    ASSERT_TRUE(load(dir.at("SMALL.TXT").c_str()));
    EXPECT_FALSE(loaded_text_was_cut());
    EXPECT_FALSE(save_would_cut(dir.at("BIG.TXT").c_str()));
}

TEST_F(BufferTest, EmptyNameAsksAtTheCursor) {
    test_support::WorkingDirectory in_dir(dir.root());
    set_text("A\rB");
    con::bios_set_cursor(5, 10);
    session.type("TYPED.TXT\r");
    EXPECT_EQ(save(""), SaveResult::kSaved);
    EXPECT_EQ(editor_test::row(5).substr(10), "Filename: TYPED.TXT");
    EXPECT_EQ(dir.read("TYPED.TXT"), "A\r\nB");
}

TEST_F(BufferTest, RefusedNamesWriteNothing) {
    test_support::WorkingDirectory in_dir(dir.root());
    set_text("A\r");
    const std::string long_name(kNameSize, 'N');  // 80 characters
    session.type("\r");
    const SaveOutcome no_name = save("");
    EXPECT_EQ(no_name, SaveResult::kCannotCreate) << "empty typed name";
    EXPECT_EQ(describe(no_name), "Not saved: no file name given");
    session.type(long_name + "\r");
    EXPECT_EQ(save(""), SaveResult::kNameTooLong);
    EXPECT_EQ(save(long_name.c_str()), SaveResult::kNameTooLong);
    EXPECT_EQ(save(long_name.substr(0, kNameSize - 1).c_str()), SaveResult::kSaved) << "79 fit";
    EXPECT_EQ(dir.entries().size(), 1u);
}

TEST_F(BufferTest, MissingDirectoryCannotBeCreated) {
    set_text("A\r");
    const SaveOutcome outcome = save((dir.prefix() + "NODIR/X.TXT").c_str());
    EXPECT_EQ(outcome, SaveResult::kCannotCreate);
    EXPECT_EQ(describe(outcome), "Not saved: cannot create the file: the directory does not exist");
}

TEST_F(BufferTest, SaveKeepsPermissionBitsAndLeavesNoTemporaryFile) {
    dir.write("LIST.NET", "old\r\n");
    ASSERT_EQ(::chmod(dir.at("LIST.NET").c_str(), 0640), 0);
    set_text("new\r");
    ASSERT_EQ(save(dir.at("LIST.NET").c_str()), SaveResult::kSaved);
    struct stat st;
    ASSERT_EQ(::stat(dir.at("LIST.NET").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(dir.read("LIST.NET"), "new\r\n");
    EXPECT_EQ(dir.entries().size(), 1u);
}

// A file size limit stands in for a full disk: writes past it fail.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old_;
        small.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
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
        FileSizeLimit limit(1000);
        r = save(dir.at("LIST.NET").c_str());
    }
    EXPECT_EQ(r, SaveResult::kWriteFailed);
    EXPECT_EQ(describe(r),
              "Not saved: write failed: the file is too large; the old file is unchanged");
    EXPECT_EQ(dir.read("LIST.NET"), "old\r\n");
    EXPECT_EQ(dir.entries().size(), 1u) << "temporary file left behind";
}

}  // namespace
}  // namespace editor
