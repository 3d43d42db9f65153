/*
 * Tells whether the networks of a BBS are ready to take updates, as lines of text and one flag.
 * check_setup reads the list of networks, chooses which to look at and calls check_network on
 * each, which appends its findings to the shared lines and returns its verdict. Most findings only
 * clear that verdict and let the checks go on, so one call can name several things to mend. Lines
 * of eprogs.net are parsed by programs_in and narrowed to this program's own by our_programs,
 * which serves both the choice of networks and the check itself.
 */
#include "receive/setup_check.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <functional>
#include <iterator>
#include <map>
#include <set>

#include "dos/ascii_case.h"
#include "dos/outside_text.h"
#include "dos/path.h"
#include "dos/regular_file.h"
#include "netfiles/tree_kind.h"
#include "receive/coordinators.h"
#include "receive/key_pins.h"
#include "receive/network_choice.h"
#include "receive/store.h"

namespace receive {

namespace {

constexpr const char* kProgramName = "qv30-receive";
// eprogs.net and bbslist.net read here; larger is no such file.
constexpr size_t kLargestFile = size_t{64} << 20;

// One line of eprogs.net with its first and last minor type as written; `low` may be above `high`,
// which check_network reports.
struct ProgramLine {
    std::string program;
    int low = 0, high = 0;
    std::string text;  // as it stands in eprogs.net
};

std::string base_name(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The whole text must be the number: "7x" stops before its end and fails. `value` may have been
// set to 7 by then, so it counts only when this returns true.
bool parse_int(std::string_view text, int& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// network2's reading: fields split on spaces and tabs, exactly three.
std::vector<ProgramLine> programs_in(const std::string& text) {
    std::vector<ProgramLine> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> fields;
        for (size_t k = 0; k < line.size();) {
            const size_t start = line.find_first_not_of(" \t", k);
            if (start == std::string::npos) break;
            // The last field of a line has no blank after it, and find_first_of then gives npos;
            // cut to the line's length, it also ends the loop.
            const size_t stop = std::min(line.find_first_of(" \t", start), line.size());
            fields.push_back(line.substr(start, stop - start));
            k = stop;
        }
        ProgramLine p;
        // Other lines are passed over without a word. "prog 7 7" is taken, while "prog 7" has too
        // few fields and a path with a space in it gives too many.
        if (fields.size() == 3 && parse_int(fields[1], p.low) && parse_int(fields[2], p.high)) {
            p.program = fields[0];
            p.text = line;
            lines.push_back(std::move(p));
        }
    }
    return lines;
}

// Compared by device and inode, so links and other spellings of a path count as the same file. A
// path that cannot be looked up matches nothing.
bool same_file(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// The name alone is enough, so a line with a wrong path to qv30-receive still counts as ours and
// check_network can say that the path is wrong, not that the line is missing. The second test
// finds this program under another name.
bool is_ours(const ProgramLine& p, const std::string& own_program) {
    return base_name(p.program) == kProgramName || same_file(p.program, own_program);
}

bool is_executable_file(const std::string& path) {
    struct stat st;
    // A directory can carry execute rights too, hence the test for a regular file. AT_EACCESS asks
    // for the effective user, the one user_name tells.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) == 0;
}

std::string user_name() {
    const passwd* pw = ::getpwuid(::geteuid());
    // A user id without an entry in the password database is shown by its number, such as "user
    // 1003".
    return pw ? std::string(pw->pw_name) : "user " + std::to_string(::geteuid());
}

// The cause of a failure is dropped: our_programs treats an eprogs.net that cannot be read like
// one without a line of ours.
std::optional<std::string> read_in(const dos::HostPath& path) {
    dos::FileCause cause = dos::FileCause::kNone;
    return dos::read_regular_file(path.host(), kLargestFile, cause);
}

std::vector<ProgramLine> our_programs(const dos::HostPath& netdir, const std::string& own) {
    std::vector<ProgramLine> ours;
    if (const std::optional<std::string> eprogs = read_in(dos::resolve_in(netdir, "eprogs.net"))) {
        for (ProgramLine& p : programs_in(*eprogs)) {
            if (is_ours(p, own)) ours.push_back(std::move(p));
        }
    }
    return ours;
}

// "@1", "@1 and @3", "@1, @3 and @5".
std::string node_list(const std::set<uint16_t>& nodes) {
    std::string text;
    for (auto it = nodes.begin(); it != nodes.end(); ++it) {
        if (it != nodes.begin()) text += std::next(it) == nodes.end() ? " and " : ", ";
        text += "@" + std::to_string(*it);
    }
    return text;
}

// The key pinned for a coordinator, with its fingerprint to compare with the
// coordinator's qv30 --key; false when the pin cannot be read (then every
// update from that node is refused). `network_pinned`: some node's key is
// pinned in this network, so none is pinned on first use.
bool tell_pinned_key(const Store& store, uint16_t node, bool network_pinned,
                     const std::function<void(const std::string&)>& say) {
    const std::string who = "@" + std::to_string(node);
    const KeyPin pin = read_pin(store, node);
    switch (pin.kind) {
        case KeyPin::Kind::kKey:
            say(who + "'s key is pinned, fingerprint " +
                signing::fingerprint_text(pin.fingerprint));
            say("  (compare it with what qv30 --key prints on " + who + ")");
            return true;
        case KeyPin::Kind::kFingerprint:
            say(who +
                "'s fingerprint is pinned by hand: " + signing::fingerprint_text(pin.fingerprint));
            return true;
        case KeyPin::Kind::kNone:
            // Two cases go on below, told apart by pin.error: a pin that cannot be read, and none
            // at all.
            break;
    }
    if (pin.error) {
        say("the key pinned for " + who + " in " + pin_name(node) + " cannot be read (" +
            *pin.error + "): every update from " + who + " is refused");
        return false;
    }
    if (network_pinned)
        say("no key is pinned for " + who + ", and this network has another pinned: every " +
            "update from " + who + " is refused until --trust pins its key");
    else
        say("no key is pinned for " + who + " yet: its first signed update pins it (or --trust)");
    // A missing pin is told but does not make the network unready, even when updates wait for
    // --trust; only an unreadable pin does.
    return true;
}

// One network's pieces; false when one is missing.
bool check_network(const bbs::NetworkEntry& net, int number, const std::string& own,
                   std::vector<std::string>& out) {
    const auto say = [&out](const std::string& text) { out.push_back("  " + text); };
    bool ready = true;
    const dos::HostPath netdir = dos::resolve_directory(net.dir);
    out.push_back("network ." + std::to_string(number) + " " + dos::shown(net.name) + " in " +
                  net.dir + ":");

    const std::vector<ProgramLine> ours = our_programs(netdir, own);
    if (ours.empty()) {
        ready = false;
        say("eprogs.net has no line naming qv30-receive (network2 drops the group's updates");
        say("  unseen); add this one, with the group's minor type for both numbers:");
        say("  " + own + " 7 7");
    }
    // How many lines of eprogs.net run this program for each minor type, counting only lines that
    // can run and whose range is not empty.
    std::map<int, int> covered;
    for (const ProgramLine& p : ours) {
        // A relative path is looked up from the current directory, so the answer can depend on
        // where the check is started.
        if (!is_executable_file(p.program)) {
            ready = false;
            say("eprogs.net names " + dos::shown(p.program) +
                ", which is no program that can run;");
            say("  write it as: " + own + " " + std::to_string(p.low) + " " +
                std::to_string(p.high));
            // Skipped before the counting below, so a line that cannot run is not told as a second
            // one for its minor types.
            continue;
        }
        if (p.low > p.high) {
            // network2 runs a line for the minor types from its first number
            // to its second: none here.
            ready = false;
            say("eprogs.net runs " + dos::shown(p.program) + " for minor types " +
                std::to_string(p.low) + " to " + std::to_string(p.high) + ", which are none;");
            say("  write it as: " + own + " " + std::to_string(p.high) + " " +
                std::to_string(p.low));
            continue;
        }
        const std::string minors = p.low == p.high ? "minor type " + std::to_string(p.low)
                                                   : "minor types " + std::to_string(p.low) +
                                                         " to " + std::to_string(p.high);
        say("eprogs.net runs " + dos::shown(p.program) + " for " + minors);
        say("  (the coordinator's updates must be of " + minors + ")");
        // A line for 7 to 9 adds one to each of 7, 8 and 9; another for 8 alone makes that count
        // 2. The second bound stops after 65536 types, so a range like 0 to 2000000000 does not
        // fill the memory.
        for (int minor = p.low; minor <= p.high && minor - p.low < 65536; ++minor) ++covered[minor];
    }
    for (const auto& [minor, lines] : covered) {
        // Told for the sysop's sake only; `ready` is left as it was.
        if (lines > 1)
            say("minor type " + std::to_string(minor) + " has " + std::to_string(lines) +
                " lines: network2 runs each with a copy of the packet (the second is told taken)");
        // A run removes the packet file it took; one still there was left,
        // and network2 adds every later update behind what stopped it.
        const std::string temp = "temp" + std::to_string(minor) + ".net";
        struct stat left;
        // With lstat a symbolic link of that name counts as left over even when it leads nowhere.
        if (::lstat(dos::exact_in(netdir, temp).c_str(), &left) == 0) {
            ready = false;
            say(temp + " was left by a run (" + std::to_string(left.st_size) +
                " bytes): the updates network2 adds to it");
            say("  wait until it is taken; qv30-receive/receive.log says why");
        }
    }

    const netfiles::TreeKind tree = netfiles::find_tree_kind();
    // Decides how both bbslist.net and callout.net are looked up, so the two follow one rule for
    // the tree.
    const bool wwiv5 = tree == netfiles::TreeKind::kWwiv5;
    const dos::HostPath bbslist =
        wwiv5 ? dos::exact_in(netdir, "bbslist.net") : dos::resolve_in(netdir, "bbslist.net");
    struct stat st;
    if (::stat(bbslist.c_str(), &st) == 0) {
        // As a take-in finds them: on a DOS-era tree the group lists mark
        // coordinators too.
        const std::set<uint16_t> coordinators = coordinators_of_lists(netdir, tree, kLargestFile);
        if (coordinators.empty()) {
            ready = false;
            say("bbslist.net marks no node with % or &: every update would be refused");
        } else {
            say("bbslist.net marks " + node_list(coordinators) + " as coordinator" +
                (coordinators.size() == 1 ? "" : "s") + ": updates are taken from " +
                (coordinators.size() == 1 ? "it" : "them") + " only");
            const Store store = store_in(netdir.host());
            // Asked of the whole store and not of `coordinators`, since a key pinned for any node
            // of the network ends pinning on first use for the others.
            const bool network_pinned = !pinned_nodes(store).nodes.empty();
            for (const uint16_t node : coordinators)
                ready = tell_pinned_key(store, node, network_pinned, say) && ready;
        }
    } else {
        ready = false;
        say("there is no bbslist.net to read in " + net.dir);
    }

    const dos::HostPath callout =
        wwiv5 ? dos::exact_in(netdir, "callout.net") : dos::resolve_in(netdir, "callout.net");
    // Only its presence is tested; what it holds is not read.
    if (::stat(callout.c_str(), &st) == 0) {
        say("callout.net is there: WWIV's networkc reruns network3 after an update");
    } else {
        ready = false;
        say("there is no callout.net: WWIV's networkc then never reruns network3 after an");
        say("  update, so the new lists never route (wwivconfig makes one)");
    }

    const std::string user = user_name();
    const Store store = store_in(netdir.host());
    // Before the first run the store may not be there. That is no fault: a run makes it, for which
    // the network directory must be writable.
    const bool store_there = ::stat(store.root.c_str(), &st) == 0;
    const auto writable = [](const std::string& dir) {
        // Making, renaming or removing a file in a directory needs the right to search it as well
        // as to write it.
        return ::faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
    };
    if (!writable(netdir.host()) || (store_there && !writable(store.root))) {
        ready = false;
        // Names the network directory when that is the one that cannot be written, and the store
        // only otherwise.
        say(user + " may not write " + (writable(netdir.host()) ? store.root : net.dir) +
            ": updates would wait there for ever");
    } else {
        say("the network directory is writable by " + user);
    }
    out.push_back(ready ? "  ready" : "  not ready");
    return ready;
}

}  // namespace

SetupCheck check_setup(std::optional<int> network_number, const std::string& own_program) {
    SetupCheck check;
    const BbsNetworks networks = read_bbs_networks();
    if (networks.error) {
        check.lines.push_back(*networks.error);
        return check;
    }
    std::vector<int> chosen;
    if (network_number) {
        // The cast relies on a number that is not negative, which the parsing of ".N" sees to.
        // With three networks .0 to .2 pass and .3 is refused.
        if (static_cast<size_t>(*network_number) >= networks.list.size()) {
            check.lines.push_back("there is no network ." + std::to_string(*network_number) +
                                  " in " + networks.file);
            return check;
        }
        chosen.push_back(*network_number);
    } else {
        for (size_t k = 0; k < networks.list.size(); ++k) {
            // With no number given, the networks whose eprogs.net names this program are checked.
            // When there are none, all are, so that the sysop reads what each one lacks.
            if (!our_programs(dos::resolve_directory(networks.list[k].dir), own_program).empty())
                chosen.push_back(static_cast<int>(k));
        }
        if (chosen.empty()) {
            for (size_t k = 0; k < networks.list.size(); ++k) chosen.push_back(static_cast<int>(k));
        }
    }
    // Set only now: the returns above leave the flag as SetupCheck starts it. From here one
    // network that is not ready clears it for good.
    check.ready = true;
    for (const int k : chosen) {
        // Kept in a variable of its own so that each chosen network is checked and told, also
        // after one that is not ready.
        const bool ready =
            check_network(networks.list[static_cast<size_t>(k)], k, own_program, check.lines);
        check.ready = check.ready && ready;
    }
    return check;
}

}  // namespace receive
