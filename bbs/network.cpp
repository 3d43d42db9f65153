/*
 * Builds the run's Network from the configuration, caching the resolved directory between calls.
 */
#include "bbs/network.h"

#include <optional>
#include <string>

#include "bbs/config.h"
#include "dos/ascii_case.h"

namespace bbs {

namespace {

const dos::HostPath& resolved_network_dir() {
    static std::optional<dos::HostPath> resolved;
    const std::string stored = network_dir();
    // Compared by text, so a directory installed later replaces the cached one at the next call.
    if (!resolved || resolved->dos() != stored) resolved = dos::resolve_directory(stored);
    return *resolved;
}

}  // namespace

dos::HostPath Network::file(std::string_view name) const {
    return dos::resolve_in(dir, name);
}

dos::HostPath Network::created_file(std::string_view name) const {
    // The member hides the function of the same name, so a Network keeps the choice it was built
    // with.
    return file(lower_case_new_files ? dos::lower_case(name) : std::string(name));
}

Network this_network() {
    return {resolved_network_dir(), config().grpnum, lower_case_new_files()};
}

}  // namespace bbs
