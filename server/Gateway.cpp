/*
 * Listens on a Unix or TCP socket, runs event loops and workers, and turns clients' requests into
 * calls on the room store. A request goes through handle, which checks rate, name, HELLO and
 * arguments, and on to join, bindSeat or seatCall. The Session holds the user and the seat:
 * entered and bindSeat fill the seat in, dropSeat clears it, and seats_, under seatsMutex_, lists
 * the connections of each seat. Where the store asks for lobby shards, the gateway also keeps the
 * list of open rooms, through relist.
 */
#include "server/Gateway.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <set>

#include "server/GatewaySession.h"

namespace server {

namespace resp = platform::multiplayer::resp;

// Steady time, so a change of the system clock disturbs no rate or window. The values are good for
// differences, not as dates.
int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

namespace {

Reply error(const std::string& text) { return errorAnswer(text); }

Reply status(const std::string& text) {
    Reply r;
    r.type = Reply::Type::Status;
    r.str = text;
    return r;
}

bool plainText(const std::string& s, size_t min, size_t max) {
    if (s.size() < min || s.size() > max) return false;
    // Braces are refused because names go inside the braces of a room key, the part a cluster
    // hashes; one more would change the slot. The unsigned cast lets bytes from 0x80 up pass, so
    // UTF-8 names are accepted, with their length counted in bytes.
    for (char c : s)
        if (c == '{' || c == '}' || static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

}  // namespace

Reply errorAnswer(const std::string& text) {
    Reply r;
    r.type = Reply::Type::Error;
    r.str = text;
    return r;
}

bool validStreamId(const std::string& s) {
    // 41 is two numbers of 20 digits, the longest a 64-bit value has, and the dash. "1-0" passes;
    // "5", "-0" and "5-" do not, and a second dash fails the digit test below. The numbers
    // themselves are not compared with the 64-bit limit.
    if (s.empty() || s.size() > 41) return false;
    const size_t dash = s.find('-');
    if (dash == 0 || dash == std::string::npos || dash + 1 == s.size()) return false;
    for (size_t i = 0; i < s.size(); ++i)
        if (i != dash && (s[i] < '0' || s[i] > '9')) return false;
    return true;
}

bool validNumber(const std::string& s, int lo, int hi, int& out) {
    // Six digits at most keep the sum below 1000000, so it cannot overflow. Leading zeros pass
    // ("007" is 7), and out may be changed even when the answer is false.
    if (s.empty() || s.size() > 6) return false;
    out = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        out = out * 10 + (c - '0');
    }
    return out >= lo && out <= hi;
}

// Wraps entries in the shape of an XREAD answer, a list of [key, entries] pairs with one pair,
// whose key is "s" in place of the room's stream key.
Reply streamReply(std::vector<Reply> entries) {
    Reply stream;
    stream.type = Reply::Type::Array;
    stream.elements.resize(2);
    stream.elements[0].type = Reply::Type::String;
    stream.elements[0].str = "s";
    stream.elements[1].type = Reply::Type::Array;
    stream.elements[1].elements = std::move(entries);
    Reply out;
    out.type = Reply::Type::Array;
    out.elements.push_back(std::move(stream));
    return out;
}

namespace {

bool loopback(const std::string& host) {
    in_addr a4;
    in6_addr a6;
    if (::inet_pton(AF_INET, host.c_str(), &a4) == 1) return (ntohl(a4.s_addr) >> 24) == 127;
    if (::inet_pton(AF_INET6, host.c_str(), &a6) == 1) return IN6_IS_ADDR_LOOPBACK(&a6);
    return host == "localhost";
}

}  // namespace

// The other members read options_, as options has been moved from by then; options_ therefore has
// to be declared ahead of them.
Gateway::Gateway(RoomStore& store, GatewayOptions options)
    : store_(store),
      options_(std::move(options)),
      tokens_(options_.tokenKey, options_.tokenLifetimeS),
      follower_(store, options_.followBatchMs),
      addresses_(options_.perAddress) {
    // Whether shards_ is set decides who keeps the lobby from here on: the gateway when it is, the
    // store's functions when it is null.
    if (store_.lobbyShards() > 0) {
        LobbyOptions lobby;
        lobby.shards = store_.lobbyShards();
        shards_ = std::make_unique<ShardedLobby>(store_, lobby);
    }
}

Gateway::~Gateway() { stop(); }

bool Gateway::start(std::string& errorText) {
    // A socket path takes precedence: host and port are then not looked at, and the loopback rule
    // for plain text does not apply.
    if (!options_.unixPath.empty()) {
        listen_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        if (options_.unixPath.size() >= sizeof a.sun_path) {
            errorText = "the socket path is too long";
            return false;
        }
        // The path is unlinked before bind, which would fail on a socket file left by an earlier
        // run.
        std::strncpy(a.sun_path, options_.unixPath.c_str(), sizeof a.sun_path - 1);
        ::unlink(options_.unixPath.c_str());
        if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(listen_, 4096) != 0) {
            errorText = "cannot listen on " + options_.unixPath + ": " + std::strerror(errno);
            if (listen_ >= 0) ::close(listen_);
            listen_ = -1;
            return false;
        }
        return serve(errorText);
    }
    if (!options_.tls && !loopback(options_.host)) {
        errorText = "plain text is served only on a loopback address: give a certificate for " + options_.host;
        return false;
    }
    const bool v6 = options_.host.find(':') != std::string::npos;
    listen_ = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_storage address{};
    socklen_t length = 0;
    if (v6) {
        auto* a = reinterpret_cast<sockaddr_in6*>(&address);
        a->sin6_family = AF_INET6;
        a->sin6_port = htons(static_cast<uint16_t>(options_.port));
        // A host that is no numeric address closes the socket and leaves -1, so the shared check
        // below reports it without trying to bind.
        if (::inet_pton(AF_INET6, options_.host.c_str(), &a->sin6_addr) != 1) listen_ = (::close(listen_), -1);
        length = sizeof *a;
    } else {
        auto* a = reinterpret_cast<sockaddr_in*>(&address);
        a->sin_family = AF_INET;
        a->sin_port = htons(static_cast<uint16_t>(options_.port));
        const std::string host = options_.host == "localhost" ? "127.0.0.1" : options_.host;
        if (::inet_pton(AF_INET, host.c_str(), &a->sin_addr) != 1) listen_ = (::close(listen_), -1);
        length = sizeof *a;
    }
    if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listen_, 4096) != 0 || ::getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        errorText = "cannot listen on " + options_.host + ":" + std::to_string(options_.port) + ": " + std::strerror(errno);
        if (listen_ >= 0) ::close(listen_);
        listen_ = -1;
        return false;
    }
    // Read back from the socket because with port 0 the system picks one; port_ then holds the
    // real number.
    port_ = ntohs(v6 ? reinterpret_cast<sockaddr_in6*>(&address)->sin6_port
                     : reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    return serve(errorText);
}

