/*
 * One thread reads the streams of the followed rooms and keeps their newest entries in memory,
 * from which entriesAfter answers without going to the store. A reader that finds nothing leaves a
 * callback, which wake runs once entries arrive, the last reader leaves or the follower stops.
 * mutex_ guards the room map and each room's own mutex its entries and callbacks; where both are
 * held, mutex_ is taken first. Callbacks run with neither held, so they may call back in here.
 */
#include "server/StreamFollower.h"

#include <chrono>

#include "platform/multiplayer/Resp.h"
#include <set>

namespace server {

using platform::multiplayer::streamIdAfter;

namespace {
// Entries asked for per room in one read; a batch this long is taken as a sign that more may
// follow.
constexpr size_t kReadCount = 32;

// A malformed entry yields the empty id, which loop drops. The static string keeps the returned
// reference valid.
const std::string& idOf(const Reply& entry) {
    static const std::string none;
    return entry.isArray() && !entry.elements.empty() ? entry.elements[0].str : none;
}
}  // namespace

StreamFollower::StreamFollower(RoomStore& store, int batchMs, size_t keptPerRoom, size_t keptBytesPerRoom)
    : store_(store), batchMs_(batchMs), kept_(keptPerRoom), keptBytes_(keptBytesPerRoom) {}

StreamFollower::~StreamFollower() { stop(); }

void StreamFollower::start() {
    // Cleared before the thread starts, or a restarted loop would end at once.
    stop_ = false;
    thread_ = std::thread([this] { loop(); });
}

void StreamFollower::stop() {
    stop_ = true;
    // Joined before the wake-up below, so the follower thread is no longer adding entries or
    // running callbacks by then. A second stop finds nothing to join.
    if (thread_.joinable()) thread_.join();
    std::vector<std::shared_ptr<Room>> rooms;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& [key, room] : rooms_) rooms.push_back(room);
    }
    for (const auto& room : rooms) wake(*room);
}

void StreamFollower::wake(Room& room) {
    std::vector<std::function<void()>> waiting;
    {
        std::lock_guard<std::mutex> lock(room.mutex);
        // The swap makes a callback run once. One that registers again lands in the emptied list
        // and waits for the next wake.
        waiting.swap(room.waiting);
    }
    for (auto& w : waiting) w();
}

void StreamFollower::follow(const std::string& roomKey, const std::string& fromId) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::shared_ptr<Room>& room = rooms_[roomKey];
    if (!room) {
        room = std::make_shared<Room>();
        // Only the first reader's fromId counts; later readers share the room and its cursor.
        room->startId = room->cursor = fromId;
    }
    std::lock_guard<std::mutex> roomLock(room->mutex);
    ++room->readers;
}

void StreamFollower::unfollow(const std::string& roomKey) {
    std::shared_ptr<Room> room;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto it = rooms_.find(roomKey);
        if (it == rooms_.end()) return;
        // This reference keeps the room, and the mutex locked next, alive past the erase.
        room = it->second;
        std::lock_guard<std::mutex> roomLock(room->mutex);
        if (--room->readers > 0) return;
        rooms_.erase(it);
    }
    // Its last readers' waits end now, with nothing.
    wake(*room);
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

StreamFollower::Wait StreamFollower::entriesAfter(const std::string& roomKey, const std::string& lastId, size_t max,
                                                  size_t maxBytes, std::vector<Reply>& out, std::function<void()> onMore) {
    out.clear();
    const std::shared_ptr<Room> room = find(roomKey);
    if (!room) return Wait::TooOld;
    std::lock_guard<std::mutex> lock(room->mutex);
    // startId is the id just before the oldest entry still held, so a reader at or past it misses
    // nothing. With startId 4-0, a reader at 4-0 is served and one at 3-0 is too old.
    if (streamIdAfter(room->startId, lastId)) return Wait::TooOld;
    size_t bytes = 0;
    // The newest entries are at the back: find the first one after lastId from there.
    size_t first = room->entries.size();
    while (first > 0 && streamIdAfter(idOf(room->entries[first - 1]), lastId)) --first;
    for (size_t i = first; i < room->entries.size() && out.size() < max; ++i) {
        const Reply& entry = room->entries[i];
        const size_t size = platform::multiplayer::resp::encodedSize(entry);
        // The first entry goes out whatever its size, or one larger than maxBytes would block the
        // reader for good.
        if (!out.empty() && bytes + size > maxBytes) break;
        bytes += size;
        out.push_back(entry);
    }
    if (!out.empty()) return Wait::Entries;
    // Registered under the lock that loop holds to append, so a new entry is either seen by the
    // search above or followed by a wake that finds this callback.
    if (onMore) room->waiting.push_back(std::move(onMore));
    return Wait::Nothing;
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
            // Lets further appends gather, so that one read serves several; the second
            // changedRooms call picks up their notices without waiting.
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
                // Cursors are copied so that no lock is held during the read.
                cursors.push_back({key, room->cursor});
            }
        }
        // Cleared before the read, because full batches put their rooms back for the next round.
        dirty.clear();
        if (cursors.empty()) {
            // changedRooms may return false at once, so without this pause the loop would spin
            // while no room is followed.
            if (!noticed) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        // A short block when polling: rooms that come meanwhile join the next read.
        // A few entries a room each time: a room far behind catches up over several reads, none of
        // them large.
        if (!store_.read(cursors, static_cast<int>(kReadCount), noticed ? 0 : 20, batches)) {
            // No cursor has moved, so the entries are asked for again at a later full read, or
            // sooner on a new notice.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            continue;
        }
        ++reads_;
        for (StreamBatch& batch : batches) {
            // A full batch may have left entries behind: the room is read again next time.
            if (batch.entries.size() >= kReadCount) dirty.insert(batch.roomKey);
            const std::shared_ptr<Room> room = find(batch.roomKey);
            // The last reader may have left during the read.
            if (!room) continue;
            {
                std::lock_guard<std::mutex> lock(room->mutex);
                for (Reply& entry : batch.entries) {
                    const std::string id = idOf(entry);
                    // The room may have been dropped and followed anew during the read, with
                    // another cursor; entries not after it are skipped, so order holds and none is
                    // stored twice.
                    if (id.empty() || !streamIdAfter(id, room->cursor)) continue;
                    room->cursor = id;
                    room->bytes += platform::multiplayer::resp::encodedSize(entry);
                    room->entries.push_back(std::move(entry));
                    // The byte limit spares the last entry, so a single oversized one can still be
                    // delivered. With a limit of 1000 and two entries of 600, the older goes and
                    // 600 bytes remain.
                    while (room->entries.size() > kept_ || (room->entries.size() > 1 && room->bytes > keptBytes_)) {
                        // Moves up with each dropped entry, so that entriesAfter reports the gap
                        // to readers further behind.
                        room->startId = idOf(room->entries.front());
                        room->bytes -= platform::multiplayer::resp::encodedSize(room->entries.front());
                        room->entries.pop_front();
                    }
                }
            }
            // Called after the room's lock is released, since wake takes it again and callbacks
            // may need it.
            wake(*room);
        }
        if (!noticed && batchMs_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(batchMs_));
    }
}

}  // namespace server
