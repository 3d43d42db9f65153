/*
 * Signs a ZIP archive in place and checks the signature of one held in memory. sign_archive makes
 * sure the file ends with a bare end record, hashes the archive as it will stand once the
 * comment's length is set, signs that digest and only then writes. read_signature looks for the
 * line at the end, checks that the end record before it announces it as the comment, and verifies
 * the digest of everything before the signature's base64. The two must hash the same bytes in the
 * same order, or good archives would fail.
 */
#include "signing/signed_archive.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <vector>

#include "dos/file_cause.h"
#include "signing/sodium_library.h"
#include "sys/owned.h"

namespace signing {

namespace {

// The ZIP end of central directory record: its signature, and its size
// without the comment, whose length is its last two bytes.
constexpr std::array<uint8_t, 4> kEndRecordSignature = {'P', 'K', 5, 6};
constexpr size_t kEndRecordSize = 22;
constexpr size_t kCommentLengthAt = 20;
constexpr size_t kReadPiece = size_t{1} << 20;
// The end record and the longest comment it can announce.
constexpr size_t kLongestTail = kEndRecordSize + 0xffff;

bool is_end_record(std::span<const uint8_t> bytes) {
    return bytes.size() >= kEndRecordSize &&
           std::equal(kEndRecordSignature.begin(), kEndRecordSignature.end(), bytes.begin());
}

// Low byte first, as ZIP stores numbers: a length of 188 stands as the bytes 188, 0.
uint16_t comment_length_of(std::span<const uint8_t> end_record) {
    return static_cast<uint16_t>(end_record[kCommentLengthAt] |
                                 (end_record[kCommentLengthAt + 1] << 8));
}

void set_comment_length(std::span<uint8_t> end_record, uint16_t length) {
    end_record[kCommentLengthAt] = static_cast<uint8_t>(length & 0xff);
    end_record[kCommentLengthAt + 1] = static_cast<uint8_t>(length >> 8);
}

std::string errno_text(const char* what) {
    return std::string(what) + ": " + dos::describe(dos::cause_of_errno(errno));
}

bool write_all_at(int fd, const void* data, size_t n, off_t at) {
    const auto* p = static_cast<const uint8_t*>(data);
    while (n > 0) {
        const ssize_t done = ::pwrite(fd, p, n, at);
        if (done < 0 && errno == EINTR) continue;
        // pwrite may take fewer bytes than asked, so the loop goes on from there; a write of
        // nothing counts as failure rather than looping for ever.
        if (done <= 0) return false;
        p += done;
        n -= static_cast<size_t>(done);
        at += done;
    }
    return true;
}

// What Ed25519 signs is the BLAKE2b-512 digest of the bytes before the
// signature, so the coordinator digests the archive piece by piece as it
// reads it and the member over the bytes it holds, both in one pass; no
// second archive has the same 512-bit digest.
using Digest = std::array<uint8_t, crypto_generichash_BYTES_MAX>;

// No key, and the full 64 bytes of digest. Signer and reader both start here because BLAKE2b mixes
// the digest's length into its state, so another length would give another digest altogether.
void start_digest(crypto_generichash_state& state) {
    ::crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX);
}

Digest finish_digest(crypto_generichash_state& state) {
    Digest digest{};
    ::crypto_generichash_final(&state, digest.data(), digest.size());
    return digest;
}

// The first `n` bytes of the file into the signature's digest.
bool hash_file_start(int fd, uint64_t n, crypto_generichash_state& state) {
    std::vector<uint8_t> piece(kReadPiece);
    uint64_t at = 0;
    while (at < n) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(kReadPiece, n - at));
        const ssize_t got = ::pread(fd, piece.data(), want, static_cast<off_t>(at));
        if (got < 0 && errno == EINTR) continue;
        // Zero means the file ended before n bytes, as when it shrank after its size was taken; a
        // digest of less must not be signed.
        if (got <= 0) return false;
        ::crypto_generichash_update(&state, piece.data(), static_cast<size_t>(got));
        at += static_cast<uint64_t>(got);
    }
    return true;
}

// kNone also stands for a file under 22 bytes and for a tail that could not be read whole.
enum class EndRecord { kNone, kLast, kWithComment };

// Where the archive's end record is: its last 22 bytes (no comment), or
// further back with a comment that reaches to the end of the file.
EndRecord find_end_record(int fd, uint64_t size) {
    const size_t tail_size = static_cast<size_t>(std::min<uint64_t>(size, kLongestTail));
    std::vector<uint8_t> tail(tail_size);
    if (tail_size < kEndRecordSize ||
        ::pread(fd, tail.data(), tail_size, static_cast<off_t>(size - tail_size)) !=
            static_cast<ssize_t>(tail_size))
        return EndRecord::kNone;
    // From the last place a record fits back to the start. The index drops before the body runs,
    // so a tail of exactly 22 bytes starts at 1, tries 0 and ends there.
    for (size_t at = tail_size - kEndRecordSize + 1; at-- > 0;) {
        const std::span<const uint8_t> record = std::span(tail).subspan(at);
        // A chance "PK" 5 6 inside the data is passed over unless its comment length reaches
        // exactly the end of the file.
        if (is_end_record(record) && at + kEndRecordSize + comment_length_of(record) == tail_size)
            return at + kEndRecordSize == tail_size ? EndRecord::kLast : EndRecord::kWithComment;
    }
    return EndRecord::kNone;
}

}  // namespace

