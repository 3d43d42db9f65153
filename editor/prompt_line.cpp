// Line input on the prompt row. Only Backspace edits; every other key is
// stored as it comes, an extended key as its two bytes 0 and scan code, so
// an answer read as a string ends where such a key was pressed.
#include "editor/prompt_line.h"

#include <cstddef>

#include "console/services.h"
#include "console/typed_input.h"
#include "editor/commands.h"
#include "editor/display.h"
#include "editor/state.h"

namespace editor {

namespace {

using con::ch::kBackspace;
using con::ch::kBell;
using con::ch::kEnter;
using con::ch::kLineFeed;
// Console output in column 79 would wrap, and from row 24 scroll the whole
// screen: the echo stops at column 78.
constexpr int kLastEchoColumn = 78;

// Echoes one answer byte without leaving row 24; returns whether it took a
// cell, so that Backspace erases exactly what was shown.
bool echo(int c) {
    if (c == kLineFeed) return false;  // would move to the next row
    if (c == kBell) {
        con::putch(c);
        return false;
    }
    if (con::screen().cursor_x > kLastEchoColumn) return false;
    con::putch(c);
    return true;
}

}  // namespace

void edit_gets(char* str) {
    // Whether each stored byte took a cell on the screen.
    bool shown[kNameSize];
    size_t len = 0;
    for (;;) {
        // An extended key is stored as its two DOS codes, as it always was,
        // so an answer read as a string ends where one was pressed.
        for (const uint8_t c : con::dos_codes(con::read_key())) {
            if (c == kEnter) {
                str[len] = '\0';
                return;
            }
            if (c == kBackspace) {
                if (len > 0 && shown[--len]) con::cprintf("\b \b");
                continue;
            }
            if (len == kNameSize - 1) {
                con::bell();
                continue;
            }
            str[len] = static_cast<char>(c);
            shown[len++] = echo(c);
        }
    }
}

void ask(const char* prompt, char* answer) {
    clrline(kHelpRow);
    gotoxy(0, kHelpRow);
    con::printf("%s", prompt);
    edit_gets(answer);
}

}  // namespace editor
