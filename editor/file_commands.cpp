// F1 saves the text under the run's file name; F2 names another file and
// loads it.
#include "editor/buffer.h"
#include "editor/commands.h"
#include "editor/display.h"
#include "editor/prompt_line.h"
#include "editor/state.h"

namespace editor {

void save_command() {
    // With no name, save asks "Filename: " at the cursor; the window is not
    // repainted, so the prompt stays over the text until a later repaint.
    const SaveResult result = save(name);
    if (result != SaveResult::kSaved) show_notice(describe(result));
}

void load_command() {
    ask("Enter Filename: ", name);
    // A file that cannot be opened keeps the text, and its name stays, so
    // that F1 then writes the text under it.
    const bool loaded = name[0] != '\0' && load(name);
    edit_clrscr();
    if (loaded && loaded_text_was_cut()) {
        show_notice(cut_load_notice);
    } else {
        help();
    }
    display_scrn(0, 0, curloc);
    scrnx = 0;
    scrny = 0;
}

}  // namespace editor
