#include "shell/program.h"

// The command line is ignored: the program takes everything from the BBS
// directory it is started in.
int main() {
    return shell::run_program();
}
