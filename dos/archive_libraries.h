// The libraries the built-in archiver is built on, named with their
// versions (for qv30 --version).
#pragma once

#include <string>

namespace dos {

// "libzip 1.7.3": the ZIP library that writes the archives.
std::string zip_library_version();
// "libdeflate 1.14": the library that compresses the entries.
std::string compression_library_version();

}  // namespace dos
