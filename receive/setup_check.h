// qv30-receive --check-setup: whether a member system is ready to take the
// group's updates, told in plain lines. Each piece that WWIV's network
// software needs and that fails without a trace where the sysop looks: a
// line in eprogs.net naming an executable qv30-receive (else network2 drops
// the packets silently), the minor types it covers (one the coordinator
// does not send is never run), the coordinator's mark in bbslist.net (else
// every update is refused), callout.net (without it networkc never reruns
// network3, and the new lists never route) and a network directory this
// user may write.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace receive {

struct SetupCheck {
    std::vector<std::string> lines;
    bool ready = false;  // every network checked is ready
};

// Run in the BBS's main directory. `network_number` names the network;
// without it the BBS's only network, or each whose eprogs.net names
// qv30-receive, or else every one. `own_program` is this program's path,
// for the eprogs.net line to add.
SetupCheck check_setup(std::optional<int> network_number, const std::string& own_program);

}  // namespace receive
