// The run's record for a test, built as the configuration step builds it:
// from a QV30.CFG record, with no data directory of the host, on a DOS-era
// tree unless said otherwise.
#pragma once

#include <string>

#include "bbs/records.h"
#include "bbs/run_record.h"

namespace test_support {

inline bbs::RunRecord run_record(const bbs::quorvan_config_rec& cfg = {},
                                 netfiles::TreeKind tree = netfiles::TreeKind::kDosEra) {
    return bbs::run_record_of(cfg, "", tree);
}

// The record of a run whose QV30.CFG names the network directory `dir`.
inline bbs::RunRecord run_record_in(const std::string& dir,
                                    netfiles::TreeKind tree = netfiles::TreeKind::kDosEra) {
    bbs::quorvan_config_rec cfg{};
    bbs::set_field_text(cfg.dir, dir);
    return run_record(cfg, tree);
}

// The record of a coordinator's run, node `sysnum` of group `group`, whose
// QV30.CFG names the network directory `dir`.
inline bbs::RunRecord coordinator_run_record(const std::string& dir, uint16_t sysnum = 1,
                                             uint16_t group = 1) {
    bbs::quorvan_config_rec cfg{};
    bbs::set_field_text(cfg.dir, dir);
    cfg.sysnum = sysnum;
    cfg.grpnum = group;
    return run_record(cfg);
}

}  // namespace test_support
