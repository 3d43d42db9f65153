// DOS file-name wildcards: * and ? in a filespec such as BBSLIST.* or
// SUBS.??, matched against the names in one directory.
#pragma once

#include <string_view>

namespace dos {

// Matches a bare file name against a filespec, ignoring case (ASCII letters).
// As on DOS, name and extension are matched separately, each split at the
// first dot: BBSLIST.* takes BBSLIST.NET and bbslist.5 but not BBSLISTX.NET;
// a filespec without a dot takes only names without an extension. Within each
// part * stands for any run of characters and ? for one character, or for
// none at the end of the part (DOS pads names with blanks, so SUBS.?? takes
// SUBS.5 as well as SUBS.10).
//
// A filespec with * or ? takes DOS names only (is_dos_name), as it could on
// DOS: the backups Linux tools leave beside a list (bbslist.net~,
// BBSLIST.NET.bak, connect.net.orig) are never taken for one. A filespec
// without them takes the one name it spells, whatever its length
// (BBSLIST.1000 of a group above 999).
bool dos_wildcard_match(std::string_view filespec, std::string_view name);

// A DOS 8.3 name: one to eight characters, then nothing, or a dot and at
// most three characters without another dot.
bool is_dos_name(std::string_view name);

}  // namespace dos
