// ZIP archives that qv30's archiver could never make - entries with paths,
// links, directories - made with libzip for the tests that must refuse
// them.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <string>
#include <vector>

#include "tests/support/scratch_dir.h"

namespace receive_test {

struct Entry {
    std::string name;  // stored as it is, raw
    std::string content;
    mode_t unix_mode = S_IFREG | 0644;
};

// The archive's bytes; `path` is where libzip builds it.
inline std::string hostile_zip(const std::string& path, const std::vector<Entry>& entries) {
    int error = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(za, nullptr);
    for (const Entry& e : entries) {
        zip_source_t* src = zip_source_buffer(za, e.content.data(), e.content.size(), 0);
        const zip_int64_t index = zip_file_add(za, e.name.c_str(), src, ZIP_FL_ENC_RAW);
        EXPECT_GE(index, 0) << e.name;
        zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                         static_cast<zip_uint32_t>(e.unix_mode) << 16);
    }
    EXPECT_EQ(zip_close(za), 0);
    return test_support::read_file(path);
}

// Puts `v` little-endian at `at`.
inline void put_u32(std::string& zip, size_t at, uint32_t v) {
    for (size_t k = 0; k < 4; ++k) zip[at + k] = static_cast<char>(v >> (8 * k));
}

// The CRC of the first entry changed in its local header and in the
// central directory alike, so only the inflated bytes can tell.
inline std::string with_bad_crc(std::string zip) {
    put_u32(zip, zip.find("PK\x03\x04") + 14, 0x12345678);
    put_u32(zip, zip.find("PK\x01\x02") + 16, 0x12345678);
    return zip;
}

// The first entry's uncompressed size declared as `size` in both places.
inline std::string declaring_size(std::string zip, uint32_t size) {
    put_u32(zip, zip.find("PK\x03\x04") + 22, size);
    put_u32(zip, zip.find("PK\x01\x02") + 24, size);
    return zip;
}

}  // namespace receive_test
