// The kinds of update as one table: the update menu draws its rows from it,
// the packing runs its archiver runs, the packet screen sends its archive
// and the clean-up removes the archives it names.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace update {

// The file patterns of one archiver run, DOS wildcards in the network
// directory; "{group}" stands for the own group's number.
using ArchiverRun = std::span<const std::string_view>;

struct UpdateKind {
    char key;                           // the update menu's key
    const char* label;                  // the update menu's text for it
    const char* archive;                // nullptr: the operator names the file to send
    std::span<const ArchiverRun> runs;  // in this order, all into `archive`
};

// Every kind, in the update menu's order.
std::span<const UpdateKind> update_kinds();

// The packet file in the network directory, which every kind adds to.
inline constexpr char kPacketFile[] = "PQV30.NET";

// The patterns of `run` with `group` put in.
std::vector<std::string> patterns_of(ArchiverRun run, uint16_t group);

}  // namespace update
