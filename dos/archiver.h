// The built-in archiver that stands in for PKZIP. It takes the program's
// command lines as they are built - first word the program, then the
// archive, then DOS file specs with * and ? - and adds or replaces entries in
// the named archive. It never runs anything through a shell.
//
// What it does, in PKZIP's place: every name is resolved through dos/path.h;
// each file is stored under its bare name as it is on disk, deflated, with
// its DOS date and time and DOS attributes; an entry of the same name
// (ignoring case) is replaced and every other entry kept. The archive is
// written by libzip into a temporary file beside it and renamed over it only
// when complete, so a failure or a cancel leaves the old archive as it was.
// The result reads in any unzipper of the PKZIP 2 era: deflate or store
// only, no encryption, no ZIP64 unless sizes need it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "dos/command_line.h"
#include "dos/wildcard.h"

namespace dos {

struct ArchiveResult {
    int files_added = 0;     // files written into the archive, new or replacing an entry
    int files_left_out = 0;  // files that matched but could not be read
    bool archive_written = false;
    bool cancelled = false;        // termination was requested while packing
    bool nothing_matched = false;  // no filespec matched a file: nothing to do
    std::string error;             // empty when all went well

    // The archive does not hold what the command line named: a file could
    // not be packed, or the archive could not be written. A command line
    // whose specs match nothing leaves the archive as it was and is no
    // failure, as PKZIP finds nothing to do.
    bool failed() const { return files_left_out > 0 || (!error.empty() && !nothing_matched); }
};

// One line of progress text per call, without a line end: one line per file
// (its name, whether it was added or replaced, how much deflating saved),
// one per filespec that matched nothing, and a last line with the count.
using ArchiverReport = std::function<void(const std::string& line)>;

// Runs a whole command line ("PKZIP C:\NET\QVUPDATE.FLU C:\NET\BBSLIST.*"),
// the way the program hands it to the command interpreter. The first word
// must name the archiver (see names_archiver); nothing else can be run.
// A filespec that matches nothing is reported and the other specs still count;
// when no filespec matches anything, the archive is neither made nor changed.
// A termination request (sys/termination.h) cancels the run.
ArchiveResult run_archiver_command(std::string_view command_line, const ArchiverReport& report);

// The same for a direct program start with one argument string
// ("C:\NET\QVUPDATE.SBS C:\NET\SUBS.*"). On DOS the program file had to be
// in the working directory; here the archiver is built in, so it is always
// there: `program_file` only has to name it (PKZIP.EXE in any case).
ArchiveResult run_archiver_program(std::string_view program_file, std::string_view arguments,
                                   const ArchiverReport& report);

// Whether `name` is the archive `archive_name` (ignoring case) or the
// temporary file libzip writes beside it before renaming it over the archive
// ("<archive name>." and six random characters): what a run killed while
// it packed leaves behind.
bool is_archive_or_its_temporary(std::string_view name, std::string_view archive_name);

}  // namespace dos
