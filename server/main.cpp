// ludo-server: the room gateway between game clients and Redis.
//
//   ludo-server (--redis URL | --cluster SEEDS) [--listen HOST:PORT|unix:PATH] [--cert FILE --key FILE]
//               [--token-key-file FILE] [--max-connections N] [--requests-per-second N]
//               [--connections-per-address N] [--joins-per-minute-per-address N]
//               [--handshakes-per-second-per-address N] [--loops N] [--workers N]
//   ludo-server (--redis URL | --cluster SEEDS) --load-functions    load the room functions, exit
//
// URL is "redis://[user:password@]host:port" or "unix:/path"; SEEDS is
// "[user:password@]host:port,host:port,..." (any nodes of a Redis Cluster: the slot map is read from
// the first that answers; with a password, AUTH goes first on every connection to every node).
// Without a certificate the gateway listens only on a loopback address. Every gateway of one
// service is given the same token key file, so a client that reconnects to another gateway gets
// its seat back.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/multiplayer/RedisConnection.h"
#include "server/ClusterRoomStore.h"
#include "server/Gateway.h"
#include "server/RedisRoomStore.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: ludo-server (--redis URL | --cluster [USER:PASSWORD@]HOST:PORT,...) [--listen HOST:PORT]\n"
                 "                   [--cert FILE --key FILE] [--token-key-file FILE]\n"
                 "                   [--max-connections N] [--requests-per-second N]\n"
                 "                   [--connections-per-address N] [--joins-per-minute-per-address N]\n"
                 "                   [--handshakes-per-second-per-address N] [--loops N] [--workers N]\n"
                 "       ludo-server (--redis URL | --cluster [USER:PASSWORD@]HOST:PORT,...) --load-functions\n");
    return 2;
}

// The key is a secret: a file others may read is refused.
bool readKey(const std::string& path, std::string& key, std::string& error) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        error = "cannot read the token key file " + path;
        return false;
    }
    if (st.st_mode & 077) {
        error = "the token key file " + path + " may be read by others (chmod 600 it)";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    key = text.str();
    while (!key.empty() && (key.back() == '\n' || key.back() == '\r')) key.pop_back();
    if (key.size() < 16) {
        error = "the token key in " + path + " is shorter than 16 bytes";
        return false;
    }
    return true;
}

