// One archiver run, for archiver_bench.sh: archiver_driver ARCHIVE DIR
// PATTERN... ("/srv/bbs/net/QVUPDATE.FLU /srv/bbs/net/ BBSLIST.*"). The
// progress lines go to standard output; the exit code is 0 when the archive
// was written.
#include <cstdio>

#include "dos/archiver.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: archiver_driver ARCHIVE DIR PATTERN...\n");
        return 2;
    }
    dos::ArchiveRequest request{
        dos::resolve(argv[1]), dos::resolve_directory(argv[2]), {argv + 3, argv + argc}};
    dos::ArchiveResult r =
        dos::run_archiver(request, [](const std::string& line) { std::puts(line.c_str()); });
    return r.archive_written ? 0 : 1;
}
