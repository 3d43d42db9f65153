#include "nodelist/check_files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "dos/path.h"
#include "dos/regular_file.h"
#include "nodelist/list_names.h"
#include "sys/owned.h"

namespace nodelist {

namespace {

// The whole file, or nothing with `cause` telling why.
std::optional<std::string> read_whole(const std::string& host_path, dos::FileCause& cause) {
    const sys::UniqueFd fd = dos::open_regular(host_path, cause);
    if (!fd.valid()) return std::nullopt;
    std::string bytes;
    struct stat st;
    if (::fstat(fd.get(), &st) == 0 && st.st_size > 0) {
        bytes.reserve(static_cast<size_t>(st.st_size));
    }
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
        if (n == 0) return bytes;
        if (n < 0) {
            if (errno == EINTR) continue;
            cause = dos::cause_of_errno(errno);
            return std::nullopt;
        }
        bytes.append(chunk, static_cast<size_t>(n));
    }
}

// BBSLIST.NET, CONNECT.NET and CALLOUT.NET come first, in that order, so
// that they are the ones checked together; then the group files.
int rank_of(std::string_view name, ListKind kind) {
    return is_network_list(name) ? static_cast<int>(kind) : 3;
}

}  // namespace

CheckedFiles check_files(std::span<const std::string> names) {
    CheckedFiles result;
    std::vector<std::string> texts;
    texts.reserve(names.size());
    std::vector<ListText> lists;
    for (const std::string& name : names) {
        const std::optional<ListKind> kind = list_kind(name);
        if (!kind) {
            result.unchecked.push_back(
                {name, "is not a node list's name (BBSLIST.*, CONNECT.* or CALLOUT.NET)"});
            continue;
        }
        dos::FileCause cause = dos::FileCause::kNone;
        std::optional<std::string> text = read_whole(dos::resolve(name), cause);
        if (!text) {
            result.unchecked.push_back({name, dos::describe(cause)});
            continue;
        }
        texts.push_back(std::move(*text));
        lists.push_back({name, *kind, {}});
    }
    // The texts are all read now, so their views stay put.
    for (size_t i = 0; i < lists.size(); ++i) lists[i].text = texts[i];
    result.findings = check_lists(lists);
    result.checked = lists.size();
    return result;
}

std::optional<std::vector<std::string>> lists_in_directory(std::string_view dir) {
    const std::string host_dir = dos::resolve(dir);
    const sys::UniqueDir d(::opendir(host_dir.empty() ? "." : host_dir.c_str()));
    if (!d) return std::nullopt;
    std::vector<std::pair<int, std::string>> found;
    while (const dirent* e = ::readdir(d.get())) {
        const std::string_view name = e->d_name;
        // Names with a leading dot are no DOS names (and hide temporaries).
        if (name.empty() || name[0] == '.') continue;
        if (const std::optional<ListKind> kind = list_kind(name)) {
            found.emplace_back(rank_of(name, *kind), std::string(name));
        }
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> paths;
    for (const auto& [rank, name] : found) paths.push_back(dos::file_in_directory(dir, name));
    return paths;
}

}  // namespace nodelist
