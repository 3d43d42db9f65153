// F3 finds a string forward from the cursor; F4 replaces a string by
// another from the cursor on. Both compare byte for byte, so upper and
// lower case differ, and both stop at the first NUL.
#include <cstring>

#include "editor/commands.h"
#include "editor/display.h"
#include "editor/prompt_line.h"
#include "editor/replace_text.h"
#include "editor/state.h"

namespace editor {

namespace {

char* find_from(char* p, const char* str) {
    const size_t len = std::strlen(str);
    for (; *p != '\0'; ++p) {
        if (std::strncmp(p, str, len) == 0) return p;
    }
    return nullptr;
}

const char* start_of_line(const EditorState& ed, const char* p) {
    while (p > ed.buf && p[-1] != kCR) --p;
    return p;
}

// The line shown on row 0: scrny lines above the cursor's line.
const char* window_top(const EditorState& ed) {
    const char* p = ed.curloc;
    int crs = 0;
    while (p > ed.buf) {
        --p;
        if (*p == kCR && ++crs == ed.scrny + 1) return p + 1;
    }
    return ed.buf;
}

void repaint_window_from(const char* top) {
    edit_clrscr();
    display_scrn(0, 0, top);
    help();
}

}  // namespace

void search(EditorState& ed) {
    char str[kNameSize];
    ask("Search String: ", str);
    if (str[0] == '\0') return;
    char* const match = find_from(ed.curloc, str);
    if (!match) return;
    const char* line = start_of_line(ed, match);
    ed.curloc = match;
    ed.scrnx = static_cast<int>(match - line);
    ed.scrny = 0;
    repaint_window_from(line);
}

void replace(EditorState& ed) {
    char str1[kNameSize];
    char str2[kNameSize];
    ask("Enter String to Replace: ", str1);
    ask("Enter Replacement: ", str2);
    if (str1[0] != '\0' && !replace_all(ed, ed.curloc, str1, str2)) {
        show_notice("Not replaced: the text would grow past 31998 characters");
        return;
    }
    repaint_window_from(window_top(ed));
}

}  // namespace editor
