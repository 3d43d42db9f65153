/*
 * Works out which of the BBS's networks a run serves and, for a run with a packet file, where that
 * file is. Both forms of choose_network get the list from read_bbs_networks and hand its error on.
 * With a file, the network comes from the number or from the directory that holds the file, and
 * the file is then looked up by that network's naming. Without one, a number is needed as soon as
 * there are several networks. Failures come back as text in the error field, which callers must
 * check before using the rest.
 */
#include "receive/network_choice.h"

#include <sys/stat.h>

#include <vector>

#include "bbs/host_files.h"
#include "dos/path.h"

namespace receive {

namespace {

// Tells whether the name is there, whatever it names: lstat does not follow links, so a link that
// points nowhere counts too.
bool exists(const std::string& host_path) {
    struct stat st;
    return ::lstat(host_path.c_str(), &st) == 0;
}

// Compares device and inode instead of the text, so two spellings of a path or a way through a
// link still match. A directory that cannot be reached matches nothing.
bool same_directory(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && S_ISDIR(sa.st_mode) &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// "temp7.net" gives ".", "/temp7.net" gives "/" and "/bbs/net/temp7.net" gives "/bbs/net".
std::string directory_of(const std::string& host_path) {
    const size_t slash = host_path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : host_path.substr(0, slash);
}

bool ends_in_separator(const std::string& dir) {
    return !dir.empty() && (dir.back() == '/' || dir.back() == '\\');
}

// The file as given, else the name network2 ran into the directory put
// inside it.
std::optional<std::string> find_file(const std::string& file, const bbs::NetworkEntry& net) {
    const std::string as_given = dos::resolve(file).host();
    if (exists(as_given)) return as_given;
    // The name is split only where a separator can be lacking and something is left after the
    // directory. With the directory "C:\NET" and the file "C:\NETtemp7.net", the rest is
    // "temp7.net", which is then looked for inside C:\NET.
    if (net.dir.empty() || ends_in_separator(net.dir) || !file.starts_with(net.dir) ||
        file.size() == net.dir.size())
        return std::nullopt;
    const std::string inside =
        dos::resolve(dos::file_in_directory(net.dir, file.substr(net.dir.size()))).host();
    if (exists(inside)) return inside;
    return std::nullopt;
}

std::string problem_text(bbs::HostProblem problem, const std::string& file,
                         const std::string& detail) {
    if (problem == bbs::HostProblem::kCannotOpen) return "cannot open " + file;
    return file + " cannot be read: " + detail;
}

}  // namespace

BbsNetworks read_bbs_networks() {
    BbsNetworks read;
    const bbs::HostRead<bbs::HostConfig> host = bbs::read_host_config();
    if (host.problem != bbs::HostProblem::kNone) {
        read.error = problem_text(host.problem, host.file, host.detail) +
                     " (run qv30-receive in the BBS's main directory)";
        return read;
    }
    // The networks are read by means of the host configuration, so that one has to be read first.
    bbs::HostRead<std::vector<bbs::NetworkEntry>> networks = bbs::read_host_networks(host.value);
    if (networks.problem != bbs::HostProblem::kNone) {
        read.error = problem_text(networks.problem, networks.file, networks.detail);
        return read;
    }
    read.datadir = host.value.datadir;
    read.file = networks.file;
    read.list = std::move(networks.value);
    // An empty list is an error, so once the error is clear choose_network can rely on entry 0.
    if (read.list.empty()) read.error = networks.file + " lists no network";
    return read;
}

ChosenNetwork choose_network(const std::string& file, std::optional<int> network_number) {
    ChosenNetwork chosen;
    const BbsNetworks networks = read_bbs_networks();
    if (networks.error) {
        chosen.error = networks.error;
        return chosen;
    }
    chosen.datadir = networks.datadir;
    const std::vector<bbs::NetworkEntry>& list = networks.list;
    // A given number wins over the file's place. With a single network and no number, neither
    // branch runs: the number stays 0 and the file's directory is not compared.
    if (network_number) {
        // Numbers count from 0: with two networks .1 is the last and .2 is refused. The cast turns
        // a negative number into a huge one, which is refused as well.
        if (static_cast<size_t>(*network_number) >= list.size()) {
            chosen.error =
                "there is no network ." + std::to_string(*network_number) + " in " + networks.file;
            return chosen;
        }
        chosen.number = *network_number;
    } else if (list.size() > 1) {
        // Found through each network's way of naming it, so a name that
        // lacks its separator points at its own network.
        std::optional<int> holder;
        for (size_t k = 0; k < list.size() && !holder; ++k) {
            const std::optional<std::string> found = find_file(file, list[k]);
            // A file that exists as given is found for every network in turn, so the directory
            // decides. If two networks share one directory, the first in the list is taken.
            if (found && same_directory(directory_of(*found), dos::resolve(list[k].dir).host()))
                holder = static_cast<int>(k);
        }
        if (!holder) {
            chosen.error = "the BBS has " + std::to_string(list.size()) + " networks and " + file +
                           " is in none of their directories: give the network as .N";
            return chosen;
        }
        chosen.number = *holder;
    }
    chosen.network = list[static_cast<size_t>(chosen.number)];
    // Looked up for the chosen network in all cases, since a given number or a single network has
    // not needed the file so far. Its directory is not checked here, so with .N the file may lie
    // elsewhere.
    const std::optional<std::string> found = find_file(file, chosen.network);
    if (!found) {
        chosen.error = "there is no packet file " + file;
        return chosen;
    }
    chosen.file = *found;
    return chosen;
}

ChosenNetwork choose_network(std::optional<int> network_number) {
    ChosenNetwork chosen;
    const BbsNetworks networks = read_bbs_networks();
    if (networks.error) {
        chosen.error = networks.error;
        return chosen;
    }
    const std::vector<bbs::NetworkEntry>& list = networks.list;
    if (!network_number && list.size() > 1) {
        chosen.error =
            "the BBS has " + std::to_string(list.size()) + " networks: give the network as .N";
        return chosen;
    }
    // Without a number the list has exactly one entry here: an empty one came back as an error and
    // a longer one was turned away just above.
    chosen.number = network_number.value_or(0);
    if (static_cast<size_t>(chosen.number) >= list.size()) {
        chosen.error =
            "there is no network ." + std::to_string(chosen.number) + " in " + networks.file;
        return chosen;
    }
    chosen.datadir = networks.datadir;
    chosen.network = list[static_cast<size_t>(chosen.number)];
    return chosen;
}

}  // namespace receive
