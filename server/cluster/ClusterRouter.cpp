/*
 * Routes commands to cluster primaries through a cached slot map and a small connection pool per
 * node. A call looks up the owner under the map lock, does its network work without that lock, and
 * then reads the answer for signs that the map is out of date. What may be retried rests on one
 * distinction: an exchange that never sent the command, or was told it did not run, can be
 * repeated, while one lost midway cannot. Locks are taken in the order refresh, map, node; taking
 * them the other way round could deadlock.
 */
#include "server/cluster/ClusterRouter.h"

#include <chrono>
#include <thread>

#include "platform/multiplayer/ServerFunctions.h"

namespace server::cluster {

using platform::multiplayer::RedisConnection;
using platform::multiplayer::Reply;
using platform::multiplayer::ServerAddress;

namespace {

int64_t steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

ServerAddress serverAddress(const NodeAddress& node, const RouterOptions& options) {
    ServerAddress a;
    a.user = options.user;
    a.password = options.password;
    a.host = node.host;
    a.port = node.port;
    return a;
}

// Searching backwards from position 0 can match only at the very start, so the rest of the text is
// not scanned.
bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Answers by which a cluster says the command was not run and may be sent again shortly.
bool notRunTryAgain(const Reply& reply) {
    if (!reply.isError()) return false;
    const std::string& e = reply.str;
    return startsWith(e, "TRYAGAIN") || startsWith(e, "CLUSTERDOWN") || startsWith(e, "LOADING") ||
           startsWith(e, "READONLY") || startsWith(e, "MASTERDOWN");
}

}  // namespace

// A primary's connections: each one is used by one call at a time.
struct ClusterRouter::Node {
    NodeAddress address;
    std::mutex mutex;
    std::condition_variable returned;
    std::vector<std::unique_ptr<RedisConnection>> idle;
    int open = 0;  // connections in use or idle
    bool libraryCurrent = false;

