// One list's bytes in one pass: lines as WWIV 5 reads them (fgets into a
// 4096-byte buffer, split at LF only, then trimmed) against the lines an
// editor shows (which CR also ends), each node line checked by its kind,
// and the nodes it gives kept for the checks across lines and files.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "nodelist/check.h"
#include "nodelist/report.h"

namespace nodelist {

// The nodes of one list as WWIV keeps them (the first line of a node wins).
// The tables grow to the highest node seen, so a short list costs little.
class ListNodes {
  public:
    // The line a node was taken from; 0 when none.
    uint32_t first_line(size_t node) const {
        return node < first_line_.size() ? first_line_[node] : 0;
    }
    // connect lists: whether that line has a destination.
    bool has_links(size_t node) const { return node < has_links_.size() && has_links_[node]; }
    size_t node_slots() const { return first_line_.size(); }

    void take(uint16_t node, uint32_t line, bool has_links) {
        if (node >= first_line_.size()) {
            first_line_.resize(size_t{node} + 1);
            has_links_.resize(size_t{node} + 1);
        }
        first_line_[node] = line;
        has_links_[node] = has_links ? 1 : 0;
    }

    // connect lists: each destination of the lines WWIV takes, with the line.
    std::vector<std::pair<uint16_t, uint32_t>> destinations;

  private:
    std::vector<uint32_t> first_line_;
    std::vector<uint8_t> has_links_;
};

// Checks `list` into `report` and fills `nodes`.
void check_list_file(const ListText& list, Report& report, ListNodes& nodes);

}  // namespace nodelist
