// A real Redis Cluster on loopback for one test: `primaries` redis-servers with `replicasEach`
// replicas each, on ports the system handed out, in a fresh folder, created by the cluster tool
// and waited for until every node reports it whole. Every step is bounded in time; the servers die
// with the test process. ok() is false (and error() says why) when it could not be brought up.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

#include "engine/support/TempDir.h"
#include "platform/multiplayer/RedisConnection.h"
#include "server/cluster/SlotMap.h"

namespace testsupport {

class RedisCluster {
public:
    explicit RedisCluster(int primaries = 3, int replicasEach = 1);
    ~RedisCluster();
    RedisCluster(const RedisCluster&) = delete;
    RedisCluster& operator=(const RedisCluster&) = delete;

    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }

    // Every node, primaries and replicas, as seed addresses.
    std::vector<server::cluster::NodeAddress> seeds() const;
    // One command on a fresh connection to `node`.
    platform::multiplayer::Reply command(const server::cluster::NodeAddress& node,
                                         const std::vector<std::string>& args) const;
    std::string nodeId(const server::cluster::NodeAddress& node) const;
    // The primary serving `slot` as a live node sees it (none when no live node answers).
    server::cluster::NodeAddress primaryOf(int slot) const;
    // The replicas of a primary, as it knows them.
    std::vector<server::cluster::NodeAddress> replicasOf(const server::cluster::NodeAddress& primary) const;
    // A live primary other than `node`.
    server::cluster::NodeAddress anotherPrimary(const server::cluster::NodeAddress& node) const;
    // The lowest slot `node` serves, -1 when none.
    int firstSlotOf(const server::cluster::NodeAddress& node) const;

    // SIGKILL: the node is gone at once, as after a crash.
    void kill(const server::cluster::NodeAddress& node);
    // Waits until a live primary other than `gone` serves `slot` and every live node says ok.
    bool waitForFailover(int slot, const server::cluster::NodeAddress& gone, int timeoutMs);
    // The cluster tool moves `count` slots from one primary to another.
    bool reshard(const server::cluster::NodeAddress& from, const server::cluster::NodeAddress& to, int count);
    // The same for `from`'s slots up to and including `slot` (the tool moves the lowest first).
    bool reshardThrough(const server::cluster::NodeAddress& from, const server::cluster::NodeAddress& to, int slot);
    // Every live primary has at least `atLeast` replicas and they have what it wrote so far.
    bool waitForReplicas(int timeoutMs, int atLeast = 0) const;

private:
    struct Instance {
        server::cluster::NodeAddress address;
        int busPort = 0;
        pid_t pid = 0;
    };
    bool startNode(Instance& node, int index, int attempt);
    bool allOk(int expectedNodes) const;
    int runTool(const std::vector<std::string>& args, int timeoutMs, const std::string& log) const;
    bool alive(const server::cluster::NodeAddress& node) const;
    // The map as the first live node that answers sees it.
    server::cluster::SlotMap liveMap() const;

    TempDir dir_;
    std::vector<Instance> nodes_;
    bool ok_ = false;
    std::string error_;
};

}  // namespace testsupport
