/*
 * Names both libraries: libzip's version is asked at run time, libdeflate's comes from its header.
 */
#include "dos/archive_libraries.h"

#include <libdeflate.h>
#include <zip.h>

namespace dos {

std::string zip_library_version() {
    return std::string("libzip ") + zip_libzip_version();
}

std::string compression_library_version() {
    return std::string("libdeflate ") + LIBDEFLATE_VERSION_STRING;
}

}  // namespace dos
