// Follows the stream of every room that has a reader at this gateway, with one read over all of
// them, and keeps each room's latest entries for its readers: Redis serves one read per batch of
// rooms, not one per client.
#pragma once
#include <atomic>
#include <deque>
#include <functional>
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
    // Each room keeps its latest `keptPerRoom` entries, and no more than `keptBytesPerRoom` of them.
    StreamFollower(RoomStore& store, int batchMs, size_t keptPerRoom = 256, size_t keptBytesPerRoom = 2 * 1024 * 1024);
    ~StreamFollower();
    void start();
    void stop();

    // One more reader of the room, which has seen the stream up to `fromId`; undone by unfollow.
    void follow(const std::string& roomKey, const std::string& fromId);
    void unfollow(const std::string& roomKey);

    enum class Wait { Entries, Nothing, TooOld };
    // The entries after `lastId`, up to `max` of them and, past the first, `maxBytes` in all; it
    // never waits. With none yet, `onMore` (when given) is called once, from the follower's thread,
    // as soon as entries come or the room is no longer followed. TooOld when the kept entries no
    // longer reach back to lastId: the caller reads the store itself.
    Wait entriesAfter(const std::string& roomKey, const std::string& lastId, size_t max, size_t maxBytes,
                      std::vector<Reply>& out, std::function<void()> onMore = nullptr);

    size_t roomsFollowed() const;
    uint64_t reads() const { return reads_; }

private:
    struct Room {
        std::mutex mutex;
        std::vector<std::function<void()>> waiting;  // called once when entries come
        std::deque<Reply> entries;
        size_t bytes = 0;     // of the entries kept
        std::string startId;  // every entry after this one is kept (up to the cursor)
        std::string cursor;   // the last entry read
        int readers = 0;
    };
    void loop();
    // Calls every waiter of the room (taken under its lock, called without it).
    static void wake(Room& room);
    std::shared_ptr<Room> find(const std::string& roomKey) const;

    RoomStore& store_;
    const int batchMs_;
    const size_t kept_;
    const size_t keptBytes_;
    mutable std::mutex mutex_;
    std::map<std::string, std::shared_ptr<Room>> rooms_;
    std::atomic<bool> stop_{false};
    std::atomic<uint64_t> reads_{0};
    std::thread thread_;
};

}  // namespace server
