// The Redis protocol (RESP2) on our own sockets: the game client speaks it to the room gateway, and
// the gateway to its clients. hiredis stays for the connections to Redis itself.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "platform/multiplayer/RedisConnection.h"

namespace platform::multiplayer::resp {

std::string encodeCommand(const std::vector<std::string>& args);
std::string encodeReply(const Reply& reply);
std::string errorReply(const std::string& text);

struct Limits {
    size_t maxBulk = 512 * 1024;       // one string
    size_t maxElements = 4096;         // one array
    size_t maxTotal = 64 * 1024 * 1024; // one whole message
    int maxDepth = 8;
};

// Takes bytes as they come and gives whole messages. Anything malformed or past the limits makes
// the reader fail for good (the connection is then closed).
class Reader {
public:
    explicit Reader(Limits limits = Limits()) : limits_(limits) {}
    enum class Result { NeedMore, Message, Bad };
    void feed(const char* data, size_t size) { buffer_.append(data, size); }
    Result next(Reply& out);
    // A request from a client: an array of bulk strings only.
    Result nextCommand(std::vector<std::string>& args);
    const std::string& why() const { return why_; }
    size_t buffered() const { return buffer_.size() - pos_; }

private:
    enum class Parse { Ok, NeedMore, Bad };
    Parse parse(size_t& pos, Reply& out, int depth, size_t& total);
    bool line(size_t& pos, std::string& out, Parse& state);
    Limits limits_;
    std::string buffer_;
    size_t pos_ = 0;
    bool bad_ = false;
    std::string why_;
};

}  // namespace platform::multiplayer::resp
