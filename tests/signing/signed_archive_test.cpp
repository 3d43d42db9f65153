// An update archive signed: its entries byte for byte those of the
// unsigned archive, read by unzip as before, and its signature taken only
// while every byte is as signed.
#include "signing/signed_archive.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "dos/archiver.h"
#include "signing/fingerprint.h"
#include "tests/support/run_program.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using signing::ArchiveSignature;
using test_support::ScratchDir;

// Seconds since 1970, standing for 2027-01-03 08:52:41 UTC; the signature line shows the same
// moment as text.
constexpr int64_t kPackedAt = 1798966361;

// The span only points into the string, which must live as long as the span is used. A temporary
// passed within one call expression lasts until that call has returned.
std::span<const uint8_t> bytes_of(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

class SignedArchiveTest : public ::testing::Test {
  protected:
    // Packs two network files with the program's own archiver and keeps the bytes as they were
    // before signing. Failures here are reported with EXPECT, because the fatal ASSERT macros
    // can't be used in a constructor.
    SignedArchiveTest() {
        std::string list;
        for (int i = 1; i < 400; ++i)
            list += "@" + std::to_string(i) + " *555-555-1212 #2400 \"Board " + std::to_string(i) +
                    "\"\r\n";
        dir.write("BBSLIST.NET", list);
        dir.write("CONNECT.NET", "@1 2=10\r\n@2 1=10\r\n");
        const dos::ArchiveResult packed = dos::run_archiver(
            {archive(), dos::resolve_directory(dir.root().string()), {"BBSLIST.*", "CONNECT.*"}},
            [](const std::string&) {});
        EXPECT_TRUE(packed.archive_written);
        unsigned_bytes = dir.read("QVUPDATE.FLU");
    }
    dos::HostPath archive() const { return dos::resolve(dir.at("QVUPDATE.FLU").string()); }
    // Signs in place as node 1; std::nullopt means success, and a string is the reason for
    // refusal.
    std::optional<std::string> sign(const signing::SecretKey& with) const {
        return signing::sign_archive(archive(), with, 1, kPackedAt);
    }

    ScratchDir dir{"signed-archive"};
    std::string unsigned_bytes;
    // Googletest builds a new fixture for each test, so each one signs with a freshly generated
    // key.
    signing::SecretKey key = *signing::SecretKey::generate();
};

TEST_F(SignedArchiveTest, KeepsTheEntriesAndCarriesTheLineAsItsComment) {
    ASSERT_EQ(sign(key), std::nullopt);
    const std::string signed_bytes = dir.read("QVUPDATE.FLU");
    // The signature line is appended as the ZIP comment, so the file grows by exactly its length.
    ASSERT_EQ(signed_bytes.size(), unsigned_bytes.size() + signing::kSignatureLineLength);
    // Only the comment's length changes, in the end record's last two bytes.
    const size_t length_at = unsigned_bytes.size() - 2;
    EXPECT_EQ(signed_bytes.substr(0, length_at), unsigned_bytes.substr(0, length_at));
    // The length is stored low byte first: 0xbc is 188, the length of the line. The explicit 2
    // keeps the zero byte, at which a plain C string would end.
    EXPECT_EQ(signed_bytes.substr(length_at, 2), std::string("\xbc\x00", 2));
    EXPECT_EQ(unsigned_bytes.substr(length_at), std::string("\x00\x00", 2));

    const ArchiveSignature signature = signing::read_signature(bytes_of(signed_bytes));
    ASSERT_EQ(signature.state, ArchiveSignature::State::kSigned) << signature.problem;
    EXPECT_EQ(signature.fields, (signing::SignedFields{1, kPackedAt, key.public_key()}));
    // An archive without the line is reported as unsigned, a state apart from a broken signature.
    EXPECT_EQ(signing::read_signature(bytes_of(unsigned_bytes)).state,
              ArchiveSignature::State::kUnsigned);

    // The checks above have already run by now; only the part that needs unzip is skipped.
    if (!test_support::program_works({"unzip", "-v"})) GTEST_SKIP() << "unzip is not installed";
    const test_support::ProgramRun test =
        test_support::run_program({"unzip", "-t", archive().host()});
    EXPECT_EQ(test.exit_code, 0) << test.output;
    // unzip prints the archive's comment while testing it, so the line can be read without this
    // program.
    EXPECT_NE(test.output.find("QV30-SIG1 node=00001 time=2027-01-03T08:52:41Z key="),
              std::string::npos)
        << test.output;
}

TEST_F(SignedArchiveTest, TakesNoByteChangedAfterSigning) {
    ASSERT_EQ(sign(key), std::nullopt);
    const std::string good = dir.read("QVUPDATE.FLU");
    // The line is the last thing in the file, so its start is found by counting back from the end.
    const size_t line_at = good.size() - signing::kSignatureLineLength;
    // Changes one bit in a copy and leaves the length alone, so nothing but the content differs.
    const auto flipped = [&good](size_t at) {
        std::string s = good;
        s[at] = static_cast<char>(s[at] ^ 0x01);
        return s;
    };
    // Overwrites as many characters as `text` has, so everything behind them keeps its position.
    const auto with = [&good](size_t at, std::string_view text) {
        std::string s = good;
        s.replace(at, text.size(), text);
        return s;
    };
    using State = ArchiveSignature::State;
    // A line that still reads as a signature line but no longer fits the bytes is kBroken. If its
    // tag is gone, or it doesn't end exactly at the end of the file, there is no line to judge and
    // the answer is kUnsigned. Offsets count from the line's start: 19 is the last digit of the
    // node, turning 00001 into 00002, 26 is the year, 52 lies in the key and 120 in the signature.
    const struct {
        const char* what;
        std::string bytes;
        State state;
    } cases[] = {
        {"a byte of the first entry", flipped(40), State::kBroken},
        {"a byte of the central directory", flipped(line_at - 40), State::kBroken},
        {"the comment's length", flipped(line_at - 2), State::kBroken},
        {"the node in the line", with(line_at + 19, "2"), State::kBroken},
        {"the time in the line", with(line_at + 26, "2028"), State::kBroken},
        {"the key in the line", with(line_at + 52, good[line_at + 52] == 'A' ? "B" : "A"),
         State::kBroken},
        {"the signature", with(line_at + 120, good[line_at + 120] == 'A' ? "B" : "A"),
         State::kBroken},
        {"a byte after the line", good + "x", State::kUnsigned},
        {"the line cut short", good.substr(0, good.size() - 1), State::kUnsigned},
        {"the tag", flipped(line_at), State::kUnsigned},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(signing::read_signature(bytes_of(c.bytes)).state, c.state) << c.what;
    }
}

TEST_F(SignedArchiveTest, NamesTheKeyThatSignedIt) {
    const signing::SecretKey other = *signing::SecretKey::generate();
    ASSERT_EQ(sign(other), std::nullopt);
    const ArchiveSignature signature = signing::read_signature(bytes_of(dir.read("QVUPDATE.FLU")));
    // kSigned says that the bytes match the key named in the line, whichever key that is.
    // read_signature is given no key to expect, so comparing it with a known one is left to the
    // caller.
    ASSERT_EQ(signature.state, ArchiveSignature::State::kSigned);
    EXPECT_EQ(signature.fields.key, other.public_key());
    EXPECT_NE(signing::fingerprint_of(signature.fields.key),
              signing::fingerprint_of(key.public_key()));
}

// A refusal must leave the file as it was, so a second attempt can't damage the signature already
// there.
TEST_F(SignedArchiveTest, SignsOnlyAnArchiveOfItsOwnWithoutAComment) {
    ASSERT_EQ(sign(key), std::nullopt);
    const std::string once = dir.read("QVUPDATE.FLU");
    EXPECT_EQ(sign(key), "it carries a comment already");
    EXPECT_EQ(dir.read("QVUPDATE.FLU"), once);

    // Moves the archive aside so that its old name can become a link to it.
    fs::rename(dir.at("QVUPDATE.FLU"), dir.at("real.zip"));
    fs::create_symlink("real.zip", dir.at("QVUPDATE.FLU"));
    EXPECT_NE(sign(key), std::nullopt);
    dir.write("QVUPDATE.FLU.txt", "not a zip at all");
    // The text has 16 bytes, fewer than the 22 of the smallest ZIP end record.
    EXPECT_EQ(
        signing::sign_archive(dos::resolve(dir.at("QVUPDATE.FLU.txt").string()), key, 1, kPackedAt),
        "it does not end with a ZIP end record");
}

}  // namespace
