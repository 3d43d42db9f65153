#include "terminal/renderer.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "terminal/cp437.h"
#include "terminal/terminfo.h"
#include "terminal/view.h"

namespace terminal {

using con::Cell;
using con::kCols;
using con::kLastColumn;
using con::kRows;
using con::Screen;
using con::ScrollOp;

namespace {

// A cell whose content the renderer does not know; no screen cell equals it,
// because shown attributes never have bit 7 set.
constexpr Cell kUnknown{0, 0xFF};

// A run of blanks at least this long is erased with ECH rather than written:
// below it the sequence and the move past it cost more than the blanks.
constexpr int kMinErasedRun = 8;

bool is_blank(uint8_t c) {
    return c == ' ' || c == 0;
}

// PC colour order is blue, green, red in bits 0-2; ANSI's is red, green, blue.
int ansi_colour(int pc) {
    return (pc & 8) | ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2);
}

bool is_sgr(std::string_view s) {
    if (s.size() < 4 || s.substr(0, 2) != "\x1b[" || s.back() != 'm') return false;
    return std::all_of(s.begin() + 2, s.end() - 1,
                       [](char c) { return (c >= '0' && c <= '9') || c == ';'; });
}

// Appends an SGR sequence, merging it into an SGR just before it
// ("\e[97m\e[44m" becomes "\e[97;44m").
void append_sgr(std::string& out, const std::string& seq, size_t frame_start) {
    if (is_sgr(seq)) {
        const size_t prev = out.rfind("\x1b[");
        if (prev != std::string::npos && prev >= frame_start &&
            is_sgr(std::string_view(out).substr(prev))) {
            out.back() = ';';
            out.append(seq, 2, std::string::npos);
            return;
        }
    }
    out += seq;
}

using Shown = Renderer::Shown;

using Target = std::array<Cell, kCols * kRows>;

// Paints into a copy of what the terminal shows, so that several ways of
// painting a row can be tried and the cheapest kept.
class Painter {
  public:
    Painter(const TermCaps& caps, SequenceCache& sequences, int term_cols, int term_rows,
            const Shown& initial)
        : shown_(initial),
          caps_(&caps),
          sequences_(&sequences),
          cols_(term_cols),
          rows_(term_rows) {}

    const Shown& shown() const { return shown_; }
    const std::string& out() const { return out_; }

    bool colour() const {
        return caps_->colors >= 8 && !caps_->setaf.empty() && !caps_->setab.empty();
    }
    bool exact_width() const { return cols_ == kCols; }
    // The screen's rows the terminal has room for (24 or 25).
    int shown_rows() const { return std::min(rows_, kRows); }
    // The shown rows fill the whole terminal.
    bool exact_size() const { return cols_ == kCols && rows_ <= kRows; }

    // What a screen cell looks like on this terminal: blanks differ only by
    // their background, and without colours only the glyph counts.
    Cell visible(Cell c) const {
        const uint8_t attr = colour() ? static_cast<uint8_t>(c.attr & 0x7F) : 0;
        if (is_blank(c.ch)) return {' ', static_cast<uint8_t>(attr & 0x70)};
        return {c.ch, attr};
    }

    Cell& cell(int x, int y) { return shown_.cells[static_cast<size_t>(y * kCols + x)]; }

    // What erasing fills cells with now: the current background where the
    // terminal has bce, else something we cannot name.
    Cell erased_cell() const {
        if (!colour()) return {' ', 0};
        if (caps_->bce && shown_.sgr_known && shown_.back >= 0)
            return {' ', static_cast<uint8_t>(shown_.back << 4)};
        return kUnknown;
    }

    void forget_cursor() { shown_.cursor_known = false; }

