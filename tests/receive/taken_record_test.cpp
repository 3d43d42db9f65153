// The record of the updates taken: where a packet stands against it, and
// its file read back as written, a damaged one never read as empty.
#include "receive/taken_record.h"

#include <gtest/gtest.h>

namespace {

using receive::order_of;
using receive::parse_taken_record;
using receive::TakenRecord;
using receive::TakenUpdate;
using receive::UpdateOrder;

constexpr std::time_t kNow = 1798088008;

TEST(TakenRecord, OrdersAnUpdateAgainstTheLastTakenFromItsSender) {
    TakenRecord record;
    record.last[1] = {kNow - 100, 0x1a2b3c4d};
    struct Case {
        uint16_t sender;
        TakenUpdate update;
        UpdateOrder order;
    };
    const Case cases[] = {
        {1, {kNow - 100, 0x1a2b3c4d}, UpdateOrder::kAlreadyTaken},
        {1, {kNow - 99, 0x11111111}, UpdateOrder::kNew},
        {1, {kNow - 100, 0x11111111}, UpdateOrder::kOlder},  // same second, other bytes
        {1, {kNow - 5000, 0x11111111}, UpdateOrder::kOlder},
        {2, {kNow - 5000, 0x1a2b3c4d}, UpdateOrder::kNew},              // senders apart
        {2, {kNow + 3600, 0x11111111}, UpdateOrder::kNew},              // a clock an hour ahead
        {2, {4'000'000'000, 0x11111111}, UpdateOrder::kFromTheFuture},  // 2096
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.update.daten);
        EXPECT_EQ(order_of(record, c.sender, c.update, kNow), c.order);
    }
}

// A signed update after a signed one is ordered by its signed time of
// packing alone: the header's date is not signed, so a replay under a later
// date is older, and a later one under an earlier date is new.
TEST(TakenRecord, OrdersASignedUpdateByItsTimeOfPacking) {
    TakenRecord record;
    record.last[1] = {kNow - 100, 0x1a2b3c4d, kNow - 200};
    record.last[2] = {kNow - 100, 0x1a2b3c4d, 0};  // an unsigned one last
    struct Case {
        const char* what;
        uint16_t sender;
        TakenUpdate update;
        UpdateOrder order;
    };
    const Case cases[] = {
        {"the same packet", 1, {kNow - 100, 0x1a2b3c4d, kNow - 200}, UpdateOrder::kAlreadyTaken},
        {"packed later", 1, {kNow - 50, 0x11111111, kNow - 150}, UpdateOrder::kNew},
        {"replayed with a later date",
         1,
         {kNow - 50, 0x11111111, kNow - 200},
         UpdateOrder::kPackedEarlier},
        {"packed earlier", 1, {kNow - 50, 0x11111111, kNow - 201}, UpdateOrder::kPackedEarlier},
        {"packed later, dated earlier", 1, {kNow - 150, 0x11111111, kNow - 150}, UpdateOrder::kNew},
        {"unsigned after signed: by its date", 1, {kNow - 50, 0x11111111, 0}, UpdateOrder::kNew},
        {"signed after unsigned: by its date",
         2,
         {kNow - 50, 0x11111111, kNow - 900},
         UpdateOrder::kNew},
        {"signed days ahead",
         2,
         {kNow - 50, 0x11111111, kNow + 3 * 86400},
         UpdateOrder::kFromTheFuture},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(order_of(record, c.sender, c.update, kNow), c.order);
    }
    const receive::TakenRecordRead read = parse_taken_record(receive::taken_record_text(record));
    EXPECT_EQ(read.error, std::nullopt);
    EXPECT_EQ(read.record.last.at(1).signed_at, kNow - 200);
    EXPECT_EQ(read.record.last.at(2).signed_at, 0);
}

TEST(TakenRecord, ReadsBackWhatItWritesAndRefusesWhatItDidNotWrite) {
    TakenRecord record;
    record.last[1] = {1798088009, 0x0000abcd};
    record.last[65535] = {1, 0xffffffff};
    const std::string text = receive::taken_record_text(record);
    EXPECT_NE(text.find("\n@1 daten=1798088009 crc=0000abcd\n"), std::string::npos) << text;
    const receive::TakenRecordRead read = parse_taken_record(text);
    EXPECT_EQ(read.error, std::nullopt);
    ASSERT_EQ(read.record.last.size(), 2u);
    EXPECT_EQ(read.record.last.at(65535).crc, 0xffffffffu);
    EXPECT_EQ(read.record.last.at(1).daten, 1798088009u);

    EXPECT_EQ(parse_taken_record("").error, std::nullopt);
    for (const char* damaged : {"@1 daten=1 crc=2", "@1 daten=1 crc=2\n@1 daten=3 crc=4\n",
                                "@x daten=1\n", "@1 daten=1 packed=7\n", "@1 daten=1 signed=0\n",
                                "@1 daten=-1\n", "@70000 daten=1\n", "junk\n"}) {
        SCOPED_TRACE(damaged);
        EXPECT_NE(parse_taken_record(damaged).error, std::nullopt);
    }
}

}  // namespace
