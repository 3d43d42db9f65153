// The last update taken from each sender of the network: what makes every
// update taken once and in order. A packet whose CRC is the last taken one's
// is that update again (a replay, or a packet file met again after a kill)
// and changes nothing; one dated at or before it is older and refused, so
// that an old update fed in again never puts old lists back.
//
// The record is qv30-receive/taken in the network directory, a text file of
// one line per sender, "@1 daten=1798088009 crc=1a2b3c4d signed=1798098809"
// (signed= only for a signed update), after a comment line. It is written with the lists of the
// update it names, as the last file of the take-in (take_in.h): it never names an update whose
// lists are not all in place.
//
// The signed time of packing (signing/) alone orders a signed update after a
// signed one: the header is not signed, so an old signed update sent again
// under a later date is still older, and none relayed under a date ahead
// makes the coordinator's next ones older. A missing word reads as 0
// (a record written before the word existed still reads), and a word it
// does not know is an error, never lost on the next write.
#pragma once

#include <cstdint>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "dos/path.h"

namespace receive {

constexpr const char* kTakenName = "taken";

struct TakenUpdate {
    uint32_t daten = 0;     // the sender's date of the packet, seconds since 1970
    uint32_t crc = 0;       // CRC-32 of the whole packet: header, address list, body
    int64_t signed_at = 0;  // the signed time of packing, seconds since 1970; 0: unsigned
};

struct TakenRecord {
    std::map<uint16_t, TakenUpdate> last;  // by sending node
};

enum class UpdateOrder {
    kNew,            // later than the last taken from its sender
    kAlreadyTaken,   // the last taken itself
    kPackedEarlier,  // signed as packed at or before the last taken (both signed)
    kOlder,          // dated at or before the last taken
    kFromTheFuture,  // dated further ahead of this system's clock than clocks differ
};

// Where `update` from `sender` stands against the record, with `now` this
// system's clock. An update dated far ahead would otherwise make every
// real one after it "older" until that date.
UpdateOrder order_of(const TakenRecord& record, uint16_t sender, const TakenUpdate& update,
                     std::time_t now);

struct TakenRecordRead {
    TakenRecord record;
    std::optional<std::string> error;  // the file is there but not a record: why
};

// The record in `text`.
TakenRecordRead parse_taken_record(std::string_view text);
// The record's file; a missing file is an empty record.
TakenRecordRead read_taken_record(const dos::HostPath& path);

std::string taken_record_text(const TakenRecord& record);

}  // namespace receive