    void set_colours(int fore, int back) {
        if (!colour()) {
            if (!shown_.sgr_known) out_ += caps_->sgr0;
            shown_.sgr_known = true;
            return;
        }
        const bool bright_by_bold = caps_->colors < 16;
        const bool want_bold = fore < 0 ? shown_.bold : (bright_by_bold && fore >= 8);
        const size_t start = out_.size();
        if (!shown_.sgr_known || (shown_.bold && !want_bold)) {
            out_ += caps_->sgr0;
            shown_.fore = shown_.back = -1;
            shown_.bold = false;
            shown_.sgr_known = true;
        }
        if (want_bold && !shown_.bold) {
            append_sgr(out_, caps_->bold, start);
            shown_.bold = true;
        }
        if (fore >= 0 && shown_.fore != fore) {
            append_sgr(
                out_,
                sequences_->format(caps_->setaf, ansi_colour(bright_by_bold ? fore & 7 : fore)),
                start);
            shown_.fore = fore;
        }
        if (back >= 0 && shown_.back != back) {
            append_sgr(out_, sequences_->format(caps_->setab, ansi_colour(back)), start);
            shown_.back = back;
        }
    }

    void set_colours_for(Cell c) {
        // Most cells of a frame are in the colours of the one before.
        if (colours_set_for(c)) return;
        if (c.ch == ' ')
            set_colours(-1, c.attr >> 4);
        else
            set_colours(c.attr & 0x0F, c.attr >> 4);
    }

    bool colours_set_for(Cell c) const {
        if (!shown_.sgr_known) return false;
        if (!colour()) return true;
        if (shown_.back != c.attr >> 4) return false;
        if (c.ch == ' ') return true;
        const int fore = c.attr & 0x0F;
        return shown_.fore == fore && shown_.bold == (caps_->colors < 16 && fore >= 8);
    }

    // Appends a cell's glyph; printable ASCII is its own.
    void append_glyph(uint8_t ch) {
        if (ch >= 0x20 && ch < 0x7F)
            out_ += static_cast<char>(ch);
        else
            out_ += cp437_utf8(ch);
    }

    // ---- cursor movement: the cheapest of absolute and relative moves,
    // weighed by their sizes; only the one chosen is built.
    void move_to(int x, int y) {
        if (shown_.cursor_known && shown_.cursor_x == x && shown_.cursor_y == y) return;
        enum class Way { kNone, kHome, kCup, kRelative, kFromLineStart } way = Way::kNone;
        size_t best = 0;
        const auto consider = [&](Way w, size_t size, bool possible) {
            if (possible && (way == Way::kNone || size < best)) {
                way = w;
                best = size;
            }
        };
        if (x == 0 && y == 0) consider(Way::kHome, caps_->home.size(), !caps_->home.empty());
        const std::string& cup = sequences_->cup(x, y);
        consider(Way::kCup, cup.size(), !caps_->cup.empty());
        const std::string* down = nullptr;
        Across across, from_line_start;
        if (shown_.cursor_known) {
            down = &sequences_->vertical(shown_.cursor_y, y);
            const bool down_ok = valid(*down, shown_.cursor_y, y);
            across = weigh_across(shown_.cursor_x, x, y);
            consider(Way::kRelative, down->size() + across.size, down_ok && across.possible);
            if (!caps_->cr.empty()) {
                from_line_start = weigh_across(0, x, y);
                consider(Way::kFromLineStart,
                         caps_->cr.size() + down->size() + from_line_start.size,
                         down_ok && from_line_start.possible);
            }
        }
        switch (way) {
            case Way::kNone:
                break;
            case Way::kHome:
                out_ += caps_->home;
                break;
            case Way::kCup:
                out_ += cup;
                break;
            case Way::kRelative:
                out_ += *down;
                append_across(across, shown_.cursor_x, x, y);
                break;
            case Way::kFromLineStart:
                out_ += caps_->cr;
                out_ += *down;
                append_across(from_line_start, 0, x, y);
                break;
        }
        shown_.cursor_x = x;
        shown_.cursor_y = y;
        shown_.cursor_known = true;
    }

    // Writes one cell in its colours at (x, y).
    void put(int x, int y, Cell c) {
        move_to(x, y);
        set_colours_for(c);
        cell(x, y) = c;
        // A terminal that scrolls as soon as its last cell is written cannot
        // show that cell.
        if (caps_->am && !caps_->xenl && x == cols_ - 1 && y == rows_ - 1) return;
        append_glyph(c.ch);
        if (x + 1 >= cols_)
            forget_cursor();  // pending wrap: where the next move starts is unclear
        else
            shown_.cursor_x = x + 1;
    }

