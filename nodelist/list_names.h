// The names of the node lists, as DOS 8.3 names in any case.
#pragma once

#include <optional>
#include <string_view>

namespace nodelist {

enum class ListKind { kBbsList, kConnect, kCallout };

// Which list a file name is, by its DOS 8.3 name in any case: BBSLIST.*,
// CONNECT.* (the .NET files and the group files, as the table of update
// contents names them), CALLOUT.NET; nothing else (nor a name with a
// control character, which no DOS name has). A directory part in front
// (`/` or `\`) is passed over.
std::optional<ListKind> list_kind(std::string_view file_name);

// The file's own name, past any directory part (`/` or `\`).
std::string_view base_name(std::string_view name);

}  // namespace nodelist
