// One list's bytes in one pass: lines as WWIV 5 reads them (fgets into a
// 4096-byte buffer, split at LF only, then trimmed) against the lines an
// editor shows (which CR also ends), each node line checked by its kind,
// and the nodes it gives kept for the checks across lines and files. The
// memory it takes does not grow with the file or its lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "nodelist/check.h"
#include "nodelist/node_lines.h"
#include "nodelist/report.h"
#include "nodelist/shown_lines.h"

namespace nodelist {

// A set of node numbers: a table of 8 KB at most rather than 256, for the
// look-up of every destination of a large connect.net.
class NodeSet {
  public:
    bool has(size_t node) const {
        return node / 64 < bits_.size() && (bits_[node / 64] >> (node % 64) & 1) != 0;
    }
    void add(uint16_t node) {
        if (node / 64 >= bits_.size()) bits_.resize(node / 64 + 1);
        bits_[node / 64] |= uint64_t{1} << (node % 64);
    }
    void add(const NodeSet& other) {
        if (other.bits_.size() > bits_.size()) bits_.resize(other.bits_.size());
        for (size_t i = 0; i < other.bits_.size(); ++i) bits_[i] |= other.bits_[i];
    }

  private:
    std::vector<uint64_t> bits_;
};

// The nodes of one list as WWIV keeps them (the first line of a node wins).
// The tables grow to the highest node seen, so a short list costs little.
class ListNodes {
  public:
    // The line a node was taken from; 0 when none.
    uint32_t first_line(size_t node) const {
        return node < first_line_.size() ? first_line_[node] : 0;
    }
    // Whether the list has the node.
    bool lists(size_t node) const { return listed_.has(node); }
    const NodeSet& listed() const { return listed_; }
    // connect lists: whether that line has a destination.
    bool has_links(size_t node) const { return node < has_links_.size() && has_links_[node]; }
    // bbslist lists: whether that line marks the node a coordinator (% or &).
    bool marked(size_t node) const { return marked_.has(node); }
    size_t node_slots() const { return first_line_.size(); }
    // The lines that start with @, faulty ones too.
    size_t node_lines = 0;

    void take(uint16_t node, uint32_t line, bool has_links, bool marked) {
        if (node >= first_line_.size()) {
            first_line_.resize(size_t{node} + 1);
            has_links_.resize(size_t{node} + 1);
        }
        first_line_[node] = line;
        has_links_[node] = has_links ? 1 : 0;
        if (marked) marked_.add(node);
        mark_listed(node);
    }
    // A node the list names on a faulty line: looked up as listed, but no
    // line of it is checked further.
    void mark_listed(uint16_t node) { listed_.add(node); }

  private:
    std::vector<uint32_t> first_line_;
    std::vector<uint8_t> has_links_;
    NodeSet listed_;
    NodeSet marked_;
};

// The nodes of the node lists checked with a connect.net or callout.net,
// against which each destination or callout node is looked up.
struct ListedNodes {
    NodeSet nodes;
    std::string names;  // the files' own names, for the warnings ("bbslist.net")
};

// Checks one list into `report` and fills `nodes`; with `listed`, every
// node the list names must be in it. The text comes in pieces of any size.
class ListChecker : private ShownLines::Sink {
  public:
    // `list` gives the name, the kind and the line ends; its text is fed.
    ListChecker(const ListText& list, Report& report, ListNodes& nodes,
                const ListedNodes* listed = nullptr);

    // The next piece of the text, in order; a piece may end inside a line.
    void feed(std::string_view piece);
    // The end of the text.
    void finish();

  private:
    void shown_line(const ShownLine& line) override;
    void wwiv_line_end(bool breaks_node_line) override;
    // A line that starts with @ once trimmed (before any NUL byte); `longer`:
    // more than what is kept of it follows.
    void check_node_line(std::string_view trimmed, bool longer);
    // A node without a record in bbslist.net: WWIV may route through it but
    // knows nothing else of it.
    void warn_unless_listed(uint16_t node);
    BbsListNode check_by_kind(const NodeLine& line);

    ListKind kind_;
    bool cr_ends_lines_;
    Report& report_;
    ListNodes& nodes_;
    const ListedNodes* listed_;
    std::vector<uint16_t> destinations_;  // of the connect line, reused from line to line
    ShownLines lines_;
    size_t line_ = 0;  // the editor's lines so far
    // The editor's lines within the line of WWIV's being read: what is shown
    // apart but read as one.
    struct JoinedLines {
        size_t first = 0;  // the first with anything on it; 0 when none
        size_t last = 0;
        bool has_node_line = false;
        bool long_node_line = false;  // one longer than is kept
    };
    size_t first_line_here_ = 0;  // of the line of WWIV's; 0 before its first
    JoinedLines joined_;
};

}  // namespace nodelist