// The listening socket is open: the loops and the workers start.
bool Gateway::serve(std::string& errorText) {
    // Several loops wait on this one socket and another may take the connection first; accept must
    // then return at once instead of blocking the loop.
    const int flags = ::fcntl(listen_, F_GETFL);
    ::fcntl(listen_, F_SETFL, flags | O_NONBLOCK);
    spareFd_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    // Cleared before the loops are made, since the stop() on the failure path below would return
    // at once while it is set.
    stop_ = false;
    for (int i = 0; i < std::max(1, options_.loops); ++i) {
        auto loop = std::make_unique<Loop>();
        loop->epoll = ::epoll_create1(EPOLL_CLOEXEC);
        loop->wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        epoll_event listenEvent{};
        // EPOLLEXCLUSIVE keeps a new connection from waking all the loops that wait on the socket.
        listenEvent.events = EPOLLIN | EPOLLEXCLUSIVE;
        listenEvent.data.fd = listen_;
        epoll_event wakeEvent{};
        wakeEvent.events = EPOLLIN;
        wakeEvent.data.fd = loop->wake;
        if (loop->epoll < 0 || loop->wake < 0 || ::epoll_ctl(loop->epoll, EPOLL_CTL_ADD, listen_, &listenEvent) != 0 ||
            ::epoll_ctl(loop->epoll, EPOLL_CTL_ADD, loop->wake, &wakeEvent) != 0) {
            errorText = std::string("cannot start the event loop: ") + std::strerror(errno);
            // The half-made loop is added too, so that stop() closes whichever descriptors it got.
            loops_.push_back(std::move(loop));
            stop();
            return false;
        }
        loops_.push_back(std::move(loop));
    }
    // Tells stop() that the follower runs. The follower starts before the workers and loops, so no
    // request is served without it.
    started_ = true;
    follower_.start();
    for (int i = 0; i < std::max(1, options_.workers); ++i) workers_.emplace_back([this] { runWorker(); });
    // Threads start after the vector is complete, since one loop may post to another. The raw
    // pointer stays good because loops_ owns the Loop until stop() has joined its thread.
    for (auto& loop : loops_) loop->thread = std::thread([this, l = loop.get()] { runLoop(*l); });
    return true;
}

