// Runs the packet screen once without an operator, for packet_bench.sh:
// sends FILE from the network directory DIR (a Linux path ending in "/") to
// node 5, with the keys a coordinator would type, on the in-memory console.
#include <cstdio>
#include <string>

#include "bbs/run_record.h"
#include "console/memory_backend.h"
#include "update/packet_screen.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DIR/ FILE\n", argv[0]);
        return 2;
    }
    bbs::quorvan_config_rec cfg{};
    bbs::set_field_text(cfg.dir, argv[1]);
    cfg.sysnum = 1;
    cfg.minortype = 5;
    con::ScopedMemoryConsole console;
    console.keys().type(std::string(argv[2]) + "\r5\r");
    update::send_other_file(bbs::run_record_of(cfg, "", netfiles::TreeKind::kDosEra));
    // A refusal would wait for a key the script does not hold.
    return console.keys().keys_left() == 0 ? 0 : 1;
}
