// A scratch BBS with a network directory for the update tests: the BBS main
// directory is the working directory, the network directory lies below it
// as WWIV/NET and is configured in one of the three forms a coordinator may
// have stored, and the console is the in-memory one with a key script.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bbs/run_record.h"
#include "console/memory_backend.h"
#include "console/services.h"
#include "tests/support/run_record.h"
#include "tests/support/scratch_bbs.h"

namespace update_test {

enum class DirForm { kLinuxAbsolute, kDosRelative, kDosDrive };

inline const char* name_of(DirForm f) {
    switch (f) {
        case DirForm::kLinuxAbsolute:
            return "LinuxAbsolute";
        case DirForm::kDosRelative:
            return "DosRelative";
        case DirForm::kDosDrive:
            return "DosDrive";
    }
    return "?";
}

inline std::string param_name(const ::testing::TestParamInfo<DirForm>& info) {
    return name_of(info.param);
}

inline constexpr char kNet[] = "WWIV/NET/";

// The network directory WWIV/NET below the working directory, as stored in
// the configuration.
inline std::string stored_dir(DirForm form) {
    switch (form) {
        case DirForm::kLinuxAbsolute:
            return (std::filesystem::current_path() / kNet).string();
        case DirForm::kDosRelative:
            return "WWIV\\NET\\";
        case DirForm::kDosDrive:
            return "C:\\WWIV\\NET\\";
    }
    return "";
}

class NetworkDirectory {
  public:
    explicit NetworkDirectory(DirForm form = DirForm::kDosRelative) {
        std::filesystem::create_directories(std::filesystem::current_path() / kNet);
        set_dir(stored_dir(form));
    }

    // The run's record: system 1, group 5, minor type 5, the network
    // directory as stored.
    const bbs::RunRecord& run() const { return run_; }
    void set_dir(const std::string& dir) {
        bbs::quorvan_config_rec cfg{};
        bbs::set_field_text(cfg.dir, dir);
        cfg.sysnum = 1;
        cfg.minortype = 5;
        cfg.grpnum = 5;
        run_ = test_support::run_record(cfg);
    }

    void write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        bbs_.write(kNet + name, bytes);
    }
    void write(const std::string& name, const std::string& text) const {
        write(name, std::vector<uint8_t>(text.begin(), text.end()));
    }
    std::optional<std::vector<uint8_t>> read(const std::string& name) const {
        return bbs_.read(kNet + name);
    }
    bool exists(const std::string& name) const { return bbs_.exists(kNet + name); }
    std::string host_path(const std::string& name) const {
        return (std::filesystem::current_path() / kNet / name).string();
    }
    // The names in the network directory, to show nothing was left behind.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e :
             std::filesystem::directory_iterator(std::filesystem::current_path() / kNet))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    con::MemoryBackend& keys() { return console_.keys(); }

  private:
    test_support::ScratchBbs bbs_{"bbs", test_support::ScratchBbs::Cwd::kMovedIn};
    con::ScopedMemoryConsole console_;
    bbs::RunRecord run_ = test_support::run_record();
};

// Bytes of a test body that differ from position to position.
inline std::vector<uint8_t> pattern_bytes(size_t n) {
    std::vector<uint8_t> out(n);
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>((i * 7 + i / 251) & 0xff);
    return out;
}

inline uint16_t u16_at(const std::vector<uint8_t>& b, size_t off) {
    return static_cast<uint16_t>(b.at(off) | (b.at(off + 1) << 8));
}
inline uint32_t u32_at(const std::vector<uint8_t>& b, size_t off) {
    return static_cast<uint32_t>(u16_at(b, off) |
                                 (static_cast<uint32_t>(u16_at(b, off + 2)) << 16));
}

// A screen row without its trailing blanks.
inline std::string row(int y) {
    std::string text = con::screen().row_text(y);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

}  // namespace update_test