void Gateway::stop() {
    // The second call does nothing, as when the destructor runs after an explicit stop().
    if (stop_.exchange(true)) return;
    // The loops end before the workers, so nothing hands out new requests while the workers are
    // joined.
    for (auto& loop : loops_) {
        if (loop->wake >= 0) loop->wakeUp();
        if (loop->thread.joinable()) loop->thread.join();
    }
    workReady_.notify_all();
    for (std::thread& w : workers_) w.join();
    workers_.clear();
    if (started_) follower_.stop();
    // Every connection closes; nothing runs their requests any more. The loops' descriptors go
    // after all of them: closing one may post to any loop.
    for (auto& loop : loops_) {
        // A copy, so the walk stays valid if closing a session takes it out of the loop's own map;
        // it also keeps each session alive meanwhile.
        std::unordered_map<int, SessionPtr> sessions = loop->sessions;
        for (auto& [fd, session] : sessions) {
            // The workers have been joined, so none holds the session any more, whatever the flag
            // said.
            session->atWorker = false;
            closeSession(*session);
        }
    }
    for (auto& loop : loops_) {
        {
            std::lock_guard<std::mutex> lock(loop->mutex);
            loop->events.clear();
        }
        if (loop->epoll >= 0) ::close(loop->epoll);
        if (loop->wake >= 0) ::close(loop->wake);
    }
    loops_.clear();
    work_.clear();
    if (listen_ >= 0) ::close(listen_);
    listen_ = -1;
    if (spareFd_ >= 0) ::close(spareFd_);
    spareFd_ = -1;
}

GatewayStats Gateway::stats() const {
    // The counters are read one after another without a lock, so they need not belong to one
    // moment. The two that go up and down are held at 0 or more, since a negative value would turn
    // into a huge unsigned one.
    GatewayStats out;
    out.connections = connections_;
    out.requests = requests_;
    out.refused = refused_;
    out.throttled = throttled_;
    out.open = static_cast<uint64_t>(std::max(0, serving_.load()));
    out.buffered = static_cast<uint64_t>(std::max<int64_t>(0, buffered_.load()));
    return out;
}

// The request rate bound, before anything else: a flood costs the store nothing.
bool Gateway::allow(Session& s) {
    // A token bucket: the allowance grows with the time since the last request, up to two seconds'
    // worth, and each request takes 1. At 20 per second it holds at most 40, and 100 ms of quiet
    // adds 2.
    const int64_t now = nowMs();
    s.allowance = std::min(options_.requestsPerSecond * 2,
                           s.allowance + static_cast<double>(now - s.refilled) * options_.requestsPerSecond / 1000.0);
    // Moved on a refusal too, because the time up to now is already counted in the allowance;
    // fractions add up until they reach 1.
    s.refilled = now;
    if (s.allowance < 1) {
        ++throttled_;
        return false;
    }
    s.allowance -= 1;
    return true;
}

// On a worker: a READ here reaches back further than the entries the gateway keeps.
Reply Gateway::run(Session& s, std::vector<std::string>& args) {
    // Without a seat a READ goes to handle like the rest, which answers NOHELLO or NOTINROOM.
    if (args[0] == "READ" && s.seated) return readFromStore(s, args);
    return handle(s, args);
}

// A call on the store, charged to the connection's budget by the bytes it moves.
bool Gateway::call(Session& s, const std::string& key, const std::vector<std::string>& args, Reply& reply) {
    // A flat 256 for each call plus the bytes of arguments and answer: 100 bytes out and 1000 back
    // cost 1356. A call that fails is charged for what was to be sent. The budget may go below
    // zero, which readFromStore takes as its sign to stop.
    size_t cost = 256;
    for (const std::string& a : args) cost += a.size();
    const bool ok = store_.call(key, args, reply);
    if (ok) cost += resp::encodedSize(reply);
    s.storeBudget -= static_cast<double>(cost);
    return ok;
}

