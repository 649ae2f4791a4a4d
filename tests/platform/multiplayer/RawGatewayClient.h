// A raw client of the room gateway: one connection, requests as arrays of strings, as a hostile
// program that speaks the protocol would send them.
#pragma once
#include <string>
#include <vector>

#include "platform/multiplayer/RedisConnection.h"

namespace testsupport {

// One connection to a gateway, requests as raw arrays of strings.
class RawClient {
public:
    explicit RawClient(int port, const std::string& caFile = "", bool tls = false) {
        platform::multiplayer::ServerAddress a;
        a.isGateway = true;
        a.tls = tls;
        a.host = "127.0.0.1";
        a.port = port;
        a.caFile = caFile;
        std::string error;
        open_ = connection_.open(a, 3000, error);
        error_ = error;
    }
    bool isOpen() const { return open_ && connection_.isOpen(); }
    const std::string& error() const { return error_; }
    platform::multiplayer::Reply send(const std::vector<std::string>& args) {
        platform::multiplayer::Reply reply;
        std::string error;
        if (!connection_.command(args, reply, error)) {
            reply = platform::multiplayer::Reply();
            reply.type = platform::multiplayer::Reply::Type::Error;
            reply.str = "CLOSED " + error;
        }
        return reply;
    }

private:
    platform::multiplayer::RedisConnection connection_;
    bool open_ = false;
    std::string error_;
};

}  // namespace testsupport
