/*
 * Turns an address text into a connection to Redis or to a game gateway and exchanges commands and
 * replies over it. A connection holds either a hiredis context with its reply bounds or a Channel
 * with a resp::Reader, and both routes deliver the same Reply type. Parsing an address or taking
 * the default local one comes first, then open(), then the exchanges; a failed exchange closes the
 * connection, so the caller must open it again. The mutex lifetime_ guards the pointers while they
 * are set, cleared or used by wake(), which lets another thread interrupt a blocked call. A
 * separate part starts a private redis-server on a Unix socket when none answers there.
 */
#include "platform/multiplayer/RedisConnection.h"

#include <fcntl.h>
#include <poll.h>
#include <hiredis/hiredis.h>
#include <poll.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <thread>

#include "platform/multiplayer/Channel.h"
#include "platform/multiplayer/Resp.h"
#include "platform/net/ReplyBounds.h"

extern char** environ;

namespace platform::multiplayer {

bool ServerAddress::parse(const std::string& text, ServerAddress& out) {
    out = ServerAddress();
    if (text.rfind("unix:", 0) == 0) {
        out.isUnix = true;
        out.path = text.substr(5);
        return !out.path.empty() && out.path[0] == '/';
    }
    std::string rest;
    if (text.rfind("redis://", 0) == 0) {
        rest = text.substr(8);
    } else if (text.rfind("ludo://", 0) == 0 || text.rfind("ludos://", 0) == 0) {
        out.isGateway = true;
        out.tls = text[4] == 's';
        rest = text.substr(out.tls ? 8 : 7);
        if (rest.find('@') != std::string::npos) return false;
    } else {
        return false;
    }
    const size_t at = rest.rfind('@');
    if (at != std::string::npos) {
        const std::string credentials = rest.substr(0, at);
        const size_t split = credentials.find(':');
        if (split == std::string::npos) return false;
        out.user = credentials.substr(0, split);
        out.password = credentials.substr(split + 1);
        if (out.password.empty()) return false;
        rest = rest.substr(at + 1);
    }
    // The last colon starts the port, because an IPv6 host has colons of its own.
    const size_t colon = rest.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    out.host = rest.substr(0, colon);
    if (out.host.size() > 2 && out.host.front() == '[' && out.host.back() == ']') out.host = out.host.substr(1, out.host.size() - 2);
    const std::string port = rest.substr(colon + 1);
    // At most five digits reach atoi, so it cannot overflow; 99999 is the largest value and the
    // range check below refuses it.
    if (port.empty() || port.size() > 5) return false;
    for (char c : port)
        if (c < '0' || c > '9') return false;
    out.port = std::atoi(port.c_str());
    return out.port > 0 && out.port < 65536;
}

// Gives the form that parse() reads, with the brackets put back around a host containing colons.
// User and password are left out, so the result can be shown but does not carry the login.
std::string ServerAddress::text() const {
    if (isUnix) return "unix:" + path;
    const std::string shownHost = host.find(':') == std::string::npos ? host : "[" + host + "]";
    return std::string(isGateway ? (tls ? "ludos://" : "ludo://") : "redis://") + shownHost + ":" + std::to_string(port);
}

std::string withoutCredentials(const std::string& setting) {
    const size_t scheme = setting.find("://");
    const size_t at = setting.rfind('@');
    if (scheme == std::string::npos || at == std::string::npos || at < scheme) return setting;
    return setting.substr(0, scheme + 3) + "***" + setting.substr(at);
}

namespace {

// The fallback under /tmp carries the user id so that users do not share one folder. A relative
// XDG_RUNTIME_DIR is ignored, since the socket path must be absolute.
std::string runtimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') return std::string(runtime) + "/ludo";
    return "/tmp/ludo-" + std::to_string(::getuid());
}

// Uses a throwaway connection with a 300 ms timeout. An error reply to PING counts as no answer.
bool answers(const ServerAddress& address) {
    RedisConnection probe;
    std::string ignored;
    if (!probe.open(address, 300, ignored)) return false;
    Reply reply;
    return probe.command({"PING"}, reply, ignored) && !reply.isError();
}

}  // namespace

