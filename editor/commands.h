// The editor's commands that change the text or touch files. The key loop
// of `edit` calls them; each keeps the buffer invariants and brings the
// screen up to date itself, as locally as it can.
#pragma once

#include <cstdint>

namespace editor {

void insert_char(uint8_t c);  // a typed character
void split_line();            // Enter
void backspace();             // Backspace
void delete_char();           // Del (only when curloc < endloc), Backspace, Ctrl-K
void kill_line();             // Ctrl-K
void yank();                  // Ctrl-Y
void search();                // F3
void replace();               // F4
void save_command();          // F1
// Any key but F1 after an F1 that found its file changed on disk: the file
// is left alone.
void withdraw_overwrite_offer();
void load_command();  // F2

// Line input on the prompt row into a buffer of kNameSize characters.
void edit_gets(char* str);

}  // namespace editor
