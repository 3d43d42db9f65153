#include "receive/take_in.h"

#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "dos/ascii_case.h"
#include "dos/atomic_file.h"
#include "dos/path.h"
#include "dos/regular_file.h"

namespace receive {

namespace {

std::string bare_name(const dos::HostPath& path) {
    const std::string& host = path.host();
    const size_t slash = host.find_last_of('/');
    return slash == std::string::npos ? host : host.substr(slash + 1);
}

bool exists(const dos::HostPath& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Where the version a target replaces is kept: the same file for the copy
// and for putting it back.
dos::HostPath kept_version_of(const dos::HostPath& target, const std::string& backup_dir) {
    return dos::resolve(backup_dir + "/" + bare_name(target));
}

// `from` copied whole over `to`; false when it could not be, with `cause`
// telling why `from` could not be opened.
bool copy_whole(const dos::HostPath& from, const dos::HostPath& to, dos::AtomicWriter& copy,
                dos::FileCause& cause) {
    const sys::UniqueFd old = dos::open_regular(from.host(), cause);
    struct stat st;
    return old.valid() && ::fstat(old.get(), &st) == 0 && copy.open(to) == dos::WriteStatus::kOk &&
           copy.copy_from(old.get(), static_cast<size_t>(st.st_size)) == dos::WriteStatus::kOk &&
           copy.commit() == dos::WriteStatus::kOk;
}

// The replaced version, unless an earlier, killed run of the same update
// already kept it: that copy is the one from before the update.
bool keep_replaced(const dos::HostPath& target, const std::string& backup_dir, const LogLine& log) {
    const dos::HostPath kept = kept_version_of(target, backup_dir);
    if (exists(kept)) return true;
    dos::FileCause cause = dos::FileCause::kNone;
    dos::AtomicWriter copy;
    if (!copy_whole(target, kept, copy, cause)) {
        log("cannot keep the old " + bare_name(target) + ": " +
            (cause == dos::FileCause::kNone ? dos::describe(copy.outcome())
                                            : dos::describe(cause)));
        return false;
    }
    return true;
}

// After a failed rename: the files renamed before it get their old
// version back, the new ones go.
void put_back(const std::vector<dos::HostPath>& renamed, const std::vector<bool>& existed,
              const std::string& backup_dir, const LogLine& log) {
    for (size_t i = 0; i < renamed.size(); ++i) {
        const dos::HostPath& target = renamed[i];
        if (!existed[i]) {
            ::unlink(target.c_str());
            continue;
        }
        dos::FileCause cause = dos::FileCause::kNone;
        dos::AtomicWriter back;
        if (!copy_whole(kept_version_of(target, backup_dir), target, back, cause))
            log("could not put back the old " + bare_name(target) + "; it is in " + backup_dir);
    }
}

}  // namespace

std::vector<dos::HostPath> targets_of(const std::vector<UpdateFile>& files,
                                      const TakeInPlace& place) {
    std::vector<dos::HostPath> targets;
    for (const UpdateFile& f : files) {
        dos::HostPath existing = dos::resolve_in(place.netdir, f.name);
        if (exists(existing)) {
            targets.push_back(std::move(existing));
        } else {
            targets.push_back(dos::resolve_in(
                place.netdir, place.lower_case_new ? dos::lower_case(f.name) : f.name));
        }
    }
    return targets;
}

bool take_in(const std::vector<UpdateFile>& files, const TakeInPlace& place, const LogLine& log) {
    const std::vector<dos::HostPath> targets = targets_of(files, place);
    std::vector<bool> existed;
    for (const dos::HostPath& target : targets) existed.push_back(exists(target));

    std::vector<std::unique_ptr<dos::AtomicWriter>> writers;
    for (size_t i = 0; i < files.size(); ++i) {
        auto writer = std::make_unique<dos::AtomicWriter>();
        if (writer->open(targets[i]) != dos::WriteStatus::kOk ||
            writer->write(files[i].content.data(), files[i].content.size()) !=
                dos::WriteStatus::kOk) {
            log("cannot write " + bare_name(targets[i]) + ": " + dos::describe(writer->outcome()));
            return false;  // the writers remove their temporary files
        }
        writers.push_back(std::move(writer));
    }
    dos::AtomicWriter last;
    if (place.last && (last.open(place.last->path) != dos::WriteStatus::kOk ||
                       last.write(place.last->content.data(), place.last->content.size()) !=
                           dos::WriteStatus::kOk)) {
        log("cannot write " + place.last->path.host() + ": " + dos::describe(last.outcome()));
        return false;
    }
    if (::mkdir(place.backup_dir.c_str(), 0777) != 0 && errno != EEXIST) {
        log("cannot make " + place.backup_dir + " for the replaced lists");
        return false;
    }
    for (size_t i = 0; i < files.size(); ++i) {
        if (existed[i] && !keep_replaced(targets[i], place.backup_dir, log)) return false;
    }
    std::vector<dos::HostPath> renamed;
    for (size_t i = 0; i < files.size(); ++i) {
        if (writers[i]->commit() != dos::WriteStatus::kOk) {
            log("cannot write " + bare_name(targets[i]) + ": " +
                dos::describe(writers[i]->outcome()) + "; the update is undone");
            put_back(renamed, existed, place.backup_dir, log);
            return false;
        }
        renamed.push_back(targets[i]);
    }
    if (place.last && last.commit() != dos::WriteStatus::kOk) {
        log("cannot write " + place.last->path.host() + ": " + dos::describe(last.outcome()) +
            "; the update is undone");
        put_back(renamed, existed, place.backup_dir, log);
        return false;
    }
    for (size_t i = 0; i < files.size(); ++i) {
        log("wrote " + bare_name(targets[i]) + " (" + std::to_string(files[i].content.size()) +
            " bytes" + (existed[i] ? ", the old one kept)" : ", new)"));
    }
    return true;
}

}  // namespace receive
