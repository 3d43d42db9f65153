// The list-editor menu: the five node-list files of the network directory.
#pragma once

namespace editor {

// Draws the menu and runs the editor on the chosen file until Q or q.
void edit_menu();

}  // namespace editor
