/*
 * Prints a message, then blocks for a key whose code is discarded.
 */
#include "update/operator_io.h"

#include "console/services.h"

namespace update {

void show_notice_and_wait(const std::string& text) {
    con::cprintf("\n\rQuorvan:  %s  Press Any Key...", text.c_str());
    con::getch();
}

}  // namespace update