ServerAddress defaultLocalAddress() {
    ServerAddress address;
    address.isUnix = true;
    address.path = runtimeFolder() + "/multiplayer.sock";
    return address;
}

// The result of mkdir is not needed: the folder may exist already, and lstat then judges what is
// really there without following a link. Only the last level of the path is created.
bool ownPrivateFolder(const std::string& folder, std::string& error) {
    ::mkdir(folder.c_str(), 0700);
    struct stat st;
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
        error = "the runtime folder " + folder + " is not this user's own folder (a link, a file or another user's)";
        return false;
    }
    // The mask 077 picks the group and other bits: mode 0755 leaves 055, so the folder is
    // tightened to 0700, while 0700 leaves 0 and needs no change.
    if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) {
        error = "the runtime folder " + folder + " is open to other users";
        return false;
    }
    return true;
}

bool startLocalServer(const ServerAddress& address, std::string& error) {
    if (!address.isUnix) {
        error = "only a Unix socket server is started here";
        return false;
    }
    const std::string folder = address.path.substr(0, address.path.rfind('/'));
    if (!ownPrivateFolder(folder, error)) return false;
    // One starter at a time: a second window waits here and then finds the first one's server.
    const std::string lockPath = folder + "/multiplayer.lock";
    const int lock = ::open(lockPath.c_str(), O_CREAT | O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock < 0) {
        error = "cannot open " + lockPath;
        return false;
    }
    ::flock(lock, LOCK_EX);
    // Asked only after the lock is taken, so that a server started by the previous holder is found
    // instead of starting a second one on the same socket.
    bool ok = answers(address);
    if (!ok) {
        const std::string pidFile = folder + "/multiplayer.pid";
        // Port 0 turns off TCP, leaving the Unix socket as the way in. The strings must stay alive
        // and unchanged until the spawn, because argv points into them.
        std::vector<std::string> args = {"redis-server", "--port", "0", "--unixsocket", address.path,
                                         "--unixsocketperm", "700", "--save", "", "--appendonly", "no",
                                         "--daemonize", "yes", "--pidfile", pidFile, "--dir", folder,
                                         "--logfile", folder + "/multiplayer.log"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // The server outlives us: it must not inherit our files (a lock held by whoever started
        // the game would stay held for as long as the server runs).
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_addclosefrom_np(&actions, 3);
        pid_t pid = 0;
        const int spawned = ::posix_spawnp(&pid, "redis-server", &actions, nullptr, argv.data(), environ);
        ::posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            error = "redis-server could not be started (is it installed?)";
        } else {
            int status = 0;
            ::waitpid(pid, &status, 0);  // it forks itself into the background
            // The server may need a moment to create its socket, so it is polled up to 60 times
            // with 50 ms between, about 3 seconds plus the time the probes take. The lock is still
            // held, so other starters wait for the outcome.
            for (int i = 0; i < 60 && !ok; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                ok = answers(address);
            }
            if (!ok) error = "redis-server started but does not answer on " + address.path;
        }
    }
    ::flock(lock, LOCK_UN);
    ::close(lock);
    return ok;
}

namespace {
// "<ms>-<seq>": each part read as far as its digits go (a part missing reads 0, one too long stops
// at the largest value). On the gateway's hot path, so no scanf.
void splitStreamId(const std::string& id, unsigned long long& ms, unsigned long long& seq) {
    ms = seq = 0;
    size_t i = 0;
    const auto digits = [&](unsigned long long& out) {
        for (; i < id.size() && id[i] >= '0' && id[i] <= '9'; ++i) {
            const unsigned d = static_cast<unsigned>(id[i] - '0');
            // Tests before multiplying, so nothing wraps: 12 followed by digit 5 gives 125, and a
            // value that would pass ULLONG_MAX becomes ULLONG_MAX and stays there for the
            // remaining digits.
            out = out > (ULLONG_MAX - d) / 10 ? ULLONG_MAX : out * 10 + d;
        }
    };
    digits(ms);
    if (i < id.size() && id[i] == '-') {
        ++i;
        digits(seq);
    }
}
}  // namespace