    // ---- rows
    enum class Shift { kNone, kInsert, kDelete };
    static constexpr size_t kNoTail = static_cast<size_t>(-1);

    // A painter that starts where this one stands, with nothing written yet.
    Painter fresh_trial() const { return Painter(*caps_, *sequences_, cols_, rows_, shown_); }

    // The fewest bytes that painting row y towards `target` with its tail
    // shifted can take: the move to the first difference and the shift; a
    // byte for every glyph that still differs, but for the bottom right
    // one, which may not be writable; and a byte to get past the cells
    // between two of them, by a move or by writing them.
    size_t shifted_row_lower_bound(int y, const Cell* target, Shift shift) const {
        std::array<Cell, kCols> row;
        std::copy_n(&shown_.cells[static_cast<size_t>(y * kCols)], kCols, row.begin());
        int first = 0;
        while (first < kCols && row[static_cast<size_t>(first)] == target[first]) ++first;
        if (first == kCols) return 0;
        const bool at_first =
            shown_.cursor_known && shown_.cursor_x == first && shown_.cursor_y == y;
        size_t bytes = shift_sequence(shift).size() + (at_first ? 0 : 1);
        shift_cells(row.data(), first, shift);
        bool after_glyph = false, cells_between = false;
        for (int x = first; x < kCols; ++x) {
            if (target[x] == row[static_cast<size_t>(x)] || target[x].ch == ' ') {
                cells_between = after_glyph;
                continue;
            }
            bytes += cells_between ? 2 : 1;
            after_glyph = true;
            cells_between = false;
        }
        const bool last_glyph = target[kCols - 1] != row[kCols - 1] && target[kCols - 1].ch != ' ';
        return y == shown_rows() - 1 && last_glyph ? bytes - 1 : bytes;
    }

    // Whether painting `target` may erase its blank tail with EL.
    bool can_erase_tail(const Cell* target) const {
        return blank_tail_start(target) < kCols && !caps_->el.empty() && exact_width() &&
               erase_fills_with_colour();
    }

    // Paints row `y` towards `target`: optionally first shifting its tail
    // with insert/delete character at the first difference, optionally
    // erasing a blank tail with EL. Returns how many bytes it had written
    // when it came to the first cell of the blank tail that differs, where
    // painting with EL and without it part ways (kNoTail if it never did).
    size_t paint_row(int y, const Cell* target, Shift shift, bool erase_tail) {
        int first = 0;
        while (first < kCols && cell(first, y) == target[first]) ++first;
        if (first == kCols) return kNoTail;
        if (shift != Shift::kNone) shift_tail(first, y, shift);

        const int tail = blank_tail_start(target);
        if (!can_erase_tail(target)) erase_tail = false;

        size_t before_tail = kNoTail;
        for (int x = first; x < kCols;) {
            if (cell(x, y) == target[x]) {
                ++x;
                continue;
            }
            if (x >= tail && before_tail == kNoTail) before_tail = out_.size();
            if (erase_tail && x >= tail) {
                move_to(x, y);
                set_colours_for(target[x]);
                out_ += caps_->el;
                const Cell fill = erased_cell();
                for (int i = x; i < kCols; ++i) cell(i, y) = fill;
                erase_tail = false;
                continue;
            }
            const int run = blank_run(target, x);
            if (run >= kMinErasedRun && !caps_->ech.empty() && erase_fills_with_colour()) {
                move_to(x, y);
                set_colours_for(target[x]);
                out_ += sequences_->format(caps_->ech, run);
                for (int i = x; i < x + run; ++i) cell(i, y) = target[x];
                x += run;
                continue;
            }
            put(x, y, target[x]);
            ++x;
        }
        return before_tail;
    }

