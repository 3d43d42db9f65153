// The list-editor menu: the five node-list files of the network directory.
#pragma once

#include "bbs/network.h"

namespace editor {

struct EditorState;

// Draws the menu and runs the editor on the chosen file of `network` until
// Q or q, on the editor's state `ed` (the shell keeps one for the whole
// program run, so a piece cut in one file can be pasted into the next).
void edit_menu(const bbs::Network& network, EditorState& ed);

}  // namespace editor
