#include "editor/movement.h"

#include "console/screen.h"
#include "editor/display.h"
#include "editor/state.h"

namespace editor {

namespace {

// Page commands move by one window of text; PgUp counts one CR more, the
// one that ends the line above the new top line.
constexpr int kPageLines = kWindowRows;
constexpr int kPageUpLineEnds = kWindowRows + 1;

// Steps the cursor forward by up to `columns` characters within its line,
// counting them in scrnx.
void walk_columns(EditorState& ed, int columns) {
    for (int i = 0; i < columns && ed.curloc < ed.endloc && *ed.curloc != kCR; ++i) {
        ++ed.curloc;
        ++ed.scrnx;
    }
}

void walk_to_line_end(EditorState& ed) {
    while (ed.curloc < ed.endloc && *ed.curloc != kCR) {
        ++ed.curloc;
        ++ed.scrnx;
    }
}

char* start_of_line(const EditorState& ed, char* p) {
    return p - column_in_line(ed, p);
}

// Shows the window from the cursor with the cursor on (0, 0).
void repaint_from_cursor(EditorState& ed) {
    help();
    ed.scrnx = 0;
    ed.scrny = 0;
    display_scrn(0, 0, ed.curloc);
}

}  // namespace

void left(EditorState& ed) {
    if (ed.curloc == ed.buf) return;
    if (--ed.scrnx >= 0) {
        --ed.curloc;
        return;
    }
    ed.scrnx = 0;
    upline(ed);
    walk_to_line_end(ed);
}

void right(EditorState& ed) {
    if (ed.curloc == ed.endloc) return;
    if (++ed.scrnx <= kNoTypingColumn && *ed.curloc != kCR) {
        ++ed.curloc;
        return;
    }
    ed.scrnx = 0;
    // From a line end to the start of the next line, on the next row.
    if (*ed.curloc == kCR && ++ed.scrny < kWindowRows) {
        ++ed.curloc;
        return;
    }
    // On the bottom row, and past column 79 of a line longer than the
    // window, the rest of the line is skipped: the cursor goes to the start
    // of the next line (scrolling on the bottom row), or stays on its own
    // last line. (The DOS editor put the cursor on the next row while it
    // stayed in the long line, so the row shown and the line edited parted.)
    if (ed.scrny >= kWindowRows) ed.scrny = kWindowRows - 1;
    downline(ed);
    ed.curloc = start_of_line(ed, ed.curloc);
    ed.scrnx = 0;
    if (ed.curloc == ed.buf) ed.scrny = 0;
}

void upline(EditorState& ed) {
    if (ed.curloc == ed.buf) return;
    char* p = (*ed.curloc == kCR) ? ed.curloc - 1 : ed.curloc;
    while (p > ed.buf && *p != kCR) --p;
    if (*p != kCR) return;  // already on the first line

    const int column = ed.scrnx;
    ed.curloc = start_of_line(ed, p);
    ed.scrnx = 0;
    if (--ed.scrny < 0) {
        ed.scrny = 0;
        scrolldn(0, 0);
        gotoxy(0, 0);
        printline(ed, ed.curloc);
    }
    walk_columns(ed, column);
}

void downline(EditorState& ed) {
    char* p = ed.curloc;
    while (p < ed.endloc && *p != kCR) ++p;
    if (p == ed.endloc) return;  // already on the last line

    const int column = ed.scrnx;
    ed.curloc = p + 1;
    ed.scrnx = 0;
    if (++ed.scrny >= kWindowRows) {
        ed.scrny = kWindowRows - 1;
        scrollup(0, 0, con::kLastColumn, kWindowRows - 1);
        gotoxy(0, kWindowRows - 1);
        printline(ed, ed.curloc);
    }
    walk_columns(ed, column);
}

void pagedown(EditorState& ed) {
    edit_clrscr();
    for (int line_ends = 0; ed.curloc < ed.endloc && line_ends < kPageLines; ++ed.curloc) {
        if (*ed.curloc == kCR) ++line_ends;
    }
    // Stopped at the end of a last line without a line end: its start goes
    // to the top, where the DOS editor showed an empty page whose typing
    // joined that line.
    ed.curloc = start_of_line(ed, ed.curloc);
    repaint_from_cursor(ed);
}

void pageup(EditorState& ed) {
    edit_clrscr();
    if (*ed.curloc == kCR && ed.curloc != ed.buf) --ed.curloc;
    int line_ends = 0;
    // buf[0] is never looked at: a CR there ends an empty first line, and
    // the walk ends at the start of the text anyway.
    for (; line_ends < kPageUpLineEnds && ed.curloc > ed.buf; --ed.curloc) {
        if (*ed.curloc == kCR) ++line_ends;
    }
    if (line_ends == kPageUpLineEnds) ed.curloc += 2;
    repaint_from_cursor(ed);
}

void home(EditorState& ed) {
    edit_clrscr();
    ed.curloc = ed.buf;
    ed.scrnx = 0;
    ed.scrny = 0;
    display_scrn(0, 0, ed.curloc);
    help();
}

void gotoend(EditorState& ed) {
    edit_clrscr();
    ed.curloc = ed.endloc;
    pageup(ed);
}

}  // namespace editor
