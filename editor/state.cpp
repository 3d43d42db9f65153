#include "editor/state.h"

#include <cstring>

#include "editor/buffer.h"

namespace editor {

char buf[kBufSize];
char* curloc = buf;
char* endloc = buf;
char killbuf[kKillBufSize];

int scrnx = 0;
int scrny = 0;

char name[kNameSize];

const char* const helpline =
    "F1: Save  F2: Load  F3: Find  F4: Replace   ^K: Kill line  ^Y: Yank  ^Z: Quit";

void reset_editor_state() {
    std::memset(buf, 0, sizeof buf);
    std::memset(killbuf, 0, sizeof killbuf);
    std::memset(name, 0, sizeof name);
    curloc = buf;
    endloc = buf;
    scrnx = 0;
    scrny = 0;
    forget_loaded_file();
}

}  // namespace editor
