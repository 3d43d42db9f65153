// The prompt row (row 24): a question and the answer typed after it.
#pragma once

namespace editor {

// Blanks row 24, writes `prompt` at its start and reads the answer into
// `answer` (kNameSize characters) with edit_gets.
void ask(const char* prompt, char* answer);

}  // namespace editor
