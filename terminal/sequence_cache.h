// The renderer's escape sequences, built once and kept: the parameterised
// capabilities filled in, and the cheapest way to move the cursor along a
// row or a column. tiparm parses its capability string on every call, and
// the renderer weighs the same few hundred moves, erases and colours
// thousands of times a frame while it tries the ways of painting each row.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "terminal/term_caps.h"

namespace terminal {

// `s` written `n` times.
std::string repeat(const std::string& s, int n);

// Keeps the shorter of two ways to do the same thing, the earlier one on a
// tie; an empty `best` means none yet.
void keep_cheaper(std::string& best, const std::string& candidate, bool possible = true);

class SequenceCache {
  public:
    // `caps` must outlive the cache: its capabilities are known by their
    // addresses.
    explicit SequenceCache(const TermCaps& caps);

    // A capability of `caps` filled in; empty when the terminal lacks it.
    const std::string& format(const std::string& cap, int p1, int p2 = 0);

    // The cursor address of a screen cell; empty without cup.
    const std::string& cup(int x, int y);

    // The shortest sequence that moves the cursor from row `from` to row
    // `to` (0-24), or from column `from` to `to` (0-80) in its row; empty
    // when no move is needed or the terminal has none.
    const std::string& vertical(int from, int to);
    const std::string& horizontal(int from, int to);

  private:
    struct Key {
        const std::string* cap;
        int p1, p2;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };

    // The shortest of an absolute move, a shortcut (if any) and the steps
    // forward or back, tried in this order, the earlier one on a tie.
    std::string cheapest_move(int from, int to, const std::string& absolute,
                              const std::string& forward, const std::string& forward1,
                              const std::string& back, const std::string& back1,
                              const std::string& shortcut);

    // The sequence known under `slot` of a table, built by `build` the first
    // time.
    template <typename Build>
    const std::string& known(std::vector<uint16_t>& table, size_t slot, Build build);

    const TermCaps* caps_;
    std::unordered_map<Key, std::string, KeyHash> formatted_;
    // The tables hold 1 + the index of a sequence in `built_`, 0 for one not
    // built yet: two bytes a cell rather than a string's forty keep the
    // tables to a few pages, which a start pays for in page faults and
    // zeroing. A deque, because the references handed out must stay valid.
    std::deque<std::string> built_;
    std::vector<uint16_t> cup_, vertical_, horizontal_;
};

}  // namespace terminal
