#include "bbs/records.h"

#include <algorithm>
#include <concepts>
#include <numeric>
#include <type_traits>

#include "bbs/little_endian.h"

namespace bbs {

namespace {

// Widths of the fields of configrec in the order they lie in CONFIG.DAT. The
// program uses only three of them; the table is what puts those three at the
// offsets the host writes them.
constexpr auto kConfigrecFieldWidths = std::to_array<size_t>({
    21,       21,     81, 81,                    // newuserpw, systempw, msgsdir, gfilesdir
    81,                                          // datadir
    81,       1,      81, 1,  83,                // dloadsdir, ramdrive, tempdir, xmark, host text
    51,       21,     21, 21, 21, 21, 21,        // bbs_init_modem, answer, connect_300 .. _19200
    21,       21,     21,                        // no_carrier, ring, terminal
    51,                                          // systemname
    13,                                          // systemphone
    51,                                          // sysopname
    51,       1,      1,  1,  5,  5,  1,  1, 1,  // executestr .. closedsystem
    2,        10,     10, 2,  2,  2,  2,  2, 2,  // systemnumber .. executetime
    4,        4,                                 // req_ratio, newusergold
    256 * 14, 10 * 8,                            // sl, autoval
    21,       21,     2,  2,               // hangupphone, pickupphone, netlowtime, nethightime
    21,       21,     21, 21, 21,          // connect_300_a .. connect_19200_a
    4 * 100,                               // arcs
    51,       51,     2,  2,  2,  51,      // beginday_c, logon_c, userreclen .. newuser_c
    4,        21,     4,  51, 81, 9,  81,  // host number .. batchdir
    2,        1,      2,  2,  2,  2,  2,  2, 1, 4,  // sysstatusoffset .. sysconfig1
    19,                                             // res
});
static_assert(std::accumulate(kConfigrecFieldWidths.begin(), kConfigrecFieldWidths.end(),
                              size_t{0}) == configrec::kSize);

constexpr size_t offset_of_field(size_t index) {
    return std::accumulate(kConfigrecFieldWidths.begin(),
                           kConfigrecFieldWidths.begin() + static_cast<ptrdiff_t>(index),
                           size_t{0});
}

struct ConfigrecText {
    size_t offset;
    size_t width;
};
constexpr ConfigrecText kDatadir{offset_of_field(4), kConfigrecFieldWidths[4]};
constexpr ConfigrecText kSystemname{offset_of_field(20), kConfigrecFieldWidths[20]};
constexpr ConfigrecText kSysopname{offset_of_field(22), kConfigrecFieldWidths[22]};
static_assert(kDatadir.offset == 204 && kDatadir.width == configrec::kDatadirWidth);
static_assert(kSystemname.offset == 772 && kSystemname.width == configrec::kSystemnameWidth);
static_assert(kSysopname.offset == 836 && kSysopname.width == configrec::kSysopnameWidth);

// Reads fields one after another; bytes past the end of the input read as
// zero, so a short file gives a record whose missing fields are empty.
class FieldReader {
  public:
    explicit FieldReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    template <typename... Field>
    void operator()(Field&... fields) {
        (read(fields), ...);
    }

  private:
    void read(uint8_t& v) { v = next(); }
    void read(uint16_t& v) {
        const uint8_t lo = next();
        const uint8_t hi = next();
        v = static_cast<uint16_t>(lo | (hi << 8));
    }
    void read(int16_t& v) {
        uint16_t u = 0;
        read(u);
        v = static_cast<int16_t>(u);
    }
    template <typename T, size_t N>
    void read(std::array<T, N>& out) {
        for (T& b : out) b = static_cast<T>(next());
    }
    uint8_t next() { return pos_ < bytes_.size() ? bytes_[pos_++] : (++pos_, uint8_t{0}); }

    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
};

// Writes fields one after another, in the little-endian form.
class FieldWriter {
  public:
    explicit FieldWriter(size_t size) : out_(size) {}

    template <typename... Field>
    void operator()(const Field&... fields) {
        (write(fields), ...);
    }
    std::vector<uint8_t> take() { return out_.take(); }

  private:
    void write(uint8_t v) { out_.u8(v); }
    void write(uint16_t v) { out_.u16(v); }
    void write(int16_t v) { out_.s16(v); }
    template <typename T, size_t N>
    void write(const std::array<T, N>& in) {
        out_.bytes(in);
    }

