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

#include "bbs/config.h"

namespace bbs_test {

class BbsDirectory {
  public:
    BbsDirectory() : previous_(std::filesystem::current_path()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "qv30-bbs-XXXXXX").string();
        root_ = mkdtemp(pattern.data());
        std::filesystem::current_path(root_);
        bbs::quorvan_config = {};  // all zeros, as at program start
    }
    ~BbsDirectory() {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(root_);
        bbs::quorvan_config = {};
    }
    BbsDirectory(const BbsDirectory&) = delete;
    BbsDirectory& operator=(const BbsDirectory&) = delete;

    void write(const std::string& relative, const std::vector<uint8_t>& bytes) const {
        const auto path = root_ / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    }
    std::optional<std::vector<uint8_t>> read(const std::string& relative) const {
        std::ifstream in(root_ / relative, std::ios::binary);
        if (!in) return std::nullopt;
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    bool exists(const std::string& relative) const {
        return std::filesystem::exists(root_ / relative);
    }
    // Every entry of the directory, for checks that nothing was left behind.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(root_))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

  private:
    std::filesystem::path previous_;
    std::filesystem::path root_;
};

}  // namespace bbs_test
