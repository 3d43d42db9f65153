// A scratch directory tree for the dos tests: made under /tmp, entered as
// the working directory (the BBS main directory of the program), and
// removed again with the old working directory restored.
#pragma once

#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace dos_test {

class TempTree {
  public:
    // `work` is the directory inside the tree that becomes the working one.
    explicit TempTree(const std::string& work = "") : old_cwd_(std::filesystem::current_path()) {
        std::string templ = (std::filesystem::temp_directory_path() / "qv30-dos-XXXXXX").string();
        root_ = ::mkdtemp(templ.data());
        if (!work.empty()) std::filesystem::create_directories(root_ / work);
        std::filesystem::current_path(root_ / work);
    }
    ~TempTree() {
        std::filesystem::current_path(old_cwd_);
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path at(const std::string& relative) const { return root_ / relative; }

    // Writes `content` to `relative` (below the root), making directories.
    void file(const std::string& relative, const std::string& content = "x") const {
        std::filesystem::path p = root_ / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
    }
    void dir(const std::string& relative) const {
        std::filesystem::create_directories(root_ / relative);
    }

  private:
    std::filesystem::path old_cwd_;
    std::filesystem::path root_;
};

inline std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Names in `dir` that start with `prefix` (temporary files left behind).
inline int count_entries_starting(const std::filesystem::path& dir, const std::string& prefix) {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        if (e.path().filename().string().rfind(prefix, 0) == 0) ++n;
    }
    return n;
}

// A tmpfs mounted for the life of the object (root only); mounted() tells
// whether it worked, so a test can skip with its reason otherwise.
class ScratchMount {
  public:
    ScratchMount(const std::filesystem::path& where, const std::string& options) : where_(where) {
        std::filesystem::create_directories(where_);
        mounted_ =
            ::geteuid() == 0 && ::mount("tmpfs", where_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~ScratchMount() {
        if (mounted_) ::umount2(where_.c_str(), MNT_DETACH);
    }
    ScratchMount(const ScratchMount&) = delete;
    ScratchMount& operator=(const ScratchMount&) = delete;
    bool mounted() const { return mounted_; }
    bool make_read_only() const {
        return mounted_ &&
               ::mount("tmpfs", where_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

  private:
    std::filesystem::path where_;
    bool mounted_ = false;
};

}  // namespace dos_test
