// The node lists on disk: read a piece at a time (only regular files, never
// blocking) and checked together, for callers that check files rather than
// a buffer.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "nodelist/check.h"

namespace nodelist {

// A file that was named but could not be checked, and why ("does not
// exist", "is a directory", "is not a node list's name ...").
struct UncheckedFile {
    std::string name;
    std::string reason;
};

struct CheckedFiles {
    std::vector<Finding> findings;         // as check_lists gives them
    std::vector<UncheckedFile> unchecked;  // in the order named
    size_t checked = 0;                    // files read and checked
};

// Checks the files named (DOS paths or host paths, resolved as dos/ resolves
// them) together; each finding names its file as given here.
CheckedFiles check_files(std::span<const std::string> names, const CheckContext& context);

// The node lists in the directory `dir` (a DOS prefix as stored, e.g. a
// network directory), as paths to hand to check_files: the directory as
// found on disk joined to each name as found there, BBSLIST.NET, CONNECT.NET and CALLOUT.NET first,
// then the group files by name. Nothing when the directory cannot be read.
std::optional<std::vector<std::string>> lists_in_directory(std::string_view dir);

}  // namespace nodelist
