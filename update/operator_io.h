// Small pieces of talking to the operator that the update screens share.
#pragma once

#include <string>

namespace update {

// Shows "Quorvan:  <text>  Press Any Key..." on the next row and waits for
// one key code, as every "Press Any Key..." does: an extended key's scan
// code is the next key read.
void show_notice_and_wait(const std::string& text);

}  // namespace update
