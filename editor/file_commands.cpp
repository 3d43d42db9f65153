// F1 saves the text under the run's file name; F2 names another file and
// loads it.
#include <string>

#include "editor/buffer.h"
#include "editor/commands.h"
#include "editor/display.h"
#include "editor/prompt_line.h"
#include "editor/state.h"

namespace editor {

namespace {

// Set by an F1 that found its file changed on disk: an F1 as the very next
// key writes over it.
bool overwrite_offered = false;

}  // namespace

void save_command() {
    const ChangedFile changed = overwrite_offered ? ChangedFile::kOverwrite : ChangedFile::kKeep;
    // With no name, save asks "Filename: " at the cursor; the window is not
    // repainted, so the prompt stays over the text until a later repaint.
    const SaveOutcome outcome = save(name, changed);
    overwrite_offered = outcome == SaveResult::kChangedOnDisk;
    if (outcome.result != SaveResult::kSaved) {
        show_notice(describe(outcome).c_str());
    } else if (changed == ChangedFile::kOverwrite) {
        help();  // the offer on row 24 is answered
    }
}

void withdraw_overwrite_offer() {
    overwrite_offered = false;
}

void load_command() {
    ask("Enter Filename: ", name);
    // A file that cannot be opened keeps the text, and its name stays, so
    // that F1 then writes the text under it.
    dos::FileCause cause = dos::FileCause::kNone;
    const bool loaded = name[0] != '\0' && load(name, &cause);
    edit_clrscr();
    const std::string notice = notice_after_load(loaded, cause);
    if (!notice.empty()) {
        show_notice(notice.c_str());
    } else {
        help();
    }
    display_scrn(0, 0, curloc);
    scrnx = 0;
    scrny = 0;
}

}  // namespace editor
