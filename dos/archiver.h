// The built-in archiver that stands in for PKZIP. It takes the program's
// command lines as they are built - first word the program, then the
// archive, then DOS file specs with * and ? - and adds or replaces entries in
// the named archive. It never runs anything through a shell.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

struct ArchiveResult {
    int files_added = 0;
    bool archive_written = false;
    bool cancelled = false;  // termination was requested while packing
    std::string error;       // empty when all went well
};

// One line of progress text per call, without a line end.
using ArchiverReport = std::function<void(const std::string& line)>;

// Runs a whole command line ("PKZIP C:\NET\QVUPDATE.FLU C:\NET\BBSLIST.*").
ArchiveResult run_archiver_command(std::string_view command_line, const ArchiverReport& report);

// The same for a direct program start with one argument string: the program
// file must exist in the working directory (any case); otherwise nothing
// runs and the result says so.
ArchiveResult run_archiver_program(std::string_view program_file, std::string_view arguments,
                                   const ArchiverReport& report);

// DOS 8.3-style match of a file name against a spec with * and ?, ignoring
// case; name and extension are matched separately, split at the first dot.
bool dos_wildcard_match(std::string_view spec, std::string_view name);

// Splits a command line into words at blanks.
std::vector<std::string> split_command_line(std::string_view line);

}  // namespace dos
