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

std::string bare_name(const std::string& host_path) {
    const size_t slash = host_path.find_last_of('/');
    return slash == std::string::npos ? host_path : host_path.substr(slash + 1);
}

bool exists(const std::string& host_path) {
    struct stat st;
    return ::lstat(host_path.c_str(), &st) == 0;
}

// The replaced version, unless an earlier, killed run of the same update
// already kept it: that copy is the one from before the update.
bool keep_replaced(const std::string& target, const std::string& backup_dir, const LogLine& log) {
    const std::string kept = backup_dir + "/" + bare_name(target);
    if (exists(kept)) return true;
    dos::FileCause cause = dos::FileCause::kNone;
    const sys::UniqueFd old = dos::open_regular(target, cause);
    struct stat st;
    dos::AtomicWriter copy;
    if (!old.valid() || ::fstat(old.get(), &st) != 0 ||
        copy.open(dos::resolve(kept)) != dos::WriteStatus::kOk ||
        copy.copy_from(old.get(), static_cast<size_t>(st.st_size)) != dos::WriteStatus::kOk ||
        copy.commit() != dos::WriteStatus::kOk) {
        log("cannot keep the old " + bare_name(target) + ": " +
            (old.valid() ? dos::describe(copy.outcome()) : dos::describe(cause)));
        return false;
    }
    return true;
}

// After a failed rename: the files renamed before it get their old
// version back, the new ones go.
void put_back(const std::vector<std::string>& renamed, const std::vector<bool>& existed,
              const std::string& backup_dir, const LogLine& log) {
    for (size_t i = 0; i < renamed.size(); ++i) {
        const std::string& target = renamed[i];
        if (!existed[i]) {
            ::unlink(target.c_str());
            continue;
        }
        dos::FileCause cause = dos::FileCause::kNone;
        const sys::UniqueFd old = dos::open_regular(backup_dir + "/" + bare_name(target), cause);
        struct stat st;
        dos::AtomicWriter back;
        if (!old.valid() || ::fstat(old.get(), &st) != 0 ||
            back.open(dos::resolve(target)) != dos::WriteStatus::kOk ||
            back.copy_from(old.get(), static_cast<size_t>(st.st_size)) != dos::WriteStatus::kOk ||
            back.commit() != dos::WriteStatus::kOk)
            log("could not put back the old " + bare_name(target) + "; it is in " + backup_dir);
    }
}

}  // namespace

std::vector<std::string> targets_of(const std::vector<UpdateFile>& files,
                                    const TakeInPlace& place) {
    std::vector<std::string> targets;
    for (const UpdateFile& f : files) {
        const std::string existing =
            dos::resolve(dos::file_in_directory(place.netdir, f.name)).host();
        if (exists(existing)) {
            targets.push_back(existing);
        } else {
            targets.push_back(
                dos::resolve(dos::file_in_directory(place.netdir, place.lower_case_new
                                                                      ? dos::lower_case(f.name)
                                                                      : f.name))
                    .host());
        }
    }
    return targets;
}

bool take_in(const std::vector<UpdateFile>& files, const TakeInPlace& place, const LogLine& log) {
    const std::vector<std::string> targets = targets_of(files, place);
    std::vector<bool> existed;
    for (const std::string& target : targets) existed.push_back(exists(target));

    std::vector<std::unique_ptr<dos::AtomicWriter>> writers;
    for (size_t i = 0; i < files.size(); ++i) {
        auto writer = std::make_unique<dos::AtomicWriter>();
        if (writer->open(dos::resolve(targets[i])) != dos::WriteStatus::kOk ||
            writer->write(files[i].content.data(), files[i].content.size()) !=
                dos::WriteStatus::kOk) {
            log("cannot write " + bare_name(targets[i]) + ": " + dos::describe(writer->outcome()));
            return false;  // the writers remove their temporary files
        }
        writers.push_back(std::move(writer));
    }
    if (::mkdir(place.backup_dir.c_str(), 0777) != 0 && errno != EEXIST) {
        log("cannot make " + place.backup_dir + " for the replaced lists");
        return false;
    }
    for (size_t i = 0; i < files.size(); ++i) {
        if (existed[i] && !keep_replaced(targets[i], place.backup_dir, log)) return false;
    }
    std::vector<std::string> renamed;
    for (size_t i = 0; i < files.size(); ++i) {
        if (writers[i]->commit() != dos::WriteStatus::kOk) {
            log("cannot write " + bare_name(targets[i]) + ": " +
                dos::describe(writers[i]->outcome()) + "; the update is undone");
            put_back(renamed, existed, place.backup_dir, log);
            return false;
        }
        renamed.push_back(targets[i]);
    }
    for (size_t i = 0; i < files.size(); ++i) {
        log("wrote " + bare_name(targets[i]) + " (" + std::to_string(files[i].content.size()) +
            " bytes" + (existed[i] ? ", the old one kept)" : ", new)"));
    }
    return true;
}

}  // namespace receive
