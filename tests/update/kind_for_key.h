// The update kind that a key of the update menu runs, for tests and the
// packet benchmark's driver.
#pragma once

#include <stdexcept>

#include "update/update_kinds.h"

namespace update_test {

inline const update::UpdateKind& kind_for_key(char key) {
    for (const update::UpdateKind& kind : update::update_kinds())
        if (kind.key == key) return kind;
    throw std::out_of_range("no update kind for this key");
}

}  // namespace update_test
