// F5 moves to the next line with a finding and tells it on row 24; F1's
// note names the first error of the saved text.
#include "editor/list_notes.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "console/screen.h"
#include "dos/path.h"
#include "editor/commands.h"
#include "editor/display.h"
#include "nodelist/check.h"

namespace editor {

namespace {

// Row 24 holds 79 characters before the console would wrap.
constexpr size_t kNoteWidth = kNoTypingColumn;
// Where F5 shows a line it paints the window for: the middle of the window.
constexpr size_t kFoundLineRow = kWindowRows / 2;
// The highest row of the window that the smallest terminal (20 rows) shows
// together with row 24, where F5 tells the finding.
constexpr size_t kHighestRowShownWithNote = con::kRows - 20;

// This system's node, when the text is the network's own BBSLIST.NET: the
// list members go by for who may send them updates.
std::optional<uint16_t> own_node_for(const EditorState& ed) {
    const ListCheckSetting& setting = ed.list_check;
    if (setting.own_node == 0 || setting.own_bbslist.empty() ||
        dos::resolve(ed.name).host() != setting.own_bbslist)
        return std::nullopt;
    return setting.own_node;
}

std::vector<nodelist::Finding> check_text(const EditorState& ed, nodelist::ListKind kind) {
    const nodelist::ListText list{
        ed.name, kind, std::string_view(ed.buf, static_cast<size_t>(ed.endloc - ed.buf)), true};
    return nodelist::check_lists({&list, 1}, {ed.list_check.tree, own_node_for(ed)});
}

// "Line 3: text", "Line 7, warning: text"; "This list: ..." for the file as
// a whole.
std::string describe(const nodelist::Finding& f) {
    std::string note = f.line == 0 ? "This list" : "Line " + std::to_string(f.line);
    if (f.severity == nodelist::Severity::kWarning) note += ", warning";
    return nodelist::fit_to_width(note + ": ", f, "", kNoteWidth);
}

size_t line_of(const EditorState& ed, const char* p) {
    size_t line = 1;
    for (const char* q = ed.buf; q < p; ++q) line += *q == kCR;
    return line;
}

// The start of the editor's line `line`, or of its last line when there are
// fewer: a line feed typed into the text ends a line for WWIV, not here.
char* start_of_line_number(EditorState& ed, size_t line) {
    char* p = ed.buf;
    for (size_t at = 1; at < line && p < ed.endloc; ++p) at += *p == kCR;
    return p - column_in_line(ed, p);
}

}  // namespace

std::string note_after_save(const EditorState& ed) {
    const std::optional<nodelist::ListKind> kind = nodelist::list_kind(ed.name);
    if (!kind) return "";
    for (const nodelist::Finding& f : check_text(ed, *kind)) {
        if (f.severity != nodelist::Severity::kError) continue;
        const std::string where =
            f.line == 0 ? "Saved, but" : "Saved, but line " + std::to_string(f.line) + ":";
        return nodelist::fit_to_width(where + " ", f, ".", kNoteWidth);
    }
    return "";
}

void next_finding(EditorState& ed) {
    const std::optional<nodelist::ListKind> kind = nodelist::list_kind(ed.name);
    if (!kind) return;
    const std::vector<nodelist::Finding> findings = check_text(ed, *kind);
    const size_t here = line_of(ed, ed.curloc);
    const nodelist::Finding* first = nullptr;  // the first with a line, for the wrap
    const nodelist::Finding* next = nullptr;
    const nodelist::Finding* whole = nullptr;  // of the file as a whole
    for (const nodelist::Finding& f : findings) {
        if (f.line == 0) {
            if (!whole) whole = &f;
            continue;
        }
        if (!first) first = &f;
        if (!next && f.line > here) next = &f;
    }
    const nodelist::Finding* to = next ? next : first;
    if (!to) {
        show_notice(whole ? describe(*whole).c_str() : "No problem found in this list");
        return;
    }
    // A line the window shows low enough is only gone to. Any other is
    // shown in the window's middle, not on row 0 as F3 shows a match: a
    // terminal of fewer than 25 rows that shows one of the top rows cannot
    // show row 24's note beside it. Near the text's start the line is as
    // low as it can be.
    const size_t top = here - static_cast<size_t>(ed.scrny);
    const bool in_window = to->line >= top && to->line < top + kWindowRows;
    const bool low_enough = to->line - top >= kHighestRowShownWithNote || top == 1;
    ed.curloc = start_of_line_number(ed, to->line);
    ed.scrnx = 0;
    const bool stays = in_window && low_enough;
    ed.scrny = stays ? static_cast<int>(to->line - top)
                     : static_cast<int>(std::min(to->line - 1, kFoundLineRow));
    if (!stays) repaint_window(ed);
    show_notice(describe(*to).c_str());
}

}  // namespace editor
