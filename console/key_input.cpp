// getch and bioskey: one key from the backend, an extended key's scan code
// kept for the next getch.
#include "console/backend.h"
#include "console/console_state.h"
#include "console/services.h"

namespace con {

namespace {

KeyWord read_key_shown(Screen& s) {
    const KeyWord k = backend().read_key(s);
    forget_shown_scrolls(s);
    s.rows_written = 0;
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

int bioskey(int /*cmd*/) {
    ConsoleState& st = state();
    if (st.pending_scan >= 0) {
        const int scan_code = st.pending_scan;
        st.pending_scan = -1;
        return scan_code << 8;
    }
    return read_key_shown(st.screen);
}

}  // namespace con
