// The words of an archiver command line as the program formats it:
// "PKZIP C:\WWIV\NET\QVUPDATE.FLU C:\WWIV\NET\BBSLIST.* C:\WWIV\NET\CONNECT.*".
// Nothing here goes near a shell; the words are only ever file names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dos {

// Splits at blanks and tabs; runs of them count as one, and no word is
// empty. There is no quoting, as on DOS: a directory with a blank in its
// name cannot be used on an archiver command line.
std::vector<std::string> split_command_line(std::string_view line);

// True when `program` names the archiver we stand in for: PKZIP or
// PKZIP.EXE in any case, with or without a directory in front.
bool names_archiver(std::string_view program);

// A filespec cut into its directory and its bare pattern:
// "C:\NET\BBSLIST.*" gives "C:\NET\" and "BBSLIST.*"; "SUBS.5" gives "" (the
// working directory) and "SUBS.5". The directory keeps its last separator,
// so it resolves the way the program's own directory prefixes do.
struct FileSpec {
    std::string directory;
    std::string pattern;
};
FileSpec split_file_spec(std::string_view filespec);

}  // namespace dos
