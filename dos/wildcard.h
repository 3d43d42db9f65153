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
// A filespec with * or ? takes DOS names only (is_dos_name) and the names of
// a group's lists whatever their group's length (is_group_name:
// BBSLIST.1000, BBSLIST.-100, which the editor makes for groups beyond
// three characters): the backups Linux tools leave beside a list
// (bbslist.net~, BBSLIST.NET.bak, connect.net.orig) are never taken for one.
// A filespec without them takes the one name it spells, whatever its length.
bool dos_wildcard_match(std::string_view filespec, std::string_view name);

// A DOS 8.3 name: one to eight characters, then nothing, or a dot and at
// most three characters without another dot.
bool is_dos_name(std::string_view name);

// A name of one to eight characters, a dot and a signed decimal number of
// any length (a minus sign, then digits; or digits alone): a group's list.
bool is_group_name(std::string_view name);

// What a filespec with * or ? may take: a DOS name or a group's.
bool takes_wildcards(std::string_view name);

// Whether `name` would match `filespec` but for being neither a DOS name nor
// a group's (bbslist.net~ for BBSLIST.*): a name that looks like one the
// filespec means, which a caller may want to name as left out.
bool looks_like_a_match(std::string_view filespec, std::string_view name);

}  // namespace dos
