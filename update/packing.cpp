#include "update/packing.h"

#include <algorithm>
#include <optional>

#include "console/backend.h"
#include "console/services.h"
#include "dos/archive_temporary.h"
#include "dos/ascii_case.h"
#include "dos/path.h"
#include "sys/termination.h"
#include "ui/key_answers.h"
#include "ui/screen_text.h"
#include "update/update_signing.h"

namespace update {

namespace {

// The archiver's own lines appear at once below the packing message.
void show_progress(const std::string& line) {
    con::printf("%s\n", line.c_str());
    con::refresh();
}

// The last message of a packing: the key missing or the signature not
// written is no compression failure, and says so.
const char* packing_end(bool has_key, bool failed, bool written, bool is_signed) {
    if (failed) return "\nQuorvan:  Compression Failed.  Nothing Sent.  Press Any Key...\n";
    if (is_signed) return "\nQuorvan:  Compression Complete.  Press Any Key...\n";
    if (!has_key || written) return "\nQuorvan:  Not Signed.  Nothing Sent.  Press Any Key...\n";
    return "\nQuorvan:  Nothing Packed.  Nothing Sent.  Press Any Key...\n";
}

}  // namespace

dos::HostPath archive_path(const netfiles::UpdateContents& contents, const bbs::Network& network) {
    return network.created_file(contents.archive);
}

dos::ArchiveRequest archiver_request(const netfiles::UpdateContents& contents,
                                     netfiles::ArchiverRun run, const bbs::Network& network) {
    return {archive_path(contents, network), network.dir,
            netfiles::patterns_of(run, network.group)};
}

// The two messages around the archiver's runs, then the key wait. A run
// that fails ends the packing there: the archive lacks what was named, so it
// must not be sent; nor is one that no run wrote (no file matched), which
// would be missing or an earlier one. The archiver stops when the program
// is told to end; then the program ends here, through the clean-up, rather
// than wait for a key.
bool pack(const netfiles::UpdateContents& contents, const bbs::RunRecord& run) {
    const bbs::Network& network = run.network;
    ui::reset_screen();
    con::clrscr();
    con::printf("Quorvan:  Compressing Update File...\n");
    con::refresh();
    // The key first: without one nothing is packed, so nothing unsigned
    // is ever left to be sent.
    const std::optional<signing::SecretKey> key = signing_key(show_progress);
    bool failed = false;
    bool written = false;
    for (size_t i = 0; key && !failed && i < contents.runs.size(); ++i) {
        dos::ArchiveRequest request = archiver_request(contents, contents.runs[i], network);
        // The first run that packs anything makes the archive anew: one left
        // by an earlier packing of this run would still carry the lists
        // deleted or left out since, and they would go out unchecked. A run
        // that matched nothing wrote nothing, so the next one starts anew in
        // its place; the runs after a written one add.
        request.fresh = !written;
        failed = packs_signing_key(request, show_progress);
        if (failed) break;
        const dos::ArchiveResult result = dos::run_archiver(request, show_progress);
        if (result.cancelled) con::hang_up();
        failed = result.failed();
        written = written || result.archive_written;
    }
    // After the last run, over the archive as it is sent.
    const bool is_signed =
        key && written && !failed &&
        sign_update(archive_path(contents, network), *key, run.sysnum, show_progress);
    con::printf("%s", packing_end(key.has_value(), failed, written, is_signed));
    ui::wait_for_any_key();
    return is_signed;
}

void cleanup(const bbs::Network& network) {
    for (const netfiles::UpdateContents& contents : netfiles::update_contents())
        dos::remove_file(archive_path(contents, network));
}

bool is_leftover_archive(std::string_view name) {
    const std::span<const netfiles::UpdateContents> all = netfiles::update_contents();
    return std::any_of(all.begin(), all.end(),
                       [&](const netfiles::UpdateContents& contents) {
                           return dos::equal_ignoring_case(name, contents.archive);
                       }) ||
           dos::is_archiver_temporary(name);
}

int register_cleanup_on_termination(const bbs::Network& network) {
    return sys::on_termination([network] { cleanup(network); });
}

}  // namespace update
