// The names an update archive may carry: the files of the table of update
// contents (netfiles/update_contents.h), stored under their bare DOS
// names; nothing else belongs in a member's network directory from
// outside. CALLOUT.NET holds the member's own session passwords and never
// comes from the coordinator.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace receive {

// Why `entry_name` (as the archive stores it, raw bytes) is no update file;
// nothing when it is one: a plain 8.3 name of those kinds in any case, with
// no directory part.
std::optional<std::string> why_not_an_update_name(std::string_view entry_name);

}  // namespace receive
