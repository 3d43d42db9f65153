// The readers of WWIV 5's config.json and networks.json on arbitrary text:
// either a problem of one plain line or the fields, each text inside the
// width of the record field it stands in for and without a NUL.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bbs/records.h"
#include "bbs/wwiv5_json.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// A problem goes into a one-line message: printable ASCII only.
void check_problem(const std::string& problem) {
    check(std::all_of(problem.begin(), problem.end(), [](char c) { return c >= ' ' && c <= '~'; }));
}

void check_text(const std::string& text, size_t width) {
    check(text.size() <= width && text.find('\0') == std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const auto config = bbs::parse_config_json(text);
    check_problem(config.problem);
    if (config.problem.empty()) {
        check_text(config.value.systemname, bbs::configrec::kSystemnameWidth);
        check_text(config.value.sysopname, bbs::configrec::kSysopnameWidth);
        check_text(config.value.datadir, bbs::configrec::kDatadirWidth);
    }

    const auto networks = bbs::parse_networks_json(text);
    check_problem(networks.problem);
    for (const bbs::NetworkEntry& net : networks.value) {
        check_text(net.name, bbs::net_networks_rec{}.name.size());
        check(net.dir.find('\0') == std::string::npos);
    }
    return 0;
}
