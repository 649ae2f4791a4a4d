/*
 * Keeps lists of open rooms in shards, through the store's ludo_shard function. update writes to
 * the one shard that shardOf picks, while randomJoin and names read across shards. Listings are
 * not kept in memory here and can be out of date, so randomJoin corrects them from what its join
 * callback reports.
 */
#include "server/ShardedLobby.h"

#include <algorithm>
#include <numeric>
#include <random>

#include "server/cluster/HashSlot.h"

namespace server {

ShardedLobby::ShardedLobby(RoomStore& store, LobbyOptions options) : store_(store), options_(options) {}

std::string ShardedLobby::shardKey(const std::string& ns, int seats, int shard) const {
    return "ludo:{" + ns + "/lobby/" + std::to_string(seats) + "/" + std::to_string(shard) + "}";
}

// The result depends on the shard count, so under another count a room's entry may be sought in a
// different shard. The minimum of 1 avoids a modulo by zero.
int ShardedLobby::shardOf(const std::string& room) const { return cluster::crc16(room) % std::max(1, options_.shards); }

bool ShardedLobby::update(const std::string& ns, const std::string& room, int seats, bool openSeat) {
    const std::string key = shardKey(ns, seats, shardOf(room));
    Reply reply;
    return store_.call(key, {"FCALL", "ludo_shard", "1", key, openSeat ? "add" : "del", room}, reply) &&
           !reply.isError();
}

std::string ShardedLobby::randomJoin(const std::string& ns, int seats,
                                     const std::function<Attempt(const std::string&)>& join, bool& failed) {
    failed = false;
    // One generator per thread, so concurrent joins need no lock.
    static thread_local std::mt19937 random(std::random_device{}());
    std::vector<int> order(std::max(1, options_.shards));
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), random);
    // Cutting the shuffled list leaves distinct random shards. The min keeps resize from growing
    // it with zeros, which would look at shard 0 again.
    order.resize(std::min<size_t>(order.size(), std::max(1, options_.shardsLooked)));
    for (int shard : order) {
        const std::string key = shardKey(ns, seats, shard);
        Reply names;
        if (!store_.call(key, {"FCALL", "ludo_shard", "1", key, "list", std::to_string(options_.roomsPerShard)}, names) ||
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
            // The result is ignored: if the removal fails, the entry stays until a later refusal
            // or update removes it.
            if (attempt == Attempt::Refused) update(ns, name.str, seats, false);
        }
    }
    return "";
}

// A false return can leave names from earlier shards in out.
bool ShardedLobby::names(const std::string& ns, int seats, int count, std::vector<std::string>& out) {
    out.clear();
    for (int shard = 0; shard < std::max(1, options_.shards) && static_cast<int>(out.size()) < count; ++shard) {
        const std::string key = shardKey(ns, seats, shard);
        Reply names;
        // With count 120 and 50 names from each shard, the third shard supplies the last 20.
        if (!store_.call(key, {"FCALL", "ludo_shard", "1", key, "list", std::to_string(std::min(50, count))}, names) ||
            names.isError())
            return false;
        for (const Reply& n : names.elements)
            if (static_cast<int>(out.size()) < count) out.push_back(n.str);
    }
    return true;
}

}  // namespace server
