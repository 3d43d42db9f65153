// One archiver run on a command line given as the only argument, for
// archiver_bench.sh: "PKZIP /srv/bbs/net/QVUPDATE.FLU /srv/bbs/net/BBSLIST.*".
// The progress lines go to standard output; the exit code is 0 when the
// archive was written.
#include <cstdio>

#include "dos/archiver.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: archiver_driver 'PKZIP ARCHIVE FILESPEC...'\n");
        return 2;
    }
    dos::ArchiveResult r = dos::run_archiver_command(
        argv[1], [](const std::string& line) { std::puts(line.c_str()); });
    return r.archive_written ? 0 : 1;
}
