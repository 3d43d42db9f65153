// Typed characters, Enter, Backspace and Del: each changes the text by one
// character and redraws only what moved on the screen.
#include <cstdint>

#include "console/services.h"
#include "editor/commands.h"
#include "editor/display.h"
#include "editor/movement.h"
#include "editor/state.h"
#include "editor/text_shift.h"

namespace editor {

namespace {

// Text never goes to column 79 or beyond: a character typed or shifted
// there is in the text but not drawn (a cursor past column 79 would make
// the console wrap onto the next row).
bool column_shows_text(int x) {
    return x <= kLastTextColumn;
}

}  // namespace

void insert_char(uint8_t c) {
    if (text_full() || scrnx == kNoTypingColumn) return;
    open_gap(curloc, 1);
    *curloc = static_cast<char>(c);
    if (column_shows_text(scrnx)) con::putch(c);
    ++scrnx;
    gotoxy(scrnx, scrny);
    printline(curloc + 1);
    ++curloc;
}

void split_line() {
    if (text_full()) return;
    open_gap(curloc, 1);
    *curloc++ = kCR;
    // curloc now stands on the rest of the old line, whose image goes.
    edit_clr_eol(scrnx, scrny);
    scrnx = 0;
    ++scrny;
    if (scrny == kWindowRows) {
        scrny = kWindowRows - 1;
        scrollup(0, 0, con::kCols - 1, kWindowRows - 1);
    } else {
        scrolldn(0, scrny);
    }
    gotoxy(0, scrny);
    printline(curloc);
}

void backspace() {
    if (curloc == buf) return;
    left();
    delete_char();
}

void delete_char() {
    gotoxy(scrnx, scrny);
    if (curloc == endloc) return;
    if (*curloc == kCR) {
        scrollup(0, scrny + 1, con::kCols - 1, kWindowRows - 1);
        remove_chars(curloc, 1);
        display_scrn(scrnx, scrny, curloc);
        help();
        return;
    }
    remove_chars(curloc, 1);
    printline(curloc);
    // The shift left a copy of the line's last character behind it.
    if (column_shows_text(scrnx)) con::printf(" ");
}

}  // namespace editor
