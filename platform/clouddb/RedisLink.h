// One blocking connection of the cloud client to its Redis server: the address from the URL,
// deadlines of our own on connect, read and write (hiredis has none), AUTH and SELECT on open,
// and pipelines (all commands sent, then all replies read: one round trip).
// Used from one worker thread; wake() may be called from any thread.
#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/multiplayer/RedisConnection.h"
#include "platform/net/ReplyBounds.h"

struct redisContext;

namespace platform::clouddb {

// "redis://[user:password@]host:port[/N]" or "unix:/path[?db=N]". User and password may carry
// %XX escapes. The password never appears in text().
struct RedisAddress {
    bool isUnix = false;
    std::string host;
    int port = 0;
    std::string path;
    std::string user;
    std::string password;
    int db = 0;

    // False with `why` set when `url` is none of the forms above.
    static bool parse(const std::string& url, RedisAddress& out, std::string& why);
    std::string text() const;
};

using RedisReply = platform::multiplayer::Reply;

using RedisCommand = std::vector<std::string>;

using platform::ReplyBounds;
using platform::ReplyLimits;

class RedisLink {
public:
    RedisLink() = default;
    ~RedisLink();
    RedisLink(const RedisLink&) = delete;
    RedisLink& operator=(const RedisLink&) = delete;

    // Connects, then AUTH (when a password is given) and SELECT (when db is not 0). False with
    // `error` set (never holding the password) when any step fails.
    bool open(const RedisAddress& address, int timeoutMs, std::string& error);
    void close();
    bool isOpen() const { return context_ != nullptr; }
    // Breaks a blocked exchange now (it fails as a dropped connection).
    void wake();
    void setTimeout(int timeoutMs);

    // False on an I/O failure or a timeout (the connection is then closed); error replies are
    // replies like any other.
    bool pipeline(const std::vector<RedisCommand>& commands, std::vector<RedisReply>& replies, std::string& error);
    bool command(const RedisCommand& command, RedisReply& reply, std::string& error);

    // What one reply may hold: a whole collection's records, each within the write limits.
    static ReplyLimits replyLimits();

private:
    redisContext* context_ = nullptr;
    std::unique_ptr<ReplyBounds> bounds_;  // every reply is read through these
    std::mutex lifetime_;  // wake() never touches a freed context
};

}  // namespace platform::clouddb
