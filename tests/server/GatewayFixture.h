// A room gateway for one test, in this process, in front of the test's own redis-server.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/multiplayer/RawGatewayClient.h"
#include "platform/multiplayer/RedisConnection.h"
#include "platform/multiplayer/RedisServerFixture.h"
#include "server/Gateway.h"
#include "server/RedisRoomStore.h"

namespace testsupport {

// Loads the store's functions and starts a gateway over it during construction, then keeps the
// outcome, so a test checks started() before it uses port() or url(). The store is declared before
// the gateway built on it, so it is constructed first and destroyed last.
class TestGateway {
public:
    explicit TestGateway(const RedisServer& redis, server::GatewayOptions options = defaults())
        : store_(redis.address()), gateway_(store_, std::move(options)) {
        std::string error;
        // A failed load skips the gateway's start through the &&, and error then holds the reason
        // from the step that failed.
        started_ = store_.loadFunctions(error) && gateway_.start(error);
        error_ = error;
    }
    static server::GatewayOptions defaults() {
        server::GatewayOptions o;
        o.tokenKey = "a key the test's gateways share";
        return o;
    }
    bool started() const { return started_; }
    const std::string& error() const { return error_; }
    int port() const { return gateway_.port(); }
    std::string url(bool tls = false) const { return (tls ? "ludos://" : "ludo://") + std::string("127.0.0.1:") + std::to_string(port()); }
    server::Gateway& gateway() { return gateway_; }

private:
    server::RedisRoomStore store_;
    server::Gateway gateway_;
    bool started_ = false;
    std::string error_;
};

}  // namespace testsupport