    // ---- scrolling: replays a full-width window scroll on the terminal.
    void scroll(const ScrollOp& op) {
        const int n = std::abs(op.lines);
        const Cell fill = visible(Cell{' ', op.fill});
        Painter with_region = *this;
        const bool region_ok = with_region.scroll_with_region(op, n, fill);
        Painter with_lines = *this;
        const bool lines_ok = exact_size() && with_lines.scroll_with_lines(op, n, fill);
        if (!region_ok && !lines_ok) return;  // the rows are repainted instead
        if (lines_ok && (!region_ok || with_lines.out_.size() < with_region.out_.size()))
            *this = std::move(with_lines);
        else
            *this = std::move(with_region);
        Screen moved;
        moved.cells = shown_.cells;
        moved.scroll_window(op.top, 0, op.bottom, kCols - 1, op.lines, fill.attr);
        shown_.cells = moved.cells;
        const Cell erased = erased_cell();
        const int first_new = op.lines > 0 ? op.bottom - n + 1 : op.top;
        for (int y = first_new; y < first_new + n; ++y)
            for (int x = 0; x < kCols; ++x) cell(x, y) = erased;
        forget_cursor();
    }

    // The steps of a frame: start from a cleared terminal (scroll region
    // reset too when asked), or move a shorter terminal to the view whose
    // first row is screen row `top` (`lines` rows on) and replay the scrolls
    // the terminal has not seen in that view; then paint every row that
    // differs.
    void start_from_clear(const Target& target, bool reset_region);
    void scroll_view(const Target& target, int lines);
    void replay_scrolls(const Screen& screen, const Target& target,
                        const std::vector<ScrollOp>& seen, int top);
    void paint_rows(const Target& target);

  private:
    // A relative move string is only usable if it is non-empty or no move is needed.
    static bool valid(const std::string& s, int from, int to) { return from == to || !s.empty(); }

    // A move along row y: the cheapest sequence, or writing again what the
    // cells between already show where that is shorter.
    struct Across {
        const std::string* sequence = nullptr;  // nullptr: rewrite the cells
        size_t size = 0;
        bool possible = false;
    };

    Across weigh_across(int from, int to, int y) {
        const std::string& sequence = sequences_->horizontal(from, to);
        Across a{&sequence, sequence.size(), valid(sequence, from, to)};
        // Every cell rewritten takes a byte at least.
        const bool may_be_shorter =
            sequence.empty() || static_cast<size_t>(to - from) < sequence.size();
        if (to > from && may_be_shorter && can_rewrite(from, to, y)) {
            const size_t size = rewrite_size(from, to, y);
            if (sequence.empty() || size < sequence.size()) a = {nullptr, size, true};
        }
        return a;
    }

    void append_across(const Across& a, int from, int to, int y) {
        if (a.sequence != nullptr) {
            out_ += *a.sequence;
            return;
        }
        for (int x = from; x < to; ++x) append_glyph(cell(x, y).ch);
    }

    // Moving right by writing again what the cells already show: only where
    // the current colours are theirs.
    bool can_rewrite(int from, int to, int y) {
        if (to >= cols_) return false;
        for (int x = from; x < to; ++x) {
            const Cell c = cell(x, y);
            if (c == kUnknown) return false;
            if (!colour()) continue;
            if (!shown_.sgr_known || shown_.back != (c.attr >> 4)) return false;
            if (c.ch != ' ' && shown_.fore != (c.attr & 0x0F)) return false;
        }
        return true;
    }

    size_t rewrite_size(int from, int to, int y) {
        size_t size = 0;
        for (int x = from; x < to; ++x) size += cp437_utf8(cell(x, y).ch).size();
        return size;
    }

    // Where the row's tail of blanks in one colour starts; kCols if none.
    static int blank_tail_start(const Cell* target) {
        int tail = kCols;
        while (tail > 0 && target[tail - 1].ch == ' ' && target[tail - 1] == target[kCols - 1])
            --tail;
        return tail;
    }

    static int blank_run(const Cell* target, int x) {
        if (target[x].ch != ' ') return 0;
        int end = x;
        while (end < kCols && target[end] == target[x]) ++end;
        return end - x;
    }

    // ECH fills with the current background only on a bce terminal.
    bool erase_fills_with_colour() const { return !colour() || caps_->bce; }

    const std::string& shift_sequence(Shift shift) const {
        if (shift == Shift::kInsert)
            return caps_->ich1.empty() ? sequences_->format(caps_->ich, 1) : caps_->ich1;
        return caps_->dch1.empty() ? sequences_->format(caps_->dch, 1) : caps_->dch1;
    }

