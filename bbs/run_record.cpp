/*
 * Builds the run's record from the stored configuration or from a listed network; both ways share
 * one helper for the directory and the lower-case rule.
 */
#include "bbs/run_record.h"

#include <utility>

namespace bbs {

namespace {

Network network_of(const std::string& stored_dir, uint16_t group, netfiles::TreeKind tree) {
    // A WWIV 5 tree opens the files of a network directory by their
    // lower-case names only.
    return {dos::resolve_directory(stored_dir), group, tree == netfiles::TreeKind::kWwiv5};
}

}  // namespace

RunRecord run_record_of(const quorvan_config_rec& cfg, std::string datadir,
                        netfiles::TreeKind tree) {
    // Values go in by position: swapping sysnum and minortype, both uint16_t, would still compile.
    return {field_text(cfg.boardname),
            field_text(cfg.name),
            cfg.sysnum,
            cfg.minortype,
            network_of(field_text(cfg.dir), cfg.grpnum, tree),
            std::move(datadir),
            tree};
}

RunRecord run_record_of(const NetworkEntry& net, uint16_t minor_type, std::string datadir,
                        netfiles::TreeKind tree) {
    // The board name stays empty, since a NetworkEntry carries none.
    return {{},  net.name, net.sysnum, minor_type, network_of(net.dir, 0, tree), std::move(datadir),
            tree};
}

}  // namespace bbs