// Every connection takes a descriptor: the soft limit goes up to the hard one, and the connection
// limit comes down to what the descriptors allow, with room for the store's own.
void fitDescriptors(int& maxConnections) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
    if (limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
        ::getrlimit(RLIMIT_NOFILE, &limit);
    }
    // The store's connections, the loops, logs: a quarter of a small limit, 512 of a large one.
    const long long reserved = std::min<long long>(512, static_cast<long long>(limit.rlim_cur) / 4);
    const long long room = static_cast<long long>(limit.rlim_cur) - reserved;
    if (limit.rlim_cur != RLIM_INFINITY && maxConnections > room) {
        const int fitted = static_cast<int>(std::max(1LL, room));
        std::fprintf(stderr,
                     "ludo-server: --max-connections %d is more than the %llu file descriptors allow: %d connections at most\n",
                     maxConnections, static_cast<unsigned long long>(limit.rlim_cur), fitted);
        maxConnections = fitted;
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string redis, clusterSeeds, listen = "127.0.0.1:7700", cert, keyFile, tokenFile;
    bool loadOnly = false;
    server::GatewayOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--redis" && hasValue) redis = argv[++i];
        else if (arg == "--cluster" && hasValue) clusterSeeds = argv[++i];
        else if (arg == "--listen" && hasValue) listen = argv[++i];
        else if (arg == "--cert" && hasValue) cert = argv[++i];
        else if (arg == "--key" && hasValue) keyFile = argv[++i];
        else if (arg == "--token-key-file" && hasValue) tokenFile = argv[++i];
        else if (arg == "--max-connections" && hasValue) options.maxConnections = std::atoi(argv[++i]);
        else if (arg == "--requests-per-second" && hasValue) options.requestsPerSecond = std::atof(argv[++i]);
        else if (arg == "--connections-per-address" && hasValue) options.perAddress.connections = std::atoi(argv[++i]);
        else if (arg == "--joins-per-minute-per-address" && hasValue) options.perAddress.joinsPerMinute = std::atoi(argv[++i]);
        else if (arg == "--handshakes-per-second-per-address" && hasValue)
            options.perAddress.handshakesPerSecond = std::atof(argv[++i]);
        else if (arg == "--loops" && hasValue) options.loops = std::atoi(argv[++i]);
        else if (arg == "--workers" && hasValue) options.workers = std::atoi(argv[++i]);
        else if (arg == "--load-functions") loadOnly = true;
        else return usage();
    }
    std::unique_ptr<server::RoomStore> store;
    std::string storeText;
    if (!clusterSeeds.empty()) {
        server::cluster::RouterOptions routerOptions;
        if (!redis.empty() || !server::parseClusterSeeds(clusterSeeds, routerOptions)) {
            std::fprintf(stderr, "ludo-server: --cluster takes [user:password@]host:port,host:port,... and no --redis\n");
            return 2;
        }
        store = std::make_unique<server::ClusterRoomStore>(routerOptions);
        // The seeds without the credentials: a password never goes into a log.
        storeText = "the cluster of";
        for (const server::cluster::NodeAddress& seed : routerOptions.seeds) storeText += " " + seed.text();
    } else {
        platform::multiplayer::ServerAddress address;
        if (!platform::multiplayer::ServerAddress::parse(redis, address) || address.isGateway) {
            std::fprintf(stderr, "ludo-server: --redis \"%s\" is neither redis://host:port nor unix:/path\n",
                         platform::multiplayer::withoutCredentials(redis).c_str());
            return 2;
        }
        store = std::make_unique<server::RedisRoomStore>(address, 32);
        storeText = address.text();
    }
    const size_t colon = listen.rfind(':');
    if (colon == std::string::npos || (cert.empty() != keyFile.empty()) || options.maxConnections < 1 ||
        options.requestsPerSecond <= 0 || options.perAddress.connections < 1 || options.perAddress.joinsPerMinute < 1 ||
        options.perAddress.handshakesPerSecond <= 0 || options.loops < 1 || options.loops > 64 || options.workers < 1 ||
        options.workers > 256)
        return usage();
    fitDescriptors(options.maxConnections);
    if (listen.rfind("unix:", 0) == 0) {
        options.unixPath = listen.substr(5);
    } else {
        options.host = listen.substr(0, colon);
        if (options.host.size() > 2 && options.host.front() == '[') options.host = options.host.substr(1, options.host.size() - 2);
        options.port = std::atoi(listen.c_str() + colon + 1);
    }

    std::string error;
    if (!store->loadFunctions(error)) {
        std::fprintf(stderr, "ludo-server: %s\n", error.c_str());
        return 1;
    }
    if (loadOnly) return 0;
    if (!cert.empty() && !(options.tls = platform::multiplayer::TlsContext::forServer(cert, keyFile, error))) {
        std::fprintf(stderr, "ludo-server: %s\n", error.c_str());
        return 1;
    }
    if (!tokenFile.empty() && !readKey(tokenFile, options.tokenKey, error)) {
        std::fprintf(stderr, "ludo-server: %s\n", error.c_str());
        return 1;
    }
    if (tokenFile.empty())
        std::fprintf(stderr, "ludo-server: no --token-key-file: seats can be taken back through this gateway only\n");

    // The signals end the gateway in order; nothing else may take them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    server::Gateway gateway(*store, options);
    if (!gateway.start(error)) {
        std::fprintf(stderr, "ludo-server: %s\n", error.c_str());
        return 1;
    }
    const std::string where =
        options.unixPath.empty() ? options.host + ":" + std::to_string(gateway.port()) : "unix:" + options.unixPath;
    std::printf("ludo-server: listening on %s (%s) in front of %s\n", where.c_str(), options.tls ? "TLS" : "plain text",
                storeText.c_str());
    std::fflush(stdout);
    sigdelset(&signals, SIGPIPE);
    int received = 0;
    sigwait(&signals, &received);
    gateway.stop();
    const server::GatewayStats stats = gateway.stats();
    std::printf("ludo-server: stopped after %llu connections, %llu requests (%llu throttled)\n",
                static_cast<unsigned long long>(stats.connections), static_cast<unsigned long long>(stats.requests),
                static_cast<unsigned long long>(stats.throttled));
    return 0;
}