// Compares as numbers, since text order would put "10-0" before "9-5". The order is strict: equal
// ids give false, and the sequence part counts only when the milliseconds match.
bool streamIdAfter(const std::string& a, const std::string& b) {
    unsigned long long am, as, bm, bs;
    splitStreamId(a, am, as);
    splitStreamId(b, bm, bs);
    return am != bm ? am > bm : as > bs;
}

std::string Reply::text() const {
    if (type == Type::Integer) return std::to_string(integer);
    return str;
}

// Text that does not begin with a number reads as 0, so a caller cannot tell it from a real zero
// here.
long long Reply::number() const {
    if (type == Type::Integer) return integer;
    return std::atoll(str.c_str());
}

// Makes a deep copy, nested arrays included, so the caller can free the hiredis reply straight
// afterwards. A null pointer gives a default Reply, and reply types not listed here become Nil.
// Strings are copied by length, which keeps zero bytes.
Reply replyFrom(const redisReply* r) {
    Reply out;
    if (!r) return out;
    switch (r->type) {
        case REDIS_REPLY_STATUS: out.type = Reply::Type::Status; break;
        case REDIS_REPLY_ERROR: out.type = Reply::Type::Error; break;
        case REDIS_REPLY_INTEGER: out.type = Reply::Type::Integer; break;
        case REDIS_REPLY_STRING: out.type = Reply::Type::String; break;
        case REDIS_REPLY_ARRAY: out.type = Reply::Type::Array; break;
        default: out.type = Reply::Type::Nil; break;
    }
    if (r->type == REDIS_REPLY_INTEGER) out.integer = r->integer;
    if (r->str && (r->type == REDIS_REPLY_STATUS || r->type == REDIS_REPLY_ERROR || r->type == REDIS_REPLY_STRING))
        out.str.assign(r->str, r->len);
    if (r->type == REDIS_REPLY_ARRAY) {
        out.elements.reserve(r->elements);
        for (size_t i = 0; i < r->elements; ++i) out.elements.push_back(replyFrom(r->element[i]));
    }
    return out;
}

namespace {

// Example: 1500 ms becomes 1 second and 500000 microseconds.
timeval toTimeval(int ms) {
    timeval tv;
    tv.tv_sec = ms / 1000;
    tv.tv_usec = (ms % 1000) * 1000;
    return tv;
}

}  // namespace

// Replies from Redis itself are bounded as the gateway's are: no exchange of the game needs more.
static platform::ReplyLimits directLimits() {
    const resp::Limits gateway;
    return {gateway.maxBulk, gateway.maxElements, gateway.maxTotal};
}

RedisConnection::RedisConnection() = default;
RedisConnection::~RedisConnection() { close(); }

bool RedisConnection::isOpen() const { return context_ != nullptr || (channel_ && channel_->isOpen()); }

// One TLS set-up per CA file for the whole process.
static std::shared_ptr<TlsContext> clientTls(const std::string& caFile, std::string& error) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<TlsContext>> contexts;
    std::lock_guard<std::mutex> lock(mutex);
    auto& tls = contexts[caFile];
    // A failed set-up leaves an empty entry, so the next call for that CA file tries again; a
    // successful one is shared until the process ends.
    if (!tls) tls = TlsContext::forClient(caFile, error);
    return tls;
}

bool RedisConnection::openGateway(const ServerAddress& address, int timeoutMs, std::string& error) {
    auto channel = std::make_unique<Channel>();
    if (!channel->connect(address.host, address.port, timeoutMs, error)) return false;
    if (address.tls) {
        std::shared_ptr<TlsContext> tls = clientTls(address.caFile, error);
        if (!tls || !channel->startTls(tls, address.host, error)) return false;
    }
    // The channel is stored only once it is connected and any TLS handshake is done, so wake()
    // never sees a half-built one. The fresh reader keeps bytes of an earlier connection out of
    // this one.
    std::lock_guard<std::mutex> lock(lifetime_);
    channel_ = std::move(channel);
    reader_ = std::make_unique<resp::Reader>();
    return true;
}

