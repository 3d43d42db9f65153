#include "update/packing.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <string_view>

#include "bbs/config.h"
#include "console/backend.h"
#include "console/services.h"
#include "dos/archiver.h"
#include "dos/path.h"
#include "sys/termination.h"
#include "ui/screen_text.h"
#include "update/archives.h"

namespace update {

namespace {

constexpr char kArchiverProgram[] = "PKZIP.EXE";
constexpr const char* kArchives[] = {kFullArchive, kPartialArchive, kSubsArchive};

// The archiver's own lines appear at once below the packing message.
void show_progress(const std::string& line) {
    con::printf("%s\n", line.c_str());
    con::refresh();
}

// One run of the archiver, as the packing frame calls it.
using ArchiverRun = dos::ArchiveResult (*)();

// The frame every packing shares: the two messages around the archiver's
// runs, then the key wait. A run that fails ends the packing there: the
// archive lacks what was named, so it must not be sent. The archiver stops
// when the program is told to end; then the program ends here, through the
// clean-up, rather than wait for a key.
bool pack(std::initializer_list<ArchiverRun> runs) {
    ui::reset_screen();
    con::clrscr();
    con::printf("Quorvan:  Compressing Update File...\n");
    con::refresh();
    bool packed = true;
    for (const ArchiverRun run : runs) {
        const dos::ArchiveResult result = run();
        if (result.cancelled) con::hang_up();
        if (result.failed()) {
            packed = false;
            break;
        }
    }
    con::printf(packed ? "\nQuorvan:  Compression Complete.  Press Any Key...\n"
                       : "\nQuorvan:  Compression Failed.  Nothing Sent.  Press Any Key...\n");
    con::getch();
    return packed;
}

dos::ArchiveResult run_command(const std::string& line) {
    return dos::run_archiver_command(line, show_progress);
}

}  // namespace

std::string full_command(int run) {
    const std::string archive = "PKZIP " + bbs::created_network_path(kFullArchive) + " ";
    if (run == 1) {
        return archive + bbs::network_path("BBSLIST.*") + " " + bbs::network_path("CONNECT.*");
    }
    return archive + bbs::network_path("SUBS.*") + " " + bbs::network_path("FBACKHDR.NET");
}

std::string part_command(int run) {
    const std::string group = std::to_string(bbs::config().grpnum);
    const std::string archive = "PKZIP " + bbs::created_network_path(kPartialArchive) + " ";
    if (run == 1) {
        return archive + bbs::network_path("BBSLIST." + group) + " " +
               bbs::network_path("CONNECT." + group);
    }
    return archive + bbs::network_path("SUBS." + group) + " " + bbs::network_path("FBACKHDR.NET");
}

std::string subs_arguments() {
    return bbs::created_network_path(kSubsArchive) + " " + bbs::network_path("SUBS.*");
}

bool pack_full() {
    return pack(
        {[] { return run_command(full_command(1)); }, [] { return run_command(full_command(2)); }});
}

bool pack_part() {
    return pack(
        {[] { return run_command(part_command(1)); }, [] { return run_command(part_command(2)); }});
}

bool pack_subs() {
    return pack({[] {
        return dos::run_archiver_program(kArchiverProgram, subs_arguments(), show_progress);
    }});
}

void cleanup() {
    for (const char* archive : kArchives) {
        dos::remove_file(bbs::created_network_path(archive));
    }
}

bool is_leftover_archive(std::string_view name) {
    return std::any_of(std::begin(kArchives), std::end(kArchives), [&](const char* archive) {
        return dos::is_archive_or_its_temporary(name, archive);
    });
}

void register_cleanup_on_termination() {
    static const int id = sys::on_termination(cleanup);
    (void)id;
}

}  // namespace update
