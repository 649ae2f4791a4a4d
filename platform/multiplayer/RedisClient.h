// The multiplayer client on a Redis server (see Client.h for what it guarantees).
//
// Two worker threads per client: one sends the requests in the order they were made and beats
// every couple of seconds while in a room; one follows the room's stream from the last id it read.
// Both hand what they get to service() through one queue, so answers and room traffic reach the
// listener in order and only on the main thread. A connection that drops is re-opened and the
// stream resumed from its last id while the member is still active on the server (a few seconds);
// past that, or when events were trimmed meanwhile, the client reports a lost connection.
#pragma once
#include <memory>
#include <string>

#include "platform/multiplayer/Client.h"

namespace platform::multiplayer {

struct RedisClientConfig {
    // "ludo://host:port" or "ludos://host:port" (the room gateway, in TLS checked against caFile),
    // "redis://[user:password@]host:port" or "unix:/path" (Redis on a private network); empty: this
    // user's local server.
    std::string server;
    std::string caFile;
    std::string appId = "00000000-0000-0000-0000-000000000000";
    std::string appVersion = "1.0";
    bool startLocalServer = true;  // with no server set and none answering, start one
    int heartbeatMs = 3000;
    int unseenMs = 10000;          // a member silent this long becomes inactive
    int requestTimeoutMs = 3000;   // per exchange with the server
    int disconnectDeadlineMs = 1000;  // disconnect() sends what is pending within this
    int streamMaxLen = 1000;
    int roomListMs = 2000;         // lobby room list refresh while in the lobby
};

std::unique_ptr<Client> createRedisClient(Listener& listener, const RedisClientConfig& config);

// Control surface for tests on a concrete client.
class RedisClientControl {
public:
    virtual ~RedisClientControl() = default;
    // Closes both connections now and keeps them closed for `ms` (a network drop).
    virtual void dropConnectionForTests(int ms) = 0;
    // Stops beating without leaving (a frozen device); the server makes the member inactive.
    virtual void stopHeartbeatForTests() = 0;
    // The member's secret in the joined room (tests forge requests with a wrong one).
    virtual std::string secretForTests() const = 0;
    virtual std::string roomKeyForTests() const = 0;
};

}  // namespace platform::multiplayer
