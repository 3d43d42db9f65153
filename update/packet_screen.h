// The packet screen: wraps one file of the network directory into the
// network packet PQV30.NET, addressed to one node or to a list of nodes.
#pragma once

#include <cstdint>
#include <string>

namespace update {

// What an update sends: one of the three archives, or a file of the network
// directory whose name the operator types. The numbers are the menu's keys.
enum class UpdateKind : int16_t { kFull = 1, kPartial = 2, kSubs = 3, kOtherFile = 4 };

// Asks for the addresses and writes the packet with the file of `kind`.
void send_packet(UpdateKind kind);

// True for a name that stays inside the network directory and fits the
// packet screen's 15 characters: no directory, drive or parent part.
bool is_plain_file_name(const std::string& name);

}  // namespace update
