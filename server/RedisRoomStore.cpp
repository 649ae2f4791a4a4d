/*
 * Runs room commands over Redis connections that are opened on first use. call borrows one from a
 * pool under a mutex, uses it unlocked and hands it back, so commands from several threads can
 * overlap. Stream reads and change notices have a connection apiece outside the pool, used without
 * a lock, so read and changedRooms each need a single calling thread at a time.
 */
#include "server/RedisRoomStore.h"

#include "platform/multiplayer/ServerFunctions.h"
#include "server/StreamNotices.h"

namespace server {

using platform::multiplayer::RedisConnection;

RedisRoomStore::RedisRoomStore(platform::multiplayer::ServerAddress address, int poolSize, int timeoutMs)
    : address_(std::move(address)), poolSize_(std::max(1, poolSize)), timeoutMs_(timeoutMs) {}

std::unique_ptr<RedisConnection> RedisRoomStore::take() {
    std::unique_lock<std::mutex> lock(mutex_);
    // Idle plus lent connections stay within poolSize_, because a new one is made only when none
    // is idle. With a pool of 2 and both lent, a third caller sleeps here until give.
    returned_.wait(lock, [this] { return !idle_.empty() || lent_ < poolSize_; });
    ++lent_;
    if (idle_.empty()) return std::make_unique<RedisConnection>();
    std::unique_ptr<RedisConnection> c = std::move(idle_.back());
    idle_.pop_back();
    return c;
}

void RedisRoomStore::give(std::unique_ptr<RedisConnection> connection) {
    std::lock_guard<std::mutex> lock(mutex_);
    --lent_;
    idle_.push_back(std::move(connection));
    returned_.notify_one();
}

bool RedisRoomStore::call(const std::string&, const std::vector<std::string>& args, Reply& reply) {
    std::unique_ptr<RedisConnection> c = take();
    std::string error;
    bool ok = (c->isOpen() || c->open(address_, timeoutMs_, error)) && c->command(args, reply, error);
    // Handed back even after a failure, or lent_ would stay high and shrink the pool; the next
    // borrower opens it again if it is closed.
    give(std::move(c));
    if (!ok) reply = Reply();
    return ok;
}

bool RedisRoomStore::read(const std::vector<StreamCursor>& cursors, int count, int blockMs,
                          std::vector<StreamBatch>& out) {
    out.clear();
    if (cursors.empty()) return true;
    std::string error;
    if (!reader_.isOpen() && !reader_.open(address_, timeoutMs_, error)) return false;
    // The reply timeout must outlast the server's block: with blockMs 20 and timeoutMs_ 3000 it is
    // 3020.
    reader_.setTimeout(std::max(0, blockMs) + timeoutMs_);
    std::vector<std::string> args = {"XREAD", "COUNT", std::to_string(count)};
    // BLOCK 0 would wait for ever.
    if (blockMs > 0) {
        args.push_back("BLOCK");
        args.push_back(std::to_string(blockMs));
    }
    args.push_back("STREAMS");
    // XREAD pairs keys with ids by position, so both loops must walk the cursors in the same
    // order.
    for (const StreamCursor& c : cursors) args.push_back(c.roomKey + ":s");
    for (const StreamCursor& c : cursors) args.push_back(c.lastId);
    Reply reply;
    if (!reader_.command(args, reply, error) || reply.isError()) return false;
    for (Reply& stream : reply.elements) {
        if (stream.elements.size() < 2 || stream.elements[0].str.size() < 2) continue;
        StreamBatch batch;
        // Cuts the two characters of ":s" to get back the cursor's room key.
        batch.roomKey = stream.elements[0].str.substr(0, stream.elements[0].str.size() - 2);
        batch.entries = std::move(stream.elements[1].elements);
        if (!batch.entries.empty()) out.push_back(std::move(batch));
    }
    return true;
}

bool RedisRoomStore::changedRooms(int blockMs, std::vector<std::string>& out) {
    out.clear();
    // A refusal is remembered for the store's lifetime; other failures are tried again on the next
    // call.
    if (noticesRefused_) return false;
    std::string error;
    if (!notices_.isOpen()) {
        const NoticesSubscription result = subscribeToStreamNotices(notices_, address_, timeoutMs_, error);
        noticesRefused_ = result == NoticesSubscription::Refused;  // no right to it: read every room instead
        if (result != NoticesSubscription::Subscribed) return false;
    }
    // False when the connection failed: reopened next time; the follower reads every room meanwhile.
    return takeStreamNotices(notices_, blockMs, out, error);
}

bool RedisRoomStore::loadFunctions(std::string& error) {
    RedisConnection c;
    if (!c.open(address_, timeoutMs_, error)) return false;
    return platform::multiplayer::installServerFunctions(c, error) != platform::multiplayer::FunctionsInstall::Failed;
}

}  // namespace server
