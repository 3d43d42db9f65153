// A save as the editor's F1 makes it, for the kill test only: writes the
// text given into the file named, as a plain write would leave it
// (dos::Replacement::kKeepWhatItHas), in two pieces. With --as-a-user it
// runs without root's file privileges, so that a directory the user may not
// write takes no new file. Exit status 0 when the save went through.
#include <cstring>
#include <optional>
#include <string_view>

#include "dos/atomic_file.h"
#include "tests/support/without_file_privileges.h"

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    std::optional<test_support::WithoutFilePrivileges> user;
    if (std::strcmp(argv[1], "--as-a-user") == 0) user.emplace();
    const std::string_view text = argv[3];
    dos::AtomicWriter writer;
    if (writer.open(dos::resolve(argv[2]), dos::Replacement::kKeepWhatItHas) !=
        dos::WriteStatus::kOk)
        return 1;
    writer.write(text.data(), text.size() / 2);
    writer.write(text.data() + text.size() / 2, text.size() - text.size() / 2);
    return writer.commit() == dos::WriteStatus::kOk ? 0 : 1;
}
