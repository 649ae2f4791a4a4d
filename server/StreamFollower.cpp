#include "server/StreamFollower.h"

#include <chrono>
#include <set>

namespace server {

using platform::multiplayer::streamIdAfter;

namespace {
const std::string& idOf(const Reply& entry) {
    static const std::string none;
    return entry.isArray() && !entry.elements.empty() ? entry.elements[0].str : none;
}
}  // namespace

StreamFollower::StreamFollower(RoomStore& store, int batchMs, size_t keptPerRoom)
    : store_(store), batchMs_(batchMs), kept_(keptPerRoom) {}

StreamFollower::~StreamFollower() { stop(); }

void StreamFollower::start() {
    stop_ = false;
    thread_ = std::thread([this] { loop(); });
}

void StreamFollower::stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& [key, room] : rooms_) {
        std::lock_guard<std::mutex> roomLock(room->mutex);
        room->arrived.notify_all();
    }
}

void StreamFollower::follow(const std::string& roomKey, const std::string& fromId) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::shared_ptr<Room>& room = rooms_[roomKey];
    if (!room) {
        room = std::make_shared<Room>();
        room->startId = room->cursor = fromId;
    }
    std::lock_guard<std::mutex> roomLock(room->mutex);
    ++room->readers;
}

void StreamFollower::unfollow(const std::string& roomKey) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = rooms_.find(roomKey);
    if (it == rooms_.end()) return;
    // Held past the erase: the room's lock is let go before the room goes.
    const std::shared_ptr<Room> room = it->second;
    {
        std::lock_guard<std::mutex> roomLock(room->mutex);
        if (--room->readers > 0) return;
        room->arrived.notify_all();
    }
    rooms_.erase(it);
}

std::shared_ptr<StreamFollower::Room> StreamFollower::find(const std::string& roomKey) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = rooms_.find(roomKey);
    return it == rooms_.end() ? nullptr : it->second;
}

size_t StreamFollower::roomsFollowed() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return rooms_.size();
}

StreamFollower::Wait StreamFollower::entriesAfter(const std::string& roomKey, const std::string& lastId, int waitMs,
                                                  size_t max, std::vector<Reply>& out) {
    out.clear();
    const std::shared_ptr<Room> room = find(roomKey);
    if (!room) return Wait::TooOld;
    std::unique_lock<std::mutex> lock(room->mutex);
    if (streamIdAfter(room->startId, lastId)) return Wait::TooOld;
    const auto hasNew = [&] { return stop_ || room->readers == 0 || streamIdAfter(room->cursor, lastId); };
    room->arrived.wait_for(lock, std::chrono::milliseconds(waitMs), hasNew);
    for (const Reply& entry : room->entries) {
        if (out.size() >= max) break;
        if (streamIdAfter(idOf(entry), lastId)) out.push_back(entry);
    }
    return out.empty() ? Wait::Nothing : Wait::Entries;
}

void StreamFollower::loop() {
    std::vector<StreamBatch> batches;
    std::vector<std::string> changed;
    std::set<std::string> dirty;
    auto lastFull = std::chrono::steady_clock::now();
    while (!stop_) {
        // With the store's notices only the rooms that got entries are read, and every room once a
        // second in case a notice was missed; without them every room, each time.
        bool noticed = store_.changedRooms(20, changed);
        if (noticed) {
            dirty.insert(changed.begin(), changed.end());
            if (batchMs_ > 0 && !dirty.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(batchMs_));
            if (store_.changedRooms(0, changed)) dirty.insert(changed.begin(), changed.end());
        }
        const bool full = !noticed || std::chrono::steady_clock::now() - lastFull > std::chrono::seconds(1);
        if (full) lastFull = std::chrono::steady_clock::now();
        std::vector<StreamCursor> cursors;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (const auto& [key, room] : rooms_) {
                if (!full && !dirty.count(key)) continue;
                std::lock_guard<std::mutex> roomLock(room->mutex);
                cursors.push_back({key, room->cursor});
            }
        }
        dirty.clear();
        if (cursors.empty()) {
            if (!noticed) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        // A short block when polling: rooms that come meanwhile join the next read.
        if (!store_.read(cursors, 200, noticed ? 0 : 20, batches)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            continue;
        }
        ++reads_;
        for (StreamBatch& batch : batches) {
            const std::shared_ptr<Room> room = find(batch.roomKey);
            if (!room) continue;
            std::lock_guard<std::mutex> lock(room->mutex);
            for (Reply& entry : batch.entries) {
                const std::string id = idOf(entry);
                if (id.empty() || !streamIdAfter(id, room->cursor)) continue;
                room->cursor = id;
                room->entries.push_back(std::move(entry));
                if (room->entries.size() > kept_) {
                    room->startId = idOf(room->entries.front());
                    room->entries.pop_front();
                }
            }
            room->arrived.notify_all();
        }
        if (!noticed && batchMs_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(batchMs_));
    }
}

}  // namespace server
