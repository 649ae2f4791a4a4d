/*
 * Sends room commands to a Redis Cluster through one router, which finds the primary by key. A
 * read groups the rooms by hash slot, sends the groups as one pipeline and repeats that until
 * entries come or the time is spent. changedRooms listens for append notices instead, on one
 * subscription per primary; these live in notices_ between calls and follow the router's present
 * list of primaries. It changes that map without a lock, so it is for one thread at a time.
 */
#include "server/ClusterRoomStore.h"

#include "server/StreamNotices.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>

namespace server {

// On false the options may already hold the credentials and the seeds read before the bad one.
bool parseClusterSeeds(const std::string& text, cluster::RouterOptions& options) {
    std::vector<cluster::NodeAddress>& out = options.seeds;
    out.clear();
    options.user.clear();
    options.password.clear();
    size_t start = 0;
    // The last @ ends the credentials, so a password may hold one itself: "u:p@s@h:1" gives user
    // "u", password "p@s" and the seed "h:1".
    const size_t at = text.rfind('@');
    if (at != std::string::npos) {
        const std::string credentials = text.substr(0, at);
        const size_t colon = credentials.find(':');
        // An empty user is accepted, as in ":pw@h:1"; a missing colon or an empty password is not.
        if (colon == std::string::npos || colon + 1 == credentials.size()) return false;
        options.user = credentials.substr(0, colon);
        options.password = credentials.substr(colon + 1);
        start = at + 1;
    }
    // The bound takes in text.size(), so what follows a trailing comma goes to the parser as an
    // empty item instead of being passed over.
    while (start <= text.size()) {
        const size_t comma = text.find(',', start);
        const std::string one = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        cluster::NodeAddress node;
        if (!cluster::NodeAddress::parse(one, node) || node.host.empty()) return false;
        out.push_back(node);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return !out.empty();
}

namespace {

cluster::RouterOptions withPool(cluster::RouterOptions options, int poolPerPrimary) {
    options.connectionsPerPrimary = std::max(1, poolPerPrimary);
    return options;
}

}  // namespace

// The router gets a copy, since options is moved into options_ afterwards. A poll time of at least
// 1 ms keeps read() from spinning.
ClusterRoomStore::ClusterRoomStore(cluster::RouterOptions options, int poolPerPrimary, int pollMs)
    : router_(withPool(options, poolPerPrimary)), pollMs_(std::max(1, pollMs)), options_(std::move(options)) {}

bool ClusterRoomStore::call(const std::string& key, const std::vector<std::string>& args, Reply& reply) {
    std::string error;
    // A function is called with a room's base name, which no key is.
    const auto kind = !args.empty() && args[0] == "FCALL" ? cluster::ClusterRouter::Key::SlotOnly
                                                          : cluster::ClusterRouter::Key::Real;
    if (router_.command(key, args, reply, error, kind)) return true;
    reply = Reply();
    return false;
}

bool ClusterRoomStore::read(const std::vector<StreamCursor>& cursors, int count, int blockMs,
                            std::vector<StreamBatch>& out) {
    out.clear();
    if (cursors.empty()) return true;
    // The room key's slot stands for its stream's as long as the key has a part in braces, since a
    // cluster then hashes that part alone. The pointers lead into cursors, which outlives them.
    std::map<int, std::vector<const StreamCursor*>> bySlot;
    for (const StreamCursor& c : cursors) bySlot[cluster::keyHashSlot(c.roomKey)].push_back(&c);
    // One XREAD per slot, all of one primary's in one round trip.
    std::vector<std::string> keys;
    std::vector<std::vector<std::string>> batch;
    for (const auto& [slot, group] : bySlot) {
        std::vector<std::string> args = {"XREAD", "COUNT", std::to_string(count), "STREAMS"};
        // XREAD wants the keys first and then their ids in the same order, hence two passes: "a:s
        // b:s idA idB".
        for (const StreamCursor* c : group) args.push_back(c->roomKey + ":s");
        for (const StreamCursor* c : group) args.push_back(c->lastId);
        // Any key of the group leads to the right primary, as they share a slot. keys[i] and
        // batch[i] must stay in step.
        keys.push_back(group.front()->roomKey);
        batch.push_back(std::move(args));
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, blockMs));
    while (true) {
        std::vector<Reply> replies;
        std::vector<bool> answered;
        std::string error;
        // The rooms of a primary that is failing over are left for a later read; the others go on.
        const bool all = router_.pipeline(keys, batch, replies, error, &answered);
        // False means that no group at all was answered; a partly answered pass is used as it is.
        if (!all && std::find(answered.begin(), answered.end(), true) == answered.end()) return false;
        for (size_t i = 0; i < replies.size(); ++i) {
            Reply& reply = replies[i];
            if (!answered[i] || reply.isError()) continue;
            for (Reply& stream : reply.elements) {
                // The length check keeps the cut of ":s" below from running under zero; "room:s"
                // becomes "room".
                if (stream.elements.size() < 2 || stream.elements[0].str.size() < 2) continue;
                StreamBatch one;
                one.roomKey = stream.elements[0].str.substr(0, stream.elements[0].str.size() - 2);
                one.entries = std::move(stream.elements[1].elements);
                if (!one.entries.empty()) out.push_back(std::move(one));
            }
        }
        // A blockMs of 0 makes one pass. Otherwise the sleep is cut to the time left, so one last
        // pass still follows it.
        const auto left = deadline - std::chrono::steady_clock::now();
        if (!out.empty() || left <= std::chrono::steady_clock::duration::zero()) return true;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(std::chrono::milliseconds(pollMs_), left));
    }
}

bool ClusterRoomStore::changedRooms(int blockMs, std::vector<std::string>& out) {
    out.clear();
    // One subscription per primary of the map as it stands; those of former primaries go.
    std::map<std::string, std::unique_ptr<platform::multiplayer::RedisConnection>> kept;
    bool heardAll = true;
    std::string error;
    for (const cluster::NodeAddress& primary : router_.primaries()) {
        auto it = notices_.find(primary.text());
        if (it != notices_.end() && it->second->isOpen()) {
            kept[primary.text()] = std::move(it->second);
            continue;
        }
        auto connection = std::make_unique<platform::multiplayer::RedisConnection>();
        platform::multiplayer::ServerAddress address;
        address.host = primary.host;
        address.port = primary.port;
        address.user = options_.user;
        address.password = options_.password;
        // Set even when the subscription succeeds: appends made before it went unheard, so the
        // caller has to read the rooms once without notices.
        heardAll = false;
        if (subscribeToStreamNotices(*connection, address, options_.timeoutMs, error) == NoticesSubscription::Subscribed)
            kept[primary.text()] = std::move(connection);
    }
    notices_ = std::move(kept);
    if (!heardAll || notices_.empty()) return false;
    // The notices of every primary, polled in turn until the first comes or blockMs is spent.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, blockMs));
    while (true) {
        // The pass goes on after a first name has come, so one answer can gather rooms of several
        // primaries.
        for (auto& [text, connection] : notices_)
            if (!takeStreamNotices(*connection, 0, out, error)) return false;
        if (!out.empty() || std::chrono::steady_clock::now() >= deadline) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(1, std::max(0, blockMs))));
    }
}

bool ClusterRoomStore::loadFunctions(std::string& error) { return router_.start(error); }

}  // namespace server
