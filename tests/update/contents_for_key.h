// What an archive row of the update menu sends, by its key, for tests.
#pragma once

#include <stdexcept>

#include "netfiles/update_contents.h"
#include "update/update_menu.h"

namespace update_test {

inline const netfiles::UpdateContents& contents_for_key(char key) {
    for (const update::ArchiveRow& row : update::archive_rows())
        if (row.key == key) return netfiles::contents_of(row.kind);
    throw std::out_of_range("no archive row for this key");
}

}  // namespace update_test
