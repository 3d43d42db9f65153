// Scratch files for the tests: a fresh directory under /tmp that is removed
// afterwards, the working directory moved there for a while, whole-file
// reads, a tmpfs of a chosen size for the full-disk and read-only cases,
// and the temporary directory pointed elsewhere.
#pragma once

#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

// A whole file, "" when it is missing.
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

class ScratchDir {
  public:
    // /tmp/qv30-<what>-XXXXXX
    explicit ScratchDir(const std::string& what = "scratch") {
        std::string templ =
            (std::filesystem::temp_directory_path() / ("qv30-" + what + "-XXXXXX")).string();
        root_ = ::mkdtemp(templ.data());
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& root() const { return root_; }
    // The directory as a prefix, the way the configuration stores one.
    std::string prefix() const { return root_.string() + "/"; }
    std::filesystem::path at(const std::string& relative) const { return root_ / relative; }

    // Writes `bytes` to `relative`, making its directories.
    void write(const std::string& relative, std::string_view bytes) const {
        const std::filesystem::path p = at(relative);
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    void write(const std::string& relative, const std::vector<uint8_t>& bytes) const {
        write(relative,
              std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    void make_dir(const std::string& relative) const {
        std::filesystem::create_directories(at(relative));
    }
    std::string read(const std::string& relative) const { return read_file(at(relative)); }
    bool exists(const std::string& relative) const { return std::filesystem::exists(at(relative)); }
    // The names in a directory below the root, sorted.
    std::vector<std::string> entries(const std::string& relative = "") const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(at(relative)))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

  private:
    std::filesystem::path root_;
};

// Makes `dir` (created if missing) the working directory for the guard's
// life, as the program runs in the BBS main directory.
class WorkingDirectory {
  public:
    explicit WorkingDirectory(const std::filesystem::path& dir)
        : previous_(std::filesystem::current_path()) {
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
    }
    ~WorkingDirectory() { std::filesystem::current_path(previous_); }
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

  private:
    std::filesystem::path previous_;
};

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

// The user's temporary directory ($TMPDIR) set to `dir` for the guard's
// life, so a test sees what the program leaves there.
class TemporaryDirectory {
  public:
    explicit TemporaryDirectory(const std::filesystem::path& dir) {
        if (const char* old = std::getenv("TMPDIR")) previous_ = old;
        ::setenv("TMPDIR", dir.c_str(), 1);
    }
    ~TemporaryDirectory() {
        if (previous_.empty())
            ::unsetenv("TMPDIR");
        else
            ::setenv("TMPDIR", previous_.c_str(), 1);
    }
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

  private:
    std::string previous_;
};

// Whether this process may mount a tmpfs of its own: root, and not a
// container that withholds the right (checked once, with a trial mount).
inline bool can_mount_tmpfs() {
    static const bool can = [] {
        const ScratchDir probe("mount-probe");
        return ScratchMount(probe.root(), "size=64k").mounted();
    }();
    return can;
}

}  // namespace test_support
