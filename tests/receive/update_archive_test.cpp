// Update archives as they arrive: the ones qv30's own archiver packs are
// taken apart byte for byte; hand-made hostile ones (made with libzip, as
// qv30 could never make them) are refused whole.
#include "receive/update_archive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "dos/archiver.h"
#include "tests/receive/hostile_zip.h"
#include "tests/support/scratch_dir.h"

namespace {

using receive::ArchiveLimits;
using receive::read_update_archive;
using receive::UpdateArchive;
using receive_test::declaring_size;
using receive_test::Entry;
using receive_test::hostile_zip;
using receive_test::with_bad_crc;
using test_support::ScratchDir;

std::vector<uint8_t> bytes_of(const std::string& text) {
    return {text.begin(), text.end()};
}

// An archive packed by the built-in archiver from files in a scratch
// directory, as the update service packs one.
std::vector<uint8_t> packed(const ScratchDir& dir,
                            const std::vector<std::pair<std::string, std::string>>& files) {
    // The names go to the archiver in the order of the files argument, and the round-trip test
    // indexes its entries by that order.
    std::vector<std::string> names;
    for (const auto& [name, content] : files) {
        dir.write("lists/" + name, content);
        names.push_back(name);
    }
    const dos::ArchiveResult result =
        dos::run_archiver({dos::resolve(dir.at("QVUPDATE.FLU").string()),
                           dos::resolve_directory(dir.at("lists").string()), names},
                          [](const std::string&) {});
    // EXPECT rather than ASSERT, because a fatal gtest assertion returns without a value and so
    // can't stand in a function that returns one. After a failed packing the helper still goes on
    // to read the archive file.
    EXPECT_FALSE(result.failed()) << result.error.value_or("");
    return bytes_of(dir.read("QVUPDATE.FLU"));
}

std::vector<uint8_t> hand_made(const ScratchDir& dir, const std::vector<Entry>& entries) {
    return bytes_of(hostile_zip(dir.at("hand.zip").string(), entries));
}

// The change is a plain function pointer, so a lambda passed here can't capture; any value it
// needs has to be written inside it.
std::vector<uint8_t> changed(const std::vector<uint8_t>& zip, std::string (*change)(std::string)) {
    return bytes_of(change(std::string(zip.begin(), zip.end())));
}

// A refusal has two halves: a reason is given and no file is handed out, not even a good entry
// read before the bad one. The ASSERT guards the dereference below it, but ends only this helper,
// not the test that called it.
void expect_refused(const UpdateArchive& a, const std::string& why_part) {
    EXPECT_TRUE(a.files.empty());
    ASSERT_TRUE(a.refusal);
    EXPECT_NE(a.refusal->find(why_part), std::string::npos) << *a.refusal;
}

TEST(UpdateArchive, WhatTheArchiverPacksComesOutByteForByte) {
    const ScratchDir dir("archive");
    const std::string bbslist = "@1 % *555-555-0001 #9600 \"One\"\r\n";
    const std::string connect = std::string(100000, 'x') + "\r\n";
    const std::vector<uint8_t> zip =
        packed(dir, {{"BBSLIST.NET", bbslist}, {"CONNECT.NET", connect}});
    ASSERT_TRUE(receive::looks_like_zip(zip));
    const UpdateArchive a = read_update_archive(zip);
    ASSERT_EQ(a.refusal, std::nullopt);
    // Fatal, since the lines below index both entries.
    ASSERT_EQ(a.files.size(), 2u);
    EXPECT_EQ(a.files[0].name, "BBSLIST.NET");
    EXPECT_EQ(a.files[0].content, bbslist);
    EXPECT_EQ(a.files[1].name, "CONNECT.NET");
    EXPECT_EQ(a.files[1].content, connect);
    EXPECT_FALSE(receive::looks_like_zip(bytes_of("hello")));
}

TEST(UpdateArchive, OneEntryOfABadNameRefusesTheWholeArchive) {
    const ScratchDir dir("archive");
    // Each bad name follows a good entry, so the empty file list also shows that the good one is
    // dropped. The refusal has to quote the bad name as it was spelled.
    for (const char* bad : {"../x", "/etc/x", "sub/BBSLIST.NET", "CALLOUT.NET", "callout.net"}) {
        SCOPED_TRACE(bad);
        expect_refused(read_update_archive(hand_made(
                           dir, {{"BBSLIST.NET", "@1 \"x\"\r\n"}, {bad, "@2 \"y\"\r\n"}})),
                       bad);
    }
}

TEST(UpdateArchive, LinksAndDirectoriesAreRefused) {
    const ScratchDir dir("archive");
    // BBSLIST.NET is a name the reader accepts in the round-trip test, so here it is the mode that
    // brings the refusal. The entry's content is the link's target.
    expect_refused(
        read_update_archive(hand_made(dir, {{"BBSLIST.NET", "/etc/passwd", S_IFLNK | 0777}})),
        "link");
    expect_refused(read_update_archive(hand_made(dir, {{"SUBS.LST", "", S_IFDIR | 0755}})),
                   "link or no regular file");
}

TEST(UpdateArchive, ABadCrcIsRefused) {
    const ScratchDir dir("archive");
    const std::vector<uint8_t> zip =
        packed(dir, {{"BBSLIST.NET", "@1 % \"One\"\r\n@2 \"Two\"\r\n"}});
    expect_refused(read_update_archive(changed(zip, with_bad_crc)), "CRC");
}

TEST(UpdateArchive, BombsAreStoppedByTheDeclaredSizesAndWhileInflating) {
    const ScratchDir dir("archive");
    // The limits are 1 MiB for an entry, 1.5 MiB (3 * 524288 = 1572864 bytes) for all together,
    // and four entries.
    const ArchiveLimits small{
        .largest_entry = 1 << 20, .largest_total = 3 << 19, .most_entries = 4};
    const std::string zeros(2 << 20, '\0');
    expect_refused(read_update_archive(packed(dir, {{"BBSLIST.NET", zeros}}), small),
                   "larger than 1 MiB");
    // Each entry is exactly at the 1 MiB limit and must pass it; only their sum, 2 MiB against 1.5
    // MiB, is too much.
    const std::string half(1 << 20, '\0');
    expect_refused(
        read_update_archive(packed(dir, {{"BBSLIST.NET", half}, {"CONNECT.NET", half}}), small),
        "together");

    // Sizes that lie: the archive declares 1000 bytes and inflates to 2 MiB.
    const std::vector<uint8_t> liar =
        changed(packed(dir, {{"BBSLIST.NET", zeros}}),
                [](std::string z) { return declaring_size(z, 1000); });
    // The declared 1000 bytes are within both size limits, so only a count kept while inflating
    // can stop this one.
    expect_refused(read_update_archive(liar, small), "inflates to more than the archive declares");
}

TEST(UpdateArchive, AnythingButAZipIsRefused) {
    // The space after \x04 matters: a hex escape takes in every hex digit that follows, and the b
    // of "but" is one.
    expect_refused(read_update_archive(bytes_of("PK\x03\x04 but nothing more")), "no readable ZIP");
}

}  // namespace
