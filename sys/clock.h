// The system clock as seconds since 1970-01-01 00:00 UTC.
#pragma once

#include <cstdint>

namespace sys {
int64_t clock_seconds();
}  // namespace sys
