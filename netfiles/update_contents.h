// What the group's updates carry, as one table read from both ends: the
// coordinator's packing and clean-up (update/), the member's accept rule
// (receive/) and the node lists' names the checker goes by (nodelist/).
// A file added to an update is a pattern in a run of `update_contents()`
// and, when no carried file takes its name yet, a row of
// `carried_files()`; the round-trip test packs every kind and hands each
// archive to the member's reader, so one end changed alone fails there.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace netfiles {

enum class UpdateKind { kFull, kPartial, kSubs };

// The file patterns of one archiver run, DOS wildcards in the network
// directory; "{group}" stands for the own group's number.
using ArchiverRun = std::span<const std::string_view>;

struct UpdateContents {
    UpdateKind kind;
    std::string_view archive;           // the archive in the network directory
    std::span<const ArchiverRun> runs;  // in this order, all into `archive`
};

// Every kind, in the update menu's order.
std::span<const UpdateContents> update_contents();
const UpdateContents& contents_of(UpdateKind kind);

// The patterns of `run` with `group` put in.
std::vector<std::string> patterns_of(ArchiverRun run, uint16_t group);

// Which node list a carried file is, if it is one.
enum class NodeList { kNone, kBbsList, kConnect };

// A family of files that an update may carry, as a member takes it in.
struct CarriedFile {
    std::string_view name;  // a DOS wildcard: "BBSLIST.*" is BBSLIST with any extension
    NodeList node_list;
};

// Every family, in the order a refusal names them.
std::span<const CarriedFile> carried_files();

// The family of the bare file name `name`, by the DOS wildcard match
// (dos/wildcard.h); nothing for a name no update carries.
std::optional<CarriedFile> carried_file_of(std::string_view name);

}  // namespace netfiles
