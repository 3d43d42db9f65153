#include "nodelist/shown_lines.h"

#include <algorithm>

#include "nodelist/wwiv_lines.h"

namespace nodelist {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool is_blank_byte(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

void ShownLines::feed(std::string_view piece) {
    const char* const bytes = piece.data();
    const size_t size = piece.size();
    size_t at = 0;
    while (at < size) {
        size_t end = at;
        while (end < size && bytes[end] != '\r' && bytes[end] != '\n') ++end;
        if (end > at) {
            after_lone_lf_ = last_was_cr_ = false;
            take_run(piece.substr(at, end - at));
        }
        if (end == size) return;
        line_end(bytes[end]);
        at = end + 1;
    }
}

void ShownLines::finish() {
    if (in_shown_line_) end_shown_line();
    if (in_wwiv_line_) end_wwiv_line();
}

void ShownLines::begin_wwiv_line() {
    if (in_wwiv_line_) return;
    in_wwiv_line_ = true;
    after_cr_ = false;
    length_ = 0;
    text_past_read_ = node_piece_ = piece_decided_ = false;
}

void ShownLines::begin_line() {
    begin_wwiv_line();
    if (!in_shown_line_) {
        in_shown_line_ = true;
        after_cr_ = false;
        kept_.clear();
        skipped_blanks_ = longer_ = false;
    }
}

void ShownLines::take_run(std::string_view run) {
    begin_line();
    keep(run);
    watch_pieces(run);
}

void ShownLines::line_end(char end) {
    const bool after_cr = last_was_cr_;
    last_was_cr_ = end == '\r';
    if (end == '\r' && !cr_ends_lines_) {
        if (after_lone_lf_) {
            // LF CR: one line end to an editor, the start of the next line
            // to WWIV.
            after_lone_lf_ = false;
            begin_wwiv_line();
            watch_pieces("\r");
            return;
        }
        // A CR ends the shown line only; what follows it up to the LF is a
        // line of its own when it holds anything ("\r\r" holds an empty one).
        begin_line();
        watch_pieces("\r");
        end_shown_line();
        after_cr_ = true;
        return;
    }
    // An LF right after a CR that ended a shown line ends no further one.
    if (!after_cr_) {
        begin_line();
        end_shown_line();
    }
    end_wwiv_line();
    after_lone_lf_ = !after_cr && !cr_ends_lines_;
}

void ShownLines::end_shown_line() {
    ShownLine line{kept_, longer_, false};
    if (first_line_ && !skipped_blanks_ && line.text.starts_with(kByteOrderMark)) {
        line.text.remove_prefix(kByteOrderMark.size());
        line.after_byte_order_mark = true;
    }
    first_line_ = false;
    in_shown_line_ = false;
    sink_.shown_line(line);
}

void ShownLines::end_wwiv_line() {
    in_wwiv_line_ = after_cr_ = false;
    sink_.wwiv_line_end(length_ > kLongestRead && text_past_read_ && node_piece_);
}

void ShownLines::keep(std::string_view run) {
    if (kept_.empty()) {
        size_t from = 0;
        while (from < run.size() && is_blank_byte(run[from])) ++from;
        skipped_blanks_ = skipped_blanks_ || from > 0;
        run.remove_prefix(from);
    }
    const size_t room = kKeptOfLine - kept_.size();
    kept_.append(run.substr(0, room));
    if (!longer_ && run.size() > room) {
        const std::string_view past = run.substr(room);
        longer_ = std::any_of(past.begin(), past.end(), [](char c) { return !is_blank_byte(c); });
    }
}

void ShownLines::watch_pieces(std::string_view run) {
    const uint64_t start = length_;
    length_ += run.size();
    if (!text_past_read_ && length_ > kLongestRead) {
        const std::string_view past = run.substr(start >= kLongestRead ? 0 : kLongestRead - start);
        text_past_read_ = past.find_first_not_of(" \t\r") != std::string_view::npos;
    }
    // Each piece WWIV reads is trimmed: its first byte that is no blank
    // tells whether it is read as a node line.
    size_t at = 0;
    while (!node_piece_ && at < run.size()) {
        const uint64_t in_piece = (start + at) % kLongestRead;
        if (in_piece == 0) piece_decided_ = false;
        const size_t piece_end = std::min(run.size(), at + (kLongestRead - in_piece));
        for (; !piece_decided_ && at < piece_end; ++at) {
            if (is_trimmed(run[at])) continue;
            piece_decided_ = true;
            node_piece_ = run[at] == '@';
        }
        at = piece_end;
    }
}

}  // namespace nodelist