Reply Gateway::handle(Session& s, std::vector<std::string>& args) {
    if (!allow(s)) return error("BUSY too many requests");
    const int64_t now = nowMs();

    // A reference into args, so args[0] must not be moved or changed while op is in use.
    const std::string& op = args[0];
    static const std::set<std::string> kRequests = {"HELLO", "CREATE", "JOIN", "JOINCREATE", "MATCH", "RANDOM",
                                                    "REJOIN", "ATTACH", "LEAVE", "PROPS", "ATTR", "RAISE",
                                                    "BEAT", "HOLDS", "LOBBY", "INFO", "READ"};
    if (!kRequests.count(op)) {
        ++refused_;
        return error("UNKNOWN no such request");
    }
    if (op == "HELLO") {
        // Once per connection, because the room keys and seat checks that follow are built on this
        // namespace and user id.
        if (s.hello || args.size() != 4) return error("BADVALUE HELLO <namespace> <user id> <user name>, once");
        // A colon in the namespace would run into the separators of the keys, "ludo:" + namespace
        // + ":{". The user name is the one value that may be empty.
        if (!plainText(args[1], 1, 80) || args[1].find(':') != std::string::npos || !plainText(args[2], 1, 64) ||
            !plainText(args[3], 0, 64))
            return error("BADVALUE bad namespace, user id or user name");
        s.hello = true;
        s.ns = args[1];
        s.uid = args[2];
        s.uname = args[3];
        return status("OK");
    }
    if (!s.hello) return error("NOHELLO HELLO comes first");
    // A sliding window of 60 seconds. REJOIN counts as a join; ATTACH does not. The address is
    // charged after the connection's own bound has passed, so a connection over its bound uses up
    // nothing of its address's share.
    if (op == "CREATE" || op == "JOIN" || op == "JOINCREATE" || op == "MATCH" || op == "RANDOM" || op == "REJOIN") {
        while (!s.joins.empty() && now - s.joins.front() > 60000) s.joins.pop_front();
        // Per connection, and per client address however many connections it opens.
        if (static_cast<int>(s.joins.size()) >= options_.joinsPerMinute || !addresses_.takeJoin(s.address, now)) {
            ++throttled_;
            return error("BUSY too many joins");
        }
        // Counted before the outcome is known, so refused and malformed joins use up the bound
        // too.
        s.joins.push_back(now);
        return join(s, op, args);
    }
    // Ties this connection to a seat already held, such as a second one for reading. The room is
    // not told, and the secret stays here.
    if (op == "ATTACH") {
        if (args.size() != 3) return error("BADVALUE ATTACH <name> <token>");
        std::string secret;
        Reply refusal;
        if (!bindSeat(s, args[1], args[2], secret, refusal)) return refusal;
        return status("OK");
    }
    if (op == "LOBBY") {
        int max = 0, count = 0;
        if (args.size() != 3 || !validNumber(args[1], 1, 16, max) || !validNumber(args[2], 1, 50, count))
            return error("BADVALUE LOBBY <max> <count>");
        Reply reply;
        if (shards_) {
            std::vector<std::string> names;
            if (!shards_->names(s.ns, max, count, names)) return error("UNREACHABLE store");
            reply.type = Reply::Type::Array;
            for (std::string& n : names) {
                Reply r;
                r.type = Reply::Type::String;
                r.str = std::move(n);
                reply.elements.push_back(std::move(r));
            }
            return reply;
        }
        const std::string lobby = s.lobbyOf(max);
        if (!call(s, lobby, {"FCALL", "ludo_lobby", "1", lobby, args[2]}, reply)) return error("UNREACHABLE store");
        return reply;
    }
    if (op == "INFO") {
        if (args.size() != 2 || !plainText(args[1], 1, 128)) return error("BADVALUE INFO <name>");
        Reply reply;
        const std::string key = s.keyOf(args[1]);
        if (!call(s, key, {"FCALL", "ludo_info", "1", key}, reply)) return error("UNREACHABLE store");
        return reply;
    }
    // Everything below relies on the room key, seat number and secret that a join or ATTACH has
    // set.
    if (!s.seated) return error("NOTINROOM no seat on this connection");
    if (op == "LEAVE") {
        if (args.size() != 2) return error("BADVALUE LEAVE <keep>");
        Reply reply = seatCall(s, "ludo_leave", {args[1] == "1" ? "1" : "0"});
        // After an error the seat stays bound, so the client can ask again. The lobby is updated
        // before dropSeat, which clears the room name.
        if (!reply.isError()) {
            if (reply.isArray() && !reply.elements.empty()) relist(s, s.roomName, s.seats, reply.elements[0].number() == 1);
            dropSeat(s);
        }
        return reply;
    }
    if (op == "PROPS" || op == "ATTR" || op == "RAISE" || op == "BEAT") {
        // PROPS needs an even number of values after its name and at least four: args of 5 or 7
        // pass, 6 does not.
        const bool shapeOk = (op == "PROPS" && args.size() >= 5 && args.size() % 2 == 1) ||
                             (op == "ATTR" && args.size() == 4) ||
                             (op == "RAISE" && (args.size() == 4 || args.size() == 5)) ||
                             (op == "BEAT" && args.size() <= 2);
        if (!shapeOk) return error("BADVALUE wrong number of arguments");
        // A request added to the condition above needs an entry here too, since at() throws for a
        // name it does not find.
        static const std::map<std::string, std::string> kFunctions = {
            {"PROPS", "ludo_props"}, {"ATTR", "ludo_attr"}, {"RAISE", "ludo_raise"}, {"BEAT", "ludo_beat"}};
        Reply reply = seatCall(s, kFunctions.at(op), std::vector<std::string>(args.begin() + 1, args.end()));
        // ATTR answers whether a seat is free and the seat count, which may have changed.
        if (op == "ATTR" && reply.isArray() && reply.elements.size() == 2) {
            const int seats = static_cast<int>(reply.elements[1].number());
            // The lobby is kept by seat count, so a room going from 4 seats to 2 is first taken
            // out under 4 and then listed under 2; otherwise it would stay listed under both.
            if (seats != s.seats) relist(s, s.roomName, s.seats, false);
            s.seats = seats;
            relist(s, s.roomName, seats, reply.elements[0].number() == 1);
        }
        return reply;
    }
    if (op == "HOLDS") {
        if (args.size() != 2 || !validStreamId(args[1])) return error("BADVALUE HOLDS <last id>");
        Reply first;
        if (!call(s, s.roomKey, {"XRANGE", s.roomKey + ":s", "-", "+", "COUNT", "1"}, first))
            return error("UNREACHABLE store");
        Reply out;
        out.type = Reply::Type::Integer;
        // Answers 1 when the stream is empty or its oldest entry is not after the client's last
        // id, so nothing was trimmed in between. With 5-0 as the oldest, 5-0 and 7-0 give 1 and
        // 3-0 gives 0.
        out.integer = first.elements.empty() || (first.elements[0].isArray() && !first.elements[0].elements.empty() &&
                                                 !platform::multiplayer::streamIdAfter(first.elements[0].elements[0].str, args[1]));
        return out;
    }
    return error("NOTINROOM no seat on this connection");
}

