// ludo-server: the room gateway between game clients and Redis.
//
//   ludo-server --redis URL --load-functions       load the room functions and exit
//   ludo-server --cluster SEEDS --load-functions   the same on every primary of a Redis Cluster
//
// URL is "redis://[user:password@]host:port" or "unix:/path"; SEEDS is "host:port,host:port,..."
// (any nodes of the cluster: the slot map is read from the first that answers).
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/multiplayer/RedisConnection.h"
#include "server/ClusterRoomStore.h"
#include "server/RedisRoomStore.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: ludo-server (--redis URL | --cluster HOST:PORT,...) --load-functions\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string redis, clusterSeeds;
    bool loadOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--redis") && i + 1 < argc) redis = argv[++i];
        else if (!std::strcmp(argv[i], "--cluster") && i + 1 < argc) clusterSeeds = argv[++i];
        else if (!std::strcmp(argv[i], "--load-functions")) loadOnly = true;
        else return usage();
    }
    std::unique_ptr<server::RoomStore> store;
    if (!clusterSeeds.empty()) {
        server::cluster::RouterOptions options;
        if (!redis.empty() || !server::parseClusterSeeds(clusterSeeds, options.seeds)) {
            std::fprintf(stderr, "ludo-server: --cluster takes host:port,host:port,... and no --redis\n");
            return 2;
        }
        store = std::make_unique<server::ClusterRoomStore>(options);
    } else {
        platform::multiplayer::ServerAddress address;
        if (!platform::multiplayer::ServerAddress::parse(redis, address)) {
            std::fprintf(stderr, "ludo-server: --redis \"%s\" is neither redis://host:port nor unix:/path\n",
                         platform::multiplayer::withoutCredentials(redis).c_str());
            return 2;
        }
        store = std::make_unique<server::RedisRoomStore>(address);
    }
    std::string error;
    if (!store->loadFunctions(error)) {
        std::fprintf(stderr, "ludo-server: %s\n", error.c_str());
        return 1;
    }
    if (loadOnly) return 0;
    return usage();
}
