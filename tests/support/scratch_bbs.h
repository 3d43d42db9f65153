// A BBS main directory for a test, in a fresh scratch directory removed
// afterwards: the one builder of every test's BBS. It starts empty; a test
// copies WWIV 5's own tree into it (tests/fixtures/wwiv5-bbs) or writes a
// DOS-era one with the program's encoders (bbs_files.h) and numbered node
// lists. What a test keeps outside the BBS (a coordinator's side, a hook's
// control directory) lies beside it in the same scratch directory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/scratch_dir.h"

namespace test_support {

class ScratchBbs {
  public:
    // kMovedIn: the BBS is the working directory for the builder's life, as
    // qv30 runs in the BBS main directory.
    enum class Cwd { kKept, kMovedIn };

    // /tmp/qv30-<what>-XXXXXX/bbs
    explicit ScratchBbs(const std::string& what = "bbs", Cwd cwd = Cwd::kKept);
    ScratchBbs(const ScratchBbs&) = delete;
    ScratchBbs& operator=(const ScratchBbs&) = delete;

    std::filesystem::path dir() const { return root_.at("bbs"); }
    // The BBS's directory `relative` as the configuration stores a Linux
    // one: absolute, with its separator.
    std::string stored(const std::string& relative) const {
        return (dir() / relative).string() + "/";
    }
    // A path beside the BBS, outside it.
    std::filesystem::path beside(const std::string& name) const { return root_.at(name); }

    // WWIV 5's tree: config.dat, config.json, data/, network TESTNET in
    // newnet.dir/; writable, as the BBS's own files are.
    void copy_wwiv5_tree() const;
    // WWIV 5's network directory alone (newnet.dir: the node lists of
    // groups 1 and 2, the subs list) as `netdir`, for a coordinator's tree.
    void copy_wwiv5_network(const std::string& netdir) const;
    // Each of `names` in `netdir`, of `count` lines "<name> <word> <n>"
    // (CR LF), n from 0.
    void write_numbered_lists(const std::string& netdir, std::initializer_list<const char*> names,
                              const std::string& word, int count) const;

    // Writes `bytes` to `relative`, making its directories.
    void write(const std::string& relative, std::string_view bytes) const;
    void write(const std::string& relative, const std::vector<uint8_t>& bytes) const;
    // The file's bytes; nothing when it is missing.
    std::optional<std::vector<uint8_t>> read(const std::string& relative) const;
    // The file as text, "" when it is missing.
    std::string text(const std::string& relative) const;
    bool exists(const std::string& relative) const;
    // The names in a directory of the BBS, sorted.
    std::vector<std::string> entries(const std::string& relative = "") const;

  private:
    ScratchDir root_;
    std::optional<WorkingDirectory> cwd_;
};

}  // namespace test_support
