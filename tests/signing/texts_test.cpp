// The texts keys and signatures travel as: the public key, its fingerprint
// and the signature line, each read back exactly as written and nothing
// else taken for one.
#include <gtest/gtest.h>

#include <string>

#include "signing/fingerprint.h"
#include "signing/public_key.h"
#include "signing/secret_key.h"
#include "signing/signature_line.h"

namespace {

using namespace signing;

// A fixed pattern, 1, 8, 15 and so on up to 218 in byte 31, so that bytes lost or swapped on the
// way change the result. It only has to pass through the text forms and needs no secret key.
PublicKey some_key() {
    PublicKey key;
    for (size_t i = 0; i < key.bytes.size(); ++i) key.bytes[i] = static_cast<uint8_t>(i * 7 + 1);
    return key;
}

// Counts down from 255, which also sends bytes above 127 through the encoding.
Signature some_signature() {
    Signature s{};
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<uint8_t>(255 - i);
    return s;
}

TEST(PublicKeyText, ReadsBackOnlyWhatItWrote) {
    const std::string text = key_text(some_key());
    EXPECT_EQ(text.size(), kPublicKeyTextLength);
    EXPECT_EQ(key_from_text(text), some_key());
    // One character short, one too many, a blank in front at the right length, a wrong last
    // character at the right length, and empty.
    for (const std::string& bad : {text.substr(1), text + "=", " " + text.substr(1),
                                   text.substr(0, 43) + "!", std::string()})
        EXPECT_FALSE(key_from_text(bad)) << bad;
}

TEST(Fingerprint, IsEightGroupsAndReadsAsTyped) {
    const Fingerprint fp = fingerprint_of(some_key());
    const std::string text = fingerprint_text(fp);
    // Eight groups of four with seven dashes between them: 32 + 7 = 39. The ASSERT also guards the
    // indexing below.
    ASSERT_EQ(text.size(), 39u);
    for (size_t at : {4u, 9u, 14u, 19u, 24u, 29u, 34u}) EXPECT_EQ(text[at], '-') << text;
    std::string upper = text, run_together, with_colons = text, with_blanks = text;
    // The cast matters because toupper is undefined for negative values, which a plain char may
    // hold.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (char c : text)
        if (c != '-') run_together += c;
    for (char& c : with_colons) c = c == '-' ? ':' : c;
    for (char& c : with_blanks) c = c == '-' ? ' ' : c;
    // Case and separators are free when a person types a fingerprint, so all five forms give the
    // same value.
    for (const std::string& typed : {text, upper, run_together, with_colons, with_blanks})
        EXPECT_EQ(fingerprint_from_text(typed), fp) << typed;
    // The third and fourth have the right length and fail on their first character alone.
    for (const std::string& bad :
         {text.substr(1), text + "0", "x" + text.substr(1), "\xe8" + text.substr(1), std::string()})
        EXPECT_FALSE(fingerprint_from_text(bad)) << bad;
    PublicKey other = some_key();
    // One bit in the last byte must already give another fingerprint.
    other.bytes[31] ^= 1;
    EXPECT_NE(fingerprint_of(other), fp);
}

TEST(SignatureLine, HasItsFixedLengthAndReadsBack) {
    // 65535 is the largest node number and fills all five digits.
    const SignedFields fields{65535, 1798966361, some_key()};  // 2027-01-03
    const std::string line = signature_line(fields, some_signature());
    EXPECT_EQ(line.size(), kSignatureLineLength);
    EXPECT_EQ(line.substr(0, 47), "QV30-SIG1 node=65535 time=2027-01-03T08:52:41Z ");
    // What gets signed is the line up to the signature's own text, so node, time and key are all
    // covered.
    EXPECT_EQ(signed_part(fields), line.substr(0, kSignatureLineLength - kSignatureTextLength));
    const auto parsed = parse_signature_line(line);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->fields, fields);
    EXPECT_EQ(parsed->signature, some_signature());
    // The form for people to read has a blank and "UTC" where the line has "T" and "Z".
    EXPECT_EQ(time_text(fields.time), "2027-01-03 08:52:41 UTC");
}

TEST(SignatureLine, TakesNothingElseForOne) {
    const std::string good = signature_line({1, 1798966361, some_key()}, some_signature());
    // Replaces characters one for one, so these cases keep the right length and fail on content.
    const auto with = [&good](size_t at, std::string_view text) {
        std::string s = good;
        s.replace(at, text.size(), text);
        return s;
    };
    // 65536 is one more than a node can be, and "+0001" fills the five places without being five
    // digits. The date begins at 26, the hour at 37 and the key's text at 51. The last two cases
    // are a character short and a character long.
    const struct {
        const char* what;
        std::string line;
    } cases[] = {
        {"another format", with(0, "QV30-SIG2")},
        {"a node too large", with(15, "65536")},
        {"a node with a sign", with(15, "+0001")},
        {"no 31st of February", with(26, "2027-02-31")},
        {"no 25th hour", with(37, "25")},
        {"a field renamed", with(47, "kex=")},
        {"a key that is no base64", with(51, "!")},
        {"a signature that is no base64", with(105, "*")},
        {"a byte beyond ASCII in the signature", with(124, "\xe8")},
        {"a byte beyond ASCII in the key", with(60, "\xe8")},
        {"cut short", good.substr(0, kSignatureLineLength - 1)},
        {"one more", good + "A"},
    };
    for (const auto& c : cases) EXPECT_FALSE(parse_signature_line(c.line)) << c.what;
}

TEST(SecretKey, IsTakenFromBytesOnlyWhenItsHalvesAgree) {
    const std::optional<SecretKey> key = SecretKey::generate();
    ASSERT_TRUE(key);
    std::array<uint8_t, kSecretKeyBytes> bytes{};
    std::copy(key->bytes().begin(), key->bytes().end(), bytes.begin());
    const std::optional<SecretKey> again = SecretKey::from_bytes(bytes);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->public_key(), key->public_key());
    // A single changed bit, at the front or at byte 40, makes the two halves disagree, and no key
    // is returned.
    for (const size_t at : {size_t{0}, size_t{40}}) {
        std::array<uint8_t, kSecretKeyBytes> damaged = bytes;
        damaged[at] ^= 0x10;
        EXPECT_FALSE(SecretKey::from_bytes(damaged)) << "byte " << at;
    }
    // Two calls must give different keys, which a generator with a fixed result would fail.
    EXPECT_NE(SecretKey::generate()->public_key(), key->public_key());
}

}  // namespace
