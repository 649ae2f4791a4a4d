// Follows the stream of every room that has a reader at this gateway, with one read over all of
// them, and keeps each room's latest entries for its readers: Redis serves one read per batch of
// rooms, not one per client.
#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/RoomStore.h"

namespace server {

class StreamFollower {
public:
    // `batchMs`: the least time between two reads, so one read brings the entries of many rooms.
    StreamFollower(RoomStore& store, int batchMs, size_t keptPerRoom = 256);
    ~StreamFollower();
    void start();
    void stop();

    // One more reader of the room, which has seen the stream up to `fromId`; undone by unfollow.
    void follow(const std::string& roomKey, const std::string& fromId);
    void unfollow(const std::string& roomKey);

    enum class Wait { Entries, Nothing, TooOld };
    // Up to `max` entries after `lastId`, waiting up to `waitMs` for the first. TooOld when the kept
    // entries no longer reach back to lastId: the caller reads the store itself.
    Wait entriesAfter(const std::string& roomKey, const std::string& lastId, int waitMs, size_t max,
                      std::vector<Reply>& out);

    size_t roomsFollowed() const;
    uint64_t reads() const { return reads_; }

private:
    struct Room {
        std::mutex mutex;
        std::condition_variable arrived;
        std::deque<Reply> entries;
        std::string startId;  // every entry after this one is kept (up to the cursor)
        std::string cursor;   // the last entry read
        int readers = 0;
    };
    void loop();
    std::shared_ptr<Room> find(const std::string& roomKey) const;

    RoomStore& store_;
    const int batchMs_;
    const size_t kept_;
    mutable std::mutex mutex_;
    std::map<std::string, std::shared_ptr<Room>> rooms_;
    std::atomic<bool> stop_{false};
    std::atomic<uint64_t> reads_{0};
    std::thread thread_;
};

}  // namespace server
