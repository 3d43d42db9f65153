#include "update/packing.h"

#include <algorithm>

#include "console/backend.h"
#include "console/services.h"
#include "dos/path.h"
#include "sys/termination.h"
#include "ui/screen_text.h"

namespace update {

namespace {

// The archiver's own lines appear at once below the packing message.
void show_progress(const std::string& line) {
    con::printf("%s\n", line.c_str());
    con::refresh();
}

}  // namespace

dos::HostPath archive_path(const UpdateKind& kind, const bbs::Network& network) {
    return network.created_file(kind.archive);
}

dos::ArchiveRequest archiver_request(const UpdateKind& kind, ArchiverRun run,
                                     const bbs::Network& network) {
    return {archive_path(kind, network), network.dir, patterns_of(run, network.group)};
}

// The two messages around the archiver's runs, then the key wait. A run
// that fails ends the packing there: the archive lacks what was named, so it
// must not be sent. The archiver stops when the program is told to end; then
// the program ends here, through the clean-up, rather than wait for a key.
bool pack(const UpdateKind& kind, const bbs::Network& network) {
    ui::reset_screen();
    con::clrscr();
    con::printf("Quorvan:  Compressing Update File...\n");
    con::refresh();
    bool packed = true;
    for (const ArchiverRun run : kind.runs) {
        const dos::ArchiveResult result =
            dos::run_archiver(archiver_request(kind, run, network), show_progress);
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

void cleanup() {
    const bbs::Network network = bbs::this_network();
    for (const UpdateKind& kind : update_kinds()) {
        if (kind.archive != nullptr) dos::remove_file(archive_path(kind, network));
    }
}

bool is_leftover_archive(std::string_view name) {
    const std::span<const UpdateKind> kinds = update_kinds();
    return std::any_of(kinds.begin(), kinds.end(), [&](const UpdateKind& kind) {
        return kind.archive != nullptr && dos::is_archive_or_its_temporary(name, kind.archive);
    });
}

void register_cleanup_on_termination() {
    static const int id = sys::on_termination(cleanup);
    (void)id;
}

}  // namespace update