Reply Gateway::join(Session& s, const std::string& kind, std::vector<std::string>& args) {
    // Copies eight values from args[from] on, so args must reach from + 7: with from at 1 and nine
    // args, args[1] to args[8]. The user id and name come from HELLO, never from the request. The
    // order is the one the functions read.
    const auto createArgs = [&](size_t from, std::vector<std::string>& out) {
        // name max player-ttl empty-ttl unseen visible open stream-cap, then who joins
        for (size_t i = from; i < from + 8; ++i) out.push_back(args[i]);
        out.push_back(s.uid);
        out.push_back(s.uname);
        out.push_back(randomHex());
        // Over a cluster the functions leave the lobby to the gateway.
        if (shards_) out.push_back("0");
    };
    Reply reply;
    if (kind == "CREATE" || kind == "JOINCREATE" || kind == "MATCH") {
        if (args.size() != 9 || !plainText(args[1], 1, 128)) return error("BADVALUE " + kind + " <name> and 7 room options");
        const std::string key = s.keyOf(args[1]);
        std::vector<std::string> command;
        if (kind == "CREATE") {
            command = {"FCALL", "ludo_create", "1", key};
        } else if (kind == "JOINCREATE") {
            // The joining player stands here, and createArgs adds the room options and the player
            // once more for the case that the room has to be made.
            command = {"FCALL", "ludo_join", "1", key, "create", "0", s.uid, s.uname, randomHex()};
        } else {
            int max = 0;
            if (!validNumber(args[2], 1, 16, max)) return error("BADVALUE bad seat count");
            if (shards_) {
                std::vector<std::string> create = {"FCALL", "ludo_create", "1", key};
                createArgs(1, create);
                return shardedRandom(s, max, &create);
            }
            const std::string lobby = s.lobbyOf(max);
            // The function chooses the room itself, so it is given the lobby and the beginning of
            // the room keys, "ludo:g:{g/" for namespace "g".
            command = {"FCALL", "ludo_match", "1", lobby, "ludo:" + s.ns + ":{" + s.ns + "/"};
            createArgs(1, command);
            if (!call(s, lobby, command, reply)) return error("UNREACHABLE store");
            // The empty name makes entered take the room's name from the answer.
            return entered(s, "", std::move(reply));
        }
        createArgs(1, command);
        if (!call(s, key, command, reply)) return error("UNREACHABLE store");
        return entered(s, args[1], std::move(reply));
    }
    if (kind == "JOIN") {
        if (args.size() != 2 || !plainText(args[1], 1, 128)) return error("BADVALUE JOIN <name>");
        const std::string key = s.keyOf(args[1]);
        if (!call(s, key, {"FCALL", "ludo_join", "1", key, "join", "0", s.uid, s.uname, randomHex()}, reply))
            return error("UNREACHABLE store");
        return entered(s, args[1], std::move(reply));
    }
    if (kind == "RANDOM") {
        int max = 0;
        if (args.size() != 2 || !validNumber(args[1], 1, 16, max)) return error("BADVALUE RANDOM <max>");
        if (shards_) return shardedRandom(s, max, nullptr);
        const std::string lobby = s.lobbyOf(max);
        Reply candidates;
        if (!call(s, lobby, {"FCALL", "ludo_lobby", "1", lobby, "20"}, candidates)) return error("UNREACHABLE store");
        // A listed room may fill up before the join reaches it, so a refusal leads on to the next
        // of up to 20 candidates. A store that does not answer ends the search.
        for (const Reply& c : candidates.elements) {
            // The name becomes part of a key, so one from the lobby is held to the same rule as
            // one from a client.
            if (!plainText(c.str, 1, 128)) continue;
            const std::string key = s.keyOf(c.str);
            if (!call(s, key, {"FCALL", "ludo_join", "1", key, "random", args[1], s.uid, s.uname, randomHex()}, reply))
                return error("UNREACHABLE store");
            if (!reply.isError()) return entered(s, c.str, std::move(reply));
        }
        return error("NOMATCH no open room with " + args[1] + " seats");
    }
    // REJOIN <name> <token>
    if (args.size() != 3) return error("BADVALUE REJOIN <name> <token>");
    std::string secret;
    Reply refusal;
    if (!bindSeat(s, args[1], args[2], secret, refusal)) return refusal;
    // bindSeat has checked the token by now; the function is given the secret as the store holds
    // it, never anything the client sent in its place.
    if (!call(s, s.roomKey, {"FCALL", "ludo_rejoin", "1", s.roomKey, s.uid, secret}, reply)) {
        // bindSeat had already tied the seat to this connection, so a failed call has to untie it.
        dropSeat(s);
        return error("UNREACHABLE store");
    }
    return entered(s, args[1], std::move(reply));
}

