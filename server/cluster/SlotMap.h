// The cluster's slot map as a router needs it: for each of the 16384 slots, the primary that
// serves it, read from a node's CLUSTER SLOTS answer, and patched slot by slot as MOVED answers
// arrive between two full reads. Also the parsing of MOVED and ASK redirections.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/multiplayer/RedisConnection.h"
#include "server/cluster/HashSlot.h"

namespace server::cluster {

struct NodeAddress {
    std::string host;
    int port = 0;

    std::string text() const { return host + ":" + std::to_string(port); }
    bool operator==(const NodeAddress& o) const { return port == o.port && host == o.host; }
    bool operator!=(const NodeAddress& o) const { return !(*this == o); }
    // "host:port"; false on anything else.
    static bool parse(const std::string& text, NodeAddress& out);
};

class SlotMap {
public:
    SlotMap();

    // A node's answer to CLUSTER SLOTS. A node that does not know its own address names it "" or
    // "?": such entries take `askedHost`, the host the answer came from. False when the answer is
    // not a slot table.
    static bool fromClusterSlots(const platform::multiplayer::Reply& reply, const std::string& askedHost,
                                 SlotMap& out, std::string& error);

    // The primary serving `slot`, or null when none does (a slot left uncovered).
    const NodeAddress* ownerOf(int slot) const;
    const std::vector<NodeAddress>& primaries() const { return primaries_; }
    // After a MOVED: `slot` is served by `owner` from now on.
    void assign(int slot, const NodeAddress& owner);
    // Every slot has a primary.
    bool complete() const;

private:
    int indexOf(const NodeAddress& node);

    std::vector<NodeAddress> primaries_;
    std::vector<int16_t> owner_;  // slot -> index into primaries_, -1 for none
};

// "MOVED <slot> <host>:<port>" and "ASK <slot> <host>:<port>"; an empty host means the host of the
// node that answered (`askedHost`).
struct Redirect {
    enum class Kind { None, Moved, Ask };
    Kind kind = Kind::None;
    int slot = -1;
    NodeAddress to;
};
Redirect parseRedirect(const std::string& error, const std::string& askedHost);

}  // namespace server::cluster
