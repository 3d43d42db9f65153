/*
 * Takes whole seconds from the C library, widened to 64 bits.
 */
#include "sys/clock.h"

#include <ctime>

namespace sys {

int64_t clock_seconds() {
    return static_cast<int64_t>(std::time(nullptr));
}

}  // namespace sys
