/*
 * Writes and reads the line that carries an archive's signature. signed_part lays out the text
 * from the tag up to "sig=" and signature_line adds the base64 signature, while
 * parse_signature_line cuts the same fields off in the same order and then decodes them. The
 * fields have fixed widths, so the whole line has one known length, which the parser checks first.
 */
#include "signing/signature_line.h"

#include <ctime>

#include "signing/base64.h"

namespace signing {

namespace {

constexpr std::string_view kNodeField = "node=";
constexpr std::string_view kTimeField = " time=";
constexpr std::string_view kKeyField = " key=";
constexpr std::string_view kSignatureField = " sig=";
constexpr size_t kNodeDigits = 5;   // 65535
constexpr size_t kTimeLength = 20;  // 2027-01-04T08:52:41Z
constexpr char kTimeFormat[] = "%Y-%m-%dT%H:%M:%SZ";

// Tag 10, node 5 + 5, time 6 + 20, key 5 + 44 and " sig=" 5 make 100; the signature's 88
// characters bring the line to 188.
constexpr size_t kSignedPartLength = kSignatureTag.size() + kNodeField.size() + kNodeDigits +
                                     kTimeField.size() + kTimeLength + kKeyField.size() +
                                     kPublicKeyTextLength + kSignatureField.size();
static_assert(kSignedPartLength + kSignatureTextLength == kSignatureLineLength);

std::string formatted_time(int64_t time, const char* format) {
    const auto t = static_cast<std::time_t>(time);
    std::tm tm{};
    char text[32];
    // An empty text stands for a time that cannot be broken down or does not fit; it makes the
    // signed part too short, which sign_archive notices.
    if (::gmtime_r(&t, &tm) == nullptr || std::strftime(text, sizeof text, format, &tm) == 0)
        return {};
    return text;
}

// The seconds of a time written by formatted_time with kTimeFormat, and
// nothing for one that is not (a 31st of February, a 25th hour).
std::optional<int64_t> time_of(std::string_view text) {
    std::tm tm{};
    const std::string s(text);
    const char* end = ::strptime(s.c_str(), kTimeFormat, &tm);
    if (end == nullptr || *end != '\0') return std::nullopt;
    const int64_t time = ::timegm(&tm);
    // timegm carries a day that does not exist over into the next month: 2027-02-31 becomes 3
    // March, whose text differs, so it is refused. The test for a negative time also catches
    // timegm's -1 for failure.
    if (time < 0 || formatted_time(time, kTimeFormat) != s) return std::nullopt;
    return time;
}

std::optional<uint16_t> node_of(std::string_view digits) {
    unsigned node = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        node = node * 10 + static_cast<unsigned>(c - '0');
    }
    // The five digits the parser passes reach 99999 at most, so the sum cannot overflow before
    // this test; 65536 is refused.
    if (node > UINT16_MAX) return std::nullopt;
    return static_cast<uint16_t>(node);
}

// Takes `field` off the front of `rest`, then `length` characters.
std::optional<std::string_view> take(std::string_view& rest, std::string_view field,
                                     size_t length) {
    if (!rest.starts_with(field) || rest.size() < field.size() + length) return std::nullopt;
    const std::string_view value = rest.substr(field.size(), length);
    rest.remove_prefix(field.size() + length);
    return value;
}

}  // namespace

std::string signed_part(const SignedFields& fields) {
    char node[kNodeDigits + 1];
    std::snprintf(node, sizeof node, "%05u", static_cast<unsigned>(fields.node));
    return std::string(kSignatureTag) + std::string(kNodeField) + node + std::string(kTimeField) +
           formatted_time(fields.time, kTimeFormat) + std::string(kKeyField) +
           key_text(fields.key) + std::string(kSignatureField);
}

std::string signature_line(const SignedFields& fields, const Signature& signature) {
    return signed_part(fields) + base64_text(signature);
}

std::optional<SignatureLine> parse_signature_line(std::string_view line) {
    if (line.size() != kSignatureLineLength || !line.starts_with(kSignatureTag))
        return std::nullopt;
    std::string_view rest = line.substr(kSignatureTag.size());
    // Each take moves rest on, so the order here is the line's order, and a failed field stops the
    // ones after it.
    const auto node = take(rest, kNodeField, kNodeDigits);
    const auto time = node ? take(rest, kTimeField, kTimeLength) : std::nullopt;
    const auto key = time ? take(rest, kKeyField, kPublicKeyTextLength) : std::nullopt;
    const auto signature = key ? take(rest, kSignatureField, kSignatureTextLength) : std::nullopt;
    if (!signature || !rest.empty()) return std::nullopt;
    SignatureLine parsed;
    const std::optional<uint16_t> node_number = node_of(*node);
    const std::optional<int64_t> seconds = time_of(*time);
    const std::optional<PublicKey> public_key = key_from_text(*key);
    if (!node_number || !seconds || !public_key || !bytes_from_base64(*signature, parsed.signature))
        return std::nullopt;
    parsed.fields = {*node_number, *seconds, *public_key};
    return parsed;
}

std::string time_text(int64_t time) {
    return formatted_time(time, "%Y-%m-%d %H:%M:%S UTC");
}

}  // namespace signing
