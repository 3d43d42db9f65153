// The node-list check in the editor, for a node list only (BBSLIST.*,
// CONNECT.*, CALLOUT.NET by the file's name): the note after F1 and F5's
// walk through the findings. The text is checked as it stands in the
// buffer, alone; a save is never refused for what the check finds.
#pragma once

#include <string>

#include "editor/state.h"

namespace editor {

// What row 24 says after F1 has saved the text: its first error as WWIV's
// network software would meet it; "" for a text without one or a file that
// is no node list.
std::string note_after_save(const EditorState& ed);

}  // namespace editor
