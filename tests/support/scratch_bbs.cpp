/*
 * Builds a BBS tree in the "bbs" directory of a ScratchDir, from fixture copies or generated
 * files. The single-file methods work on paths relative to that directory, most by putting "bbs/"
 * in front and handing over to the ScratchDir.
 */
#include "tests/support/scratch_bbs.h"

#include <fstream>
#include <iterator>

namespace test_support {

namespace fs = std::filesystem;

ScratchBbs::ScratchBbs(const std::string& what, Cwd cwd) : root_(what) {
    fs::create_directories(dir());
    // cwd_ is declared after root_ and so destroyed first: the old working directory is restored
    // before the tree is removed.
    if (cwd == Cwd::kMovedIn) cwd_.emplace(dir());
}

void ScratchBbs::copy_wwiv5_tree() const {
    fs::copy(QV30_WWIV5_FIXTURE, dir(), fs::copy_options::recursive);
    // A checkout may leave the copies read-only; the BBS's own are not.
    for (const auto& e : fs::recursive_directory_iterator(dir()))
        fs::permissions(e.path(), fs::perms::owner_write, fs::perm_options::add);
}

// A file already present under the same name makes the copy throw, as no overwrite option is
// given.
void ScratchBbs::copy_wwiv5_network(const std::string& netdir) const {
    fs::copy(fs::path(QV30_WWIV5_FIXTURE) / "newnet.dir", dir() / netdir,
             fs::copy_options::recursive);
}

// `netdir` is joined to the name as it stands, so it must end in "/". A count of 0 writes empty
// files.
void ScratchBbs::write_numbered_lists(const std::string& netdir,
                                      std::initializer_list<const char*> names,
                                      const std::string& word, int count) const {
    for (const char* name : names) {
        std::string lines;
        for (int i = 0; i < count; ++i)
            lines += std::string(name) + " " + word + " " + std::to_string(i) + "\r\n";
        write(netdir + name, lines);
    }
}

void ScratchBbs::write(const std::string& relative, std::string_view bytes) const {
    root_.write("bbs/" + relative, bytes);
}

void ScratchBbs::write(const std::string& relative, const std::vector<uint8_t>& bytes) const {
    root_.write("bbs/" + relative, bytes);
}

// An empty file gives an empty vector, which a caller can tell from a missing one; text() returns
// "" for both.
std::optional<std::vector<uint8_t>> ScratchBbs::read(const std::string& relative) const {
    std::ifstream in(dir() / relative, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string ScratchBbs::text(const std::string& relative) const {
    return root_.read("bbs/" + relative);
}

bool ScratchBbs::exists(const std::string& relative) const {
    return root_.exists("bbs/" + relative);
}

std::vector<std::string> ScratchBbs::entries(const std::string& relative) const {
    return root_.entries("bbs/" + relative);
}

}  // namespace test_support