// Any earlier connection is closed first, even if the new one then fails. The same timeout serves
// for connecting and, on the direct route, for later reads and writes.
bool RedisConnection::open(const ServerAddress& address, int timeoutMs, std::string& error) {
    close();
    if (address.isGateway) return openGateway(address, timeoutMs, error);
    const timeval tv = toTimeval(timeoutMs);
    redisContext* c = address.isUnix ? redisConnectUnixWithTimeout(address.path.c_str(), tv)
                                     : redisConnectWithTimeout(address.host.c_str(), address.port, tv);
    if (!c) {
        error = "out of memory";
        return false;
    }
    if (c->err) {
        error = c->errstr;
        redisFree(c);
        return false;
    }
    redisSetTimeout(c, tv);
    // Attached before AUTH is sent, so that even the first reply is held to the limits.
    auto bounds = std::make_unique<ReplyBounds>(directLimits());
    bounds->attach(c);
    if (!address.password.empty()) {
        // Each %b takes a pointer and a length, so spaces or zero bytes in a password stay within
        // one argument. Without a user name, the one-argument form of AUTH is sent.
        const int appended =
            address.user.empty() ? redisAppendCommand(c, "AUTH %b", address.password.data(), address.password.size())
                                 : redisAppendCommand(c, "AUTH %b %b", address.user.data(), address.user.size(),
                                                      address.password.data(), address.password.size());
        void* r = nullptr;
        const bool answered = appended == REDIS_OK && bounds->getReply(c, &r) == REDIS_OK;
        // The server's answer names no password; ours says no more than that it was refused.
        const bool accepted = answered && static_cast<redisReply*>(r)->type != REDIS_REPLY_ERROR;
        if (r) freeReplyObject(r);
        if (!accepted) {
            error = "the server refused the user name or password";
            redisFree(c);
            return false;
        }
    }
    std::lock_guard<std::mutex> lock(lifetime_);
    context_ = c;
    bounds_ = std::move(bounds);
    return true;
}

// Shuts the socket down instead of closing it: a thread blocked on it returns, while the
// descriptor and context stay valid until that thread calls close(). The lock keeps them from
// being freed in between.
void RedisConnection::wake() {
    std::lock_guard<std::mutex> lock(lifetime_);
    if (context_) ::shutdown(context_->fd, SHUT_RDWR);
    if (channel_) channel_->wake();
}

// Must not be called with lifetime_ held, as the mutex is not recursive; open() therefore calls it
// before locking. A second call finds nothing left to release.
void RedisConnection::close() {
    std::lock_guard<std::mutex> lock(lifetime_);
    if (context_) redisFree(context_);
    context_ = nullptr;
    // The channel takes its own lock to close; the pointer goes under ours.
    std::unique_ptr<Channel> channel = std::move(channel_);
    reader_.reset();
    if (channel) channel->close();
}

void RedisConnection::setTimeout(int timeoutMs) {
    if (context_) redisSetTimeout(context_, toTimeval(timeoutMs));
    if (channel_) channel_->setTimeout(timeoutMs);
}

// Needs channel_ to be set, which command() checks. Every failure closes the connection, because a
// late answer would otherwise be taken for the answer to the next command.
bool RedisConnection::exchange(const std::vector<std::string>& args, Reply& reply, std::string& error) {
    if (!channel_->writeAll(resp::encodeCommand(args), error)) {
        close();
        return false;
    }
    char buffer[65536];
    for (;;) {
        const resp::Reader::Result result = reader_->next(reply);
        if (result == resp::Reader::Result::Message) return true;
        if (result == resp::Reader::Result::Bad) {
            // The reason is copied before close(), which destroys the reader.
            error = "unreadable answer: " + reader_->why();
            close();
            return false;
        }
        const long n = channel_->readSome(buffer, sizeof buffer, error);
        if (n <= 0) {
            if (n == 0) error = "connection closed";
            close();
            return false;
        }
        reader_->feed(buffer, static_cast<size_t>(n));
    }
}

