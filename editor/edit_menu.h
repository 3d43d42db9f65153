// The list-editor menu: the five node-list files of the network directory.
#pragma once

namespace editor {

struct EditorState;

// Draws the menu and runs the editor on the chosen file until Q or q, on
// the editor's state of this program run.
void edit_menu();
// The same on a given state (tests).
void run_edit_menu(EditorState& ed);

}  // namespace editor
