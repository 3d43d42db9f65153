// The built-in archiver that stands in for PKZIP. It takes a request -
// the archive, a directory and DOS file patterns with * and ? - and adds or
// replaces entries in the named archive. Nothing is run, no shell, no
// program: the request is data, never a command line.
//
// What it does, in PKZIP's place: the names come resolved (dos/path.h);
// each file is stored under its bare name as it is on disk, deflated, with
// its DOS date and time and DOS attributes; an entry of the same name
// (ignoring case) is replaced and every other entry kept. The archive is
// written by libzip into a temporary file beside it and renamed over it only
// when complete, so a failure or a cancel leaves the old archive as it was.
// The result reads in any unzipper of the PKZIP 2 era: deflate or store
// only, no encryption, no ZIP64 unless sizes need it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/path.h"

namespace dos {

struct ArchiveResult {
    int files_added = 0;     // files written into the archive, new or replacing an entry
    int files_left_out = 0;  // files that matched but could not be read
    bool archive_written = false;
    bool cancelled = false;            // termination was requested while packing
    bool nothing_matched = false;      // no filespec matched a file: nothing to do
    std::optional<std::string> error;  // what went wrong, when something did

    // The archive does not hold what the request named: a file could not
    // be packed, or the archive could not be written. A request whose
    // patterns match nothing leaves the archive as it was and is no
    // failure, as PKZIP finds nothing to do.
    bool failed() const { return files_left_out > 0 || (error && !nothing_matched); }
};

// One line of progress text per call, without a line end: one line per file
// (its name, whether it was added or replaced, how much deflating saved),
// one per pattern that matched nothing, and a last line with the count.
using ArchiverReport = std::function<void(const std::string& line)>;

// What one archiver run packs: the files of `directory` that match any of
// `patterns`, into `archive`.
struct ArchiveRequest {
    HostPath archive;
    HostPath directory;
    std::vector<std::string> patterns;
    // Start from an empty archive: what the archive there holds is dropped
    // (it is still refused where a plain write could not replace it).
    bool fresh = false;
};

// The names in `dir` that `pattern` takes, in name order: what a request
// with that pattern considers before it checks each entry. Names starting
// with a dot are not DOS names (and hide the program's temporary files).
// With `look_alike`, it gets the names the pattern would take but for being
// neither a DOS name nor a group's (dos/wildcard.h), in name order.
std::vector<std::string> names_matching(const HostPath& dir, const std::string& pattern,
                                        std::vector<std::string>* look_alike = nullptr);

// The names of the files the request would pack: the entries its patterns
// take that are files of the directory, without the archive itself. What
// would be left out is not named.
std::vector<std::string> files_to_pack(const ArchiveRequest& request);

// Packs the request. A pattern that matches nothing is reported and the
// others still count; when none matches anything, the archive is neither
// made nor changed. A termination request (sys/termination.h) cancels the
// run.
ArchiveResult run_archiver(const ArchiveRequest& request, const ArchiverReport& report);

}  // namespace dos