// Looks without waiting and reads nothing. A gateway connection, like a closed one, gives false
// here.
bool RedisConnection::peerClosed() const {
    if (!context_) return false;
    // Between exchanges nothing is due from the server: anything readable is its end of stream.
    pollfd p{context_->fd, POLLIN | POLLRDHUP, 0};
    return ::poll(&p, 1, 0) > 0;
}

// Waits for a reply without sending anything: 1 means a reply, 0 means none in time, -1 means the
// connection is gone. It serves direct connections only; on a gateway one it reports "not
// connected".
int RedisConnection::receive(Reply& reply, int timeoutMs, std::string& error) {
    if (!context_) {
        error = "not connected";
        return -1;
    }
    for (;;) {
        void* raw = nullptr;
        // Replies already buffered are taken before polling, since poll() knows nothing of bytes
        // that were read earlier.
        if (bounds_->next(context_, &raw) != REDIS_OK) {
            error = context_->errstr;
            close();
            return -1;
        }
        if (raw) {
            reply = replyFrom(static_cast<redisReply*>(raw));
            freeReplyObject(raw);
            return 1;
        }
        pollfd p{context_->fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, timeoutMs);
        if (ready == 0) return 0;
        if (ready < 0 || redisBufferRead(context_) != REDIS_OK) {
            error = context_->errstr[0] ? context_->errstr : "connection lost";
            close();
            return -1;
        }
        // The full wait applies once. After some bytes have arrived, the loop goes on only while
        // more are ready; an incomplete reply returns 0 and its bytes stay buffered for the next
        // call.
        timeoutMs = 0;
    }
}

// True means that an answer came, not that the command succeeded: a server error arrives as a
// Reply for which isError() holds.
bool RedisConnection::command(const std::vector<std::string>& args, Reply& reply, std::string& error) {
    if (channel_) return exchange(args, reply, error);
    if (!context_) {
        error = "not connected";
        return false;
    }
    // Lengths travel beside the pointers, so arguments may hold spaces or zero bytes.
    std::vector<const char*> argv;
    std::vector<size_t> lengths;
    argv.reserve(args.size());
    lengths.reserve(args.size());
    for (const std::string& a : args) {
        argv.push_back(a.data());
        lengths.push_back(a.size());
    }
    void* r = nullptr;
    if (redisAppendCommandArgv(context_, static_cast<int>(args.size()), argv.data(), lengths.data()) != REDIS_OK ||
        bounds_->getReply(context_, &r) != REDIS_OK) {
        error = context_->errstr[0] ? context_->errstr : "connection lost";
        close();
        return false;
    }
    reply = replyFrom(static_cast<redisReply*>(r));
    freeReplyObject(r);
    return true;
}

// Queues the whole batch before reading, which saves a round trip per command. Redis answers in
// order, so replies[i] belongs to batch[i], error replies included. On false, replies may hold the
// answers read before the failure.
bool RedisConnection::commands(const std::vector<std::vector<std::string>>& batch, std::vector<Reply>& replies,
                               std::string& error) {
    replies.clear();
    if (!context_) {
        error = "not connected";
        return false;
    }
    for (const std::vector<std::string>& args : batch) {
        std::vector<const char*> argv;
        std::vector<size_t> lengths;
        for (const std::string& a : args) {
            argv.push_back(a.data());
            lengths.push_back(a.size());
        }
        if (redisAppendCommandArgv(context_, static_cast<int>(args.size()), argv.data(), lengths.data()) != REDIS_OK) {
            error = "out of memory";
            // Commands appended earlier are still in the output buffer and would go out with the
            // next exchange, shifting its answers, so the connection is dropped.
            close();
            return false;
        }
    }
    replies.reserve(batch.size());
    for (size_t i = 0; i < batch.size(); ++i) {
        void* r = nullptr;
        if (bounds_->getReply(context_, &r) != REDIS_OK || !r) {
            error = context_->errstr[0] ? context_->errstr : "connection lost";
            close();
            return false;
        }
        replies.push_back(replyFrom(static_cast<redisReply*>(r)));
        freeReplyObject(r);
    }
    return true;
}

}  // namespace platform::multiplayer
