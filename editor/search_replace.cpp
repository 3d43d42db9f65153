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

}  // namespace

void search(EditorState& ed) {
    char str[kNameSize];
    ask("Search String: ", str);
    if (str[0] == '\0') return;
    char* const match = find_from(ed.curloc, str);
    if (!match) return;
    ed.curloc = match;
    ed.scrnx = static_cast<int>(column_in_line(ed, match));
    ed.scrny = 0;
    repaint_window(ed);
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
    repaint_window(ed);
}

}  // namespace editor
