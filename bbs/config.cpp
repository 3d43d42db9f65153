#include "bbs/config.h"

namespace bbs {

namespace {
quorvan_config_rec the_config;
}  // namespace

const quorvan_config_rec& config() {
    return the_config;
}
quorvan_config_rec& mutable_config() {
    return the_config;
}

std::string network_dir() {
    return field_text(config().dir);
}

}  // namespace bbs