    // What insert or delete character at column x does to a row's cells.
    void shift_cells(Cell* row, int x, Shift shift) const {
        const Cell fill = erased_cell();
        if (shift == Shift::kInsert) {
            for (int i = kCols - 1; i > x; --i) row[i] = row[i - 1];
            row[x] = fill;
        } else {
            for (int i = x; i < kCols - 1; ++i) row[i] = row[i + 1];
            // A wider terminal pulls in a cell from beyond the screen.
            row[kCols - 1] = exact_width() ? fill : kUnknown;
        }
    }

    void shift_tail(int x, int y, Shift shift) {
        move_to(x, y);
        out_ += shift_sequence(shift);
        shift_cells(&cell(0, y), x, shift);
    }

    bool scroll_with_region(const ScrollOp& op, int n, Cell fill) {
        const std::string& one = op.lines > 0 ? caps_->ind : caps_->ri;
        const std::string& many = op.lines > 0 ? caps_->indn : caps_->rin;
        if (one.empty() && many.empty()) return false;
        const bool whole_terminal = op.top == 0 && op.bottom == rows_ - 1;
        if (!whole_terminal && caps_->csr.empty()) return false;
        set_colours_for(fill);
        if (!whole_terminal) {
            out_ += sequences_->format(caps_->csr, op.top, op.bottom);
            forget_cursor();  // setting the region homes the cursor on most terminals
        }
        move_to(0, op.lines > 0 ? op.bottom : op.top);
        std::string step;
        keep_cheaper(step, repeat(one, n), !one.empty());
        keep_cheaper(step, sequences_->format(many, n), !many.empty());
        out_ += step;
        if (!whole_terminal) out_ += sequences_->format(caps_->csr, 0, rows_ - 1);
        return true;
    }

    // Delete lines at one edge of the window and insert as many at the
    // other; only on a terminal exactly the screen's size, where the rows
    // pulled in from below are the screen's own.
    bool scroll_with_lines(const ScrollOp& op, int n, Cell fill) {
        const std::string del =
            n == 1 && !caps_->dl1.empty() ? caps_->dl1 : sequences_->format(caps_->dl, n);
        const std::string ins =
            n == 1 && !caps_->il1.empty() ? caps_->il1 : sequences_->format(caps_->il, n);
        if (del.empty() || ins.empty()) return false;
        set_colours_for(fill);
        const int delete_at = op.lines > 0 ? op.top : op.bottom - n + 1;
        const int insert_at = op.lines > 0 ? op.bottom - n + 1 : op.top;
        move_to(0, delete_at);
        out_ += del;
        forget_cursor();
        move_to(0, insert_at);
        out_ += ins;
        return true;
    }

    Shown shown_;
    std::string out_;
    const TermCaps* caps_;
    SequenceCache* sequences_;
    int cols_, rows_;
};

bool same_scroll(const ScrollOp& a, const ScrollOp& b) {
    return a.top == b.top && a.bottom == b.bottom && a.left == b.left && a.right == b.right &&
           a.lines == b.lines && a.fill == b.fill;
}

// A scroll of screen rows as the terminal rows that show them see it: cut
// to the shown rows, whose first shows screen row `top`. What would come in
// from beyond the cut is left to the painting. Nothing when no shown row
// takes part.
std::optional<ScrollOp> in_view(const ScrollOp& op, int top, int rows) {
    ScrollOp shown = op;
    shown.top = std::max(op.top - top, 0);
    shown.bottom = std::min(op.bottom - top, rows - 1);
    if (shown.top > shown.bottom) return std::nullopt;
    return shown;
}

bool replayable(const ScrollOp& op) {
    const int height = op.bottom - op.top + 1;
    return op.left == 0 && op.right == kCols - 1 && op.lines != 0 && std::abs(op.lines) < height;
}

}  // namespace

Renderer::Renderer(TermCaps caps) : caps_(std::move(caps)), sequences_(caps_) {}

void Renderer::set_terminal_size(int cols, int rows) {
    term_cols_ = cols;
    term_rows_ = rows;
    valid_ = false;
}

