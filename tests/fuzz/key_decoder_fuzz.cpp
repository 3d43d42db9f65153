// Arbitrary terminal byte streams through the key decoder, as the terminal
// backend feeds it: bytes arrive in chunks, partial results wait, and once
// the input has been quiet long enough everything must resolve. Checks the
// decoder's promises: progress on every non-partial result, never more
// bytes used than given, no partial result after the timeout.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "terminal/key_decoder.h"
#include "terminal/terminal_profile.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

const terminal::KeyDecoder& decoder() {
    // A terminal's own rows merged in before the families', as on a real
    // terminal.
    static const terminal::KeyDecoder d = [] {
        std::vector<terminal::KeySequence> rows = {{"\x1b[1~", con::extended(con::scan::kEnd)},
                                                   {"\x1bOw", con::ascii('7')}};
        for (auto& row : terminal::quirk_key_rows("xterm")) rows.push_back(row);
        return terminal::KeyDecoder(rows);
    }();
    return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const terminal::KeyDecoder& d = decoder();
    std::string pending;
    // The first byte of every chunk says how many bytes follow and whether
    // the terminal then stays quiet.
    size_t i = 0;
    while (i < size) {
        const uint8_t header = data[i++];
        const size_t chunk = std::min<size_t>(header & 0x0f, size - i);
        const bool quiet_after = header & 0x80;
        pending.append(reinterpret_cast<const char*>(data + i), chunk);
        i += chunk;
        for (int guard = 0; !pending.empty(); ++guard) {
            check(guard <= 4096);
            const auto quiet =
                quiet_after ? terminal::kEscapeTimeout : std::chrono::milliseconds(0);
            const terminal::DecodeResult r = d.decode(pending, quiet);
            if (r.status == terminal::DecodeStatus::kPartial) {
                check(!quiet_after);
                break;
            }
            check(r.used >= 1 && r.used <= pending.size());
            if (r.status == terminal::DecodeStatus::kKey) check(r.key != 0);
            pending.erase(0, r.used);
        }
    }
    // In the end the terminal goes quiet and every byte resolves.
    while (!pending.empty()) {
        const terminal::DecodeResult r = d.decode(pending, terminal::kEscapeTimeout);
        check(r.status != terminal::DecodeStatus::kPartial);
        check(r.used >= 1 && r.used <= pending.size());
        pending.erase(0, r.used);
    }
    return 0;
}
