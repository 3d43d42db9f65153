#include "receive/take_in.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "dos/ascii_case.h"
#include "dos/atomic_file.h"
#include "dos/path.h"
#include "dos/regular_file.h"
#include "sys/owned.h"

namespace receive {

namespace {

// "/net/BBSLIST.NET" gives "BBSLIST.NET"; a path without a slash comes back whole. The result also
// names the kept copy, so two targets with the same last component would share one copy.
std::string bare_name(const dos::HostPath& path) {
    const std::string& host = path.host();
    const size_t slash = host.find_last_of('/');
    return slash == std::string::npos ? host : host.substr(slash + 1);
}

// lstat does not follow a symbolic link, so a link counts as existing even when what it points to
// is gone.
bool exists(const dos::HostPath& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// What the file there is to `content`, and in how many lines. One that
// cannot be read is told changed: its write then says why it cannot be
// replaced.
void judge_change(Target& target, const std::string& content) {
    if (!exists(target.path)) {
        target.change = Change::kNew;
        target.lines = line_changes({}, content);
        return;
    }
    dos::FileCause cause = dos::FileCause::kNone;
    const std::optional<std::string> old =
        dos::read_regular_file(target.path.host(), ArchiveLimits{}.largest_entry, cause);
    target.change = old && *old == content ? Change::kSame : Change::kChanged;
    if (old) target.lines = line_changes(*old, content);
}

std::string lines_text(size_t n) {
    return std::to_string(n) + (n == 1 ? " line" : " lines");
}

// Where the version a target replaces is kept: the same file for the copy
// and for putting it back.
dos::HostPath kept_version_of(const Target& target, const std::string& backup_dir) {
    return dos::resolve(backup_dir + "/" + target.name);
}

// `from` copied whole over `to`; false when it could not be, with `cause`
// telling why `from` could not be opened. The copy gets `from`'s mode
// when `keep_mode` (a new file's would be the umask's).
bool copy_whole(const dos::HostPath& from, const dos::HostPath& to, dos::AtomicWriter& copy,
                dos::FileCause& cause, bool keep_mode,
                dos::Replacement replacement = dos::Replacement::kRenameOnly) {
    const sys::UniqueFd old = dos::open_regular(from.host(), cause);
    struct stat st;
    return old.valid() && ::fstat(old.get(), &st) == 0 &&
           copy.open(to, replacement) == dos::WriteStatus::kOk &&
           copy.copy_from(old.get(), static_cast<size_t>(st.st_size)) == dos::WriteStatus::kOk &&
           copy.commit() == dos::WriteStatus::kOk &&
           (!keep_mode || ::chmod(to.c_str(), st.st_mode & 07777) == 0);
}

bool keep_replaced(const Target& target, const std::string& backup_dir, const LogLine& log) {
    dos::FileCause cause = dos::FileCause::kNone;
    dos::AtomicWriter copy;
    if (!copy_whole(target.path, kept_version_of(target, backup_dir), copy, cause, true)) {
        log("cannot keep the old " + target.name + ": " +
            (cause == dos::FileCause::kNone ? dos::describe(copy.outcome())
                                            : dos::describe(cause)));
        return false;
    }
    return true;
}

// After a failed rename: the files renamed before it get their old
// version back, the new ones go. A replaced file's old version is in
// `backup_dir`: take_in keeps them all before it writes any.
void put_back(const std::vector<const Target*>& renamed,
              const std::optional<std::string>& backup_dir, const LogLine& log) {
    for (const Target* target : renamed) {
        if (target->change == Change::kNew) {
            ::unlink(target->path.c_str());
            continue;
        }
        dos::FileCause cause = dos::FileCause::kNone;
        dos::AtomicWriter back;
        if (!copy_whole(kept_version_of(*target, *backup_dir), target->path, back, cause, false,
                        dos::Replacement::kKeepWhatItHas))
            log("could not put back the old " + target->name + "; it is in " + *backup_dir);
    }
}

// The replaced versions of the changed files in a new directory of their
// own; nothing when they could not all be kept.
std::optional<std::string> keep_all_replaced(const std::vector<Target>& targets, const Store& store,
                                             const LogLine& log) {
    const std::optional<std::string> in_progress = make_backup_in_progress(store);
    if (!in_progress) {
        log("cannot make a directory in " + store.backups() + " for the replaced lists");
        return std::nullopt;
    }
    for (const Target& target : targets) {
        if (target.change == Change::kChanged && !keep_replaced(target, *in_progress, log)) {
            std::error_code ignored;
            std::filesystem::remove_all(*in_progress, ignored);
            return std::nullopt;
        }
    }
    std::optional<std::string> settled = settle_backup(store, *in_progress);
    if (!settled) log("cannot name the directory of the replaced lists in " + store.backups());
    return settled;
}

// The entries of `dir` whose names equal `name` but for their case.
std::vector<std::string> twins_of(const dos::HostPath& dir, const std::string& name) {
    std::vector<std::string> twins;
    const sys::UniqueDir d(::opendir(dir.c_str()));
    if (!d) return twins;
    while (const dirent* e = ::readdir(d.get())) {
        if (e->d_name != name && dos::equal_ignoring_case(e->d_name, name))
            twins.push_back(e->d_name);
    }
    std::sort(twins.begin(), twins.end());
    return twins;
}

}  // namespace

std::vector<Target> targets_of(const std::vector<UpdateFile>& files, const TakeInPlace& place) {
    std::vector<Target> targets;
    for (const UpdateFile& f : files) {
        const dos::HostPath in_dir = place.lower_case
                                         ? dos::exact_in(place.netdir, dos::lower_case(f.name))
                                         : dos::resolve_in(place.netdir, f.name);
        Target target{bare_name(in_dir), in_dir, Change::kNew, {}, {}};
        if (place.lower_case) target.twins = twins_of(place.netdir, target.name);
        judge_change(target, f.content);
        targets.push_back(std::move(target));
    }
    return targets;
}

std::string change_text(const Target& target) {
    switch (target.change) {
        case Change::kNew:
            return "new, " + lines_text(target.lines.added);
        case Change::kChanged:
            return "changed, " + lines_text(target.lines.added) + " added, " +
                   std::to_string(target.lines.removed) + " removed";
        case Change::kSame:
            break;
    }
    return "the same";
}

TakenIn take_in(const std::vector<UpdateFile>& files, const TakeInPlace& place,
                const LogLine& log) {
    const std::vector<Target> targets = targets_of(files, place);
    TakenIn taken;
    // The old versions are safe before any file is touched: a write in
    // place changes its file as it goes.
    if (std::any_of(targets.begin(), targets.end(),
                    [](const Target& t) { return t.change == Change::kChanged; })) {
        taken.backup_dir = keep_all_replaced(targets, place.store, log);
        if (!taken.backup_dir) return {};
    }
    // A take-in that fails here replaced nothing: its directory goes.
    const auto fail = [&taken] {
        std::error_code ignored;
        if (taken.backup_dir) std::filesystem::remove_all(*taken.backup_dir, ignored);
        return TakenIn{};
    };
    std::vector<std::unique_ptr<dos::AtomicWriter>> writers(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        if (targets[i].change == Change::kSame) continue;
        writers[i] = std::make_unique<dos::AtomicWriter>();
        if (writers[i]->open(targets[i].path, dos::Replacement::kKeepWhatItHas) !=
                dos::WriteStatus::kOk ||
            writers[i]->write(files[i].content.data(), files[i].content.size()) !=
                dos::WriteStatus::kOk) {
            log("cannot write " + targets[i].name + ": " + dos::describe(writers[i]->outcome()));
            writers.clear();  // temporary files removed, the old text of a write in place back
            return fail();
        }
    }
    dos::AtomicWriter last;
    if (place.last && (last.open(place.last->path) != dos::WriteStatus::kOk ||
                       last.write(place.last->content.data(), place.last->content.size()) !=
                           dos::WriteStatus::kOk)) {
        log("cannot write " + place.last->path.host() + ": " + dos::describe(last.outcome()));
        writers.clear();
        return fail();
    }
    std::vector<const Target*> renamed;
    for (size_t i = 0; i < files.size(); ++i) {
        if (!writers[i]) continue;
        if (writers[i]->commit() != dos::WriteStatus::kOk) {
            log("cannot write " + targets[i].name + ": " + dos::describe(writers[i]->outcome()) +
                "; the update is undone");
            put_back(renamed, taken.backup_dir, log);
            return {};
        }
        renamed.push_back(&targets[i]);
    }
    if (place.last && last.commit() != dos::WriteStatus::kOk) {
        log("cannot write " + place.last->path.host() + ": " + dos::describe(last.outcome()) +
            "; the update is undone");
        put_back(renamed, taken.backup_dir, log);
        return {};
    }
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string& name = targets[i].name;
        for (const std::string& twin : targets[i].twins)
            log("left " + twin + " alone: WWIV reads " + targets[i].name);
        if (targets[i].change == Change::kSame)
            log(name + " is the same; left as it is");
        else
            log("wrote " + name + " (" + std::to_string(files[i].content.size()) + " bytes, " +
                change_text(targets[i]) +
                (targets[i].change == Change::kChanged ? "; the old one kept)" : ")"));
    }
    taken.ok = true;
    return taken;
}

}  // namespace receive
