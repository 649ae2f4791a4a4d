// One blocking connection to a Redis server, with deadlines of our own on connect, read and write
// (hiredis gives none of its own). A connection that fails once is closed; the owner reconnects.
// Used only from one worker thread at a time, except wake(), which any thread may call.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct redisContext;
struct redisReply;

namespace platform {
class ReplyBounds;
}

namespace platform::multiplayer {

// "redis://[user:password@]host:port" or "unix:/path": Redis itself. With a password, AUTH goes
// first on every connection; text() never shows the credentials.
// "ludo://host:port" or "ludos://host:port": the room gateway, plain or in TLS checked against
// `caFile`.
struct ServerAddress {
    bool isUnix = false;
    bool isGateway = false;
    bool tls = false;
    std::string host;
    int port = 0;
    std::string path;
    std::string user;
    std::string password;
    std::string caFile;

    static bool parse(const std::string& text, ServerAddress& out);
    std::string text() const;
};

// A server setting as it may be logged: any credentials in it replaced by "***".
std::string withoutCredentials(const std::string& setting);

// The private server of this user when no server is set: a Unix socket in the runtime folder.
ServerAddress defaultLocalAddress();
// The folder of the private server's socket is made when missing and must be this user's own: a
// directory, not a link, that nobody else may enter (a wider one of ours is narrowed). False with
// `error` otherwise: a folder another user made in /tmp would let them stand in for the server.
bool ownPrivateFolder(const std::string& folder, std::string& error);
// Starts redis-server on that socket (no TCP port, nothing written to disk) unless one already
// answers there; several game windows starting at once start one server. The server stays for the
// other windows of this user. False when none could be started.
bool startLocalServer(const ServerAddress& address, std::string& error);

struct Reply {
    enum class Type { Nil, Status, Error, Integer, String, Array };
    Type type = Type::Nil;
    long long integer = 0;
    std::string str;
    std::vector<Reply> elements;

    bool isNil() const { return type == Type::Nil; }
    bool isError() const { return type == Type::Error; }
    bool isArray() const { return type == Type::Array; }
    // The text of a status, string, error or integer reply.
    std::string text() const;
    long long number() const;
};

// A copy of hiredis's reply (null gives a Nil reply); every Redis client of ours reads replies so.
Reply replyFrom(const redisReply* r);

// Whether stream id `a` ("ms-seq") comes after `b`.
bool streamIdAfter(const std::string& a, const std::string& b);

using platform::ReplyBounds;
class Channel;
class TlsContext;
namespace resp {
class Reader;
}

// To Redis through hiredis, or to the room gateway over our own channel: the same exchanges.
class RedisConnection {
public:
    RedisConnection();
    ~RedisConnection();
    RedisConnection(const RedisConnection&) = delete;
    RedisConnection& operator=(const RedisConnection&) = delete;

    bool open(const ServerAddress& address, int timeoutMs, std::string& error);
    void close();
    bool isOpen() const;
    // Breaks a blocked exchange now (it fails as a dropped connection); safe from any thread.
    void wake();
    void setTimeout(int timeoutMs);
    // The server closed its side while the connection was idle (it crashed or was stopped): a
    // command sent now would be lost. Costs one poll, no waiting.
    bool peerClosed() const;

    // False on an I/O failure (the connection is then closed and `error` says why); a reply of
    // type Error is a successful exchange.
    bool command(const std::vector<std::string>& args, Reply& reply, std::string& error);
    // The next message the server pushes (a subscription's), waiting up to `timeoutMs`: 1 with it,
    // 0 when none came in time, -1 when the connection failed (it is then closed).
    int receive(Reply& reply, int timeoutMs, std::string& error);
    // Several commands sent at once and their answers read in order: one round trip. False on an
    // I/O failure (the connection is then closed); `replies` then holds the answers that came.
    bool commands(const std::vector<std::vector<std::string>>& batch, std::vector<Reply>& replies, std::string& error);

private:
    bool openGateway(const ServerAddress& address, int timeoutMs, std::string& error);
    bool exchange(const std::vector<std::string>& args, Reply& reply, std::string& error);

    redisContext* context_ = nullptr;
    std::unique_ptr<ReplyBounds> bounds_;  // every reply from Redis itself is read through these
    std::unique_ptr<Channel> channel_;
    std::unique_ptr<resp::Reader> reader_;
    std::mutex lifetime_;  // wake() never touches a freed context
};

}  // namespace platform::multiplayer
