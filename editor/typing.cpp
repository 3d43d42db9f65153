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

void insert_char(EditorState& ed, uint8_t c) {
    if (ed.text_full() || ed.scrnx == kNoTypingColumn) return;
    open_gap(ed, ed.curloc, 1);
    *ed.curloc = static_cast<char>(c);
    if (column_shows_text(ed.scrnx)) con::putch(c);
    ++ed.scrnx;
    gotoxy(ed.scrnx, ed.scrny);
    printline(ed, ed.curloc + 1);
    ++ed.curloc;
}

void split_line(EditorState& ed) {
    if (ed.text_full()) return;
    open_gap(ed, ed.curloc, 1);
    *ed.curloc++ = kCR;
    // curloc now stands on the rest of the old line, whose image goes.
    edit_clr_eol(ed, ed.scrnx, ed.scrny);
    ed.scrnx = 0;
    ++ed.scrny;
    if (ed.scrny == kWindowRows) {
        ed.scrny = kWindowRows - 1;
        scrollup(0, 0, con::kCols - 1, kWindowRows - 1);
    } else {
        scrolldn(0, ed.scrny);
    }
    gotoxy(0, ed.scrny);
    printline(ed, ed.curloc);
}

void backspace(EditorState& ed) {
    if (ed.curloc == ed.buf) return;
    left(ed);
    delete_char(ed);
}

void delete_char(EditorState& ed) {
    gotoxy(ed.scrnx, ed.scrny);
    if (ed.curloc == ed.endloc) return;
    if (*ed.curloc == kCR) {
        scrollup(0, ed.scrny + 1, con::kCols - 1, kWindowRows - 1);
        remove_chars(ed, ed.curloc, 1);
        display_scrn(ed.scrnx, ed.scrny, ed.curloc);
        help();
        return;
    }
    remove_chars(ed, ed.curloc, 1);
    printline(ed, ed.curloc);
    // The shift left a copy of the line's last character behind it.
    if (column_shows_text(ed.scrnx)) con::printf(" ");
}

}  // namespace editor
