/*
 * Keeps the open rooms in sharded lists and finds one for a random joiner. Updates and searches
 * build the same shard key, which also routes the call to the primary holding that shard. A search
 * has no lock on what it lists, so the caller's join decides whether a candidate is still good.
 */
#include "server/cluster/ClusterLobby.h"

#include <algorithm>
#include <numeric>
#include <random>

namespace server::cluster {

using platform::multiplayer::Reply;

ClusterLobby::ClusterLobby(ClusterRouter& router, LobbyOptions options) : router_(router), options_(std::move(options)) {}

std::string ClusterLobby::shardKey(int seats, int shard) const {
    return "ludo:{" + options_.ns + "/lobby/" + std::to_string(seats) + "/" + std::to_string(shard) + "}";
}

// A room's shard depends on the shard count, so every process sharing a lobby needs the same
// `shards`.
int ClusterLobby::shardOf(const std::string& room) const { return crc16(room) % std::max(1, options_.shards); }

bool ClusterLobby::update(const std::string& room, int seats, bool openSeat) {
    const std::string key = shardKey(seats, shardOf(room));
    Reply reply;
    std::string error;
    return router_.command(key, {"FCALL", "ludo_shard", "1", key, openSeat ? "add" : "del", room}, reply, error) &&
           !reply.isError();
}

std::string ClusterLobby::randomJoin(int seats, const std::function<Attempt(const std::string&)>& join, bool& failed) {
    failed = false;
    static thread_local std::mt19937 random(std::random_device{}());
    std::vector<int> order(std::max(1, options_.shards));
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), random);
    // With 16 shards and 3 looked at, the first 3 of the shuffled order remain; at least one is
    // always tried.
    order.resize(std::min<size_t>(order.size(), std::max(1, options_.shardsLooked)));
    for (int shard : order) {
        const std::string key = shardKey(seats, shard);
        Reply names;
        std::string error;
        if (!router_.command(key, {"FCALL", "ludo_shard", "1", key, "list", std::to_string(options_.roomsPerShard)},
                             names, error) ||
            names.isError()) {
            failed = true;
            return "";
        }
        for (const Reply& name : names.elements) {
            const Attempt attempt = join(name.str);
            if (attempt == Attempt::Joined) return name.str;
            if (attempt == Attempt::Failed) {
                failed = true;
                return "";
            }
            // The result is ignored: an entry that could not be dropped is merely offered again to
            // a later join.
            if (attempt == Attempt::Refused) update(name.str, seats, false);
        }
    }
    return "";
}

}  // namespace server::cluster
