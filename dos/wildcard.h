// DOS file-name wildcards: * and ? in a filespec such as BBSLIST.* or
// SUBS.??, matched against the names in one directory.
#pragma once

#include <string_view>

namespace dos {

// Matches a bare file name against a filespec, ignoring case (ASCII letters).
// As on DOS, name and extension are matched separately, each split at the
// first dot: BBSLIST.* takes BBSLIST.NET, bbslist.5 and BBSLIST.1234 (an
// extension may be longer than three characters here) but not BBSLISTX.NET;
// a filespec without a dot takes only names without an extension. Within each
// part * stands for any run of characters and ? for one character, or for
// none at the end of the part (DOS pads names with blanks, so SUBS.?? takes
// SUBS.5 as well as SUBS.10).
bool dos_wildcard_match(std::string_view filespec, std::string_view name);

}  // namespace dos
