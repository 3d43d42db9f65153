// The one door to the terminfo database, so that <term.h> and its macros
// (bell, lines, columns ...) stay out of every other file; every capability
// the program reads is looked up here.
#pragma once

#include <string>

namespace terminal::terminfo {

// Loads the entry for `term_name` (nullptr: $TERM) as the current one; false
// when the terminal is unknown. `fd` is the terminal the entry describes.
bool load(const char* term_name, int fd);

// Whether there is a terminfo database to look terminals up in: one that
// holds `term_name`, an entry every database has. The current entry stays.
bool database_holds(const char* term_name);

// A string capability with its padding delays ("$<5>") removed: no terminal
// we drive needs padding, and it would reach the screen as text. Empty when
// the terminal lacks it.
std::string string_cap(const char* name);
bool flag(const char* name);
// A numeric capability, or -1.
int number(const char* name);

// A parameterised capability filled in (tiparm).
std::string format(const std::string& cap, int p1);
std::string format(const std::string& cap, int p1, int p2);

}  // namespace terminal::terminfo
