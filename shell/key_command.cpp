/*
 * Prints the public half of the signing key and its fingerprint. The directory is checked first,
 * then the key is read or made, and the whole output is built as one text before any of it is
 * written.
 */
#include "shell/key_command.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "signing/fingerprint.h"
#include "sys/exit_codes.h"
#include "update/update_signing.h"

namespace shell {

namespace {

// lstat looks at the name itself, so a symbolic link counts as present even when its target is
// gone.
bool exists(const dos::HostPath& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

int problem(const std::string& text) {
    std::fprintf(stderr, "qv30: %s\n", text.c_str());
    return sys::kKeyProblemExitCode;
}

}  // namespace

int run_key_command() {
    // A key is made only where qv30 runs, beside its QV30.CFG: never in a
    // directory the command was typed in by mistake.
    if (!exists(update::signing_key_file()) && !exists(dos::resolve("QV30.CFG")))
        return problem("no QV30.KEY and no QV30.CFG here: run it in the BBS's main directory");
    const signing::KeyFile file = update::coordinator_key();
    if (!file.key) return problem(file.problem);
    const signing::PublicKey key = file.key->public_key();
    const std::string text =
        (file.made ? "Made " + update::signing_key_file().dos() +
                         ", the secret key that signs the updates: keep a copy of it.\n"
                   : std::string()) +
        "Public key:  " + signing::key_text(key) + "\n" +
        "Fingerprint: " + signing::fingerprint_text(signing::fingerprint_of(key)) + "\n";
    // Standard output may be buffered, so a full disk can show only at the flush.
    const bool written = std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
    return written ? 0 : sys::kKeyProblemExitCode;
}

}  // namespace shell
