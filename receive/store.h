// qv30-receive's own directory inside the network directory: the log, the
// record of the updates taken (taken_record.h), the replaced versions of the lists (one directory
// per update, the latest kKeptUpdates of them) and the packets it refused. The man page names each
// of them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "packet/net_header.h"
#include "receive/taken_record.h"

namespace receive {

constexpr const char* kStoreName = "qv30-receive";
constexpr const char* kLogName = "receive.log";
constexpr const char* kBackupsName = "replaced";
constexpr const char* kRefusedName = "refused";
// The replaced lists of this many take-ins are kept; older ones go.
constexpr size_t kKeptUpdates = 10;
// refused/ holds at most this many bytes and files, whatever anyone sends;
// the oldest go first. A refused packet up to kRefusedWholest bytes is kept
// whole (a large network's update is a few megabytes), a larger one as
// its first kRefusedHead bytes: its header and the start of its body.
constexpr uint64_t kRefusedLargestTotal = uint64_t{64} << 20;
constexpr size_t kRefusedMostFiles = 100;
constexpr uint64_t kRefusedWholest = uint64_t{16} << 20;
constexpr uint64_t kRefusedHead = uint64_t{64} << 10;
// Other files (received-<id>.dat) waiting in the network directory for the
// sysop: at most this many bytes and files together. Their sender's node is
// not signed, so one that does not fit is refused, never kept beside them.
constexpr uint64_t kReceivedLargestTotal = uint64_t{64} << 20;
constexpr size_t kReceivedMostFiles = 100;

struct Store {
    std::string root;  // host path of qv30-receive/
    std::string log() const { return root + "/" + kLogName; }
    std::string backups() const { return root + "/" + kBackupsName; }
    std::string refused() const { return root + "/" + kRefusedName; }
    std::string taken() const { return root + "/" + kTakenName; }
};

Store store_in(const std::string& netdir_host);

// Creates the directories that are missing; false when one cannot be made.
bool make_store(const Store& store);

// A name for a packet that is the same on every run that meets it: the
// sender's date (UTC), the sender, and the CRC-32 of the packet's bytes,
// "20261226-014529-from1-1a2b3c4d". A run killed before it removed the
// packet file meets the same packets again and finds their traces by it.
std::string packet_id(const packet::net_header_rec& header, uint32_t crc);

// The CRC as eight hex digits, for names.
std::string crc_text(uint32_t crc);

// The packet's CRC-32 (libdeflate's), continued over more bytes.
uint32_t crc32_of(uint32_t crc, const void* data, size_t n);

// Removes the temporary files a killed run left in the store (the copies
// of replaced lists and of refused packets it was writing, a directory of
// replaced lists it was filling).
void remove_store_leftovers(const Store& store);

// Removes the oldest files of refused/ (by their time of change) until one
// more of `incoming` bytes fits under its bounds.
void make_room_in_refused(const Store& store, uint64_t incoming);

// The replaced lists of a take-in go into a directory of their own, named
// by this system's clock after a sequence number one above the highest
// there, "000012-20270104-090350": no sender's date, so that no update can
// take the place of another or sort before the real ones. It is filled
// under a temporary name and given its own only when it is complete, with
// a rename that never replaces a directory.

// A new, empty directory in replaced/ under a temporary name; nothing when
// none can be made.
std::optional<std::string> make_backup_in_progress(const Store& store);
// The filled directory under its own name; nothing when it cannot be given
// one (it is removed then).
std::optional<std::string> settle_backup(const Store& store, const std::string& in_progress);
// The name's sequence number when it is a take-in's directory.
std::optional<uint64_t> backup_sequence(std::string_view name);
// Removes all but the kKeptUpdates directories of the highest sequence
// numbers; any other name is not this program's and stays.
void prune_backups(const Store& store);

}  // namespace receive
