/*
 * Parses the server's address, opens a hiredis connection to it and exchanges commands over it.
 * open() logs in and selects the database through command(), which is a pipeline() of one, so the
 * same failure handling covers login and later traffic. A failed exchange closes the link, and the
 * caller must call open() again before the next one. The worker thread uses context_ freely, while
 * changes to the pointer and the use of it in wake() happen under lifetime_.
 */
#include "platform/clouddb/RedisLink.h"

#include "platform/clouddb/CloudDatabase.h"

#include <hiredis/hiredis.h>
#include <sys/socket.h>

#include <cstdlib>

namespace platform::clouddb {

namespace {

// Nine digits at most keep the later atoi within an int: 999999999 fits, while ten digits might
// not.
bool allDigits(const std::string& s) {
    if (s.empty() || s.size() > 9) return false;
    for (const char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// %XX escapes, as a URL carries them; false on a broken escape.
bool unescape(const std::string& in, std::string& out) {
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            out += in[i];
            continue;
        }
        // Both digits must be there: in "%4" the index i + 2 equals the size 2, so the escape is
        // refused.
        if (i + 2 >= in.size()) return false;
        char* end = nullptr;
        const std::string hex = in.substr(i + 1, 2);
        const long v = std::strtol(hex.c_str(), &end, 16);
        if (*end != '\0') return false;
        out += static_cast<char>(v);
        i += 2;
    }
    return true;
}

// The remainder goes into microseconds, which must stay below one million: 2500 ms becomes 2 s and
// 500000 us.
timeval toTimeval(int ms) {
    timeval tv;
    tv.tv_sec = ms / 1000;
    tv.tv_usec = (ms % 1000) * 1000;
    return tv;
}

}  // namespace

bool RedisAddress::parse(const std::string& url, RedisAddress& out, std::string& why) {
    // Starting from a fresh address keeps a reused `out` from carrying over an old password or
    // database. After a false return it may be partly filled.
    out = RedisAddress();
    if (url.rfind("unix:", 0) == 0) {
        out.isUnix = true;
        out.path = url.substr(5);
        const size_t query = out.path.find("?db=");
        if (query != std::string::npos) {
            const std::string db = out.path.substr(query + 4);
            out.path.resize(query);
            if (!allDigits(db)) {
                why = "the database number is not a number";
                return false;
            }
            out.db = std::atoi(db.c_str());
        }
        if (out.path.empty() || out.path[0] != '/') {
            why = "a socket path must start with /";
            return false;
        }
        return true;
    }
    if (url.rfind("redis://", 0) != 0) {
        why = "neither redis:// nor unix:";
        return false;
    }
    std::string rest = url.substr(8);
    // Splitting at the last @ lets a password contain a plain one. Credentials without a colon are
    // taken as the password alone, with no user.
    const size_t at = rest.rfind('@');
    if (at != std::string::npos) {
        const std::string credentials = rest.substr(0, at);
        rest = rest.substr(at + 1);
        // The split comes before unescaping, so a user name may hold a colon written as %3A.
        const size_t colon = credentials.find(':');
        const bool ok = colon == std::string::npos
                            ? unescape(credentials, out.password)
                            : unescape(credentials.substr(0, colon), out.user) &&
                                  unescape(credentials.substr(colon + 1), out.password);
        if (!ok) {
            why = "a broken %-escape in the user or password";
            return false;
        }
    }
    // The database part is cut off before the port is looked for, so "h:6379/2" leaves "h:6379". A
    // trailing slash with nothing after it keeps database 0.
    const size_t slash = rest.find('/');
    if (slash != std::string::npos) {
        const std::string db = rest.substr(slash + 1);
        rest.resize(slash);
        if (!db.empty()) {
            if (!allDigits(db)) {
                why = "the database number is not a number";
                return false;
            }
            out.db = std::atoi(db.c_str());
        }
    }
    // The last colon separates the port, since an IPv6 host has colons of its own: "[::1]:6379"
    // gives the host "::1", with the brackets taken off below.
    const size_t colon = rest.rfind(':');
    if (colon == std::string::npos || colon == 0) {
        why = "no host:port";
        return false;
    }
    out.host = rest.substr(0, colon);
    if (out.host.size() > 2 && out.host.front() == '[' && out.host.back() == ']') out.host = out.host.substr(1, out.host.size() - 2);
    const std::string port = rest.substr(colon + 1);
    // Port text that is not all digits becomes 0 and so fails the same range check as a number out
    // of range.
    out.port = allDigits(port) ? std::atoi(port.c_str()) : 0;
    if (out.port <= 0 || out.port > 65535) {
        why = "the port is not a number from 1 to 65535";
        return false;
    }
    return true;
}

std::string RedisAddress::text() const {
    std::string t = isUnix ? "unix:" + path : "redis://" + host + ":" + std::to_string(port);
    if (db != 0) t += isUnix ? "?db=" + std::to_string(db) : "/" + std::to_string(db);
    if (!password.empty()) t += " (with a password)";
    return t;
}

ReplyLimits RedisLink::replyLimits() {
    // A field holds at most one write; a reply at most every record of one bucket.
    return {2 * Limits::kMaxWriteBytes, size_t{1} << 20, size_t{256} << 20};
}

RedisLink::~RedisLink() { close(); }

bool RedisLink::open(const RedisAddress& address, int timeoutMs, std::string& error) {
    close();
    const timeval tv = toTimeval(timeoutMs);
    redisContext* c = address.isUnix ? redisConnectUnixWithTimeout(address.path.c_str(), tv)
                                     : redisConnectWithTimeout(address.host.c_str(), address.port, tv);
    if (!c) {
        error = "out of memory";
        return false;
    }
    if (c->err) {
        // The message lives inside the context, so it is copied before the context is freed.
        error = c->errstr;
        redisFree(c);
        return false;
    }
    // The timeout given at connect covers connecting only; this one bounds the later reads and
    // writes, including the login below.
    redisSetTimeout(c, tv);
    bounds_ = std::make_unique<ReplyBounds>(replyLimits());
    bounds_->attach(c);
    {
        // Once the pointer is set, wake() can reach the connection and break off the AUTH and
        // SELECT exchanges.
        std::lock_guard<std::mutex> lock(lifetime_);
        context_ = c;
    }
    RedisReply reply;
    if (!address.password.empty()) {
        RedisCommand auth = {"AUTH"};
        if (!address.user.empty()) auth.push_back(address.user);
        auth.push_back(address.password);
        // command() has already closed the link when it fails. An error reply is a successful
        // exchange that leaves it open, which is why the refusal below closes it itself.
        if (!command(auth, reply, error)) return false;
        if (reply.isError()) {
            // The server's answer names no password ("WRONGPASS invalid username-password pair").
            error = "login refused: " + reply.str;
            close();
            return false;
        }
    }
    // A new connection starts in database 0, so that one needs no SELECT.
    if (address.db != 0) {
        if (!command({"SELECT", std::to_string(address.db)}, reply, error)) return false;
        if (reply.isError()) {
            error = "database " + std::to_string(address.db) + " refused: " + reply.str;
            close();
            return false;
        }
    }
    return true;
}

void RedisLink::wake() {
    std::lock_guard<std::mutex> lock(lifetime_);
    // Shutting the socket down, rather than freeing the context, ends a blocked read while the
    // worker still holds the pointer. The worker then sees the failure in pipeline() and closes
    // the link itself.
    if (context_) ::shutdown(context_->fd, SHUT_RDWR);
}

void RedisLink::setTimeout(int timeoutMs) {
    if (context_) redisSetTimeout(context_, toTimeval(timeoutMs));
}

void RedisLink::close() {
    std::lock_guard<std::mutex> lock(lifetime_);
    if (context_) redisFree(context_);
    context_ = nullptr;
}

// On success replies[i] answers commands[i]. On failure `replies` keeps those read so far, and
// later commands may still have run on the server.
bool RedisLink::pipeline(const std::vector<RedisCommand>& commands, std::vector<RedisReply>& replies,
                         std::string& error) {
    replies.clear();
    if (!context_) {
        error = "not connected";
        return false;
    }
    for (const RedisCommand& args : commands) {
        std::vector<const char*> argv;
        std::vector<size_t> lengths;
        for (const std::string& a : args) {
            argv.push_back(a.data());
            // Explicit lengths let arguments contain spaces, line breaks and zero bytes unchanged.
            lengths.push_back(a.size());
        }
        // This only queues the command in hiredis's output buffer; nothing is waited for until the
        // replies are read.
        if (redisAppendCommandArgv(context_, static_cast<int>(args.size()), argv.data(), lengths.data()) != REDIS_OK) {
            error = "out of memory";
            close();
            return false;
        }
    }
    for (size_t i = 0; i < commands.size(); ++i) {
        void* raw = nullptr;
        if (bounds_->getReply(context_, &raw) != REDIS_OK || !raw) {
            // The error text belongs to the context, so it is taken before close() frees it.
            // Closing is needed because replies still on their way would otherwise be matched to
            // later commands.
            error = context_->errstr[0] ? context_->errstr : "connection lost";
            if (raw) freeReplyObject(raw);
            close();
            return false;
        }
        replies.push_back(platform::multiplayer::replyFrom(static_cast<redisReply*>(raw)));
        freeReplyObject(raw);
    }
    return true;
}

bool RedisLink::command(const RedisCommand& command, RedisReply& reply, std::string& error) {
    std::vector<RedisReply> replies;
    if (!pipeline({command}, replies, error)) return false;
    reply = std::move(replies.front());
    return true;
}

}  // namespace platform::clouddb
