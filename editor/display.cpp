#include "editor/display.h"

#include "console/services.h"
#include "editor/state.h"

namespace editor {

namespace {

// Blank cells of clearing and scrolling are light grey on black, whatever
// the current colours.
constexpr int kBlankAttr = 0x07;

bool ends_line(char c) {
    return c == kCR || c == '\0';
}

}  // namespace

void gotoxy(int x, int y) {
    con::bios_set_cursor(y, x);
}

void clrline(int y) {
    gotoxy(0, y);
    for (int x = 0; x <= kLastTextColumn; ++x) con::putch(' ');
}

void edit_clr_eol(const EditorState& ed, int x, int y) {
    gotoxy(x, y);
    for (const char* p = ed.curloc; x <= kLastTextColumn && !ends_line(*p); ++p, ++x)
        con::printf(" ");
}

void edit_clrscr() {
    con::bios_scroll_up(0, 0, 0, con::kLastRow, con::kLastColumn, kBlankAttr);
}

void scrolldn(int x, int y) {
    con::bios_scroll_down(1, y, x, kWindowRows - 1, con::kLastColumn, kBlankAttr);
}

void scrollup(int topx, int topy, int endx, int endy) {
    con::bios_scroll_up(1, topy, topx, endy, endx, kBlankAttr);
}

void printline(const EditorState& ed, const char* p) {
    for (int x = ed.scrnx; x <= kLastTextColumn && !ends_line(*p); ++p, ++x) {
        con::putch(static_cast<unsigned char>(*p));
    }
}

void display_scrn(int x, int y, const char* p) {
    gotoxy(x, y);
    for (; y < kWindowRows && *p != '\0'; ++p) {
        if (*p == kCR) {
            con::printf("\n");
            ++y;
            x = 0;
            continue;
        }
        if (x <= kLastTextColumn) con::putch(static_cast<unsigned char>(*p));
        ++x;
    }
}

size_t column_in_line(const EditorState& ed, const char* p) {
    const char* start = p;
    while (start > ed.buf && start[-1] != kCR) --start;
    return static_cast<size_t>(p - start);
}

const char* window_top(const EditorState& ed) {
    const char* p = ed.curloc;
    int crs = 0;
    while (p > ed.buf) {
        --p;
        if (*p == kCR && ++crs == ed.scrny + 1) return p + 1;
    }
    return ed.buf;
}

void repaint_window(const EditorState& ed) {
    edit_clrscr();
    display_scrn(0, 0, window_top(ed));
    help();
}

void help() {
    gotoxy(0, kHelpRow);
    con::printf("%s", helpline);
    // A window of fewer rows keeps to the cursor's rows for it, so that an
    // answered prompt does not move the window until the next key.
    con::mark_rows_standing(kHelpRow, kHelpRow);
}

void end_key_paint(const EditorState& ed) {
    con::mark_rows_standing(0, kWindowRows - 1);
    // On the last text row the bottom line comes into view with it.
    if (ed.scrny == kWindowRows - 1) con::mark_rows_news(kHelpRow, kHelpRow);
}

void show_notice(const char* text) {
    clrline(kHelpRow);
    gotoxy(0, kHelpRow);
    con::printf("%s", text);
}

}  // namespace editor
