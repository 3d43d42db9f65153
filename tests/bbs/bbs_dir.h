// A scratch BBS main directory for a test: made fresh, made the working
// directory for the test's lifetime, removed afterwards.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/scratch_dir.h"

namespace bbs_test {

class BbsDirectory {
  public:
    BbsDirectory() = default;
    BbsDirectory(const BbsDirectory&) = delete;
    BbsDirectory& operator=(const BbsDirectory&) = delete;

    void write(const std::string& relative, const std::vector<uint8_t>& bytes) const {
        root_.write(relative, bytes);
    }
    std::optional<std::vector<uint8_t>> read(const std::string& relative) const {
        std::ifstream in(root_.at(relative), std::ios::binary);
        if (!in) return std::nullopt;
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    bool exists(const std::string& relative) const { return root_.exists(relative); }
    // Every entry of the directory, for checks that nothing was left behind.
    std::vector<std::string> entries() const { return root_.entries(); }

  private:
    test_support::ScratchDir root_{"bbs"};
    test_support::WorkingDirectory cwd_{root_.root()};
};

}  // namespace bbs_test
