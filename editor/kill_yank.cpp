// Ctrl-K cuts the rest of a line into the kill buffer, Ctrl-Y pastes it at
// the cursor. The kill buffer lives for the whole program run, so a piece
// cut in one file can be pasted into another.
#include <cstring>

#include "console/services.h"
#include "editor/commands.h"
#include "editor/display.h"
#include "editor/state.h"
#include "editor/text_shift.h"

namespace editor {

void kill_line(EditorState& ed) {
    if (*ed.curloc == kCR) {
        delete_char(ed);  // joins the next line; killbuf keeps the last cut
        return;
    }
    edit_clr_eol(ed, ed.scrnx, ed.scrny);
    size_t count = 0;
    while (ed.curloc + count < ed.endloc && ed.curloc[count] != kCR) ++count;
    // Only the first kMaxKill characters are kept, but all of them go.
    const size_t kept = count < kMaxKill ? count : kMaxKill;
    std::memcpy(ed.killbuf, ed.curloc, kept);
    ed.killbuf[kept] = '\0';
    remove_chars(ed, ed.curloc, count);
}

void yank(EditorState& ed) {
    const size_t len = std::strlen(ed.killbuf);
    // A piece that does not fit goes in not at all, rather than in part.
    if (!has_room_for(ed, len)) {
        con::bell();
        return;
    }
    open_gap(ed, ed.curloc, len);
    std::memcpy(ed.curloc, ed.killbuf, len);
    // The column counts every character pasted, also those past column 78
    // that are not drawn (the DOS editor stopped counting at 79, so the
    // cursor then stood apart from its place in the text).
    for (size_t i = 0; i < len; ++i) {
        if (ed.scrnx <= kLastTextColumn) con::putch(static_cast<unsigned char>(ed.curloc[i]));
        ++ed.scrnx;
    }
    ed.curloc += len;
    printline(ed, ed.curloc);
}

}  // namespace editor
