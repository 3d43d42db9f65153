// The signals a console holding the terminal acts on besides the ends of
// sys/termination.h. Their handlers only record and restart no interrupted
// call, so a key read waiting in InputReader::fill wakes; the console acts
// on the record in its main flow.
#pragma once

namespace terminal {

// Installs `handler` for `sig`; SIG_DFL gives the default action back.
void set_handler(int sig, void (*handler)(int));

// SIGCONT: the program was stopped from outside and goes on. Whoever stopped
// it (a shell) may have put the terminal into its own modes and drawn over
// it meanwhile. One record for both consoles, as only one holds the terminal
// at a time.
void record_continues();
void stop_recording_continues();
// A SIGCONT came that no console has taken yet.
bool continued();
// The same, and forgets it.
bool take_continued();

}  // namespace terminal
