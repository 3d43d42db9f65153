// qv30-receive's own directory inside the network directory: the log, the
// record of the updates taken (taken_record.h), the replaced versions of the lists (one directory
// per update, the latest kKeptUpdates of them) and the packets it refused. The man page names each
// of them.
#pragma once

#include <cstdint>
#include <string>

#include "packet/net_header.h"
#include "receive/taken_record.h"

namespace receive {

constexpr const char* kStoreName = "qv30-receive";
constexpr const char* kLogName = "receive.log";
constexpr const char* kBackupsName = "replaced";
constexpr const char* kRefusedName = "refused";
// The replaced lists of this many updates are kept; older ones go.
constexpr size_t kKeptUpdates = 10;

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
// of replaced lists and of refused packets it was writing).
void remove_store_leftovers(const Store& store);

// Removes all but the latest kKeptUpdates directories of replaced lists.
void prune_backups(const Store& store);

}  // namespace receive