std::optional<std::string> sign_archive(const dos::HostPath& archive, const SecretKey& key,
                                        uint16_t node, int64_t time) {
    if (!sodium_ready()) return "libsodium cannot start";
    const SignedFields fields{node, time, key.public_key()};
    const std::string part = signed_part(fields);
    // A year past 9999 or a time with no text changes the length, while the end record will
    // announce 188 bytes whatever the line holds, so this stops before the file is opened.
    if (part.size() + kSignatureTextLength != kSignatureLineLength)
        return "the clock's time cannot be signed";

    const sys::UniqueFd fd(
        ::open(archive.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) return errno_text("it cannot be opened");
    struct stat st;
    if (::fstat(fd.get(), &st) != 0) return errno_text("it cannot be read");
    // Tested on the open descriptor, so it speaks of the very file written later; with a second
    // hard link, signing would change a file known under another name too.
    if (!S_ISREG(st.st_mode) || st.st_nlink != 1) return "it is no file of its own";
    const auto size = static_cast<uint64_t>(st.st_size);
    std::array<uint8_t, kEndRecordSize> end_record{};
    switch (find_end_record(fd.get(), size)) {
        case EndRecord::kNone:
            return "it does not end with a ZIP end record";
        case EndRecord::kWithComment:
            return "it carries a comment already";
        case EndRecord::kLast:
            break;
    }
    if (::pread(fd.get(), end_record.data(), end_record.size(),
                static_cast<off_t>(size - kEndRecordSize)) != static_cast<ssize_t>(kEndRecordSize))
        return errno_text("it cannot be read");
    // Set in memory first: the digest must cover the length the finished archive will hold, while
    // the file stays untouched until the signature is made.
    set_comment_length(end_record, kSignatureLineLength);

    crypto_generichash_state state;
    start_digest(state);
    if (!hash_file_start(fd.get(), size - kEndRecordSize, state))
        return errno_text("it cannot be read");
    ::crypto_generichash_update(&state, end_record.data(), end_record.size());
    ::crypto_generichash_update(&state, reinterpret_cast<const uint8_t*>(part.data()), part.size());
    const Digest digest = finish_digest(state);
    Signature signature{};
    ::crypto_sign_detached(signature.data(), nullptr, digest.data(), digest.size(),
                           key.bytes().data());

    // The comment first, then its length: an archive cut short on the way
    // still reads as the unsigned one.
    const std::string line = signature_line(fields, signature);
    // For a file of 1000 bytes the line goes in at 1000 and the two length bytes at 998, making
    // 1188 in all.
    if (!write_all_at(fd.get(), line.data(), line.size(), static_cast<off_t>(size)) ||
        !write_all_at(fd.get(), end_record.data() + kCommentLengthAt, 2,
                      static_cast<off_t>(size - kEndRecordSize + kCommentLengthAt)) ||
        ::fsync(fd.get()) != 0)
        return errno_text("the signature cannot be written");
    return std::nullopt;
}

ArchiveSignature read_signature(std::span<const uint8_t> archive) {
    ArchiveSignature result;
    const auto broken = [&result](std::string why) {
        result.state = ArchiveSignature::State::kBroken;
        result.problem = std::move(why);
        return result;
    };
    if (archive.size() < kEndRecordSize + kSignatureLineLength) return result;
    const std::span<const uint8_t> line_bytes = archive.last(kSignatureLineLength);
    const std::string_view line(reinterpret_cast<const char*>(line_bytes.data()),
                                line_bytes.size());
    // Without the tag the archive is merely unsigned; once the tag is there, each failure below is
    // kBroken.
    if (!line.starts_with(kSignatureTag)) return result;

    const std::span<const uint8_t> end_record =
        archive.subspan(archive.size() - kSignatureLineLength - kEndRecordSize, kEndRecordSize);
    if (!is_end_record(end_record) || comment_length_of(end_record) != kSignatureLineLength)
        return broken("its signature line is not the archive's comment");
    const std::optional<SignatureLine> parsed = parse_signature_line(line);
    if (!parsed) return broken("its signature line is damaged");
    if (!sodium_ready()) return broken("libsodium cannot start");

    crypto_generichash_state state;
    start_digest(state);
    // All but the last 88 characters: the same bytes sign_archive fed in three parts.
    const std::span<const uint8_t> signed_bytes =
        archive.first(archive.size() - kSignatureTextLength);
    ::crypto_generichash_update(&state, signed_bytes.data(), signed_bytes.size());
    const Digest digest = finish_digest(state);
    if (::crypto_sign_verify_detached(parsed->signature.data(), digest.data(), digest.size(),
                                      parsed->fields.key.bytes.data()) != 0)
        return broken("its signature does not hold: the archive is not as its key signed it");
    // The fields are handed over here, after the check, so a broken archive leaves them at their
    // defaults.
    result.state = ArchiveSignature::State::kSigned;
    result.fields = parsed->fields;
    return result;
}

}  // namespace signing
