/*
 * Keeps the tables of what each kind of update packs and what a member accepts, and answers
 * look-ups in them. contents_of gives the row of a kind, and patterns_of turns one of that row's
 * runs into file patterns for a group. The tables have static storage, so the spans and references
 * handed out stay valid for the whole program.
 */
#include "netfiles/update_contents.h"

#include <algorithm>

#include "dos/wildcard.h"

namespace netfiles {

namespace {

constexpr std::string_view kGroupMark = "{group}";

// The files each archiver run packs.
constexpr std::string_view kAllNodeLists[] = {"BBSLIST.*", "CONNECT.*"};
constexpr std::string_view kAllSubsAndHeader[] = {"SUBS.*", "FBACKHDR.NET"};
constexpr std::string_view kGroupNodeLists[] = {"BBSLIST.{group}", "CONNECT.{group}"};
constexpr std::string_view kGroupSubsAndHeader[] = {"SUBS.{group}", "FBACKHDR.NET"};
constexpr std::string_view kAllSubs[] = {"SUBS.*"};

// Each run is a view of an array above, not a copy, so those arrays must outlive it.
constexpr ArchiverRun kFullRuns[] = {kAllNodeLists, kAllSubsAndHeader};
constexpr ArchiverRun kPartialRuns[] = {kGroupNodeLists, kGroupSubsAndHeader};
constexpr ArchiverRun kSubsRuns[] = {kAllSubs};

constexpr UpdateContents kContents[] = {
    {UpdateKind::kFull, "QVUPDATE.FLU", kFullRuns},
    {UpdateKind::kPartial, "QVUPDATE.PRT", kPartialRuns},
    {UpdateKind::kSubs, "QVUPDATE.SBS", kSubsRuns},
};

// What a member takes from any of them. CALLOUT.NET, the member's own
// session passwords, is never among them.
constexpr CarriedFile kCarried[] = {
    {"BBSLIST.*", NodeList::kBbsList},
    {"CONNECT.*", NodeList::kConnect},
    {"SUBS.*", NodeList::kNone},
    {"FBACKHDR.NET", NodeList::kNone},
};

}  // namespace

std::span<const UpdateContents> update_contents() {
    return kContents;
}

const UpdateContents& contents_of(UpdateKind kind) {
    // Every UpdateKind needs a row in kContents, because the result is dereferenced without a test
    // for the end.
    return *std::find_if(std::begin(kContents), std::end(kContents),
                         [kind](const UpdateContents& c) { return c.kind == kind; });
}

std::vector<std::string> patterns_of(ArchiverRun run, uint16_t group) {
    std::vector<std::string> patterns;
    for (const std::string_view pattern : run) {
        std::string p(pattern);
        // For group 5, "BBSLIST.{group}" becomes "BBSLIST.5"; a pattern without the mark, such as
        // "SUBS.*", goes out unchanged.
        if (const size_t at = p.find(kGroupMark); at != std::string::npos)
            p.replace(at, kGroupMark.size(), std::to_string(group));
        patterns.push_back(std::move(p));
    }
    return patterns;
}

std::span<const CarriedFile> carried_files() {
    return kCarried;
}

std::optional<CarriedFile> carried_file_of(std::string_view name) {
    for (const CarriedFile& file : kCarried) {
        if (dos::dos_wildcard_match(file.name, name)) return file;
    }
    return std::nullopt;
}

}  // namespace netfiles
