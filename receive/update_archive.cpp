/*
 * Reads a ZIP archive from memory into a list of named contents, or into one reason for refusing
 * it. read_update_archive makes two passes: the first judges each entry by its declared name,
 * type, encryption and size, the second inflates through inflate_entry, which holds each entry to
 * its declared size. A failure in either pass goes through the refuse lambda, which drops the
 * files gathered so far, so a refusal never comes with a partial list.
 */
#include "receive/update_archive.h"

#include <sys/stat.h>
#include <zip.h>

#include <memory>

#include "dos/ascii_case.h"
#include "dos/outside_text.h"
#include "receive/update_names.h"

namespace receive {

namespace {

// Discarding closes the archive without writing anything back, which suits one that is only read.
struct ZipDiscarder {
    void operator()(zip_t* za) const { zip_discard(za); }
};
using UniqueZip = std::unique_ptr<zip_t, ZipDiscarder>;

struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};
using UniqueZipFile = std::unique_ptr<zip_file_t, ZipFileCloser>;

// The local header's signature, or an empty archive's end record.
constexpr uint8_t kLocalHeader[] = {'P', 'K', 3, 4};
constexpr uint8_t kEmptyArchive[] = {'P', 'K', 5, 6};
// Unix keeps the file type and mode in the high half of the external
// attributes.
constexpr int kUnixModeShift = 16;
constexpr size_t kReadPiece = 64 << 10;

bool starts_with(std::span<const uint8_t> bytes, std::span<const uint8_t> signature) {
    return bytes.size() >= signature.size() &&
           std::equal(signature.begin(), signature.end(), bytes.begin());
}

// A symbolic link or any other non-regular file, as a Unix zip records it.
bool is_special_file(zip_t* za, zip_uint64_t index) {
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    // Attributes that cannot be read count as special, so the entry is refused.
    if (zip_file_get_external_attributes(za, index, 0, &opsys, &attributes) != 0) return true;
    if (opsys != ZIP_OPSYS_UNIX) return false;
    // The high half is a Unix mode: 0xA1FF0000 gives 0120777, a symbolic link, and 0x81A40000
    // gives 0100644, a regular file. A mode without type bits passes as regular.
    const auto mode = static_cast<mode_t>(attributes >> kUnixModeShift);
    return (mode & S_IFMT) != 0 && !S_ISREG(mode);
}

std::string refused(std::string_view name, std::string_view why) {
    return "entry " + dos::shown(name) + ": " + std::string(why);
}

// The entry inflated, at most `declared` bytes: one byte more than the
// archive said it holds is a refusal, whatever the header claims.
// Nothing when it inflated whole, else why not.
std::optional<std::string> inflate_entry(zip_t* za, zip_uint64_t index, size_t declared,
                                         std::string& out) {
    const UniqueZipFile file(zip_fopen_index(za, index, 0));
    if (!file) return zip_strerror(za);
    out.clear();
    char piece[kReadPiece];
    for (;;) {
        // Reads on until 0 comes back, because libzip compares the CRC when it reaches the end of
        // the data; stopping at the declared size could miss a wrong one.
        const zip_int64_t n = zip_fread(file.get(), piece, sizeof piece);
        if (n < 0) {
            const int code = zip_error_code_zip(zip_file_get_error(file.get()));
            return code == ZIP_ER_CRC ? "its CRC is wrong" : zip_file_strerror(file.get());
        }
        if (n == 0) break;
        // Checked before the append, so out never grows past declared: with 100,000 declared,
        // pieces of 65,536 and 34,464 bytes fit and one more byte is refused.
        if (out.size() + static_cast<size_t>(n) > declared)
            return "it inflates to more than the archive declares";
        out.append(piece, static_cast<size_t>(n));
    }
    if (out.size() != declared) return "it inflates to less than the archive declares";
    return std::nullopt;
}

}  // namespace

bool looks_like_zip(std::span<const uint8_t> body_start) {
    return starts_with(body_start, kLocalHeader) || starts_with(body_start, kEmptyArchive);
}

UpdateArchive read_update_archive(std::span<const uint8_t> zip_bytes, const ArchiveLimits& limits) {
    UpdateArchive archive;
    const auto refuse = [&archive](std::string why) {
        archive.files.clear();
        archive.refusal = std::move(why);
        return archive;
    };
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the buffer with the caller: libzip reads straight from zip_bytes, which must
    // stay alive until za is gone. The contents returned are copies.
    zip_source_t* source = zip_source_buffer_create(zip_bytes.data(), zip_bytes.size(), 0, &error);
    const UniqueZip za(source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error)
                              : nullptr);
    if (!za) {
        // A successful open hands the source to the archive; after a failed one it is still ours
        // to free. The error text is copied before zip_error_fini releases it.
        if (source) zip_source_free(source);
        const std::string why = zip_error_strerror(&error);
        zip_error_fini(&error);
        return refuse("it is no readable ZIP archive: " + why);
    }
    zip_error_fini(&error);

    const zip_int64_t count = zip_get_num_entries(za.get(), 0);
    if (count < 0 || static_cast<uint64_t>(count) > limits.most_entries)
        return refuse("it holds more than " + std::to_string(limits.most_entries) + " files");
    // Every entry is judged by what the archive declares before anything
    // is inflated.
    std::vector<size_t> declared;
    uint64_t total = 0;
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // The raw flag yields the name's bytes as stored, without conversion, so the name check
        // sees what the archive holds.
        if (zip_stat_index(za.get(), i, ZIP_FL_ENC_RAW, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
            !(st.valid & ZIP_STAT_SIZE))
            return refuse("entry " + std::to_string(i + 1) + " cannot be read");
        const std::string name = st.name;
        if (const std::optional<std::string> why = why_not_an_update_name(name))
            return refuse(refused(name, *why));
        if (is_special_file(za.get(), i))
            return refuse(refused(name, "it is a link or no regular file"));
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            return refuse(refused(name, "it is encrypted"));
        // Case is ignored because names differing only in case can lead to the same target file.
        for (const UpdateFile& earlier : archive.files) {
            if (dos::equal_ignoring_case(earlier.name, name))
                return refuse(refused(name, "it is in the archive twice"));
        }
        if (st.size > limits.largest_entry)
            return refuse(refused(
                name, "it is larger than " + std::to_string(limits.largest_entry >> 20) + " MiB"));
        // Each size is already within largest_entry and the total is tested after every addition,
        // so the sum cannot wrap. By default two entries of 64 MiB just fit, and one byte more is
        // refused.
        total += st.size;
        if (total > limits.largest_total)
            return refuse("its files are larger than " +
                          std::to_string(limits.largest_total >> 20) + " MiB together");
        // Both lists grow once per entry, so position i in each is also the archive index that the
        // second pass opens.
        archive.files.push_back({name, {}});
        declared.push_back(static_cast<size_t>(st.size));
    }
    for (size_t i = 0; i < archive.files.size(); ++i) {
        UpdateFile& file = archive.files[i];
        if (const std::optional<std::string> why =
                inflate_entry(za.get(), i, declared[i], file.content))
            return refuse(refused(file.name, *why));
    }
    return archive;
}

}  // namespace receive
