/*
 * Prints an operator notice, then blocks for a key.
 */
#include "update/operator_io.h"

#include "console/services.h"
#include "ui/key_answers.h"

namespace update {

void show_notice_and_wait(const std::string& text) {
    // `text` is an argument, so a % in it prints literally.
    con::cprintf("\n\rQuorvan:  %s  Press Any Key...", text.c_str());
    ui::wait_for_any_key();
}

}  // namespace update
