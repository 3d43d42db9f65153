// getch and read_key: one key from the backend; getch hands out an extended
// key in two halves and keeps the scan code for its next call.
#include "console/backend.h"
#include "console/console_state.h"
#include "console/services.h"
#include "console/typed_input.h"

namespace con {

namespace {

KeyWord read_key_shown(Screen& s) {
    const KeyWord k = backend().read_key(s);
    forget_shown_scrolls(s);
    s.start_key();
    return k;
}

}  // namespace

int getch() {
    ConsoleState& st = state();
    if (st.pending_scan >= 0) {
        const int scan_code = st.pending_scan;
        st.pending_scan = -1;
        return scan_code;
    }
    const KeyWord k = read_key_shown(st.screen);
    if (key_char(k) == 0) st.pending_scan = key_scan(k);
    return key_char(k);
}

KeyWord read_key() {
    ConsoleState& st = state();
    if (st.pending_scan >= 0) {
        const auto scan_code = static_cast<uint8_t>(st.pending_scan);
        st.pending_scan = -1;
        return ascii(scan_code);
    }
    return read_key_shown(st.screen);
}

std::optional<KeyWord> read_key_within(std::chrono::milliseconds limit) {
    return backend().read_key_within(state().screen, limit);
}

DosCodes dos_codes(KeyWord key) {
    if (key_char(key) != 0) return DosCodes{{key_char(key), 0}, 1};
    return DosCodes{{0, key_scan(key)}, 2};
}

}  // namespace con
