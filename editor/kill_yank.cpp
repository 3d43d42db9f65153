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

void kill_line() {
    if (*curloc == kCR) {
        delete_char();  // joins the next line; killbuf keeps the last cut
        return;
    }
    edit_clr_eol(scrnx, scrny);
    size_t count = 0;
    while (curloc + count < endloc && curloc[count] != kCR) ++count;
    // Only the first kMaxKill characters are kept, but all of them go.
    const size_t kept = count < kMaxKill ? count : kMaxKill;
    std::memcpy(killbuf, curloc, kept);
    killbuf[kept] = '\0';
    remove_chars(curloc, count);
}

void yank() {
    const size_t len = std::strlen(killbuf);
    // A piece that does not fit goes in not at all, rather than in part.
    if (!has_room_for(len)) {
        con::bell();
        return;
    }
    open_gap(curloc, len);
    std::memcpy(curloc, killbuf, len);
    for (size_t i = 0; i < len; ++i) {
        if (scrnx < kNoTypingColumn) {
            con::putch(static_cast<unsigned char>(curloc[i]));
            ++scrnx;
        }
    }
    curloc += len;
    printline(curloc);
}

}  // namespace editor
