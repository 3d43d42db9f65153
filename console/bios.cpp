// The BIOS video calls: cursor placement and window scrolling on page 0.
#include "console/services.h"

namespace con {

// Only the low bytes count, and nothing is clamped to the screen: a column of 80 stays until
// put_visible wraps it.
void bios_set_cursor(int row, int col) {
    Screen& s = screen();
    s.cursor_y = row & 0xff;
    s.cursor_x = col & 0xff;
}

void bios_scroll_up(int lines, int top, int left, int bottom, int right, int fill_attr) {
    screen().scroll_window(top & 0xff, left & 0xff, bottom & 0xff, right & 0xff, lines & 0xff,
                           static_cast<uint8_t>(fill_attr));
}

void bios_scroll_down(int lines, int top, int left, int bottom, int right, int fill_attr) {
    const int n = lines & 0xff;
    // The sign carries the direction. Masking comes first, so 257 lines become 1 and are passed as
    // -1.
    screen().scroll_window(top & 0xff, left & 0xff, bottom & 0xff, right & 0xff, n == 0 ? 0 : -n,
                           static_cast<uint8_t>(fill_attr));
}

}  // namespace con