    LittleEndianWriter out_;
};

// Adds up the bytes the fields take in the file, for the size checks.
struct FieldWidths {
    size_t total = 0;

    template <typename... Field>
    constexpr void operator()(const Field&... fields) {
        ((total += width(fields)), ...);
    }
    static constexpr size_t width(uint8_t) { return 1; }
    static constexpr size_t width(uint16_t) { return 2; }
    static constexpr size_t width(int16_t) { return 2; }
    template <typename T, size_t N>
    static constexpr size_t width(const std::array<T, N>&) {
        return N;
    }
};

// Each record's fields in the order they lie in its file, listed once: the
// same list decodes (FieldReader), encodes (FieldWriter) and is checked
// against the record's size (FieldWidths).
template <typename Fields, typename Record>
requires std::same_as<std::remove_const_t<Record>, configrec>
constexpr void fields_of(Fields& fields, Record& r) {
    fields(r.raw);
}

template <typename Fields, typename Record>
requires std::same_as<std::remove_const_t<Record>, net_networks_rec>
constexpr void fields_of(Fields& fields, Record& r) {
    fields(r.type, r.name, r.dir, r.sysnum, r.con, r.ncn, r.num_con, r.num_ncn);
}

template <typename Fields, typename Record>
requires std::same_as<std::remove_const_t<Record>, quorvan_config_rec>
constexpr void fields_of(Fields& fields, Record& r) {
    fields(r.boardname, r.sysopname, r.name, r.dir, r.sysnum, r.grpnum, r.minortype, r.reserved);
}

template <typename Record>
constexpr size_t encoded_size() {
    FieldWidths widths;
    const Record r{};
    fields_of(widths, r);
    return widths.total;
}
static_assert(encoded_size<configrec>() == configrec::kSize);
static_assert(encoded_size<net_networks_rec>() == net_networks_rec::kSize);
static_assert(encoded_size<quorvan_config_rec>() == quorvan_config_rec::kSize);

template <typename Record>
Record decode_record(std::span<const uint8_t> bytes) {
    Record r;
    FieldReader in(bytes);
    fields_of(in, r);
    return r;
}

template <typename Record>
std::vector<uint8_t> encode_record(const Record& r) {
    FieldWriter out(Record::kSize);
    fields_of(out, r);
    return out.take();
}

std::string configrec_text(const configrec& r, ConfigrecText f) {
    const auto* begin = r.raw.begin() + f.offset;
    const auto* end = std::find(begin, begin + f.width, uint8_t{0});
    return std::string(begin, end);
}

void set_configrec_text(configrec& r, ConfigrecText f, const std::string& s) {
    auto* begin = r.raw.begin() + f.offset;
    std::fill(begin, begin + f.width, uint8_t{0});
    std::copy_n(s.begin(), std::min(s.size(), f.width - 1), begin);
}

}  // namespace

std::string configrec::datadir() const {
    return configrec_text(*this, kDatadir);
}
std::string configrec::systemname() const {
    return configrec_text(*this, kSystemname);
}
std::string configrec::sysopname() const {
    return configrec_text(*this, kSysopname);
}
void configrec::set_datadir(const std::string& s) {
    set_configrec_text(*this, kDatadir, s);
}
void configrec::set_systemname(const std::string& s) {
    set_configrec_text(*this, kSystemname, s);
}
void configrec::set_sysopname(const std::string& s) {
    set_configrec_text(*this, kSysopname, s);
}

configrec decode_configrec(std::span<const uint8_t> bytes) {
    return decode_record<configrec>(bytes);
}
net_networks_rec decode_net_networks_rec(std::span<const uint8_t> bytes) {
    return decode_record<net_networks_rec>(bytes);
}
quorvan_config_rec decode_quorvan_config_rec(std::span<const uint8_t> bytes) {
    return decode_record<quorvan_config_rec>(bytes);
}

std::vector<uint8_t> encode(const configrec& r) {
    return encode_record(r);
}
std::vector<uint8_t> encode(const net_networks_rec& r) {
    return encode_record(r);
}
std::vector<uint8_t> encode(const quorvan_config_rec& r) {
    return encode_record(r);
}

}  // namespace bbs
