// The lobby of a service spread over a cluster: per namespace and seat count, `shards` sorted sets
// "ludo:{<ns>/lobby/<seats>/<shard>}", each with a hash tag of its own so the shards spread over the
// primaries as rooms do. A room is listed in one shard, picked from its name; a random join looks
// at the shards in a random order, oldest rooms first, until one takes the player (under load the
// first shard has rooms), and drops the entries of rooms that turn out gone, full or closed. No node sees the whole lobby, and none holds more than its share of it.
// The room functions leave such a lobby alone (rooms are created with "listed by the caller"): the
// gateway lists a room from the answers that tell whether it has a seat free. Thread-safe.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "server/RoomStore.h"

namespace server {

struct LobbyOptions {
    int shards = 16;         // per seat count
    int shardsLooked = 16;   // by one random join at most, in random order, until a room takes the player
    int roomsPerShard = 10;  // read from each looked shard
};

class ShardedLobby {
public:
    ShardedLobby(RoomStore& store, LobbyOptions options);

    std::string shardKey(const std::string& ns, int seats, int shard) const;
    int shardOf(const std::string& room) const;
    int shards() const { return options_.shards; }

    // Lists or unlists `room` in its shard of the lobby of `seats`; false when the shard did not answer.
    bool update(const std::string& ns, const std::string& room, int seats, bool openSeat);

    // What a join attempt on one candidate came to: in; refused for good (the entry goes); passed
    // over (the joiner is in it already: the entry stays); or the store failed (the search stops).
    enum class Attempt { Joined, Refused, Skipped, Failed };
    // Tries the candidates of a few random shards with `join` until one takes; returns its name, or
    // "" when none did. `failed` tells a store failure from an empty lobby.
    std::string randomJoin(const std::string& ns, int seats, const std::function<Attempt(const std::string& room)>& join,
                           bool& failed);

    // Up to `count` listed rooms of `seats`, gathered over every shard (the lobby's room list).
    bool names(const std::string& ns, int seats, int count, std::vector<std::string>& out);

private:
    RoomStore& store_;
    const LobbyOptions options_;
};

}  // namespace server
