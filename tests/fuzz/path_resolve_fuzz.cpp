// The DOS path resolver on arbitrary path strings, over a small BBS tree of
// mixed-case names: it never crashes, turns every separator into `/`, keeps
// a trailing separator, and gives the same answer twice.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "dos/path.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

std::filesystem::path g_root;
int g_tree_fd = -1;  // the tree's main directory
int g_home_fd = -1;  // where the fuzzer runs and keeps its corpus

void remove_tree() {
    std::filesystem::remove_all(g_root);
}

void make_tree() {
    std::string templ = "/tmp/qv30-path-fuzz-XXXXXX";
    g_root = ::mkdtemp(templ.data());
    for (const char* dir : {"WWIV/net", "WWIV/DATA/deep", "WWIV/Dup", "WWIV/DUP", "BBS/NET"}) {
        std::filesystem::create_directories(g_root / dir);
    }
    for (const char* file : {"WWIV/CONFIG.DAT", "WWIV/net/BBSLIST.NET", "WWIV/net/connect.5",
                             "WWIV/DATA/NETWORKS.DAT", "WWIV/files"}) {
        std::ofstream(g_root / file) << "x";
    }
    g_tree_fd = ::open((g_root / "WWIV").c_str(), O_RDONLY | O_DIRECTORY);
    g_home_fd = ::open(".", O_RDONLY | O_DIRECTORY);
    check(g_tree_fd >= 0 && g_home_fd >= 0);
    std::atexit(remove_tree);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (make_tree(), true);
    (void)ready;
    if (size > 512) return 0;
    std::string input(reinterpret_cast<const char*>(data), size);
    // Inside the tree only while resolving: libFuzzer writes its finds
    // relative to its own working directory.
    check(::fchdir(g_tree_fd) == 0);
    std::string path = dos::resolve(input).host();
    std::string again = dos::resolve(input).host();
    check(::fchdir(g_home_fd) == 0);
    std::string as_c_string = input.substr(0, input.find('\0'));

    check(path.empty() == as_c_string.empty());
    check(path.find('\\') == std::string::npos);
    check(path.find('\0') == std::string::npos);
    if (!as_c_string.empty()) {
        char last = as_c_string.back();
        bool separator = last == '\\' || last == '/';
        // "C:" alone and the root keep or get their separator either way.
        if (separator) check(path.back() == '/');
    }
    check(again == path);
    return 0;
}
