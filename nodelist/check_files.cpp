#include "nodelist/check_files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "dos/path.h"
#include "dos/regular_file.h"
#include "netfiles/node_lists.h"
#include "nodelist/fed_lists.h"
#include "nodelist/list_names.h"
#include "sys/owned.h"

namespace nodelist {

namespace {

// The piece of a file read at a time: the lists are checked as they are
// read, so a large one costs no more memory than this.
constexpr size_t kPiece = 65536;

// Feeds the whole file to `checker`; false with `cause` telling why when it
// cannot be opened or read to its end.
bool feed_file(const std::string& host_path, ListChecker& checker, dos::FileCause& cause,
               std::vector<char>& buffer) {
    const sys::UniqueFd fd = dos::open_regular(host_path, cause);
    if (!fd.valid()) return false;
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer.data(), buffer.size());
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            cause = dos::cause_of_errno(errno);
            return false;
        }
        checker.feed(std::string_view(buffer.data(), static_cast<size_t>(n)));
    }
}

// BBSLIST.NET, CONNECT.NET and CALLOUT.NET come first, in that order, so
// that they are the ones checked together; then the group files.
int rank_of(std::string_view name, ListKind kind) {
    return netfiles::is_network_list(name) ? static_cast<int>(kind) : 3;
}

}  // namespace

CheckedFiles check_files(std::span<const std::string> names, const CheckContext& context) {
    CheckedFiles result;
    std::vector<ListText> lists;
    std::vector<size_t> named;  // the index in `names` of each list
    // Why each name could not be checked; nothing for the ones checked.
    std::vector<std::optional<std::string>> reasons(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        if (const std::optional<ListKind> kind = list_kind(names[i])) {
            lists.push_back({names[i], *kind, {}});
            named.push_back(i);
        } else {
            reasons[i] = "is not a node list's name (BBSLIST.*, CONNECT.* or CALLOUT.NET)";
        }
    }
    std::vector<char> buffer(kPiece);
    std::vector<bool> unread;
    result.findings = check_fed_lists(
        lists, context,
        [&](size_t i, ListChecker& checker) {
            dos::FileCause cause = dos::FileCause::kNone;
            if (feed_file(dos::resolve(lists[i].name).host(), checker, cause, buffer)) return true;
            reasons[named[i]] = dos::describe(cause);
            return false;
        },
        unread);
    for (size_t i = 0; i < names.size(); ++i) {
        if (reasons[i]) result.unchecked.push_back({names[i], *reasons[i]});
    }
    result.checked =
        lists.size() - static_cast<size_t>(std::count(unread.begin(), unread.end(), true));
    return result;
}

std::optional<std::vector<std::string>> lists_in_directory(std::string_view dir) {
    const std::string host_dir = dos::resolve(dir).host();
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
    // The directory as found on disk, so that a name shown can be pasted
    // into a shell ("NET1/BBSLIST.NET", not the stored "NET1\\BBSLIST.NET").
    for (const auto& [rank, name] : found) paths.push_back(dos::file_in_directory(host_dir, name));
    return paths;
}

}  // namespace nodelist
