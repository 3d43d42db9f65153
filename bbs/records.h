// The records of the host BBS and of the program's own configuration file,
// encoded and decoded field by field (little-endian, byte-packed), never by
// the host's struct layout. Text fields are fixed arrays holding a
// NUL-terminated string; reading one never goes past its width.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace bbs {

// The host's configuration record (CONFIG.DAT). Only three fields are used;
// the rest are kept as raw bytes so the record re-encodes exactly.
struct configrec {
    static constexpr size_t kSize = 5660;
    static constexpr size_t kDatadirWidth = 81;
    static constexpr size_t kSystemnameWidth = 51;
    static constexpr size_t kSysopnameWidth = 51;
    std::array<uint8_t, kSize> raw{};

    std::string datadir() const;     // offset 204, 81 bytes
    std::string systemname() const;  // offset 772, 51 bytes
    std::string sysopname() const;   // offset 836, 51 bytes
    void set_datadir(const std::string& s);
    void set_systemname(const std::string& s);
    void set_sysopname(const std::string& s);
};

// One network of the host (a record of NETWORKS.DAT).
struct net_networks_rec {
    static constexpr size_t kSize = 100;
    uint8_t type = 0;
    std::array<char, 16> name{};
    std::array<char, 69> dir{};
    uint16_t sysnum = 0;
    std::array<uint8_t, 4> con{};
    std::array<uint8_t, 4> ncn{};
    int16_t num_con = 0;
    int16_t num_ncn = 0;
};

// The program's own configuration (QV30.CFG).
struct quorvan_config_rec {
    static constexpr size_t kSize = 197;
    std::array<char, 51> boardname{};
    std::array<char, 51> sysopname{};
    std::array<char, 16> name{};
    std::array<char, 69> dir{};
    uint16_t sysnum = 0;
    uint16_t grpnum = 0;
    uint16_t minortype = 0;
    std::array<uint8_t, 4> reserved{};
};

// Decoders take any number of bytes: missing bytes read as zero.
configrec decode_configrec(std::span<const uint8_t> bytes);
net_networks_rec decode_net_networks_rec(std::span<const uint8_t> bytes);
quorvan_config_rec decode_quorvan_config_rec(std::span<const uint8_t> bytes);

std::vector<uint8_t> encode(const configrec& r);
std::vector<uint8_t> encode(const net_networks_rec& r);
std::vector<uint8_t> encode(const quorvan_config_rec& r);

// The string in a fixed text field, cut at its NUL or at its width.
template <size_t N>
std::string field_text(const std::array<char, N>& f);
// Copies `s` into a fixed text field, cut to N - 1 characters, zero-filled.
template <size_t N>
void set_field_text(std::array<char, N>& f, const std::string& s);

}  // namespace bbs

#include "bbs/records_inl.h"
