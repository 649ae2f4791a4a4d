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
// The gateway is a few event-loop threads over non-blocking sockets (TLS included) and a small pool
// of workers that run requests on the store; a connection costs a few KB, not a thread. Each
// connection is bounded: its request rate, the size of a request, one request at a time (the next
// is taken once the last answer is out), one room at a time, the time a whole request and a whole
// TLS handshake may take, the time it may stay silent, the bytes of an answer and what it may have
// the store send or take a second. Each client address is bounded too: its connections, TLS
// handshakes a second and joins a minute; and the gateway as a whole: its connections and the bytes
// all of them may hold. A seat has at most one device's connections (its requests and its reads):
// a newer one closes the oldest. The gateway keeps nothing but its connections: any number of
// gateways may serve one store.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/multiplayer/Channel.h"
#include "server/AddressBudget.h"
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
    int tokenLifetimeS = 12 * 3600;  // a rejoin token is taken this long after it was given
    int maxConnections = 20000;
    double requestsPerSecond = 200;  // per connection, with bursts of twice as many
    int joinsPerMinute = 30;         // per connection
    AddressLimits perAddress;
    size_t maxRequestBytes = 640 * 1024;
    size_t maxAnswerBytes = 4 * 1024 * 1024;     // a bigger answer is refused
    size_t maxReadBytes = 1024 * 1024;           // a stream read stops past this many bytes
    size_t maxBufferedBytes = 1024 * 1024 * 1024;  // all connections' input and output together
    double storeBytesPerSecond = 2 * 1024 * 1024;  // per connection, with bursts of four times as many
    int idleMs = 300000;             // a connection silent this long is closed
    int requestMs = 30000;           // a whole request, from its first byte; the first, from the connect
    int handshakeMs = 10000;         // a whole TLS handshake
    int loops = 2;                   // event-loop threads
    int workers = 16;                // threads that run requests on the store
    int followBatchMs = 2;           // the least time between two reads of the streams
};

struct GatewayStats {
    uint64_t connections = 0, requests = 0, refused = 0, throttled = 0;
    uint64_t open = 0;      // connections now
    uint64_t buffered = 0;  // bytes all connections hold now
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
    struct Loop;
    using SessionPtr = std::shared_ptr<Session>;

    bool serve(std::string& error);
    // The event loops (GatewayLoop.cpp).
    void runLoop(Loop& loop);
    void acceptAll(Loop& loop);
    void pump(Session& s);
    void dispatch(Session& s, std::vector<std::string>& args);
    void answer(Session& s, const Reply& reply);
    void answerBytes(Session& s, std::string bytes);
    void toWorker(Session& s);
    void runWorker();
    void closeSession(Session& s);
    void finish(Session& s);
    void sweep(Loop& loop, int64_t now);
    void account(Session& s);
    void post(Session& s, int kind, std::string bytes = std::string());
    void readInLoop(Session& s);

    // The requests (Gateway.cpp).
    bool allow(Session& s);
    Reply run(Session& s, std::vector<std::string>& args);
    Reply handle(Session& s, std::vector<std::string>& args);
    Reply join(Session& s, const std::string& kind, std::vector<std::string>& args);
    Reply seatCall(Session& s, const std::string& function, std::vector<std::string> tail);
    Reply readFromStore(Session& s, const std::vector<std::string>& args);
    bool call(Session& s, const std::string& key, const std::vector<std::string>& args, Reply& reply);
    bool bindSeat(Session& s, const std::string& name, const std::string& token, std::string& secret, Reply& error);
    Reply entered(Session& s, const std::string& name, Reply snapshot);
    void dropSeat(Session& s);
    void claimSeat(Session& s);
    // Over a cluster: the room's entry in the lobby after an answer that tells whether a seat is free.
    void relist(Session& s, const std::string& name, int seats, bool openSeat);
    Reply shardedRandom(Session& s, int max, std::vector<std::string>* createArgs);

    RoomStore& store_;
    const GatewayOptions options_;
    RejoinTokens tokens_;
    StreamFollower follower_;
    AddressBudget addresses_;
    std::unique_ptr<ShardedLobby> shards_;  // over a cluster only
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    bool started_ = false;
    std::vector<std::unique_ptr<Loop>> loops_;
    std::vector<std::thread> workers_;
    std::mutex workMutex_;
    std::condition_variable workReady_;
    std::deque<SessionPtr> work_;
    std::mutex spareMutex_;
    int spareFd_ = -1;  // given up to accept and refuse a connection when no descriptor is left
    std::mutex seatsMutex_;
    std::map<std::string, std::vector<std::weak_ptr<Session>>> seats_;  // "<room key>#<nr>": oldest first
    std::atomic<int> serving_{0};
    std::atomic<int64_t> buffered_{0};
    std::atomic<uint64_t> connections_{0}, requests_{0}, refused_{0}, throttled_{0};
};

}  // namespace server
