// A list's bytes, fed a piece at a time, split into the lines an editor
// shows (which CR or LF ends; an LF beside a CR, CR LF or LF CR, is one line
// end with it) within the lines WWIV 5 reads (which only LF ends), keeping no more of a line than
// its first bytes: a file of any size or line length costs the same few kilobytes. What matters of
// a line beyond them is kept as facts: whether more than blanks follows, and, of a line of WWIV's,
// whether one of the 4095-byte pieces it reads starts as a node line. [wwiv-rules: Rules for all
// three files, Reading and Line ends]
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace nodelist {

// Of a shown line, so much is kept: twice what WWIV reads at once, so that
// a line it cuts is still seen whole up to well past the cut.
constexpr size_t kKeptOfLine = 8190;

// One line as an editor shows it, as far as it is kept.
struct ShownLine {
    // From its first byte that is no blank (past a byte-order mark at the
    // start of the file), at most kKeptOfLine bytes; trailing blanks are
    // still in it.
    std::string_view text;
    bool longer = false;                 // more than blanks comes past what is kept
    bool after_byte_order_mark = false;  // the file's first line, behind a UTF-8 BOM
};

class ShownLines {
  public:
    // Takes the lines in their order.
    class Sink {
      public:
        virtual void shown_line(const ShownLine& line) = 0;
        // The line of WWIV's that the last shown lines were part of has
        // ended. `breaks_node_line`: it is longer than 4095 bytes, more than
        // blanks comes past the first 4095, and a piece WWIV reads of it
        // starts, trimmed, with @.
        virtual void wwiv_line_end(bool breaks_node_line) = 0;

      protected:
        ~Sink() = default;
    };

    // `cr_ends_lines`: the editor's buffer, where a CR ends WWIV's line as
    // well (F1 writes each as a line end).
    ShownLines(bool cr_ends_lines, Sink& sink) : cr_ends_lines_(cr_ends_lines), sink_(sink) {}

    // The next piece of the text, in order; a piece may end inside a line.
    void feed(std::string_view piece);
    // The end of the text: the last line, when it has no line end.
    void finish();

  private:
    void take_run(std::string_view run);  // bytes with no line end among them
    void line_end(char end);              // a CR or LF
    void begin_wwiv_line();
    void begin_line();  // of WWIV's and shown, where not begun yet
    void end_shown_line();
    void end_wwiv_line();
    void keep(std::string_view run);
    void watch_pieces(std::string_view run);

    bool cr_ends_lines_;
    Sink& sink_;
    bool in_wwiv_line_ = false;
    bool in_shown_line_ = false;
    bool after_cr_ = false;       // a CR ended the last shown line of this line of WWIV's
    bool after_lone_lf_ = false;  // the last byte was an LF without a CR before it
    bool last_was_cr_ = false;
    bool first_line_ = true;  // no line ended yet
    std::string kept_;        // of the shown line
    bool skipped_blanks_ = false;
    bool longer_ = false;
    // The line of WWIV's so far.
    uint64_t length_ = 0;
    bool text_past_read_ = false;  // more than blanks past its first 4095 bytes
    bool node_piece_ = false;      // a piece of it starts, trimmed, with @
    bool piece_decided_ = false;   // the current piece's first byte that is no blank was seen
};

}  // namespace nodelist
