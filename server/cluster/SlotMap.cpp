/*
 * Holds the slot table as small indexes into a list of distinct primaries, so thousands of slots
 * can share one address. A full CLUSTER SLOTS answer rebuilds the table, and assign then changes
 * single slots. Redirection errors are parsed separately into a slot and an address, in the form
 * that assign takes.
 */
#include "server/cluster/SlotMap.h"

#include <algorithm>
#include <cstdlib>

namespace server::cluster {

using platform::multiplayer::Reply;

bool NodeAddress::parse(const std::string& text, NodeAddress& out) {
    const size_t colon = text.rfind(':');
    // The last colon splits, so the host may hold colons itself. One to five characters may
    // follow, which keeps the port sum far inside an int. An empty host passes, and parseRedirect
    // relies on that.
    if (colon == std::string::npos || colon + 1 >= text.size() || text.size() - colon > 6) return false;
    int port = 0;
    for (size_t i = colon + 1; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        port = port * 10 + (text[i] - '0');
    }
    if (port <= 0 || port > 65535) return false;
    out.host = text.substr(0, colon);
    out.port = port;
    return true;
}

SlotMap::SlotMap() : owner_(kSlotCount, -1) {}

int SlotMap::indexOf(const NodeAddress& node) {
    const auto it = std::find(primaries_.begin(), primaries_.end(), node);
    if (it != primaries_.end()) return static_cast<int>(it - primaries_.begin());
    // Addresses are only ever appended, so indexes already in owner_ stay valid. A primary that
    // has lost its last slot therefore remains in the list.
    primaries_.push_back(node);
    return static_cast<int>(primaries_.size()) - 1;
}

bool SlotMap::fromClusterSlots(const Reply& reply, const std::string& askedHost, SlotMap& out, std::string& error) {
    // The old contents go before any check, so after a failure `out` is empty or partly filled. A
    // caller that wants to keep its previous map must parse into another object.
    out = SlotMap();
    if (!reply.isArray()) {
        error = reply.isError() ? reply.str : "CLUSTER SLOTS did not answer a table";
        return false;
    }
    for (const Reply& range : reply.elements) {
        // [first, last, [host, port, id, ...] (the primary), replicas...]
        if (!range.isArray() || range.elements.size() < 3 || range.elements[0].type != Reply::Type::Integer ||
            range.elements[1].type != Reply::Type::Integer || !range.elements[2].isArray() ||
            range.elements[2].elements.size() < 2 || range.elements[2].elements[1].type != Reply::Type::Integer) {
            error = "malformed CLUSTER SLOTS entry";
            return false;
        }
        const long long first = range.elements[0].integer, last = range.elements[1].integer;
        if (first < 0 || last >= kSlotCount || first > last) {
            error = "CLUSTER SLOTS range out of bounds";
            return false;
        }
        NodeAddress primary;
        primary.host = range.elements[2].elements[0].str;
        if (primary.host.empty() || primary.host == "?") primary.host = askedHost;
        primary.port = static_cast<int>(range.elements[2].elements[1].integer);
        if (primary.port <= 0 || primary.port > 65535) {
            error = "CLUSTER SLOTS port out of bounds";
            return false;
        }
        const int16_t index = static_cast<int16_t>(out.indexOf(primary));
        // `last` is inclusive, hence the + 1: a range 0 to 99 fills 100 entries. Where ranges
        // overlap, the later one wins.
        std::fill(out.owner_.begin() + first, out.owner_.begin() + last + 1, index);
    }
    // True means well formed, not full: slots that no range names keep -1, and complete() tells.
    return true;
}

const NodeAddress* SlotMap::ownerOf(int slot) const {
    if (slot < 0 || slot >= kSlotCount || owner_[slot] < 0) return nullptr;
    // Points into primaries_, so it holds only until a new address is added or the map is
    // replaced.
    return &primaries_[owner_[slot]];
}

void SlotMap::assign(int slot, const NodeAddress& owner) {
    if (slot < 0 || slot >= kSlotCount) return;
    owner_[slot] = static_cast<int16_t>(indexOf(owner));
}

bool SlotMap::complete() const { return std::find(owner_.begin(), owner_.end(), -1) == owner_.end(); }

Redirect parseRedirect(const std::string& error, const std::string& askedHost) {
    Redirect r;
    Redirect::Kind kind;
    size_t at;
    if (error.rfind("MOVED ", 0) == 0) {
        kind = Redirect::Kind::Moved;
        at = 6;
    } else if (error.rfind("ASK ", 0) == 0) {
        kind = Redirect::Kind::Ask;
        at = 4;
    } else {
        return r;
    }
    const size_t space = error.find(' ', at);
    if (space == std::string::npos || space == at || space - at > 5) return r;
    int slot = 0;
    for (size_t i = at; i < space; ++i) {
        if (error[i] < '0' || error[i] > '9') return r;
        slot = slot * 10 + (error[i] - '0');
    }
    if (slot >= kSlotCount) return r;
    NodeAddress to;
    if (!NodeAddress::parse(error.substr(space + 1), to)) return r;
    if (to.host.empty()) to.host = askedHost;
    // The result is filled in only here, so each earlier return yields Kind::None. "MOVED 3999
    // :6381" gives slot 3999 and port 6381 on askedHost.
    r.kind = kind;
    r.slot = slot;
    r.to = to;
    return r;
}

}  // namespace server::cluster
