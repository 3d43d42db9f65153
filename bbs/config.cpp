#include "bbs/config.h"

namespace bbs {

quorvan_config_rec quorvan_config;

std::string network_dir() {
    return field_text(quorvan_config.dir);
}

}  // namespace bbs
