#include "server/ClusterRoomStore.h"

#include <chrono>
#include <map>
#include <thread>

namespace server {

namespace {

int64_t steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

bool parseClusterSeeds(const std::string& text, std::vector<cluster::NodeAddress>& out) {
    out.clear();
    size_t start = 0;
    while (start <= text.size()) {
        const size_t comma = text.find(',', start);
        const std::string one = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        cluster::NodeAddress node;
        if (!cluster::NodeAddress::parse(one, node) || node.host.empty()) return false;
        out.push_back(node);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return !out.empty();
}

ClusterRoomStore::ClusterRoomStore(cluster::RouterOptions options, int pollMs)
    : router_(std::move(options)), pollMs_(std::max(1, pollMs)) {}

bool ClusterRoomStore::call(const std::string& key, const std::vector<std::string>& args, Reply& reply) {
    std::string error;
    if (router_.command(key, args, reply, error)) return true;
    reply = Reply();
    return false;
}

bool ClusterRoomStore::read(const std::vector<StreamCursor>& cursors, int count, int blockMs,
                            std::vector<StreamBatch>& out) {
    out.clear();
    if (cursors.empty()) return true;
    std::map<int, std::vector<const StreamCursor*>> bySlot;
    for (const StreamCursor& c : cursors) bySlot[cluster::keyHashSlot(c.roomKey)].push_back(&c);
    const int64_t deadline = steadyMs() + std::max(0, blockMs);
    while (true) {
        for (const auto& [slot, group] : bySlot) {
            std::vector<std::string> args = {"XREAD", "COUNT", std::to_string(count), "STREAMS"};
            for (const StreamCursor* c : group) args.push_back(c->roomKey + ":s");
            for (const StreamCursor* c : group) args.push_back(c->lastId);
            Reply reply;
            if (!call(group.front()->roomKey, args, reply) || reply.isError()) return false;
            for (Reply& stream : reply.elements) {
                if (stream.elements.size() < 2 || stream.elements[0].str.size() < 2) continue;
                StreamBatch batch;
                batch.roomKey = stream.elements[0].str.substr(0, stream.elements[0].str.size() - 2);
                batch.entries = std::move(stream.elements[1].elements);
                if (!batch.entries.empty()) out.push_back(std::move(batch));
            }
        }
        const int64_t left = deadline - steadyMs();
        if (!out.empty() || left <= 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min<int64_t>(pollMs_, left)));
    }
}

bool ClusterRoomStore::loadFunctions(std::string& error) { return router_.start(error); }

}  // namespace server
