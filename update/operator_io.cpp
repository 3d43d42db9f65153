#include "update/operator_io.h"

#include "terminal/input_reader.h"
#include "console/services.h"
#include "sys/termination.h"

namespace update {

int read_key() {
    const int c = con::getch();
    if (c == 0) con::getch();
    return c;
}

void show_notice(const std::string& text) {
    con::cprintf("\n\rQuorvan:  %s  Press Any Key...", text.c_str());
    read_key();
}

// The same exit code as when the key reader ends the program.
void end_on_termination() {
    dos::finish(con::kTerminatedExitCode);
}

}  // namespace update
