#include "bbs/records.h"

#include <algorithm>
#include <numeric>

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

template <size_t N>
constexpr size_t width_of(const std::array<char, N>&) {
    return N;
}
template <size_t N>
constexpr size_t width_of(const std::array<uint8_t, N>&) {
    return N;
}

constexpr size_t kNetNetworksFields =
    1 + width_of(net_networks_rec{}.name) + width_of(net_networks_rec{}.dir) + 2 +
    width_of(net_networks_rec{}.con) + width_of(net_networks_rec{}.ncn) + 2 + 2;
static_assert(kNetNetworksFields == net_networks_rec::kSize);

constexpr size_t kQuorvanConfigFields =
    width_of(quorvan_config_rec{}.boardname) + width_of(quorvan_config_rec{}.sysopname) +
    width_of(quorvan_config_rec{}.name) + width_of(quorvan_config_rec{}.dir) + 2 + 2 + 2 +
    width_of(quorvan_config_rec{}.reserved);
static_assert(kQuorvanConfigFields == quorvan_config_rec::kSize);

// Reads fields one after another; bytes past the end of the input read as
// zero, so a short file gives a record whose missing fields are empty.
class FieldReader {
  public:
    explicit FieldReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    uint8_t u8() { return next(); }
    uint16_t u16() {
        const uint8_t lo = next();
        const uint8_t hi = next();
        return static_cast<uint16_t>(lo | (hi << 8));
    }
    int16_t s16() { return static_cast<int16_t>(u16()); }
    template <typename T, size_t N>
    void bytes(std::array<T, N>& out) {
        for (T& b : out) b = static_cast<T>(next());
    }

  private:
    uint8_t next() { return pos_ < bytes_.size() ? bytes_[pos_++] : (++pos_, uint8_t{0}); }

    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
};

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
    configrec r;
    FieldReader in(bytes);
    in.bytes(r.raw);
    return r;
}

net_networks_rec decode_net_networks_rec(std::span<const uint8_t> bytes) {
    net_networks_rec r;
    FieldReader in(bytes);
    r.type = in.u8();
    in.bytes(r.name);
    in.bytes(r.dir);
    r.sysnum = in.u16();
    in.bytes(r.con);
    in.bytes(r.ncn);
    r.num_con = in.s16();
    r.num_ncn = in.s16();
    return r;
}

quorvan_config_rec decode_quorvan_config_rec(std::span<const uint8_t> bytes) {
    quorvan_config_rec r;
    FieldReader in(bytes);
    in.bytes(r.boardname);
    in.bytes(r.sysopname);
    in.bytes(r.name);
    in.bytes(r.dir);
    r.sysnum = in.u16();
    r.grpnum = in.u16();
    r.minortype = in.u16();
    in.bytes(r.reserved);
    return r;
}

std::vector<uint8_t> encode(const configrec& r) {
    LittleEndianWriter out(configrec::kSize);
    out.bytes(r.raw);
    return out.take();
}

std::vector<uint8_t> encode(const net_networks_rec& r) {
    LittleEndianWriter out(net_networks_rec::kSize);
    out.u8(r.type);
    out.bytes(r.name);
    out.bytes(r.dir);
    out.u16(r.sysnum);
    out.bytes(r.con);
    out.bytes(r.ncn);
    out.s16(r.num_con);
    out.s16(r.num_ncn);
    return out.take();
}

std::vector<uint8_t> encode(const quorvan_config_rec& r) {
    LittleEndianWriter out(quorvan_config_rec::kSize);
    out.bytes(r.boardname);
    out.bytes(r.sysopname);
    out.bytes(r.name);
    out.bytes(r.dir);
    out.u16(r.sysnum);
    out.u16(r.grpnum);
    out.u16(r.minortype);
    out.bytes(r.reserved);
    return out.take();
}

}  // namespace bbs
