// Where the checks of one file put their findings: the file's name once,
// the line being checked, and whether that line has an error yet (a line
// with an error is not what WWIV reads as meant, so the checks across lines
// and files leave it out).
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "nodelist/check.h"

namespace nodelist {

// A finding's words: what is wrong, and apart what WWIV then does.
struct Words {
    std::string text;
    std::string consequence;
};

class Report {
  public:
    Report(std::string file, std::vector<Finding>& out) : file_(std::move(file)), out_(out) {}

    void start_line(size_t line) {
        line_ = line;
        line_has_error_ = false;
    }
    size_t line() const { return line_; }
    bool line_has_error() const { return line_has_error_; }

    void error(Words words) {
        line_has_error_ = true;
        add(line_, Severity::kError, std::move(words));
    }
    void error(std::string text, std::string consequence = {}) {
        error(Words{std::move(text), std::move(consequence)});
    }
    void warning(std::string text, std::string consequence = {}) {
        add(line_, Severity::kWarning, {std::move(text), std::move(consequence)});
    }

    // A finding on another line than the one being checked.
    void add(size_t line, Severity severity, std::string text) {
        add(line, severity, Words{std::move(text), {}});
    }
    void add(size_t line, Severity severity, Words words) {
        out_.push_back(
            {file_, line, severity, std::move(words.text), std::move(words.consequence)});
    }

  private:
    std::string file_;
    std::vector<Finding>& out_;
    size_t line_ = 0;
    bool line_has_error_ = false;
};

}  // namespace nodelist
