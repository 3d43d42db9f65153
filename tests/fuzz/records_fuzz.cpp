// The record readers on arbitrary bytes: any length decodes, text reads stay
// inside their fields, and what was decoded encodes back to the same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "bbs/records.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// The first `size` bytes of `bytes` followed by zeros, as a decoder must
// have read them.
std::vector<uint8_t> padded(std::span<const uint8_t> bytes, size_t size) {
    std::vector<uint8_t> v(size, 0);
    std::copy_n(bytes.begin(), std::min(size, bytes.size()), v.begin());
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);

    const bbs::configrec host = bbs::decode_configrec(bytes);
    check(bbs::encode(host) == padded(bytes, bbs::configrec::kSize));
    check(host.datadir().size() <= 81 && host.systemname().size() <= 51 &&
          host.sysopname().size() <= 51);

    const bbs::net_networks_rec net = bbs::decode_net_networks_rec(bytes);
    check(bbs::encode(net) == padded(bytes, bbs::net_networks_rec::kSize));
    check(bbs::field_text(net.name).size() <= net.name.size());

    bbs::quorvan_config_rec own = bbs::decode_quorvan_config_rec(bytes);
    check(bbs::encode(own) == padded(bytes, bbs::quorvan_config_rec::kSize));
    // What the first-run dialogue stores always keeps its NUL.
    bbs::set_field_text(own.name, bbs::field_text(net.name));
    check(own.name.back() == '\0');
    return 0;
}
