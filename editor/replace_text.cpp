#include "editor/replace_text.h"

#include <cstring>

#include "editor/state.h"

namespace editor {

namespace {

// The replaced part is built here first, so that a result that does not fit
// leaves the text untouched. The slack lets a short replacement be copied
// as one fixed-size block, which the compiler turns into a single store.
constexpr size_t kCopyBlock = 16;
constexpr size_t kAnswerMax = kNameSize - 1;
char scratch[kBufSize + kAnswerMax + kCopyBlock];

}  // namespace

bool replace_all(char* from, const char* find, const char* with) {
    const size_t find_len = std::strlen(find);
    const size_t with_len = std::strlen(with);
    const char first = find[0];
    const char* const scan_end = from + std::strlen(from);  // NUL stops the scan
    const size_t rest_len = static_cast<size_t>(endloc - scan_end);  // after that NUL
    // The longest replaced part that still fits under the text limit.
    const size_t room = kMaxText - static_cast<size_t>(from - buf) - rest_len;
    char with_block[kCopyBlock] = {};
    if (with_len <= kCopyBlock) std::memcpy(with_block, with, with_len);

    const char* r = from;
    char* w = scratch;
    char* const w_limit = scratch + room;
    while (r < scan_end) {
        if (w > w_limit) return false;
        if (*r != first) {
            const void* hit = std::memchr(r, first, static_cast<size_t>(scan_end - r));
            const char* next = hit ? static_cast<const char*>(hit) : scan_end;
            const size_t n = static_cast<size_t>(next - r);
            if (w + n > w_limit) return false;
            std::memcpy(w, r, n);
            w += n;
            r = next;
            continue;
        }
        // The NUL at scan_end never equals a byte of `find`, so the compare
        // stops there by itself.
        size_t i = 1;
        while (i < find_len && r[i] == find[i]) ++i;
        if (i < find_len) {
            *w++ = *r++;
            continue;
        }
        if (with_len <= kCopyBlock) {
            std::memcpy(w, with_block, kCopyBlock);
        } else {
            std::memcpy(w, with, with_len);
        }
        w += with_len;
        r += find_len;
    }
    const size_t out_len = static_cast<size_t>(w - scratch);
    if (out_len > room) return false;
    // The rest first: when the text grows it moves right over where the
    // scanned part was.
    std::memmove(from + out_len, scan_end, rest_len + 1);
    std::memcpy(from, scratch, out_len);
    endloc = from + out_len + rest_len;
    return true;
}

}  // namespace editor
