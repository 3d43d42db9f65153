/*
 * Joins names to the network directory, lowering the case first for files the program may create.
 */
#include "bbs/network.h"

#include <string>

#include "dos/ascii_case.h"

namespace bbs {

dos::HostPath Network::file(std::string_view name) const {
    return dos::resolve_in(dir, name);
}

dos::HostPath Network::created_file(std::string_view name) const {
    return file(lower_case_new_files ? dos::lower_case(name) : std::string(name));
}

}  // namespace bbs
