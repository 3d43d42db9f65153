// The two one-key answers every screen asks for the same way: a Y/N
// question and the wait after "Press Any Key". Each reads one key code as
// the DOS program's getch did, so an extended key's 0 answers and its scan
// code is the next key read.
#pragma once

namespace ui {

// True for Y or y; any other key, Esc and N among them, is no.
bool answered_yes();

// Waits for one key code.
void wait_for_any_key();

}  // namespace ui
