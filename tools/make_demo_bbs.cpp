// Lays out a small demo BBS main directory for trying qv30: CONFIG.DAT,
// DATA\NETWORKS.DAT with two networks, and each network's directory with its
// node lists, subscription lists and feedback header in CR LF text. The
// records are written with the program's own encoders, so what qv30 reads is
// exactly what it would write. No QV30.CFG is made: the first start shows the
// first-run dialogue.
//
// Usage: make_demo_bbs DIRECTORY
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bbs/records.h"

namespace {

namespace fs = std::filesystem;

struct DemoNetwork {
    const char* name;
    const char* dir;  // relative DOS directory, as the BBS stores it
    uint16_t sysnum;
    uint16_t group;  // the group the demo's node lists are made for
};

constexpr DemoNetwork kNetworks[] = {
    {"DemoNet", "NET1\\", 1, 1},
    {"TestNet", "NET2\\", 42, 2},
};

bool write_bytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// The lines joined with CR LF, as the BBS's network software keeps them.
bool write_text(const fs::path& path, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    return write_bytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

std::string dos_dir_to_host(const char* dir) {
    std::string s(dir);
    if (!s.empty() && s.back() == '\\') s.pop_back();
    return s;
}

bool write_network_files(const fs::path& root, const DemoNetwork& net) {
    const fs::path dir = root / dos_dir_to_host(net.dir);
    fs::create_directories(dir);
    const std::string g = std::to_string(net.group);
    const std::string own = std::to_string(net.sysnum);
    const std::string peer = std::to_string(net.sysnum + 1);
    const std::string far = std::to_string(net.sysnum + 2);
    // This system is the group's coordinator (%), as the members' lists
    // must say for them to take its updates.
    return write_text(dir / "BBSLIST.NET",
                      {"~" + std::string(net.name) + " node list",
                       "@" + own + "  %  *555-010-0001  #9600  \"Quorvan Demo BBS\"",
                       "@" + peer + "     *555-010-0002  #2400  \"Harbour Lights\"",
                       "@" + far + "     *555-010-0003  #14400 \"Night Owl Exchange\""}) &&
           write_text(dir / ("BBSLIST." + g),
                      {"~Group " + g + " node list",
                       "@" + own + "  %  *555-010-0001  #9600  \"Quorvan Demo BBS\"",
                       "@" + peer + "     *555-010-0002  #2400  \"Harbour Lights\""}) &&
           write_text(dir / "CONNECT.NET",
                      {"@" + own + "  " + peer + "=1  " + far + "=2",
                       "@" + peer + "  " + own + "=1", "@" + far + "  " + own + "=2"}) &&
           write_text(dir / ("CONNECT." + g),
                      {"@" + own + "  " + peer + "=1", "@" + peer + "  " + own + "=1"}) &&
           write_text(dir / "CALLOUT.NET", {"@" + peer + "  &  \"\"", "@" + far + "  %60  \"\""}) &&
           write_text(dir / "SUBS.LST", {"GENERAL  " + own + "  General chat",
                                         "SYSOPS   " + own + "  Sysops only"}) &&
           write_text(dir / "SUBS.PUB", {"GENERAL  " + own + "  General chat"}) &&
           write_text(dir / "FBACKHDR.NET",
                      {"Feedback for the " + std::string(net.name) + " coordinator", ""});
}

bool make_demo(const fs::path& root) {
    fs::create_directories(root / "DATA");

    bbs::configrec host;
    host.set_datadir("DATA\\");
    host.set_systemname("Quorvan Demo BBS");
    host.set_sysopname("Demo Sysop");
    if (!write_bytes(root / "CONFIG.DAT", bbs::encode(host))) return false;

    std::vector<uint8_t> networks;
    for (const DemoNetwork& n : kNetworks) {
        bbs::net_networks_rec r;
        bbs::set_field_text(r.name, n.name);
        bbs::set_field_text(r.dir, n.dir);
        r.sysnum = n.sysnum;
        const std::vector<uint8_t> one = bbs::encode(r);
        networks.insert(networks.end(), one.begin(), one.end());
        if (!write_network_files(root, n)) return false;
    }
    return write_bytes(root / "DATA" / "NETWORKS.DAT", networks);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
        return 2;
    }
    const fs::path root = argv[1];
    std::error_code ec;
    if (fs::exists(root / "QV30.CFG", ec)) {
        std::fprintf(stderr, "%s already holds a configured BBS; remove it first\n", argv[1]);
        return 1;
    }
    try {
        if (make_demo(root)) {
            std::printf("Demo BBS made in %s\n", argv[1]);
            return 0;
        }
    } catch (const fs::filesystem_error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "could not write the demo BBS in %s\n", argv[1]);
    return 1;
}