// A joined room's answer: the seat is this connection's from now on, and the client gets the
// token where the functions put the secret.
Reply Gateway::entered(Session& s, const std::string& name, Reply snapshot) {
    // Comes first because it finds the old seat by the room key and number about to be
    // overwritten. The old seat is therefore given up even when the new room refused the player.
    dropSeat(s);
    if (snapshot.isError()) return snapshot;
    // The first four elements are needed below: seat number, secret and, at index 3, the room's
    // name.
    if (!snapshot.isArray() || snapshot.elements.size() < 4) return error("UNREADABLE room answer");
    s.seated = true;
    s.nr = static_cast<int>(snapshot.elements[0].number());
    s.secret = snapshot.elements[1].str;
    s.roomName = name.empty() ? snapshot.elements[3].str : name;
    s.roomKey = s.keyOf(s.roomName);
    s.token = tokens_.issue(s.roomKey, s.nr, s.uid, s.secret);
    snapshot.elements[1].str = s.token;
    // Needs roomKey and nr, which name the seat in seats_, and so has to follow them.
    claimSeat(s);
    // The answer holds the seat count (fifth) and, last, whether a seat is free.
    if (snapshot.elements.size() >= 11) {
        s.seats = static_cast<int>(snapshot.elements[4].number());
        relist(s, s.roomName, s.seats, snapshot.elements[10].number() == 1);
    }
    return snapshot;
}

