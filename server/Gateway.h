// The room gateway: game clients connect here (plain on loopback, else TLS) and speak a small set
// of room requests in the Redis protocol; the gateway runs them as the room functions on the store,
// filling in the member number and secret of the client's seat itself. A client never sees a
// secret: it holds a rejoin token instead, which any gateway of the service accepts.
//
// Requests (each an array of strings; answers as the room functions give them):
//   HELLO <namespace> <user id> <user name>                      first on every connection
//   CREATE <name> <max> <player ttl> <empty ttl> <unseen> <visible> <open> <stream cap>
//   JOIN <name> | JOINCREATE <name> <options as CREATE> | MATCH <max> <name> <options as CREATE>
//   RANDOM <max> | REJOIN <name> <token> | ATTACH <name> <token>  (a seat already held: no join)
//   LEAVE <keep> | PROPS <seq> <r|p> <key> <value> ... | ATTR <seq> <max|open|vis> <value>
//   RAISE <seq> <code> <data> [once key] | BEAT [last id] | HOLDS <last id>
//   LOBBY <max> <count> | INFO <name> | READ <last id> <wait ms>
// A joined room's answer carries the rejoin token where the functions put the secret. READ answers
// as XREAD does, from the entries the gateway follows for all its readers of the room.
//
// Each connection is bounded: its request rate, its joins per minute, the size of a request, one
// room at a time, and the time it may stay silent. The gateway keeps nothing but its connections:
// any number of gateways may serve one store.
#pragma once
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/multiplayer/Channel.h"
#include "server/RejoinToken.h"
#include "server/RoomStore.h"
#include "server/ShardedLobby.h"
#include "server/StreamFollower.h"

namespace server {

struct GatewayOptions {
    std::string host = "127.0.0.1";  // where to listen; plain text only on a loopback address
    int port = 0;                    // 0: any free port (see Gateway::port)
    std::string unixPath;            // set: listen on this Unix socket instead (plain text)
    std::shared_ptr<platform::multiplayer::TlsContext> tls;  // none: plain text
    std::string tokenKey;            // shared by the service's gateways; empty: this gateway only
    int maxConnections = 20000;
    double requestsPerSecond = 200;  // per connection, with bursts of twice as many
    int joinsPerMinute = 30;
    size_t maxRequestBytes = 640 * 1024;
    int idleMs = 300000;             // a connection silent this long is closed
    int followBatchMs = 2;           // the least time between two reads of the streams
};

struct GatewayStats {
    uint64_t connections = 0, requests = 0, refused = 0, throttled = 0;
};

class Gateway {
public:
    Gateway(RoomStore& store, GatewayOptions options);
    ~Gateway();
    Gateway(const Gateway&) = delete;
    Gateway& operator=(const Gateway&) = delete;

    // Listens and serves; false with `error` when it cannot (or would serve plain text off the
    // loopback).
    bool start(std::string& error);
    void stop();
    int port() const { return port_; }
    GatewayStats stats() const;

private:
    struct Session;
    void acceptLoop();
    void serve(int fd);
    Reply handle(Session& s, std::vector<std::string>& args);
    Reply join(Session& s, const std::string& kind, std::vector<std::string>& args);
    Reply seatCall(Session& s, const std::string& function, std::vector<std::string> tail);
    Reply read(Session& s, const std::vector<std::string>& args);
    bool bindSeat(Session& s, const std::string& name, const std::string& token, std::string& secret, Reply& error);
    Reply entered(Session& s, const std::string& name, Reply snapshot);
    void dropSeat(Session& s);
    // Over a cluster: the room's entry in the lobby after an answer that tells whether a seat is free.
    void relist(Session& s, const std::string& name, int seats, bool openSeat);
    Reply shardedRandom(Session& s, int max, std::vector<std::string>* createArgs);

    RoomStore& store_;
    const GatewayOptions options_;
    RejoinTokens tokens_;
    StreamFollower follower_;
    std::unique_ptr<ShardedLobby> shards_;  // over a cluster only
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread acceptThread_;
    std::mutex mutex_;
    std::set<int> open_;  // connections being served, closed by stop()
    std::atomic<int> serving_{0};
    std::atomic<uint64_t> connections_{0}, requests_{0}, refused_{0}, throttled_{0};
};

}  // namespace server
