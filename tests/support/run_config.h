// The configuration a test runs with: changed as the configuration step
// would leave it, by installing a whole record.
#pragma once

#include "bbs/config.h"

namespace test_support {

// Installs the current configuration with `change` made to it.
template <typename Change>
void change_config(Change change) {
    bbs::quorvan_config_rec cfg = bbs::config();
    change(cfg);
    bbs::install_config(cfg);
}

}  // namespace test_support
