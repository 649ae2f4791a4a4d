// ludo-server: the room gateway between game clients and Redis.
//
//   ludo-server --redis URL --load-functions     load the room functions and exit
//
// URL is "redis://[user:password@]host:port" or "unix:/path".
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/multiplayer/RedisConnection.h"
#include "server/RedisRoomStore.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: ludo-server --redis URL --load-functions\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string redis;
    bool loadOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--redis") && i + 1 < argc) redis = argv[++i];
        else if (!std::strcmp(argv[i], "--load-functions")) loadOnly = true;
        else return usage();
    }
    platform::multiplayer::ServerAddress address;
    if (!platform::multiplayer::ServerAddress::parse(redis, address)) {
        std::fprintf(stderr, "ludo-server: --redis \"%s\" is neither redis://host:port nor unix:/path\n",
                     platform::multiplayer::withoutCredentials(redis).c_str());
        return 2;
    }
    server::RedisRoomStore store(address);
    std::string error;
    if (!store.loadFunctions(error)) {
        std::fprintf(stderr, "ludo-server: %s\n", error.c_str());
        return 1;
    }
    if (loadOnly) return 0;
    return usage();
}
