// Deflating the files of one archiver run on every core before libzip
// writes the archive. libzip deflates entry after entry on one core with
// zlib; a node-list set is a hundred files or more, so deflating them side
// by side with libdeflate, which takes a file whole and is more than twice
// zlib's speed for a smaller result, and handing libzip the finished data (a
// documented kind of zip source: compressed data with its method, size and
// CRC) packs many times faster. libzip still writes every byte of the ZIP
// structure.
#pragma once

#include <zip.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace dos {

struct Predeflated {
    enum class Outcome {
        kStream,    // left for libzip to deflate as it reads (large or unreadable)
        kDeflated,  // `data` holds the deflated file
        kStore,     // deflating would not make it smaller (or it is empty)
    };
    Outcome outcome = Outcome::kStream;
    std::vector<unsigned char> data;  // raw deflate stream
    uint64_t size = 0;                // bytes before deflating
    uint32_t crc = 0;
};

// Deflates each open file (read from its start, without moving its offset)
// at libdeflate's `level` (1-12) with up to one thread per core. Files above
// a size limit, or past a total that keeps memory in bounds, are left for
// libzip to stream. Stops early when `stop` says so.
std::vector<Predeflated> predeflate_files(const std::vector<int>& fds, int level,
                                          const std::function<bool()>& stop);

// A zip source serving a kDeflated file's data; it takes the data over. On
// failure returns nullptr with the archive's error set.
zip_source_t* predeflated_source(zip_t* za, Predeflated&& file);

}  // namespace dos
