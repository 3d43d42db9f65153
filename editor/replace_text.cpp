#include "editor/replace_text.h"

#include <cstdint>
#include <cstring>

#include "editor/state.h"

namespace editor {

namespace {

// The replaced part is built in the state's replace_scratch first, so that
// a result that does not fit leaves the text untouched. The slack lets a
// short replacement be stored as one fixed-size block, which the compiler
// turns into plain stores.
constexpr size_t kWord = sizeof(uint64_t);
constexpr size_t kBlock = 2 * kWord;
constexpr size_t kAnswerMax = kNameSize - 1;
static_assert(kReplaceScratchSize >= kBufSize + kAnswerMax + kBlock);
// Runs of this many matches or more are written by doubling a copy.
constexpr size_t kLongRun = 8;

uint64_t load_word(const char* p) {
    uint64_t v;
    std::memcpy(&v, p, kWord);
    return v;
}

// A word whose first n bytes in memory are 0xff: works in either byte order.
uint64_t byte_mask(size_t n) {
    char bytes[kWord] = {};
    std::memset(bytes, 0xff, n);
    return load_word(bytes);
}

// The first i with p[i] != p[i + period]. The text repeats with that period
// up to there. It ends at the scan's NUL at the latest: the NUL differs from
// every text byte before it.
size_t periodic_extent(const char* p, size_t period, const char* word_read_end) {
    size_t i = 0;
    while (p + i + period <= word_read_end && load_word(p + i) == load_word(p + i + period)) {
        i += kWord;
    }
    while (p[i] == p[i + period]) ++i;
    return i;
}

// The scan: `r` reads the text from the cursor to the NUL `end`, `w` writes
// the replaced part into scratch. Every step returns false as soon as the
// replaced part is sure not to fit under `w_limit`.
struct Scan {
    const char* r;
    char* w;
    const char* end;
    // Whole words of the text are read only up to here.
    const char* word_read_end;
    char* w_limit;
    const char* find;
    size_t find_len;
    const char* with;
    size_t with_len;

    // Copies up to the next byte that could start a match.
    bool copy_to_candidate() {
        const void* hit = std::memchr(r, find[0], static_cast<size_t>(end - r));
        const char* next = hit ? static_cast<const char*>(hit) : end;
        const size_t n = static_cast<size_t>(next - r);
        if (w + n > w_limit) return false;
        std::memcpy(w, r, n);
        w += n;
        r = next;
        return true;
    }

    // Short strings: a match is tested with one word compare and the
    // replacement stored as one block. Bytes read past `end` never match,
    // since the NUL at `end` differs from every byte of `find`.
    bool run_short() {
        const uint64_t mask = byte_mask(find_len);
        const uint64_t first_mask = byte_mask(1);
        char padded[kWord] = {};
        std::memcpy(padded, find, find_len);
        const uint64_t pattern = load_word(padded);
        char block[kBlock] = {};
        std::memcpy(block, with, with_len);
        const char* const stop = end < word_read_end ? end : word_read_end;
        while (r < stop) {
            if (w > w_limit) return false;
            const uint64_t diff = load_word(r) ^ pattern;
            if ((diff & mask) == 0) {
                if (!replace_run(block)) return false;
            } else if ((diff & first_mask) == 0) {
                *w++ = *r++;
            } else if (!copy_to_candidate()) {
                return false;
            }
        }
        return true;
    }

    // At a match: the matches that follow one another from here are the
    // stretch where the text repeats with the period of `find`, and their
    // replacements repeat with the period of `with`. A long run is written
    // by doubling what is already written, so the dense case (a buffer full
    // of matches) goes at the speed of memcpy.
    bool replace_run(const char* block) {
        const size_t run = periodic_extent(r, find_len, word_read_end) / find_len + 1;
        const size_t out = run * with_len;
        if (out > static_cast<size_t>(w_limit - w)) return false;
        if (run < kLongRun || with_len == 0) {
            for (size_t i = 0; i < run; ++i) std::memcpy(w + i * with_len, block, kBlock);
        } else {
            std::memcpy(w, block, kBlock);
            for (size_t done = with_len; done < out;) {
                const size_t n = done < out - done ? done : out - done;
                std::memcpy(w + done, w, n);
                done += n;
            }
        }
        w += out;
        r += run * find_len;
        return true;
    }

    // Any lengths, byte by byte: the end of the buffer and long strings.
    bool run_any() {
        while (r < end) {
            if (w > w_limit) return false;
            if (*r != find[0]) {
                if (!copy_to_candidate()) return false;
                continue;
            }
            size_t i = 1;
            while (i < find_len && r[i] == find[i]) ++i;
            if (i < find_len) {
                *w++ = *r++;
                continue;
            }
            std::memcpy(w, with, with_len);
            w += with_len;
            r += find_len;
        }
        return w <= w_limit;
    }
};

}  // namespace

bool replace_all(EditorState& ed, char* from, const char* find, const char* with) {
    const char* const scan_end = from + std::strlen(from);              // NUL stops the scan
    const size_t rest_len = static_cast<size_t>(ed.endloc - scan_end);  // after that NUL
    // The longest replaced part that still fits under the text limit.
    const size_t room = kMaxText - static_cast<size_t>(from - ed.buf) - rest_len;
    char* const scratch = ed.replace_scratch;
    Scan scan{from, scratch,           scan_end, ed.buf + kBufSize - kWord, scratch + room,
              find, std::strlen(find), with,     std::strlen(with)};
    if (scan.find_len <= kWord && scan.with_len <= kBlock && !scan.run_short()) return false;
    if (!scan.run_any()) return false;

    const size_t out_len = static_cast<size_t>(scan.w - scratch);
    // The rest first: when the text grows it moves right over where the
    // scanned part was.
    std::memmove(from + out_len, scan_end, rest_len + 1);
    std::memcpy(from, scratch, out_len);
    ed.endloc = from + out_len + rest_len;
    return true;
}

}  // namespace editor
