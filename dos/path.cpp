#include "dos/path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <vector>

#include "dos/ascii_case.h"
#include "sys/owned.h"

namespace dos {
namespace {

bool is_separator(char c) {
    return c == '\\' || c == '/';
}

bool is_directory(const std::string& path) {
    struct stat st;
    return ::stat(path.empty() ? "." : path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// `base` is "" for the working directory, "/" or a directory path.
std::string join(const std::string& base, std::string_view name) {
    std::string path;
    path.reserve(base.size() + 1 + name.size());
    path.append(base);
    if (!path.empty() && path.back() != '/') path.push_back('/');
    path.append(name);
    return path;
}

std::vector<std::string_view> split_components(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || is_separator(path[i])) {
            if (i > start) parts.push_back(path.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

// The entry of `dir` that `name` stands for: the name itself when it exists
// as written (Linux allows NET and net side by side), else the first entry
// in byte order that equals it ignoring case - a directory first when one is
// wanted - else the name as written, which is how new files get created.
std::string match_entry(const std::string& dir, std::string_view name, bool want_directory) {
    std::string as_written = join(dir, name);
    if (exists(as_written)) return as_written;
    const sys::UniqueDir d(::opendir(dir.empty() ? "." : dir.c_str()));
    if (!d) return as_written;
    std::vector<std::string> candidates;
    while (const dirent* e = ::readdir(d.get())) {
        if (equal_ignoring_case(e->d_name, name)) candidates.push_back(join(dir, e->d_name));
    }
    if (candidates.empty()) return as_written;
    std::sort(candidates.begin(), candidates.end());
    if (want_directory) {
        for (const std::string& c : candidates) {
            if (is_directory(c)) return c;
        }
    }
    return candidates.front();
}

struct Walk {
    std::string path;
    bool all_exist = true;
};

// Follows `parts` from `base`, matching each against what exists.
Walk walk(std::string base, const std::vector<std::string_view>& parts, size_t count,
          bool last_is_directory) {
    Walk w{std::move(base)};
    for (size_t i = 0; i < count; ++i) {
        std::string_view part = parts[i];
        if (part == ".") {
            if (w.path.empty()) w.path.push_back('.');
            continue;
        }
        if (part == "..") {
            // Left to the kernel, so that `..` after a symbolic link means
            // what it means everywhere else on the system.
            w.path = join(w.path, "..");
            continue;
        }
        bool want_directory = i + 1 < count || last_is_directory;
        w.path = match_entry(w.path, part, want_directory);
        if (w.all_exist && !exists(w.path)) w.all_exist = false;
    }
    if (w.path.empty()) w.path.push_back('.');
    return w;
}

std::string working_directory() {
    std::vector<char> buf(256);
    while (::getcwd(buf.data(), buf.size()) == nullptr) {
        if (errno != ERANGE) return "/";
        buf.resize(buf.size() * 2);
    }
    return buf.data();
}

std::string parent_of(const std::string& dir) {
    size_t slash = dir.find_last_of('/');
    if (slash == 0 || slash == std::string::npos) return "/";
    return dir.substr(0, slash);
}

// The DOS drive-letter rule. Configurations made on DOS store directories as
// "C:\WWIV\NET\", and the BBS tree usually arrives on Linux somewhere below
// a home or /srv directory rather than at `/`. There is no drive C: here, so
// the drive is taken to be the nearest directory that holds the path's whole
// directory part: the working directory (the BBS main directory, where the
// program starts), then each of its parents up to `/`. The first one in which
// every directory of the path exists wins. When none does, the path is taken
// from `/`, so that a new directory tree would be made where DOS made it.
std::string drive_root(const std::vector<std::string_view>& parts, size_t directory_count) {
    std::string candidate = working_directory();
    for (;;) {
        Walk w = walk(candidate, parts, directory_count, true);
        if (w.all_exist && is_directory(w.path)) return candidate;
        if (candidate == "/") return "/";
        candidate = parent_of(candidate);
    }
}

bool has_drive_letter(std::string_view path) {
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// The walk of resolve(); `as_directory` when the last part must be
// a directory (and keeps its separator).
std::string resolve_host(std::string_view dos_path, bool as_directory) {
    if (dos_path.empty()) return std::string();

    bool drive = has_drive_letter(dos_path);
    if (drive) dos_path.remove_prefix(2);
    bool rooted = !dos_path.empty() && is_separator(dos_path.front());
    bool trailing_separator = as_directory || (!dos_path.empty() && is_separator(dos_path.back()));
    std::vector<std::string_view> parts = split_components(dos_path);
    size_t directory_count = parts.size() - ((trailing_separator || parts.empty()) ? 0 : 1);

    std::string base;  // "C:NET\X" is relative to the working directory, as on DOS
    if (drive && rooted) {
        base = drive_root(parts, directory_count);
    } else if (rooted) {
        base = "/";
    }
    Walk w = walk(base, parts, parts.size(), trailing_separator);
    if (trailing_separator && w.path.back() != '/') w.path += '/';
    return w.path;
}

// The program builds its paths as C strings; nothing after a NUL counts.
std::string_view up_to_nul(std::string_view s) {
    return s.substr(0, s.find('\0'));
}

}  // namespace

HostPath resolve(std::string_view dos_path) {
    dos_path = up_to_nul(dos_path);
    return HostPath(std::string(dos_path), resolve_host(dos_path, false));
}

HostPath resolve_directory(std::string_view dos_dir) {
    dos_dir = up_to_nul(dos_dir);
    if (dos_dir.empty()) return HostPath(std::string(), ".");
    return HostPath(std::string(dos_dir), resolve_host(dos_dir, true));
}

HostPath resolve_in(const HostPath& dir, std::string_view name) {
    name = up_to_nul(name);
    const std::string dos = file_in_directory(dir.dos(), name);
    if (name.empty()) return HostPath(dos, dir.host());
    const bool trailing_separator = is_separator(name.back());
    const std::vector<std::string_view> parts = split_components(name);
    Walk w = walk(dir.host(), parts, parts.size(), trailing_separator);
    if (trailing_separator && w.path.back() != '/') w.path += '/';
    return HostPath(dos, w.path);
}

HostPath exact_in(const HostPath& dir, std::string_view name) {
    name = up_to_nul(name);
    return HostPath(file_in_directory(dir.dos(), name), join(dir.host(), name));
}

std::string file_in_directory(std::string_view dir, std::string_view name) {
    std::string path(dir);
    if (!path.empty() && !is_separator(path.back())) path.push_back('/');
    path.append(name);
    return path;
}

std::optional<std::string> relative_to_working_directory(std::string_view dir) {
    namespace fs = std::filesystem;
    const auto inside = [](const fs::path& path,
                           const fs::path& base) -> std::optional<std::string> {
        const fs::path rel = path.lexically_normal().lexically_relative(base.lexically_normal());
        if (rel.empty() || *rel.begin() == "..") return std::nullopt;
        std::string text;
        for (const fs::path& part : rel) {
            if (!part.empty() && part != ".") text += part.string() + '/';
        }
        return text.empty() ? std::string("./") : text;
    };
    std::error_code ec;
    const fs::path here = working_directory();
    const fs::path target = fs::absolute(resolve(dir).host(), ec);
    if (ec) return std::nullopt;
    if (auto rel = inside(target, here)) return rel;
    const fs::path real = fs::weakly_canonical(target, ec);
    if (ec) return std::nullopt;
    return inside(real, here);
}

bool remove_file(const HostPath& path) {
    return ::unlink(path.c_str()) == 0;
}

}  // namespace dos