void Gateway::relist(Session& s, const std::string& name, int seats, bool openSeat) {
    // Without shards the store's functions keep the lobby and this does nothing; a seat count of 0
    // names no lobby and is passed over.
    if (shards_ && seats > 0) shards_->update(s.ns, name, seats, openSeat);
}

// A random join over a cluster: a few shards of the lobby, oldest rooms first; with `createArgs`
// (MATCH), the named room is created when none takes the player.
Reply Gateway::shardedRandom(Session& s, int max, std::vector<std::string>* createArgs) {
    Reply reply;
    const std::string seats = std::to_string(max);
    bool failed = false;
    // The lambda writes each try's answer into the shared reply, and entered later uses the last
    // one. That relies on the search ending at the first join.
    const std::string joined = shards_->randomJoin(
        s.ns, max,
        [&](const std::string& room) {
            if (!plainText(room, 1, 128)) return ShardedLobby::Attempt::Refused;
            const std::string key = s.keyOf(room);
            if (!call(s, key, {"FCALL", "ludo_join", "1", key, "random", seats, s.uid, s.uname, randomHex()}, reply))
                return ShardedLobby::Attempt::Failed;
            if (!reply.isError()) return ShardedLobby::Attempt::Joined;
            // An answer beginning with SAMEUSER is reported apart from other refusals, so that
            // randomJoin can treat the two differently.
            return reply.str.rfind("SAMEUSER", 0) == 0 ? ShardedLobby::Attempt::Skipped : ShardedLobby::Attempt::Refused;
        },
        failed);
    // Checked before the creation step: a search cut short by the store must not end in a new
    // room.
    if (failed) return error("UNREACHABLE store");
    if (!joined.empty()) return entered(s, joined, std::move(reply));
    if (!createArgs) return error("NOMATCH no open room with " + seats + " seats");
    // createArgs is laid out as FCALL, function, "1", key, name and so on, so index 3 is the key
    // and 4 the name; a change to the list in join has to be made here too.
    const std::string& key = (*createArgs)[3];
    if (!call(s, key, *createArgs, reply)) return error("UNREACHABLE store");
    return entered(s, (*createArgs)[4], std::move(reply));
}

// A seat held already (a reconnect, the reading connection): bound by its token, checked against
// the seat as the store holds it.
bool Gateway::bindSeat(Session& s, const std::string& name, const std::string& token, std::string& secret,
                       Reply& refusal) {
    // Read from the token before the token is checked, just to find the seat; 0 means the text is
    // no token. Nothing is bound until the check below passes.
    const int nr = RejoinTokens::memberOf(token);
    if (!plainText(name, 1, 128) || nr == 0) {
        refusal = error("BADSECRET not a rejoin token");
        return false;
    }
    const std::string key = s.keyOf(name);
    Reply seat;
    // Seat 3 is the hash at the room key plus ":p:3". The room key's part in braces keeps it in
    // the room's slot.
    if (!call(s, key, {"HMGET", key + ":p:" + std::to_string(nr), "uid", "sec"}, seat)) {
        refusal = error("UNREACHABLE store");
        return false;
    }
    // The seat must belong to the user named in HELLO before the token is looked at, so another
    // user's token counts as wrong.
    const RejoinTokens::Check check = seat.isArray() && seat.elements.size() == 2 && seat.elements[0].str == s.uid
                                          ? tokens_.check(token, key, s.uid, seat.elements[1].str)
                                          : RejoinTokens::Check::Wrong;
    if (check != RejoinTokens::Check::Good) {
        // A nil user id means that the seat's hash is gone, which gets an answer of its own; a
        // lapsed token is also told apart from a wrong one.
        refusal = error(seat.isArray() && seat.elements.size() == 2 && seat.elements[0].type == Reply::Type::Nil
                            ? "NOTFOUND seat no longer held"
                            : check == RejoinTokens::Check::Lapsed ? "BADSECRET the rejoin token has lapsed"
                                                                    : "BADSECRET wrong rejoin token");
        return false;
    }
    // Not before the check has passed, so a bad token leaves the connection's present seat as it
    // was.
    dropSeat(s);
    s.seated = true;
    s.nr = nr;
    s.secret = secret = seat.elements[1].str;
    s.roomName = name;
    s.roomKey = key;
    s.token = token;
    claimSeat(s);
    return true;
}

