// Small pieces of talking to the operator that the update screens share.
#pragma once

#include <string>

namespace update {

// Waits for one whole key: its character, or 0 for an extended key, whose
// scan code is taken too so it cannot pass for a second key (PgDn's scan
// code is a "Q").
int read_key();

// Shows "Quorvan:  <text>  Press Any Key..." on the next row and waits.
void show_notice_and_wait(const std::string& text);

}  // namespace update
