// The room store over one Redis server (TCP or Unix socket, with AUTH when a password is set): a
// small pool of connections for calls, and one connection of its own for the stream follower.
#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "server/RoomStore.h"

namespace server {

class RedisRoomStore final : public RoomStore {
public:
    // `address` as RedisConnection takes it; up to `poolSize` calls run at once.
    RedisRoomStore(platform::multiplayer::ServerAddress address, int poolSize = 16, int timeoutMs = 3000);

    bool call(const std::string& key, const std::vector<std::string>& args, Reply& reply) override;
    bool read(const std::vector<StreamCursor>& cursors, int count, int blockMs, std::vector<StreamBatch>& out) override;
    bool loadFunctions(std::string& error) override;
    // From Redis's notices of stream appends (notify-keyspace-events "Et", switched on when the
    // server allows it): one message per entry, not one read per room.
    bool changedRooms(int blockMs, std::vector<std::string>& out) override;

private:
    std::unique_ptr<platform::multiplayer::RedisConnection> take();
    void give(std::unique_ptr<platform::multiplayer::RedisConnection> connection);

    const platform::multiplayer::ServerAddress address_;
    const int poolSize_;
    const int timeoutMs_;
    std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<std::unique_ptr<platform::multiplayer::RedisConnection>> idle_;
    int lent_ = 0;
    platform::multiplayer::RedisConnection reader_;
    platform::multiplayer::RedisConnection notices_;
    bool noticesRefused_ = false;
};

}  // namespace server
