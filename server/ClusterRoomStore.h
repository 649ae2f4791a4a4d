// The room store over a Redis Cluster: each call goes to the primary that serves its key's slot
// (redirections and failovers followed by the router), and the functions go on every primary.
// Stream reads: a cluster refuses one XREAD over keys of several slots, so the rooms are read in
// one XREAD per slot (all of one primary's in one round trip), without blocking, repeated every
// `pollMs` while nothing has come, until blockMs is spent. A delivery may so wait up to pollMs
// longer than on one server. The rooms of a primary that is down are left out of the reads until
// its replica has taken over; the other rooms' entries keep coming.
#pragma once
#include <map>
#include <memory>

#include "server/RoomStore.h"
#include "server/cluster/ClusterRouter.h"

namespace server {

class ClusterRoomStore final : public RoomStore {
public:
    // Up to `poolPerPrimary` calls run at once on each primary, as on the single server's pool.
    explicit ClusterRoomStore(cluster::RouterOptions options, int poolPerPrimary = 16, int pollMs = 2);

    bool call(const std::string& key, const std::vector<std::string>& args, Reply& reply) override;
    bool read(const std::vector<StreamCursor>& cursors, int count, int blockMs, std::vector<StreamBatch>& out) override;
    // Reads the slot map and loads the functions on every primary.
    bool loadFunctions(std::string& error) override;
    // The rooms' servers differ from their lobby's: the gateway keeps the lobby, in 16 shards.
    int lobbyShards() const override { return 16; }
    // From every primary's notices of stream appends. False (the follower then reads every room)
    // when a primary's notices could not be had, and once after each new subscription, since what
    // came before it was not heard.
    bool changedRooms(int blockMs, std::vector<std::string>& out) override;

    cluster::ClusterRouter& router() { return router_; }

private:
    cluster::ClusterRouter router_;
    const int pollMs_;
    const cluster::RouterOptions options_;
    std::map<std::string, std::unique_ptr<platform::multiplayer::RedisConnection>> notices_;  // by primary
};

// "[user:password@]host:port,host:port,...": the seed addresses of a cluster and the credentials
// every node takes; false on anything else.
bool parseClusterSeeds(const std::string& text, cluster::RouterOptions& out);

}  // namespace server
