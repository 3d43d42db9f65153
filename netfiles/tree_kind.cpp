/*
 * Tells the trees apart by whether config.json is a regular file; a failed lookup counts as
 * DOS-era.
 */
#include "netfiles/tree_kind.h"

#include <filesystem>
#include <system_error>

#include "dos/path.h"

namespace netfiles {

TreeKind find_tree_kind() {
    std::error_code ignored;
    return std::filesystem::is_regular_file(dos::resolve("config.json").host(), ignored)
               ? TreeKind::kWwiv5
               : TreeKind::kDosEra;
}

}  // namespace netfiles
