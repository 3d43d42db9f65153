#include "dos/archiver.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <memory>
#include <vector>

#include "dos/archive_temporary.h"
#include "dos/ascii_case.h"
#include "dos/atomic_file.h"
#include "dos/file_cause.h"
#include "dos/path.h"
#include "dos/predeflate.h"
#include "dos/regular_file.h"
#include "dos/wildcard.h"
#include "dos/within_directory.h"
#include "sys/owned.h"
#include "sys/termination.h"

namespace dos {
namespace {

struct ZipDiscarder {
    void operator()(zip_t* za) const { zip_discard(za); }
};
using UniqueZip = std::unique_ptr<zip_t, ZipDiscarder>;

// DOS attribute bits as PKZIP records them in the external attributes.
constexpr zip_uint32_t kDosReadOnly = 0x01;
constexpr zip_uint32_t kDosArchive = 0x20;

// libdeflate's level for the files deflated whole. Measured on a 20 MB
// node-list set on one core: level 6 packs 2 % smaller than Info-ZIP's
// default in 0.38 of its time; 7 saves another 0.9 % for 45 % more time, 8
// and 9 nearly 3 % for two and a half times the work.
constexpr int kDeflateLevel = 6;
// zlib's level, through libzip, for the rare file too large to be held
// whole and deflated as it streams: its default, about as small as the above.
constexpr int kStreamingLevel = 6;

// A file to pack, opened when it was checked: every later read is of the
// file that passed the check.
struct SourceFile {
    std::string name;  // bare name as on disk, the entry's name
    sys::UniqueFd fd;
    struct stat st;
};

struct Identity {
    dev_t dev = 0;
    ino_t ino = 0;
    bool known = false;
};

bool same_file(const struct stat& st, const Identity& id) {
    return id.known && st.st_dev == id.dev && st.st_ino == id.ino;
}

std::string bare_name(const std::string& host_path) {
    size_t slash = host_path.find_last_of('/');
    return slash == std::string::npos ? host_path : host_path.substr(slash + 1);
}

// libzip reads a streamed file by itself when it writes the archive; it
// gets a stream of the file opened and checked here.
zip_source_t* streamed_source(zip_t* za, const SourceFile& f, std::string& error) {
    sys::UniqueFd copy(::fcntl(f.fd.get(), F_DUPFD_CLOEXEC, 0));
    sys::UniqueFile stream(copy.valid() ? ::fdopen(copy.get(), "rb") : nullptr);
    if (!stream) {
        error = describe(cause_of_errno(errno));
        return nullptr;
    }
    copy.release();  // the stream closes it
    zip_source_t* src = zip_source_filep(za, stream.get(), 0, -1);
    if (src == nullptr) {
        error = zip_strerror(za);
        return nullptr;
    }
    stream.release();  // the source closes it
    return src;
}

// Opens the entry `name` of `dir` when it is a regular file there, or a
// link to one in `dir` or below. Anything else is no file of the directory:
// it is left out and named (kind). A file that should be packed and cannot
// be read is left out too, and fails the run (unreadable).
enum class Check { kTaken, kNoFileOfTheDirectory, kUnreadable };
Check open_entry(const HostPath& dir, const std::string& name, SourceFile& f,
                 const ArchiverReport& report) {
    const HostPath path = resolve_in(dir, name);
    FileCause cause = FileCause::kNone;
    f = {name, open_regular(path.host(), cause), {}};
    if (!f.fd.valid() && (is_kind_of_file(cause) || cause == FileCause::kMissing)) {
        report("  Left out " + name + ": it " + describe(cause));
        return Check::kNoFileOfTheDirectory;
    }
    if (!f.fd.valid() || ::fstat(f.fd.get(), &f.st) != 0) {
        if (f.fd.valid()) cause = cause_of_errno(errno);
        report("  Cannot read " + name + " (" + describe(cause) + "), left out");
        return Check::kUnreadable;
    }
    if (!opened_within_directory(f.fd.get(), path, dir)) {
        report("  Left out " + name + ": it leads outside the directory");
        return Check::kNoFileOfTheDirectory;
    }
    return Check::kTaken;
}

// Gathers the files of every pattern. A file named twice is packed once; of
// two files whose names differ only in case the later one wins, as it would
// replace the earlier entry in the archive anyway; the archive itself is
// never packed into itself. A file that cannot be read is left out and
// counted in `left_out`.
std::vector<SourceFile> collect_files(const ArchiveRequest& request, const Identity& archive,
                                      int& left_out, const ArchiverReport& report) {
    std::vector<SourceFile> files;
    for (const std::string& pattern : request.patterns) {
        std::vector<std::string> look_alike;
        const std::vector<std::string> names =
            names_matching(request.directory, pattern, &look_alike);
        // A backup beside a list (bbslist.net~) is no list; it is named so
        // that nothing is left out without a word.
        for (const std::string& name : look_alike)
            report("  Left out " + name + ": not a DOS 8.3 name or a group's list");
        if (names.empty())
            report("  No file matches " + file_in_directory(request.directory.dos(), pattern));
        for (const std::string& name : names) {
            SourceFile f;
            const Check check = open_entry(request.directory, name, f, report);
            if (check == Check::kUnreadable) ++left_out;
            if (check != Check::kTaken || same_file(f.st, archive)) continue;
            auto same_entry = std::find_if(files.begin(), files.end(), [&](const SourceFile& g) {
                return equal_ignoring_case(g.name, f.name);
            });
            if (same_entry == files.end()) {
                files.push_back(std::move(f));
            } else {
                *same_entry = std::move(f);
            }
        }
    }
    return files;
}

zip_uint32_t dos_attributes(const struct stat& st) {
    return kDosArchive | ((st.st_mode & S_IWUSR) ? 0 : kDosReadOnly);
}

int cancel_on_termination(zip_t*, void*) {
    return sys::termination_requested() ? 1 : 0;
}

// Puts one file into the open archive; false with `error` set on failure.
bool stage_file(zip_t* za, const SourceFile& f, Predeflated&& pre, bool& replaced,
                std::string& error) {
    Predeflated::Outcome outcome = pre.outcome;
    zip_source_t* src = nullptr;
    if (outcome == Predeflated::Outcome::kDeflated) {
        src = predeflated_source(za, std::move(pre));
        if (src == nullptr) error = zip_strerror(za);
    } else {
        src = streamed_source(za, f, error);
    }
    if (src == nullptr) return false;
    zip_int64_t index = zip_name_locate(za, f.name.c_str(), ZIP_FL_NOCASE);
    replaced = index >= 0;
    if (replaced) {
        bool ok = zip_file_replace(za, static_cast<zip_uint64_t>(index), src, 0) == 0;
        if (!ok) zip_source_free(src);
        ok = ok && (zip_get_name(za, static_cast<zip_uint64_t>(index), 0) == f.name ||
                    zip_file_rename(za, static_cast<zip_uint64_t>(index), f.name.c_str(),
                                    ZIP_FL_ENC_GUESS) == 0);
        if (!ok) {
            error = zip_strerror(za);
            return false;
        }
    } else {
        index = zip_file_add(za, f.name.c_str(), src, ZIP_FL_ENC_GUESS);
        if (index < 0) {
            zip_source_free(src);
            error = zip_strerror(za);
            return false;
        }
    }
    auto i = static_cast<zip_uint64_t>(index);
    zip_int32_t method = outcome == Predeflated::Outcome::kStore ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
    if (zip_set_file_compression(za, i, method, kStreamingLevel) != 0 ||
        zip_file_set_mtime(za, i, f.st.st_mtime, 0) != 0 ||
        zip_file_set_external_attributes(za, i, 0, ZIP_OPSYS_DOS, dos_attributes(f.st)) != 0) {
        error = zip_strerror(za);
        return false;
    }
    return true;
}

// What happened to one file, read back from the finished archive.
std::string describe_entry(zip_t* done, const SourceFile& f, bool replaced) {
    std::string line = std::string(replaced ? "  Updating: " : "  Adding:   ") + f.name;
    zip_stat_t st;
    if (done == nullptr || zip_stat(done, f.name.c_str(), 0, &st) != 0) return line;
    if (st.comp_method == ZIP_CM_STORE || st.size == 0) return line + "  stored";
    double saved = 100.0 * (1.0 - static_cast<double>(st.comp_size) / static_cast<double>(st.size));
    return line + "  deflated " +
           std::to_string(std::max(0, static_cast<int>(std::lround(saved)))) + "%";
}

std::string count_line(int count, const std::string& archive_name) {
    return "  " + std::to_string(count) + (count == 1 ? " file" : " files") + " packed into " +
           archive_name;
}

ArchiveResult fail(ArchiveResult r, std::string error, const ArchiverReport& report) {
    report("  " + error);
    r.error = std::move(error);
    return r;
}

struct ArchiveTarget {
    std::string path;   // host path
    std::string name;   // bare name, for the report
    Identity identity;  // of the archive already there, if any
    sys::UniqueFd old;  // the archive already there, opened
    struct stat old_st;
    std::string left_alone() const {
        return name + (identity.known ? " left as it was" : " not made");
    }
};

ArchiveResult cancel(ArchiveResult r, const ArchiveTarget& archive, const ArchiverReport& report) {
    r.cancelled = true;
    return fail(r, "Packing cancelled; " + archive.left_alone(), report);
}

// Hands the files to libzip, which updates a copy of the archive
// (dos/archive_temporary.h); the copy is renamed over the archive only when
// it is complete.
ArchiveResult write_archive(const ArchiveTarget& archive, const std::vector<SourceFile>& files,
                            std::vector<Predeflated>& pre, const ArchiverReport& report) {
    ArchiveResult result;
    ArchiveTemporary copy;
    const std::string dir = archive.path.substr(0, archive.path.size() - archive.name.size());
    const FileCause not_copied =
        archive.old.valid()
            ? copy.create(dir, archive.old.get(), static_cast<uint64_t>(archive.old_st.st_size),
                          archive.old_st.st_mode & 07777)
            : copy.create(dir, -1, 0, 0);
    if (not_copied != FileCause::kNone)
        return fail(result,
                    "Cannot write " + archive.name + ": " + describe(not_copied) + "; " +
                        archive.left_alone(),
                    report);
    int zip_error = 0;
    UniqueZip za(zip_open(copy.path().c_str(), ZIP_CREATE, &zip_error));
    if (!za) {
        zip_error_t e;
        zip_error_init_with_code(&e, zip_error);
        std::string why = zip_error_strerror(&e);
        zip_error_fini(&e);
        return fail(result, "Cannot open " + archive.name + ": " + why, report);
    }
    zip_register_cancel_callback_with_state(za.get(), cancel_on_termination, nullptr, nullptr);

    std::vector<bool> replaced(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        bool was_there = false;
        std::string error;
        if (!stage_file(za.get(), files[i], std::move(pre[i]), was_there, error)) {
            return fail(result, "Cannot pack " + files[i].name + ": " + error, report);
        }
        replaced[i] = was_there;
    }
    if (zip_close(za.get()) != 0) {
        // Discarding the handle on the way out also removes the temporary archive.
        bool cancelled = zip_error_code_zip(zip_get_error(za.get())) == ZIP_ER_CANCELLED;
        std::string why = zip_strerror(za.get());
        if (cancelled) return cancel(result, archive, report);
        return fail(result,
                    "Cannot write " + archive.name + ": " + why + "; " + archive.left_alone(),
                    report);
    }

    za.release();  // zip_close freed it
    if (const FileCause why = copy.put_in_place(archive.path); why != FileCause::kNone)
        return fail(
            result,
            "Cannot write " + archive.name + ": " + describe(why) + "; " + archive.left_alone(),
            report);

    result.archive_written = true;
    result.files_added = static_cast<int>(files.size());
    const UniqueZip done(zip_open(archive.path.c_str(), ZIP_RDONLY, nullptr));
    for (size_t i = 0; i < files.size(); ++i)
        report(describe_entry(done.get(), files[i], replaced[i]));
    report(count_line(result.files_added, archive.name));
    return result;
}

}  // namespace

std::vector<std::string> names_matching(const HostPath& dir, const std::string& pattern,
                                        std::vector<std::string>* look_alike) {
    std::vector<std::string> names;
    const sys::UniqueDir d(::opendir(dir.c_str()));
    if (!d) return names;
    while (const dirent* e = ::readdir(d.get())) {
        const std::string name = e->d_name;
        if (name.empty() || name[0] == '.') continue;
        if (dos_wildcard_match(pattern, name)) {
            names.push_back(name);
        } else if (look_alike != nullptr && looks_like_a_match(pattern, name)) {
            look_alike->push_back(name);
        }
    }
    std::sort(names.begin(), names.end());
    if (look_alike != nullptr) std::sort(look_alike->begin(), look_alike->end());
    return names;
}

std::vector<std::string> files_to_pack(const ArchiveRequest& request) {
    Identity archive;
    struct stat st;
    if (::stat(request.archive.c_str(), &st) == 0) archive = {st.st_dev, st.st_ino, true};
    int left_out = 0;
    std::vector<std::string> names;
    for (const SourceFile& f : collect_files(request, archive, left_out, [](const std::string&) {}))
        names.push_back(f.name);
    return names;
}

ArchiveResult run_archiver(const ArchiveRequest& request, const ArchiverReport& report) {
    ArchiveResult result;
    if (request.archive.host().empty()) return fail(result, "No archive named", report);
    if (request.patterns.empty())
        return fail(result, "No files named for " + request.archive.dos(), report);

    ArchiveTarget archive;
    archive.path = request.archive.host();
    archive.name = bare_name(archive.path);
    struct stat st;
    if (::stat(archive.path.c_str(), &st) == 0) archive.identity = {st.st_dev, st.st_ino, true};
    // The archive there is copied for libzip to update: only a regular file
    // is read, and only what a plain write could have changed is replaced.
    FileCause refusal = archive.identity.known ? cause_of_type(st.st_mode) : FileCause::kNone;
    if (refusal == FileCause::kNone) refusal = refusal_to_replace(archive.path);
    if (refusal == FileCause::kNone && archive.identity.known) {
        archive.old = open_regular(archive.path, refusal);
        if (archive.old.valid() && ::fstat(archive.old.get(), &archive.old_st) != 0)
            refusal = cause_of_errno(errno);
    }
    if (refusal != FileCause::kNone)
        return fail(result,
                    "Cannot write " + archive.name + ": " +
                        (is_kind_of_file(refusal) ? "it " : "") + describe(refusal) + "; " +
                        archive.left_alone(),
                    report);

    int left_out = 0;
    std::vector<SourceFile> files = collect_files(request, archive.identity, left_out, report);
    result.files_left_out = left_out;
    if (files.empty()) {
        result.nothing_matched = left_out == 0;
        return fail(result, "Nothing to pack; " + archive.left_alone(), report);
    }

    // A fresh archive takes nothing of the old one (its refusals stand).
    if (request.fresh) archive.old.reset();
    std::vector<int> fds;
    for (const SourceFile& f : files) fds.push_back(f.fd.get());
    std::vector<Predeflated> pre = predeflate_files(fds, kDeflateLevel, sys::termination_requested);
    if (sys::termination_requested()) return cancel(result, archive, report);
    result = write_archive(archive, files, pre, report);
    result.files_left_out = left_out;
    return result;
}

}  // namespace dos
