/*
 * Keeps the run's settings in file-local variables without locking; created_network_path builds on
 * this_network(), which reads the record and the lower-case flag anew at each call.
 */
#include "bbs/config.h"

#include <utility>

#include "bbs/network.h"

namespace bbs {

namespace {
quorvan_config_rec the_config;
bool lower_case_names = false;
std::string the_host_datadir;
}  // namespace

const quorvan_config_rec& config() {
    // A reference to the live record, so a later install_config shows through it.
    return the_config;
}
void install_config(const quorvan_config_rec& rec) {
    the_config = rec;
}

bool lower_case_new_files() {
    return lower_case_names;
}
void set_lower_case_new_files(bool on) {
    lower_case_names = on;
}

std::string network_dir() {
    return field_text(config().dir);
}

std::string created_network_path(std::string_view name) {
    return this_network().created_file(name).dos();
}

const std::string& host_datadir() {
    return the_host_datadir;
}
void set_host_datadir(std::string dir) {
    the_host_datadir = std::move(dir);
}

}  // namespace bbs
