#include "update/operator_io.h"

#include "console/services.h"
#include "dos/termination.h"

namespace update {

namespace {
// Ending on a hang-up or SIGTERM is not the operator's own Q; a calling
// script sees that in the exit code.
constexpr int kExitOnTermination = 1;
}  // namespace

int read_key() {
    const int c = con::getch();
    if (c == 0) con::getch();
    return c;
}

void show_notice(const std::string& text) {
    con::cprintf("\n\rQuorvan:  %s  Press Any Key...", text.c_str());
    read_key();
}

void end_on_termination() { dos::finish(kExitOnTermination); }

}  // namespace update
