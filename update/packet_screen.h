// The packet screen: wraps one file of the network directory into the
// network packet PQV30.NET, addressed to one node or to a list of nodes.
#pragma once

#include <cstdint>
#include <string>

namespace update {

// 1, 2, 3 send the full, partial and subs list archive; 4 asks for the name
// of a file in the network directory. Any other type does nothing.
void update(int16_t type);

// True for a name that stays inside the network directory and fits the
// packet screen's 15 characters: no directory, drive or parent part.
bool is_plain_file_name(const std::string& name);

}  // namespace update
