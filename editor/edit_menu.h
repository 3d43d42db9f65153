// The list-editor menu: the five node-list files of the network directory.
#pragma once

#include "bbs/run_record.h"

namespace editor {

struct EditorState;

// Draws the menu and runs the editor on the chosen file of the run's
// network until Q or q, on the editor's state `ed` (the shell keeps one for
// the whole program run, so a piece cut in one file can be pasted into the
// next); its node-list check goes by the run's tree and node.
void edit_menu(const bbs::RunRecord& run, EditorState& ed);

}  // namespace editor
