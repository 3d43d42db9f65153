// The screens of the shell: the title screen, the main menu, which leads to
// the list editor and the update service, and the exit screen the program
// leaves on the terminal.
#pragma once

#include <string>
#include <vector>

#include "bbs/run_record.h"
#include "editor/state.h"

namespace shell {

// Product line, identification line and key prompt, then `notes` (what the
// start settled of a killed run's saves) below it; waits for one key.
void title_screen(const bbs::RunRecord& run, const std::vector<std::string>& notes = {});

// Runs the main menu until the operator presses Q; the editor works on `ed`.
void main_menu(const bbs::RunRecord& run, editor::EditorState& ed);

// Light grey on black, only the title on row 0, the cursor at the start of
// row 3 where the shell goes on.
void logout();

}  // namespace shell