    // Blocks without a time limit until a connection is idle or the pool may grow. A new
    // connection comes back unopened, and the exchange opens it. `open` never goes down, so each
    // take needs its give: with a limit of 1, one connection not returned would block every later
    // call to this node.
    std::unique_ptr<RedisConnection> take(int limit) {
        std::unique_lock<std::mutex> lock(mutex);
        returned.wait(lock, [&] { return !idle.empty() || open < limit; });
        if (!idle.empty()) {
            std::unique_ptr<RedisConnection> c = std::move(idle.back());
            idle.pop_back();
            return c;
        }
        ++open;
        return std::make_unique<RedisConnection>();
    }
    // Broken connections come back too, since the next exchange reopens any that is closed.
    void give(std::unique_ptr<RedisConnection> c) {
        std::lock_guard<std::mutex> lock(mutex);
        idle.push_back(std::move(c));
        returned.notify_one();
    }
};

ClusterRouter::ClusterRouter(RouterOptions options) : options_(std::move(options)) {}
ClusterRouter::~ClusterRouter() = default;

// Finds or creates the node under the map lock, but hands out shared ownership so the caller can
// do slow network work after the lock is released.
std::shared_ptr<ClusterRouter::Node> ClusterRouter::nodeFor(const NodeAddress& address) {
    std::lock_guard<std::mutex> lock(mapMutex_);
    std::shared_ptr<Node>& node = nodes_[address.text()];
    if (!node) {
        node = std::make_shared<Node>();
        node->address = address;
    }
    return node;
}

ClusterRouter::Exchange ClusterRouter::exchange(Node& node, bool asking, const std::vector<std::string>& args,
                                                Reply& reply, std::string& error) {
    std::unique_ptr<RedisConnection> c = node.take(std::max(1, options_.connectionsPerPrimary));
    Exchange result = Exchange::Answered;
    // A pooled connection to a node that has since died would lose the command: reconnect first.
    if (c->peerClosed()) c->close();
    // Failing here means nothing was sent, so the result is Unreachable, which command() retries.
    // A failure once the command itself is being exchanged is Lost, which it does not.
    if (!c->isOpen() && !c->open(serverAddress(node.address, options_), options_.timeoutMs, error)) {
        result = Exchange::Unreachable;
    } else {
        Reply ignored;
        // ASKING holds for the next command on this connection only.
        // Nothing of the command itself was sent when ASKING fails.
        if (asking && (!c->command({"ASKING"}, ignored, error) || ignored.isError()))
            result = Exchange::Unreachable;
        else if (!c->command(args, reply, error))
            result = Exchange::Lost;
    }
    node.give(std::move(c));
    return result;
}

// Unlike a single exchange, Lost here leaves open how many commands of the batch ran, which is why
// only repeatable commands belong in one.
ClusterRouter::Exchange ClusterRouter::exchangeBatch(Node& node, const std::vector<std::vector<std::string>>& batch,
                                                     std::vector<Reply>& replies, std::string& error) {
    std::unique_ptr<RedisConnection> c = node.take(std::max(1, options_.connectionsPerPrimary));
    if (c->peerClosed()) c->close();
    Exchange result = Exchange::Answered;
    if (!c->isOpen() && !c->open(serverAddress(node.address, options_), options_.timeoutMs, error))
        result = Exchange::Unreachable;
    else if (!c->commands(batch, replies, error))
        result = Exchange::Lost;
    node.give(std::move(c));
    return result;
}

bool ClusterRouter::readMap(SlotMap& map, std::string& error) {
    std::vector<NodeAddress> candidates;
    {
        // The candidates are copied so that the map lock is not held while nodes are contacted.
        // Known primaries go before the seeds, so the router can still find the cluster after all
        // its seeds are gone.
        std::lock_guard<std::mutex> lock(mapMutex_);
        candidates = map_.primaries();
    }
    for (const NodeAddress& seed : options_.seeds) candidates.push_back(seed);
    // A map that leaves slots uncovered is kept only when no node has a whole one.
    bool found = false;
    for (const NodeAddress& candidate : candidates) {
        RedisConnection probe;
        Reply reply;
        std::string why;
        if (!probe.open(serverAddress(candidate, options_), options_.timeoutMs, why) ||
            !probe.command({"CLUSTER", "SLOTS"}, reply, why)) {
            error = candidate.text() + ": " + why;
            continue;
        }
        SlotMap read;
        if (!SlotMap::fromClusterSlots(reply, candidate.host, read, why)) {
            error = candidate.text() + ": " + why;
            continue;
        }
        mapReads_++;
        // A later map replaces an earlier incomplete one, and the first complete map ends the
        // search. If none is complete, the last one read is returned with true, and `error` tells
        // of the last candidate that fell short.
        map = read;
        found = true;
        if (read.complete()) return true;
        error = candidate.text() + ": the cluster leaves slots without a primary";
    }
    return found;
}

bool ClusterRouter::ensureLibraries(const std::vector<NodeAddress>& primaries, std::string& error) {
    if (!options_.loadFunctions) return true;
    bool ok = true;
    for (const NodeAddress& address : primaries) {
        std::shared_ptr<Node> node = nodeFor(address);
        {
            // The lock covers only the flag, not the install, so calls using this node's pool are
            // not held up by it.
            std::lock_guard<std::mutex> lock(node->mutex);
            if (node->libraryCurrent) continue;
        }
        // The install uses a connection of its own, which closes with this scope and does not
        // count against the pool's limit.
        RedisConnection c;
        std::string why;
        using platform::multiplayer::FunctionsInstall;
        FunctionsInstall result = FunctionsInstall::Failed;
        if (c.open(serverAddress(address, options_), options_.timeoutMs, why))
            result = platform::multiplayer::installServerFunctions(c, why);
        if (result == FunctionsInstall::Loaded) libraryLoads_++;
        if (result != FunctionsInstall::Failed) {
            std::lock_guard<std::mutex> lock(node->mutex);
            node->libraryCurrent = true;
        } else {
            // One failing primary does not stop the others from getting the library. Its flag
            // stays false, so the next refresh tries it again.
            ok = false;
            error = address.text() + ": the function library: " + why;
        }
    }
    return ok;
}

bool ClusterRouter::refresh(std::string& error) {
    std::lock_guard<std::mutex> one(refreshMutex_);
    // Set before the read, so a failed read also counts towards the spacing and an unreachable
    // cluster is not asked on every retry.
    lastRead_ = steadyMs();
    SlotMap read;
    if (!readMap(read, error)) return false;
    {
        std::lock_guard<std::mutex> lock(mapMutex_);
        // A node that stopped being a primary is checked again should it become one later.
        for (auto& [text, node] : nodes_) {
            bool stillPrimary = false;
            for (const NodeAddress& p : read.primaries()) stillPrimary = stillPrimary || p == node->address;
            if (!stillPrimary) {
                // Node locks are taken here while the map lock is held. Code holding a node's lock
                // must therefore not ask for the map lock.
                std::lock_guard<std::mutex> nodeLock(node->mutex);
                node->libraryCurrent = false;
            }
        }
        // An incomplete map is installed as well: this call returns false, yet commands for the
        // covered slots can go on.
        map_ = read;
    }
    return ensureLibraries(read.primaries(), error) && read.complete();
}

void ClusterRouter::refreshSoon() {
    {
        // The lock must be released before refresh(), which takes the same non-recursive mutex.
        // With a spacing of 100 ms and a last read at 1000, a call at 1060 returns at once and one
        // at 1100 reads the map.
        std::lock_guard<std::mutex> one(refreshMutex_);
        if (steadyMs() - lastRead_ < options_.refreshSpacingMs) return;
    }
    // The outcome is dropped because callers either retry against whatever map stands or already
    // have an error to report.
    std::string ignored;
    refresh(ignored);
}

bool ClusterRouter::start(std::string& error) {
    if (options_.seeds.empty()) {
        error = "no cluster seed addresses";
        return false;
    }
    return refresh(error);
}

bool ClusterRouter::command(const std::string& key, const std::vector<std::string>& args, Reply& reply,
                            std::string& error, Key kind) {
    const int slot = keyHashSlot(key);
    // The budget is checked only between tries, so a call may overrun it by the time its last
    // exchange takes.
    const int64_t deadline = steadyMs() + options_.retryBudgetMs;
    bool asking = false;
    NodeAddress askTarget;
    int redirects = 0;
    // Waits a little before the next try; false once the budget is spent.
    auto pause = [&](const std::string& why) {
        retried_++;
        if (steadyMs() >= deadline) {
            error = why;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        refreshSoon();
        return true;
    };
    while (true) {
        NodeAddress target;
        if (asking) {
            target = askTarget;
        } else {
            std::lock_guard<std::mutex> lock(mapMutex_);
            const NodeAddress* owner = map_.ownerOf(slot);
            if (owner) target = *owner;
        }
        // Port 0 marks a slot without an owner, since `target` is then left as constructed.
        if (target.port == 0) {
            if (!pause("no primary serves slot " + std::to_string(slot))) return false;
            continue;
        }
        const bool wasAsking = asking;
        // An ASK holds for one try. If the asked node cannot be reached or says to try again, the
        // next round starts from the map's owner once more.
        asking = false;
        std::string why;
        const Exchange result = exchange(*nodeFor(target), wasAsking, args, reply, why);
        // The command may have run, so it is not repeated; the map is re-read only for the benefit
        // of later calls.
        if (result == Exchange::Lost) {
            error = target.text() + ": " + why;
            refreshSoon();
            return false;
        }
        if (result == Exchange::Unreachable) {
            if (!pause(target.text() + ": " + why)) return false;
            continue;
        }
        const Redirect redirect = parseRedirect(reply.isError() ? reply.str : std::string(), target.host);
        if (redirect.kind != Redirect::Kind::None) {
            // Redirects are followed without a sleep, so the deadline alone would let two nodes
            // pointing at each other be asked in a tight loop. Sixteen are followed and the
            // seventeenth fails the call.
            if (++redirects > 16) {
                error = "too many redirections for slot " + std::to_string(slot);
                return false;
            }
            if (redirect.kind == Redirect::Kind::Ask && kind == Key::SlotOnly) {
                // Waiting for a slot to finish moving is not a hop, so it is taken off the count
                // again; pause() and its deadline bound this case.
                --redirects;
                if (!pause(target.text() + ": slot " + std::to_string(slot) + " is still moving")) return false;
            } else if (redirect.kind == Redirect::Kind::Ask) {
                asked_++;
                asking = true;
                askTarget = redirect.to;
            } else {
                moved_++;
                {
                    std::lock_guard<std::mutex> lock(mapMutex_);
                    // The slot is re-pointed here because refreshSoon() may skip the read when the
                    // last one was too recent.
                    map_.assign(redirect.slot, redirect.to);
                }
                refreshSoon();
            }
            continue;
        }
        if (notRunTryAgain(reply)) {
            if (!pause(target.text() + ": " + reply.str)) return false;
            continue;
        }
        // Any other error reply counts as an answer, so callers must check reply.isError() even on
        // true.
        return true;
    }
}

bool ClusterRouter::pipeline(const std::vector<std::string>& keys, const std::vector<std::vector<std::string>>& batch,
                             std::vector<Reply>& replies, std::string& error, std::vector<bool>* answered) {
    // Answers are stored by batch index, whatever order the primaries are asked in. `keys` must be
    // at least as long as `batch`, since both are read with the same index.
    replies.assign(batch.size(), Reply());
    if (answered) answered->assign(batch.size(), false);
    // Which primary each command goes to, as the map stands; commands of no known owner go alone.
    std::map<std::string, std::vector<size_t>> byOwner;
    std::vector<size_t> alone;
    {
        std::lock_guard<std::mutex> lock(mapMutex_);
        // If commands 0 and 2 belong to primary A and 1 to B, the groups become A: [0, 2] and B:
        // [1]. Order is kept within a group, not across groups.
        for (size_t i = 0; i < batch.size(); ++i) {
            const NodeAddress* owner = map_.ownerOf(keyHashSlot(keys[i]));
            if (owner) byOwner[owner->text()].push_back(i);
            else if (!answered) alone.push_back(i);
        }
    }
    bool complete = true;
    for (const auto& [text, indices] : byOwner) {
        NodeAddress address;
        NodeAddress::parse(text, address);
        std::vector<std::vector<std::string>> part;
        for (size_t i : indices) part.push_back(batch[i]);
        std::vector<Reply> answers;
        std::string why;
        const Exchange result = exchangeBatch(*nodeFor(address), part, answers, why);
        if (result != Exchange::Answered) {
            error = text + ": " + why;
            refreshSoon();
            // Without waiting, the other primaries' answers still count.
            if (answered || result == Exchange::Lost) {
                // Without `answered`, a lost connection ends the whole call. An unreachable
                // primary does not: its commands were never sent, so they fall through to the loop
                // below and are sent alone.
                complete = false;
                if (!answered) return false;
                continue;
            }
        }
        for (size_t k = 0; k < indices.size(); ++k) {
            // Position k in the answers matches position k in the group, and indices[k] leads back
            // to the caller's batch. In the example above, A's second answer lands in replies[2].
            const bool came = result == Exchange::Answered && k < answers.size();
            const bool again = !came || notRunTryAgain(answers[k]) ||
                               parseRedirect(answers[k].isError() ? answers[k].str : std::string(), address.host).kind !=
                                   Redirect::Kind::None;
            if (again) {
                alone.push_back(indices[k]);
            } else {
                replies[indices[k]] = std::move(answers[k]);
                if (answered) (*answered)[indices[k]] = true;
            }
        }
    }
    for (size_t i : alone) {
        // These go one after another, each with a retry budget of its own, so several leftovers
        // during a failover can take several times `retryBudgetMs`. Without `answered`, the first
        // failure ends the call and leaves the remaining replies empty.
        const bool ok = command(keys[i], batch[i], replies[i], error);
        if (answered) (*answered)[i] = ok;
        else if (!ok) return false;
        complete = complete && ok;
    }
    return complete;
}

// Returns a copy, as the map may change once the lock is released; an uncovered slot gives a
// default address.
NodeAddress ClusterRouter::ownerOf(const std::string& key) const {
    std::lock_guard<std::mutex> lock(mapMutex_);
    const NodeAddress* owner = map_.ownerOf(keyHashSlot(key));
    return owner ? *owner : NodeAddress();
}

std::vector<NodeAddress> ClusterRouter::primaries() const {
    std::lock_guard<std::mutex> lock(mapMutex_);
    return map_.primaries();
}

RouterStats ClusterRouter::stats() const {
    // Each counter is loaded separately, so under load the figures may not belong to one instant.
    return {moved_.load(), asked_.load(), retried_.load(), mapReads_.load(), libraryLoads_.load()};
}

}  // namespace server::cluster
