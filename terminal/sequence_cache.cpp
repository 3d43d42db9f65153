/*
 * Hands out escape sequences from memory and builds each one at its first request. A hash map
 * keeps filled-in capabilities, and three tables indexed by screen position keep cursor addresses
 * and moves. A table miss builds its string through the map, weighing candidates by length.
 * Nothing is evicted, so a returned reference stays good for the life of the cache.
 */
#include "terminal/sequence_cache.h"

#include <cstdlib>
#include <functional>

#include "console/screen.h"
#include "terminal/terminfo.h"

namespace terminal {

using con::kCols;
using con::kRows;

namespace {

// Rows and columns a move may start or end on: the screen's, and the column
// just past it where the cursor stands after writing the last one on a
// wider terminal.
constexpr int kMoveRows = kRows;
constexpr int kMoveCols = kCols + 1;

// Every cell of the three tables can hold its own sequence.
static_assert(kCols * kRows + kMoveRows * kMoveRows + kMoveCols * kMoveCols < UINT16_MAX);

// A named string, so that horizontal() can choose between it and cr by reference, without a copy.
const std::string kNoShortcut;

}  // namespace

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

void keep_cheaper(std::string& best, const std::string& candidate, bool possible) {
    // An empty candidate would pass for the shortest, so callers clear `possible` when the
    // capability is lacking.
    if (possible && (best.empty() || candidate.size() < best.size())) best = candidate;
}

size_t SequenceCache::KeyHash::operator()(const Key& k) const {
    const size_t params = (static_cast<size_t>(static_cast<unsigned>(k.p1)) << 16) ^
                          static_cast<size_t>(static_cast<unsigned>(k.p2));
    return std::hash<const std::string*>()(k.cap) ^ (params * 0x9E3779B97F4A7C15ull);
}

SequenceCache::SequenceCache(const TermCaps& caps)
    : caps_(&caps),
      cup_(static_cast<size_t>(kCols * kRows)),
      vertical_(static_cast<size_t>(kMoveRows * kMoveRows)),
      horizontal_(static_cast<size_t>(kMoveCols * kMoveCols)) {}

const std::string& SequenceCache::format(const std::string& cap, int p1, int p2) {
    static const std::string kLacking;
    if (cap.empty()) return kLacking;
    // The key is the string's address, not its text, so `cap` must be a lasting member of the caps
    // and not a temporary. Rehashing leaves references to the map's values valid.
    const auto [it, is_new] = formatted_.try_emplace(Key{&cap, p1, p2});
    if (is_new) it->second = terminfo::format(cap, p1, p2);
    return it->second;
}

template <typename Build>
const std::string& SequenceCache::known(std::vector<uint16_t>& table, size_t slot, Build build) {
    uint16_t& index = table[slot];
    if (index == 0) {
        built_.push_back(build());
        // Taken after the push, so the first sequence gets 1 and is read back from built_[0]. An
        // empty result gets an index too and is not built again.
        index = static_cast<uint16_t>(built_.size());
    }
    return built_[index - 1u];
}

const std::string& SequenceCache::cup(int x, int y) {
    // x must stay below kCols: x = 80, y = 2 would share slot 240 with x = 0, y = 3.
    return known(cup_, static_cast<size_t>(y * kCols + x),
                 [&] { return format(caps_->cup, y, x); });
}

std::string SequenceCache::cheapest_move(int from, int to, const std::string& absolute,
                                         const std::string& forward, const std::string& forward1,
                                         const std::string& back, const std::string& back1,
                                         const std::string& shortcut) {
    std::string best;
    if (from == to) return best;
    keep_cheaper(best, format(absolute, to), !absolute.empty());
    keep_cheaper(best, shortcut, !shortcut.empty());
    const int n = std::abs(to - from);
    const std::string& many = to > from ? forward : back;
    const std::string& one = to > from ? forward1 : back1;
    // Three columns forward cost 4 bytes as ESC[3C but 9 as ESC[C three times; for one column the
    // single step wins with 3 bytes against 4.
    keep_cheaper(best, format(many, n), !many.empty());
    keep_cheaper(best, repeat(one, n), !one.empty());
    return best;
}

const std::string& SequenceCache::vertical(int from, int to) {
    return known(vertical_, static_cast<size_t>(from * kMoveRows + to), [&] {
        return cheapest_move(from, to, caps_->vpa, caps_->cud, caps_->cud1, caps_->cuu, caps_->cuu1,
                             kNoShortcut);
    });
}

const std::string& SequenceCache::horizontal(int from, int to) {
    // A carriage return is the way to the first column.
    return known(horizontal_, static_cast<size_t>(from * kMoveCols + to), [&] {
        return cheapest_move(from, to, caps_->hpa, caps_->cuf, caps_->cuf1, caps_->cub, caps_->cub1,
                             to == 0 ? caps_->cr : kNoShortcut);
    });
}

}  // namespace terminal
