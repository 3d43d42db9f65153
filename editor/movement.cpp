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
void walk_columns(int columns) {
    for (int i = 0; i < columns && curloc < endloc && *curloc != kCR; ++i) {
        ++curloc;
        ++scrnx;
    }
}

void walk_to_line_end() {
    while (curloc < endloc && *curloc != kCR) {
        ++curloc;
        ++scrnx;
    }
}

char* start_of_line(char* p) {
    while (p > buf && p[-1] != kCR) --p;
    return p;
}

// Shows the window from the cursor with the cursor on (0, 0).
void repaint_from_cursor() {
    help();
    scrnx = 0;
    scrny = 0;
    display_scrn(0, 0, curloc);
}

}  // namespace

void left() {
    if (curloc == buf) return;
    if (--scrnx >= 0) {
        --curloc;
        return;
    }
    scrnx = 0;
    upline();
    walk_to_line_end();
}

void right() {
    if (curloc == endloc) return;
    if (++scrnx <= kNoTypingColumn && *curloc != kCR) {
        ++curloc;
        return;
    }
    scrnx = 0;
    if (++scrny < kWindowRows) {
        ++curloc;
        return;
    }
    // On the bottom row the rest of a long line is skipped: the window
    // scrolls to the next line, or the cursor stays on its own last line.
    scrny = kWindowRows - 1;
    downline();
    curloc = start_of_line(curloc);
    scrnx = 0;
    if (curloc == buf) scrny = 0;
}

void upline() {
    if (curloc == buf) return;
    char* p = (*curloc == kCR) ? curloc - 1 : curloc;
    while (p > buf && *p != kCR) --p;
    if (*p != kCR) return;  // already on the first line

    const int column = scrnx;
    curloc = start_of_line(p);
    scrnx = 0;
    if (--scrny < 0) {
        scrny = 0;
        scrolldn(0, 0);
        gotoxy(0, 0);
        printline(curloc);
    }
    walk_columns(column);
}

void downline() {
    char* p = curloc;
    while (p < endloc && *p != kCR) ++p;
    if (p == endloc) return;  // already on the last line

    const int column = scrnx;
    curloc = p + 1;
    scrnx = 0;
    if (++scrny >= kWindowRows) {
        scrny = kWindowRows - 1;
        scrollup(0, 0, con::kLastColumn, kWindowRows - 1);
        gotoxy(0, kWindowRows - 1);
        printline(curloc);
    }
    walk_columns(column);
}

void pagedown() {
    edit_clrscr();
    for (int line_ends = 0; curloc < endloc && line_ends < kPageLines; ++curloc) {
        if (*curloc == kCR) ++line_ends;
    }
    repaint_from_cursor();
}

void pageup() {
    edit_clrscr();
    if (*curloc == kCR && curloc != buf) --curloc;
    int line_ends = 0;
    // buf[0] is never looked at: a CR there ends an empty first line, and
    // the walk ends at the start of the text anyway.
    for (; line_ends < kPageUpLineEnds && curloc > buf; --curloc) {
        if (*curloc == kCR) ++line_ends;
    }
    if (line_ends == kPageUpLineEnds) curloc += 2;
    repaint_from_cursor();
}

void home() {
    edit_clrscr();
    curloc = buf;
    scrnx = 0;
    scrny = 0;
    display_scrn(0, 0, curloc);
    help();
}

void gotoend() {
    edit_clrscr();
    curloc = endloc;
    pageup();
}

}  // namespace editor
