#include "bbs/network.h"

#include "bbs/config.h"
#include "dos/ascii_case.h"
#include "dos/path.h"

namespace bbs {

std::string Network::path(std::string_view name) const {
    return dos::file_in_directory(dir, name);
}

std::string Network::created_path(std::string_view name) const {
    return path(lower_case_new_files ? dos::lower_case(name) : std::string(name));
}

Network this_network() {
    return {network_dir(), config().grpnum, lower_case_new_files()};
}

}  // namespace bbs
