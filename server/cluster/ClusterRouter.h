// Sends each command to the primary that serves its key's slot in a Redis Cluster.
//
// Guarantees: the slot map is read from the first seed (or known node) that answers; a MOVED
// answer re-points the slot at once and re-reads the whole map (at most every `refreshSpacingMs`);
// an ASK answer sends ASKING and the command to the named node once, without touching the map.
// Answers that mean "not run, try again" (MOVED, ASK, TRYAGAIN, CLUSTERDOWN, LOADING, READONLY from
// a demoted primary) and nodes that cannot be reached are retried, with the map re-read, until
// `retryBudgetMs` runs out: that is how a call waits out a failover. A connection lost in the
// middle of an exchange is reported and not retried, since the command may have run.
// The function library is loaded on every primary the router meets, at start and after any
// change of the map, unless that primary already has the same or a newer version.
// Every method may be called from any thread; calls to one primary share its connection pool.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/multiplayer/RedisConnection.h"
#include "server/cluster/SlotMap.h"

namespace server::cluster {

struct RouterOptions {
    std::vector<NodeAddress> seeds;
    int timeoutMs = 2000;         // connect, and each exchange's read and write
    int retryBudgetMs = 4000;     // how long one call may wait out a moved slot or a failover
    int refreshSpacingMs = 100;   // the least time between two reads of the whole map
    int connectionsPerPrimary = 1;
    std::string user, password;   // with a password, AUTH on every connection to every node
    bool loadFunctions = true;    // the room functions on every primary
};

struct RouterStats {
    uint64_t moved = 0;
    uint64_t asked = 0;
    uint64_t retried = 0;         // not-run answers and unreachable nodes waited out
    uint64_t mapReads = 0;
    uint64_t libraryLoads = 0;
};

class ClusterRouter {
public:
    explicit ClusterRouter(RouterOptions options);
    ~ClusterRouter();
    ClusterRouter(const ClusterRouter&) = delete;
    ClusterRouter& operator=(const ClusterRouter&) = delete;

    // Reads the map and loads the library on every primary. False when no seed answers with a map
    // that covers every slot, or a primary refuses the library.
    bool start(std::string& error);

    // What the key of a command is: a key of its own, or only the name of a slot. The room
    // functions are called with the room's base name, which no key is: while the slot migrates, a
    // node answers ASK for it whichever side the room's keys are on, so such a call waits until the
    // slot has moved instead of following the ASK.
    enum class Key { Real, SlotOnly };

    // `args` run on the primary serving `key`. True with the answer (which may be an error the
    // command itself gave); false when no answer came within the retry budget.
    bool command(const std::string& key, const std::vector<std::string>& args, platform::multiplayer::Reply& reply,
                 std::string& error, Key kind = Key::Real);

    // Several commands, each for its own key: one round trip to each primary concerned, the answers
    // in the order of `batch`; any that was redirected or not run is sent again alone as command()
    // sends it. Only for commands that may be repeated (reads): false when a connection was lost
    // in the middle, or a command got no answer within the retry budget. With `answered`, nothing
    // waits for a primary that is down: its commands are left out (false in `answered`) and the
    // others' answers kept; the result says whether all came.
    bool pipeline(const std::vector<std::string>& keys, const std::vector<std::vector<std::string>>& batch,
                  std::vector<platform::multiplayer::Reply>& replies, std::string& error,
                  std::vector<bool>* answered = nullptr);

    // Re-reads the map now (also loads the library on any primary that is new to the router).
    bool refresh(std::string& error);

    NodeAddress ownerOf(const std::string& key) const;
    std::vector<NodeAddress> primaries() const;
    RouterStats stats() const;

private:
    struct Node;
    enum class Exchange { Answered, Unreachable, Lost };

    std::shared_ptr<Node> nodeFor(const NodeAddress& address);
    Exchange exchange(Node& node, bool asking, const std::vector<std::string>& args,
                      platform::multiplayer::Reply& reply, std::string& error);
    Exchange exchangeBatch(Node& node, const std::vector<std::vector<std::string>>& batch,
                           std::vector<platform::multiplayer::Reply>& replies, std::string& error);
    bool readMap(SlotMap& map, std::string& error);
    void refreshSoon();
    bool ensureLibraries(const std::vector<NodeAddress>& primaries, std::string& error);

    const RouterOptions options_;
    mutable std::mutex mapMutex_;
    SlotMap map_;
    std::map<std::string, std::shared_ptr<Node>> nodes_;
    std::mutex refreshMutex_;  // one map read at a time
    int64_t lastRead_ = 0;

    std::atomic<uint64_t> moved_{0}, asked_{0}, retried_{0}, mapReads_{0}, libraryLoads_{0};
};

}  // namespace server::cluster
