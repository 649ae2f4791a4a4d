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
// The bytes encodeReply would make of `reply`.
size_t encodedSize(const Reply& reply);

struct Limits {
    size_t maxBulk = 512 * 1024;       // one string
    size_t maxElements = 4096;         // one array
    size_t maxTotal = 64 * 1024 * 1024; // one whole message
    int maxDepth = 8;
};

// Takes bytes as they come and gives whole messages. Anything malformed or past the limits makes
// the reader fail for good (the connection is then closed). The parse goes on where the last feed
// left it, so a message that comes in many small pieces costs no more than one that comes whole.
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
    // The bytes this reader holds: unread input and the parts of a message taken so far.
    size_t held() const { return buffer_.size() + total_; }
    // Whether part of a message has come.
    bool partial() const { return buffered() > 0 || !stack_.empty() || bulk_ >= 0; }
    // The bytes the parse has looked at so far (each at most a few times, however it was fed).
    size_t scanned() const { return scanned_; }

private:
    Result fail(const char* why);
    // The value the next header fills: the message itself or the next element of an open array.
    Reply& target();
    // A value is complete: true when that completes the whole message.
    bool completed();
    Limits limits_;
    std::string buffer_;
    size_t pos_ = 0;      // where the next header (or the pending string's bytes) starts
    size_t lineScan_ = 0; // where the search for the end of the current header goes on
    size_t scanned_ = 0;
    Reply message_;       // the message being taken
    struct Open {
        Reply* array;
        size_t filled;
    };
    std::vector<Open> stack_;  // arrays of the message still being filled, outermost first
    long long bulk_ = -1;      // a string whose header came, waiting for this many bytes
    size_t total_ = 0;         // the string bytes of the message so far
    bool bad_ = false;
    std::string why_;
};

}  // namespace platform::multiplayer::resp
