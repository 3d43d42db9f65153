// What a member system reads from outside: an update archive's bytes and a
// bbslist.net. The archive is either refused with a reason and no file, or
// taken apart into files whose names are all update names and whose sizes
// keep to the bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "receive/coordinators.h"
#include "receive/update_archive.h"
#include "receive/update_names.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const receive::ArchiveLimits limits{
        .largest_entry = 1 << 16, .largest_total = 1 << 18, .most_entries = 16};
    const receive::UpdateArchive a =
        receive::read_update_archive(std::span<const uint8_t>(data, size), limits);
    check(!a.refusal || a.files.empty());
    size_t total = 0;
    for (const receive::UpdateFile& f : a.files) {
        check(!receive::why_not_an_update_name(f.name));
        check(f.content.size() <= limits.largest_entry);
        total += f.content.size();
    }
    check(total <= limits.largest_total);
    receive::coordinators_in(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
