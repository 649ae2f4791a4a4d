// The lobby of a service spread over a cluster: per seat count, `shards` sorted sets
// "ludo:{<ns>/lobby/<seats>/<shard>}", each with a hash tag of its own so the shards spread over the
// primaries like rooms do. A room is listed in one shard, picked from its name; a random join looks
// at a few shards picked at random, oldest rooms first, and drops the entries of rooms that turn out
// gone, full or closed. No node sees the whole lobby, and none holds more of it than its share.
// Thread-safe as the router is.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "server/cluster/ClusterRouter.h"

namespace server::cluster {

struct LobbyOptions {
    std::string ns;          // "<app id>/<version>", as in the rooms' keys
    int shards = 16;         // per seat count
    int shardsLooked = 3;    // by one random join
    int roomsPerShard = 10;  // read from each looked shard
};

class ClusterLobby {
public:
    ClusterLobby(ClusterRouter& router, LobbyOptions options);

    std::string shardKey(int seats, int shard) const;
    int shardOf(const std::string& room) const;

    // Lists or unlists `room` in its shard of the lobby of `seats`; false when the shard did not answer.
    bool update(const std::string& room, int seats, bool openSeat);

    // What a join attempt on one candidate came to: in; refused for good (the entry goes); passed
    // over (the joiner is in it already: the entry stays); or the service failed (the search stops).
    enum class Attempt { Joined, Refused, Skipped, Failed };
    // Tries the candidates of a few random shards with `join` until one takes; returns its name, or
    // "" when none did. `failed` tells a service failure from an empty lobby.
    std::string randomJoin(int seats, const std::function<Attempt(const std::string& room)>& join, bool& failed);

private:
    ClusterRouter& router_;
    const LobbyOptions options_;
};

}  // namespace server::cluster
