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

TEST(TakenRecord, ReadsBackWhatItWritesAndRefusesWhatItDidNotWrite) {
    TakenRecord record;
    record.last[1] = {1798088009, 0x0000abcd};
    record.last[65535] = {1, 0xffffffff};
    const std::string text = receive::taken_record_text(record);
    EXPECT_NE(text.find("\n@1 daten=1798088009 crc=0000abcd\n"), std::string::npos) << text;
    const receive::TakenRecordRead read = parse_taken_record(text);
    EXPECT_EQ(read.error, "");
    ASSERT_EQ(read.record.last.size(), 2u);
    EXPECT_EQ(read.record.last.at(65535).crc, 0xffffffffu);
    EXPECT_EQ(read.record.last.at(1).daten, 1798088009u);

    EXPECT_EQ(parse_taken_record("").error, "");
    for (const char* damaged :
         {"@1 daten=1 crc=2", "@1 daten=1 crc=2\n@1 daten=3 crc=4\n", "@x daten=1\n",
          "@1 daten=1 signed=7\n", "@1 daten=-1\n", "@70000 daten=1\n", "junk\n"}) {
        SCOPED_TRACE(damaged);
        EXPECT_NE(parse_taken_record(damaged).error, "");
    }
}

}  // namespace
