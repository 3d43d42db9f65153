/*
 * Holds the constant table of updates and turns its file patterns into ones the archiver can use.
 * Each row points to its runs and each run to its patterns, all fixed at compile time. The group
 * number is known only at run time, so patterns_of puts it in on fresh copies.
 */
#include "update/update_kinds.h"

namespace update {

namespace {

constexpr std::string_view kGroupMark = "{group}";

// The files each archiver run packs. A file added to an update is a pattern
// added here.
constexpr std::string_view kAllNodeLists[] = {"BBSLIST.*", "CONNECT.*"};
constexpr std::string_view kAllSubsAndHeader[] = {"SUBS.*", "FBACKHDR.NET"};
constexpr std::string_view kGroupNodeLists[] = {"BBSLIST.{group}", "CONNECT.{group}"};
constexpr std::string_view kGroupSubsAndHeader[] = {"SUBS.{group}", "FBACKHDR.NET"};
constexpr std::string_view kAllSubs[] = {"SUBS.*"};

// Spans own nothing: the pattern arrays above must keep static storage.
constexpr ArchiverRun kFullRuns[] = {kAllNodeLists, kAllSubsAndHeader};
constexpr ArchiverRun kPartialRuns[] = {kGroupNodeLists, kGroupSubsAndHeader};
constexpr ArchiverRun kSubsRuns[] = {kAllSubs};

constexpr UpdateKind kKinds[] = {
    {'1', "Full Update", "QVUPDATE.FLU", kFullRuns},
    {'2', "Partial Update", "QVUPDATE.PRT", kPartialRuns},
    {'3', "Subs List Update", "QVUPDATE.SBS", kSubsRuns},
    {'4', "Send Other File", nullptr, {}},
};

}  // namespace

// The rows live as long as the program, so the menu's handlers can keep references to them.
std::span<const UpdateKind> update_kinds() {
    return kKinds;
}

std::vector<std::string> patterns_of(ArchiverRun run, uint16_t group) {
    std::vector<std::string> patterns;
    for (const std::string_view pattern : run) {
        std::string p(pattern);
        // Replaces the first mark only. With group 7, "SUBS.{group}" becomes "SUBS.7", while
        // "FBACKHDR.NET" passes unchanged.
        if (const size_t at = p.find(kGroupMark); at != std::string::npos)
            p.replace(at, kGroupMark.size(), std::to_string(group));
        patterns.push_back(std::move(p));
    }
    return patterns;
}

}  // namespace update