// A seat is one device's: its connection for requests and the one for reads. A newer connection to
// the seat (the device back after a drop, or whoever holds its token) closes the oldest.
void Gateway::claimSeat(Session& s) {
    constexpr size_t kConnectionsOfADevice = 2;
    std::vector<SessionPtr> replaced;
    {
        std::lock_guard<std::mutex> lock(seatsMutex_);
        std::vector<std::weak_ptr<Session>>& holders = seats_[s.roomKey + "#" + std::to_string(s.nr)];
        holders.push_back(s.shared_from_this());
        // Connections already gone are cleared out first, so they do not count towards the two.
        // With A and B holding the seat, a claim by C closes A.
        for (auto it = holders.begin(); it != holders.end();) it = it->expired() ? holders.erase(it) : std::next(it);
        while (holders.size() > kConnectionsOfADevice) {
            if (SessionPtr old = holders.front().lock()) replaced.push_back(std::move(old));
            holders.erase(holders.begin());
        }
    }
    // Posted after the lock is released, since closing a session may lead to dropSeat, which takes
    // the same mutex.
    for (const SessionPtr& old : replaced) post(*old, Loop::Close);
}

// Unties the connection without telling the store, so the seat stays in the room and a later
// ATTACH or REJOIN can find it. Without a seat it just clears the fields.
void Gateway::dropSeat(Session& s) {
    if (s.seated) {
        std::lock_guard<std::mutex> lock(seatsMutex_);
        const auto it = seats_.find(s.roomKey + "#" + std::to_string(s.nr));
        if (it != seats_.end()) {
            auto& holders = it->second;
            for (auto h = holders.begin(); h != holders.end();) {
                const SessionPtr held = h->lock();
                // Removes this session and any that has expired; the device's other connection
                // keeps its place.
                h = !held || held.get() == &s ? holders.erase(h) : std::next(h);
            }
            // An empty list is erased, or seats_ would grow with every seat ever held.
            if (holders.empty()) seats_.erase(it);
        }
    }
    if (!s.following.empty()) follower_.unfollow(s.following);
    s.following.clear();
    s.seated = false;
    s.nr = 0;
    s.secret.clear();
    s.token.clear();
    s.roomKey.clear();
    s.roomName.clear();
}

// Puts the seat number and secret from the session ahead of the client's values, so a request can
// act for no seat but its own.
Reply Gateway::seatCall(Session& s, const std::string& function, std::vector<std::string> tail) {
    std::vector<std::string> command = {"FCALL", function, "1", s.roomKey, std::to_string(s.nr), s.secret};
    for (std::string& a : tail) command.push_back(std::move(a));
    Reply reply;
    if (!call(s, s.roomKey, command, reply)) return error("UNREACHABLE store");
    return reply;
}

// A read from further back than the gateway keeps: from the store, in small pages, up to the
// answer's byte bound or the connection's store budget, whichever comes first.
Reply Gateway::readFromStore(Session& s, const std::vector<std::string>& args) {
    std::vector<Reply> entries;
    size_t bytes = 0;
    // The bracket makes the range exclusive: after 5-0 the read begins with the next entry, not
    // with 5-0 again.
    std::string from = "(" + args[1];
    constexpr size_t kPage = 8;
    for (bool full = false; !full && entries.size() < 200;) {
        Reply page;
        if (!call(s, s.roomKey, {"XRANGE", s.roomKey + ":s", from, "+", "COUNT", std::to_string(kPage)}, page))
            return error("UNREACHABLE store");
        if (page.isError()) return page;
        for (Reply& entry : page.elements) {
            if (!entry.isArray() || entry.elements.empty()) continue;
            const size_t size = resp::encodedSize(entry);
            // The first entry is taken whatever its size; otherwise one larger than the bound
            // would stop the client at that place for good.
            if (!entries.empty() && bytes + size > options_.maxReadBytes) {
                full = true;
                break;
            }
            // Moves on by entries taken, so the next page starts right after the last one in the
            // answer.
            from = "(" + entry.elements[0].str;
            bytes += size;
            entries.push_back(std::move(entry));
        }
        // A page of fewer than 8 is the end of the stream. A spent budget ends the read as well,
        // with what has been gathered so far; the client can go on from its last id.
        if (page.elements.size() < kPage || s.storeBudget < 0) break;
    }
    // Nothing new gives an empty Reply, not a stream with no entries.
    if (entries.empty()) return Reply();
    return streamReply(std::move(entries));
}

}  // namespace server
