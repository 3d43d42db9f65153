// Which network software reads a BBS tree's files. It decides which files
// are the network's node lists and how new files there are named.
#pragma once

namespace netfiles {

enum class TreeKind {
    kDosEra,  // CONFIG.DAT alone: WWIV 4 with its network software 3.x
    kWwiv5,   // config.json in the main directory
};

// The kind of the tree whose main directory is the working directory.
TreeKind find_tree_kind();

}  // namespace netfiles