namespace {

// A frame that changes this much may be cheaper as a clear and a repaint.
constexpr size_t kBytesWorthTryingAClear = 48;

// Starts from a cleared terminal: scroll region (after start), colours and
// every cell known. On a terminal of exactly the screen's size, the clear is
// in the commonest background so that most blanks need no bytes at all.
void Painter::start_from_clear(const Target& target, bool reset_region) {
    shown_ = Shown{};
    if (reset_region && !caps_->csr.empty()) out_ += sequences_->format(caps_->csr, 0, rows_ - 1);
    if (exact_size()) {
        std::array<int, 8> count{};
        const auto shown_end = target.begin() + shown_rows() * kCols;
        for (auto c = target.begin(); c != shown_end; ++c)
            ++count[static_cast<size_t>((c->attr >> 4) & 7)];
        set_colours(-1,
                    static_cast<int>(std::max_element(count.begin(), count.end()) - count.begin()));
    } else {
        out_ += caps_->sgr0;  // the terminal's own colours outside the screen
        shown_.sgr_known = true;
    }
    out_ += caps_->clear;
    const Cell erased = exact_size() || !colour() ? erased_cell() : kUnknown;
    shown_.cells.fill(erased);
    shown_.cursor_x = shown_.cursor_y = 0;
    shown_.cursor_known = true;
}

// One scroll of the whole terminal moves a shorter terminal from one view of
// the screen to another; only the rows that come in are painted afterwards.
// They come in erased in the background of the outermost one where the
// terminal can do that.
void Painter::scroll_view(const Target& target, int lines) {
    const int incoming = lines > 0 ? shown_rows() - 1 : 0;
    const uint8_t fill = target[static_cast<size_t>(incoming * kCols + kLastColumn)].attr;
    scroll(ScrollOp{0, shown_rows() - 1, 0, kLastColumn, lines, fill});
}

// Replays the window scrolls of the log that the terminal has not seen, cut
// to the view. The log may still hold scrolls replayed before (when nobody
// cleared it since) or only new ones; whichever explains the screen better
// wins.
void Painter::replay_scrolls(const Screen& screen, const Target& target,
                             const std::vector<ScrollOp>& seen, int top) {
    if (screen.scroll_overflow) return;
    const auto& log = screen.scroll_log;
    size_t replayed = 0;
    if (!seen.empty() && seen.size() <= log.size() &&
        std::equal(seen.begin(), seen.end(), log.begin(), same_scroll))
        replayed = seen.size();
    std::vector<std::optional<ScrollOp>> shown_log;
    for (const ScrollOp& op : log) {
        std::optional<ScrollOp> in_rows = in_view(op, top, shown_rows());
        shown_log.push_back(in_rows && replayable(*in_rows) ? in_rows : std::nullopt);
    }
    const auto differences_after = [&](size_t from) {
        Screen moved;
        moved.cells = shown_.cells;
        for (size_t i = from; i < shown_log.size(); ++i)
            if (const auto& op = shown_log[i])
                moved.scroll_window(op->top, 0, op->bottom, kCols - 1, op->lines,
                                    visible(Cell{' ', op->fill}).attr);
        size_t diff = 0;
        for (size_t i = 0; i < static_cast<size_t>(shown_rows() * kCols); ++i)
            diff += moved.cells[i] != target[i];
        return diff;
    };
    size_t from = replayed;
    if (replayed > 0 && differences_after(0) < differences_after(replayed)) from = 0;
    for (size_t i = from; i < shown_log.size(); ++i)
        if (const auto& op = shown_log[i]) scroll(*op);
}

// Paints every row that differs, each the cheapest way: as it is, with its
// tail shifted right or left first, with or without erasing a blank tail.
void Painter::paint_rows(const Target& target) {
    const bool can_insert = (!caps_->ich.empty() || !caps_->ich1.empty()) && exact_width();
    const bool can_delete = !caps_->dch.empty() || !caps_->dch1.empty();
    for (int y = 0; y < shown_rows(); ++y) {
        const Cell* row = &target[static_cast<size_t>(y * kCols)];
        if (std::equal(row, row + kCols, &shown_.cells[static_cast<size_t>(y * kCols)])) continue;
        std::optional<Painter> best;
        for (const auto shift :
             {Painter::Shift::kNone, Painter::Shift::kInsert, Painter::Shift::kDelete}) {
            if (shift == Painter::Shift::kInsert && !can_insert) continue;
            if (shift == Painter::Shift::kDelete && !can_delete) continue;
            // A way that cannot be shorter than the best so far is not tried.
            if (shift != Painter::Shift::kNone &&
                shifted_row_lower_bound(y, row, shift) >= best->out_.size())
                continue;
            size_t before_tail = kNoTail;
            for (const bool erase_tail : {false, true}) {
                if (erase_tail) {
                    // Erasing the tail paints what the first way painted up
                    // to the tail, then at least EL; without a tail that
                    // differs it is the first way again.
                    if (!can_erase_tail(row) || before_tail == kNoTail ||
                        before_tail + caps_->el.size() >= best->out_.size())
                        continue;
                }
                Painter trial = fresh_trial();
                const size_t reached = trial.paint_row(y, row, shift, erase_tail);
                if (!erase_tail) before_tail = reached;
                if (!best || trial.out_.size() < best->out_.size()) best = std::move(trial);
            }
        }
        shown_ = best->shown_;
        out_ += best->out_;
    }
}

// The fewest bytes a repaint from a clear can take: the clear; a byte for
// every cell that is not a blank, but for the bottom right one, which a
// terminal that scrolls at once cannot be written; and a byte to get past
// the blanks between two such cells of a row, by a move or by writing them.
// When the frame painted over what is shown takes no more, the repaint
// need not be tried. `rows` are the rows of `target` the terminal shows.
size_t repaint_lower_bound(const TermCaps& caps, const Target& target, int rows) {
    size_t bytes = caps.clear.size();
    for (int y = 0; y < rows; ++y) {
        bool after_glyph = false, blanks_between = false;
        for (int x = 0; x < kCols; ++x) {
            if (target[static_cast<size_t>(y * kCols + x)].ch == ' ') {
                blanks_between = after_glyph;
                continue;
            }
            bytes += blanks_between ? 2 : 1;
            after_glyph = true;
            blanks_between = false;
        }
    }
    return target[static_cast<size_t>(rows * kCols - 1)].ch == ' ' ? bytes : bytes - 1;
}

}  // namespace

