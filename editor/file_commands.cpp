// F1 saves the text under the run's file name; F2 names another file and
// loads it.
#include <string>

#include "editor/buffer.h"
#include "editor/commands.h"
#include "editor/display.h"
#include "editor/list_notes.h"
#include "editor/prompt_line.h"
#include "editor/state.h"

namespace editor {

void save_command(EditorState& ed) {
    const ChangedFile changed = ed.overwrite_offered ? ChangedFile::kOverwrite : ChangedFile::kKeep;
    // With no name, save asks "Filename: " at the cursor, over the text;
    // the window is painted again after it (the DOS editor left the prompt
    // there until a later repaint).
    const bool asks_name = ed.name[0] == '\0';
    const SaveOutcome outcome = save(ed, ed.name, changed);
    if (asks_name) repaint_window(ed);
    ed.overwrite_offered = outcome == SaveResult::kChangedOnDisk;
    if (outcome.result != SaveResult::kSaved) {
        show_notice(describe(outcome).c_str());
        return;
    }
    if (changed == ChangedFile::kOverwrite) help();  // the offer on row 24 is answered
    const std::string note = note_after_save(ed);
    if (!note.empty()) show_notice(note.c_str());
}

void withdraw_overwrite_offer(EditorState& ed) {
    ed.overwrite_offered = false;
}

void load_command(EditorState& ed) {
    ask("Enter Filename: ", ed.name);
    // A file that cannot be opened keeps the text, and its name stays, so
    // that F1 then writes the text under it.
    dos::FileCause cause = dos::FileCause::kNone;
    const bool loaded = ed.name[0] != '\0' && load(ed, ed.name, &cause);
    // A text just loaded shows from its start; a text kept keeps its window
    // and cursor (the DOS editor painted it from the cursor, mid-line, as if
    // a line began there).
    if (loaded) {
        ed.scrnx = 0;
        ed.scrny = 0;
    }
    edit_clrscr();
    const std::string notice = notice_after_load(ed, loaded, cause);
    if (!notice.empty()) {
        show_notice(notice.c_str());
    } else {
        help();
    }
    display_scrn(0, 0, window_top(ed));
}

}  // namespace editor
