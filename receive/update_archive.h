// An update archive as it arrives in a packet's body, read in memory on
// libzip and taken apart only when every entry is safe to write into the
// network directory: an update file's name (update_names.h), a regular file
// (no directory, no symbolic link), stored or deflated without encryption,
// within the size bounds - by the sizes the archive declares and again
// while it inflates, so a bomb that lies about its sizes is stopped too -
// and with a good CRC. One entry that fails refuses the whole archive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace receive {

struct ArchiveLimits {
    // Node lists of the largest networks are a few megabytes; these bounds
    // leave room many times over and keep the memory a run holds small.
    size_t largest_entry = size_t{64} << 20;
    size_t largest_total = size_t{128} << 20;
    size_t most_entries = 256;
};

struct UpdateFile {
    std::string name;  // as stored in the archive
    std::string content;
};

struct UpdateArchive {
    std::vector<UpdateFile> files;       // in the archive's order
    std::optional<std::string> refusal;  // why nothing is taken, when so
};

// Whether a packet's body is a ZIP archive at all (its first signature).
bool looks_like_zip(std::span<const uint8_t> body_start);

UpdateArchive read_update_archive(std::span<const uint8_t> zip_bytes,
                                  const ArchiveLimits& limits = {});

}  // namespace receive
