// The editor's commands that change the text or touch files. The key loop
// of `edit` calls them; each keeps the buffer invariants and brings the
// screen up to date itself, as locally as it can.
#pragma once

#include <cstdint>

#include "editor/state.h"

namespace editor {

void insert_char(EditorState& ed, uint8_t c);  // a typed character
void split_line(EditorState& ed);              // Enter
void backspace(EditorState& ed);               // Backspace
void delete_char(EditorState& ed);             // Del (only when curloc < endloc), Backspace, Ctrl-K
void kill_line(EditorState& ed);               // Ctrl-K
void yank(EditorState& ed);                    // Ctrl-Y
void search(EditorState& ed);                  // F3
void replace(EditorState& ed);                 // F4
void save_command(EditorState& ed);            // F1
// Any key but F1 after an F1 that found its file changed on disk: the file
// is left alone.
void withdraw_overwrite_offer(EditorState& ed);
void load_command(EditorState& ed);  // F2
void next_finding(EditorState& ed);  // F5: the next line a node list's check finds fault with

// Line input on the prompt row into a buffer of kNameSize characters.
void edit_gets(char* str);

}  // namespace editor
