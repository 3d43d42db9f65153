#include "update/operator_io.h"

#include "console/services.h"

namespace update {

int read_key() {
    const int c = con::getch();
    if (c == 0) con::getch();
    return c;
}

void show_notice_and_wait(const std::string& text) {
    con::cprintf("\n\rQuorvan:  %s  Press Any Key...", text.c_str());
    read_key();
}

}  // namespace update