void Renderer::render(const Screen& screen, std::string& out) {
    Painter painter(caps_, sequences_, term_cols_, term_rows_, shown_);
    // Terminal row y shows screen row top + y.
    const int top = first_shown_row(screen, term_rows_);
    const size_t top_cell = static_cast<size_t>(top * kCols);
    Target target;
    target.fill(kUnknown);
    for (size_t i = 0; i < static_cast<size_t>(painter.shown_rows() * kCols); ++i)
        target[i] = painter.visible(screen.cells[top_cell + i]);
    // A cursor outside the view stands on the nearest shown row.
    const int cursor_x = std::clamp(screen.cursor_x, 0, kCols - 1);
    const int cursor_y = std::clamp(screen.cursor_y - top, 0, painter.shown_rows() - 1);

    if (!valid_) {
        painter.start_from_clear(target, true);
    } else {
        if (top != first_shown_row_) painter.scroll_view(target, top - first_shown_row_);
        painter.replay_scrolls(screen, target, seen_scrolls_, top);
    }
    painter.paint_rows(target);
    painter.move_to(cursor_x, cursor_y);

    if (valid_ && painter.out().size() > kBytesWorthTryingAClear &&
        repaint_lower_bound(caps_, target, painter.shown_rows()) < painter.out().size()) {
        Painter fresh(caps_, sequences_, term_cols_, term_rows_, shown_);
        fresh.start_from_clear(target, false);
        fresh.paint_rows(target);
        fresh.move_to(cursor_x, cursor_y);
        if (fresh.out().size() < painter.out().size()) painter = std::move(fresh);
    }
    valid_ = true;
    first_shown_row_ = top;
    seen_scrolls_ = screen.scroll_overflow ? std::vector<ScrollOp>{} : screen.scroll_log;
    shown_ = painter.shown();
    out += painter.out();
}

}  // namespace terminal
