// The worker half of the Redis client: the command thread (requests in order, beats, the lobby's
// room list) and the reader thread (the joined room's stream). Neither calls the listener: they
// hand closures to service().
#include <cstdio>
#include <signal.h>
#include <sys/socket.h>

#include <chrono>
#include <cstring>
#include <random>

#include "platform/multiplayer/RedisClientImpl.h"
#include "platform/multiplayer/ServerFunctions.h"

namespace platform::multiplayer {

// Monotonic, so a change of the system's date or time can't stretch or cut short a deadline. The
// value has no meaning as a date: compare it only with other results of this function in the same
// process.
int64_t steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Goes by the word at the very start of the server's error text, so details may follow it: "FULL"
// plus a room name still gives kErrorGameFull. The first matching entry wins, so a word that
// begins another word must be listed after it. An empty or unknown text falls through to
// kErrorRequestRefused.
int errorCodeOf(const std::string& error) {
    static const std::pair<const char*, int> kCodes[] = {
        {"NOTFOUND", kErrorGameDoesNotExist}, {"EXISTS", kErrorGameExists},        {"FULL", kErrorGameFull},
        {"CLOSED", kErrorGameClosed},         {"SAMEUSER", kErrorJoinFailedSameUser}, {"BADSECRET", kErrorBadSecret},
        {"INACTIVE", kErrorConnectionLost},   {"GAP", kErrorConnectionLost},        {"NOTINROOM", kErrorConnectionLost},
        {"UNREACHABLE", kErrorConnectionLost}, {"NOTYOURS", kErrorNotYourSeat},
    };
    for (const auto& [word, code] : kCodes)
        if (error.rfind(word, 0) == 0) return code;
    return kErrorRequestRefused;
}

namespace {

// 32 hex digits from two 64-bit draws, zero-padded so that the length is the same for every draw;
// the buffer has room for them and the terminating zero. The generator is per thread and therefore
// needs no lock.
std::string nonce() {
    static thread_local std::mt19937_64 rng(std::random_device{}());
    char buf[40];
    std::snprintf(buf, sizeof buf, "%016llx%016llx", static_cast<unsigned long long>(rng()),
                  static_cast<unsigned long long>(rng()));
    return buf;
}

// Reads name, value, name, value. A last name without a value is ignored (five elements give two
// pairs), a value that does not decode is left out without failing the rest, and of two equal
// names the later one wins.
Properties decodeFlat(const Reply& flat) {
    Properties out;
    for (size_t i = 0; i + 1 < flat.elements.size(); i += 2)
        if (std::optional<Value> v = Value::decode(flat.elements[i + 1].str)) out[flat.elements[i].str] = *v;
    return out;
}

}  // namespace

// Runs on both worker threads, each with its own connection; the hello names are shared between
// them, hence the short lock, released before any exchange. Without the gateway an open socket is
// all it takes, and roomName and token go unused.
bool RedisClient::openConnection(RedisConnection& connection, std::string& error, const std::string& roomName,
                                 const std::string& token) {
    if (steadyMs() < dropUntil_) {
        error = "network down";
        return false;
    }
    if (!connection.open(address_, config_.requestTimeoutMs, error)) return false;
    if (!gateway_) return true;
    std::vector<std::string> hello = {"HELLO", ns_};
    {
        std::lock_guard<std::mutex> lock(mutex_);
        hello.push_back(helloUserId_);
        hello.push_back(helloUserName_);
    }
    Reply reply;
    if (!connection.command(hello, reply, error)) return false;
    if (reply.isError()) {
        error = "the gateway refused us: " + reply.str;
        // Closed so that isOpen() turns false: the next attempt then starts over with a new HELLO
        // instead of sending requests on a connection that was refused.
        connection.close();
        return false;
    }
    // A seat the gateway no longer knows shows in the next request's answer.
    if (!roomName.empty() && !connection.command({"ATTACH", roomName, token}, reply, error)) return false;
    return true;
}

// For BEAT with seat 3 the direct form is FCALL ludo_beat 1 <base> 3 <secret> followed by the
// tail, where "1" is the number of keys; the gateway form is BEAT and the tail. An op that is not
// in kFunctions throws from at() in the direct form, so a new operation needs its entry there.
std::vector<std::string> RedisClient::seatRequest(const std::string& op, const std::string& base, int nr,
                                                  const std::string& secret, std::vector<std::string> tail) const {
    std::vector<std::string> out;
    if (gateway_) {
        out = {op};
    } else {
        static const std::map<std::string, std::string> kFunctions = {
            {"LEAVE", "ludo_leave"}, {"PROPS", "ludo_props"}, {"ATTR", "ludo_attr"}, {"RAISE", "ludo_raise"},
            {"BEAT", "ludo_beat"}};
        out = {"FCALL", kFunctions.at(op), "1", base, std::to_string(nr), secret};
    }
    for (std::string& a : tail) out.push_back(std::move(a));
    return out;
}

// Only the private server this game started is ours to load; a shared server is the operator's, and
// the gateway loads them for its clients.
bool RedisClient::ensureFunctions(std::string& error) {
    // The requests below go straight to cmd_, which must be open already. They can't go through
    // call(), because call() itself comes here when functions are missing.
    if (gateway_) return true;
    if (config_.server.empty()) return installServerFunctions(cmd_, error) != FunctionsInstall::Failed;
    Reply reply;
    if (!cmd_.command({"FCALL", "ludo_version", "0"}, reply, error)) return false;
    // A newer version is accepted too. A server without ludo_version answers with an error, which
    // counts as too old.
    if (reply.isError() || reply.number() < kServerFunctionsVersion) {
        error = "the server has no room functions of version " + std::to_string(kServerFunctionsVersion) +
                " or later (its operator loads them with ludo-server --load-functions)";
        return false;
    }
    return true;
}

// True means that an answer came, even an error answer: callers must still look at
// reply.isError(). It blocks the command thread while it retries, so later requests and beats wait
// behind it.
bool RedisClient::call(const std::vector<std::string>& args, Reply& reply, bool inRoom) {
    std::string error;
    for (;;) {
        // In a room the window counts from the last answered exchange: with lastGood_ at 50000 and
        // unseenMs at 10000, attempts go on until 60000. Outside a room the deadline is the
        // present moment, so one failed attempt ends the call. While disconnecting, the earlier of
        // the two deadlines holds. It is worked out anew on each pass because disconnecting_ may
        // be set during a retry.
        int64_t deadline = lastGood_ + config_.unseenMs;
        if (!inRoom) deadline = steadyMs();
        if (disconnecting_) deadline = std::min<int64_t>(deadline, disconnectDeadline_);
        // A connection opened again in mid-room has to name the seat, or the gateway would not
        // know whose request follows; outside a room the name is empty and ATTACH is skipped.
        if (cmd_.isOpen() || openConnection(cmd_, error, ctx_.active ? ctx_.name : "", ctx_.secret)) {
            if (cmd_.command(args, reply, error)) {
                lastGood_ = steadyMs();
                // Our private server restarted under us and lost the functions: load them and ask again.
                if (reply.isError() && reply.str.find("Function not found") != std::string::npos && config_.server.empty()) {
                    if (ensureFunctions(error) && cmd_.command(args, reply, error)) return true;
                    continue;
                }
                return true;
            }
        }
        if (stop_ || steadyMs() >= deadline) {
            // Cleared so that the caller can't take an answer from an earlier exchange for this
            // one.
            reply = Reply();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// The session travels by value, since the callers clear their room context right after posting,
// long before the main thread may run this.
void RedisClient::postLost(uint64_t session, int code) {
    post([this, session, code] { handleLost(session, code); });
}

// ---- Rooms ----------------------------------------------------------------------------------------

bool RedisClient::parseSnapshot(const Reply& r, Snapshot& out) {
    if (!r.isArray() || r.elements.size() < 11) return false;
    const auto& e = r.elements;
    out.nr = static_cast<int>(e[0].number());
    out.secret = e[1].str;
    out.lastId = e[2].str;
    out.room.name = e[3].str;
    out.room.maxPlayers = static_cast<int>(e[4].number());
    out.room.open = e[5].number() == 1;
    out.room.visible = e[6].number() == 1;
    out.room.masterClientNr = static_cast<int>(e[7].number());
    out.room.properties = decodeFlat(e[8]);
    for (const Reply& p : e[9].elements) {
        if (p.elements.size() < 4) return false;
        Player player;
        player.number = static_cast<int>(p.elements[0].number());
        player.name = p.elements[1].str;
        // The server sends 1 for an active member, the reverse of this field.
        player.inactive = p.elements[2].number() != 1;
        player.properties = decodeFlat(p.elements[3]);
        out.room.players.push_back(std::move(player));
    }
    out.openSeat = e[10].number() == 1;
    return out.nr > 0 && !out.secret.empty();
}

void RedisClient::runJoin(JoinKind kind, std::string name, RoomOptions options, int maxPlayers, std::string secret,
                          uint64_t session, const std::string& userId, const std::string& userName,
                          const std::string& resumeId) {
    // The order matters twice: the server functions read these by position, and gatewayArgs keeps
    // the first eight, cutting off user id, user name and nonce. A new room option therefore has
    // to go before userId, with the count of eight raised to match.
    const auto createArgs = [&](const std::string& roomName) {
        return std::vector<std::string>{roomName,
                                        std::to_string(options.maxPlayers),
                                        std::to_string(options.playerTtlMs),
                                        std::to_string(options.emptyRoomTtlMs),
                                        std::to_string(config_.unseenMs),
                                        options.visible ? "1" : "0",
                                        options.open ? "1" : "0",
                                        std::to_string(config_.streamMaxLen),
                                        userId,
                                        userName,
                                        nonce()};
    };
    // Joins leave what the command thread held before: a room is entered from the lobby only.
    leaveRoomContext();
    lastGood_ = steadyMs();

    Reply reply;
    int code = kOk;
    std::string text;
    bool reached = true;
    // Through the gateway: the room's name and options; it adds who joins and keeps the secret.
    const auto gatewayArgs = [&](const char* op) {
        std::vector<std::string> args = createArgs(name);
        args.resize(8);
        args.insert(args.begin(), op);
        return args;
    };
    if (gateway_ && kind != JoinKind::Rejoin) {
        std::vector<std::string> args;
        if (kind == JoinKind::Create) args = gatewayArgs("CREATE");
        else if (kind == JoinKind::JoinOrCreate) args = gatewayArgs("JOINCREATE");
        else if (kind == JoinKind::RandomOrCreate) args = gatewayArgs("MATCH");
        else if (kind == JoinKind::Join) args = {"JOIN", name};
        else args = {"RANDOM", std::to_string(maxPlayers)};
        reached = call(args, reply, false);
        // NOMATCH is not in the table of errorCodeOf() and would come out as a refused request.
        // Emptying the reply keeps the general error branch further down from replacing this code.
        if (reached && kind == JoinKind::Random && reply.isError() && reply.str.rfind("NOMATCH", 0) == 0) {
            code = kErrorNoRandomMatch;
            text = "no open room with " + std::to_string(maxPlayers) + " seats";
            reply = Reply();
        }
    } else if (kind == JoinKind::Create) {
        std::vector<std::string> args = {"FCALL", "ludo_create", "1", roomBase(name)};
        for (std::string& a : createArgs(name)) args.push_back(std::move(a));
        reached = call(args, reply, false);
    } else if (kind == JoinKind::JoinOrCreate || kind == JoinKind::Join) {
        // The mode is followed by a seat count, which only the "random" mode further down fills
        // in; here it is "0". When the room may have to be created, its full options come after
        // the joining user's own fields.
        std::vector<std::string> args = {"FCALL", "ludo_join", "1", roomBase(name),
                                         kind == JoinKind::Join ? "join" : "create", "0", userId, userName, nonce()};
        if (kind == JoinKind::JoinOrCreate)
            for (std::string& a : createArgs(name)) args.push_back(std::move(a));
        reached = call(args, reply, false);
    } else if (kind == JoinKind::RandomOrCreate) {
        // The key is the lobby's, as the room is not known yet; the prefix lets the function form
        // the key of whichever room it picks or creates.
        std::vector<std::string> args = {"FCALL", "ludo_match", "1", lobbyKey(maxPlayers), roomKeyPrefix()};
        for (std::string& a : createArgs(name)) args.push_back(std::move(a));
        reached = call(args, reply, false);
    } else if (kind == JoinKind::Rejoin) {
        if (secret.empty()) {
            code = kErrorGameDoesNotExist;
            text = "no seat to rejoin in \"" + name + "\"";
        } else {
            reached = call(gateway_ ? std::vector<std::string>{"REJOIN", name, secret}
                                    : std::vector<std::string>{"FCALL", "ludo_rejoin", "1", roomBase(name), userId, secret},
                           reply, false);
        }
    } else {
        // Random: the oldest open rooms of that seat count first (the server drops stale entries).
        Reply candidates;
        reached = call({"FCALL", "ludo_lobby", "1", lobbyKey(maxPlayers), "20"}, candidates, false);
        // Starts from failure, and a success resets it. A refusal just moves on to the next
        // candidate, as a room may fill up between the listing and the join: if A answers FULL and
        // B accepts, name becomes B and the rest are not asked.
        code = kErrorNoRandomMatch;
        text = "no open room with " + std::to_string(maxPlayers) + " seats";
        for (size_t i = 0; reached && i < candidates.elements.size(); ++i) {
            const std::string candidate = candidates.elements[i].str;
            reached = call({"FCALL", "ludo_join", "1", roomBase(candidate), "random", std::to_string(maxPlayers),
                            userId, userName, nonce()},
                           reply, false);
            if (!reached) break;
            if (!reply.isError()) {
                name = candidate;
                code = kOk;
                break;
            }
        }
        // Drops the last candidate's refusal, so that the caller is told there was no match rather
        // than, say, that a room it never named is full.
        if (code != kOk) reply = Reply();
    }
    if (!reached) {
        code = kErrorConnectionLost;
        text = "the multiplayer server could not be reached";
    } else if (reply.isError()) {
        code = errorCodeOf(reply.str);
        text = reply.str;
    }
    Snapshot snapshot;
    if (code == kOk && reached && !parseSnapshot(reply, snapshot)) {
        code = kErrorRequestRefused;
        text = "unreadable room answer";
    }
    if (code != kOk) {
        post([this, kind, code, text, session, reached] {
            deliverJoin(kind, code, text, nullptr, session);
            // The server is gone: the scenes' reconnect path runs as after any lost connection.
            if (!reached && state_ == ClientState::Connected) {
                inLobby_ = false;
                lobbyWanted_ = false;
                state_ = ClientState::Disconnected;
                // cmd_ belongs to the command thread, so the main thread can't close it directly.
                // Submitting this before the listener is told puts the close ahead of any job that
                // the listener's reaction submits.
                submit([this] {
                    cmd_.close();
                    workerConnected_ = false;
                });
                listener_.onConnectionError(kErrorConnectionLost);
            }
        });
        return;
    }
    // Uses the name from the answer, since a matched room need not be the one asked for. It must
    // come before streamHolds(), which needs ctx_ for the base and for attaching the seat again
    // after a drop.
    enterRoom(snapshot.room.name, snapshot, session);
    if (kind == JoinKind::Rejoin && !resumeId.empty() && streamHolds(ctx_.base, resumeId)) snapshot.replayFrom = resumeId;
    post([this, kind, snapshot, session] { deliverJoin(kind, kOk, "", &snapshot, session); });
    // The reader starts after the answer is queued, so nothing of the room overtakes it.
    std::lock_guard<std::mutex> lock(mutex_);
    readTarget_ = {true, session, ctx_.name, ctx_.base, ctx_.nr, ctx_.secret,
                   snapshot.replayFrom.empty() ? snapshot.lastId : snapshot.replayFrom};
    readerWake_.notify_all();
}

// Every entry after `id` is still in the room's stream (it was not trimmed away meanwhile).
bool RedisClient::streamHolds(const std::string& base, const std::string& id) {
    if (gateway_) {
        Reply holds;
        return call({"HOLDS", id}, holds, true) && holds.type == Reply::Type::Integer && holds.integer == 1;
    }
    Reply first;
    if (!call({"XRANGE", base + ":s", "-", "+", "COUNT", "1"}, first, true) || !first.isArray()) return false;
    if (first.elements.empty()) return true;
    const Reply& entry = first.elements[0];
    return entry.isArray() && !entry.elements.empty() && !streamIdAfter(entry.elements[0].str, id);
}


// Runs on the command thread, the owner of ctx_, and replaces everything held for the previous
// room, including the request counter and the kept seat.
void RedisClient::enterRoom(const std::string& name, const Snapshot& snapshot, uint64_t session) {
    ctx_ = {true, session, roomBase(name), name, snapshot.nr, snapshot.secret, snapshot.room.maxPlayers};
    keptSeat_ = RoomContext();
    seq_ = 0;
    // Members who joined together do not beat together: the server sees beats spread evenly.
    static thread_local std::mt19937 spread(std::random_device{}());
    // At 3000 ms the first beat falls between 1500 and 3000 ms from now; beat() then keeps the
    // full interval.
    nextBeat_ = steadyMs() + config_.heartbeatMs / 2 +
                std::uniform_int_distribution<int>(0, std::max(1, config_.heartbeatMs / 2))(spread);
}

// ctx_ needs no lock on its own thread, but readTarget_ is shared with the reader. The reader
// closes its connection on its next pass, and a read still under way finds the session changed and
// drops its entries. Don't call this with mutex_ held.
void RedisClient::leaveRoomContext() {
    ctx_ = RoomContext();
    std::lock_guard<std::mutex> lock(mutex_);
    readTarget_ = ReadTarget();
}

void RedisClient::beat() {
    // Set before anything can return: with beats stopped, a due time left in the past would make
    // commandLoop() wake every millisecond.
    nextBeat_ = steadyMs() + config_.heartbeatMs;
    if (!ctx_.active || beatsStopped_) return;
    Reply reply;
    const uint64_t session = ctx_.session;
    if (!call(seatRequest("BEAT", ctx_.base, ctx_.nr, ctx_.secret, {}), reply, true)) {
        postLost(session, kErrorConnectionLost);
        // Clearing the context ends the beats, so one loss is posted once from here.
        leaveRoomContext();
        return;
    }
    if (reply.isError()) {
        postLost(session, errorCodeOf(reply.str));
        leaveRoomContext();
    }
}

void RedisClient::refreshRoomList() {
    // Set first, so that a refresh which fails waits a full interval before the next try.
    nextRoomList_ = steadyMs() + config_.roomListMs;
    std::vector<RoomSummary> rooms;
    for (int max = 1; max <= 8; ++max) {
        Reply names;
        const std::vector<std::string> lobby = gateway_ ? std::vector<std::string>{"LOBBY", std::to_string(max), "50"}
                                                        : std::vector<std::string>{"FCALL", "ludo_lobby", "1", lobbyKey(max), "50"};
        // One unreachable answer abandons the whole refresh and the previous list stays, rather
        // than showing a partial one.
        if (!call(lobby, names, false)) return;
        for (const Reply& n : names.elements) {
            Reply info;
            const std::vector<std::string> ask = gateway_ ? std::vector<std::string>{"INFO", n.str}
                                                          : std::vector<std::string>{"FCALL", "ludo_info", "1", roomBase(n.str)};
            if (!call(ask, info, false)) return;
            // A room may be gone between the listing and this question; it is left out.
            if (!info.isArray() || info.elements.size() < 5) continue;
            rooms.push_back({info.elements[0].str, static_cast<int>(info.elements[1].number()),
                             static_cast<int>(info.elements[2].number()), info.elements[3].number() == 1});
        }
    }
    post([this, rooms] {
        // Checked at delivery on the main thread, because the lobby may have been left while the
        // list was being gathered.
        if (!inLobby_) return;
        roomList_ = rooms;
        listener_.onRoomListUpdated();
    });
}

// A write to a connection the server closed must fail with EPIPE, not end the game: the signal is
// blocked in the worker threads, the only ones that write to the server.
static void blockBrokenPipeSignal() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    // Changes the calling thread's mask alone, so each worker has to call this itself before its
    // first write.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void RedisClient::commandLoop() {
    blockBrokenPipeSignal();
    while (!stop_) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // Asleep until a request comes or the next beat (or room list) is due.
            int64_t until = steadyMs() + 1000;
            if (ctx_.active) until = std::min(until, nextBeat_);
            else if (lobbyWanted_ && roomListWantedUntil_ > steadyMs()) until = std::min(until, nextRoomList_);
            wake_.wait_for(lock, std::chrono::milliseconds(std::max<int64_t>(1, until - steadyMs())),
                           [this] { return stop_ || !jobs_.empty(); });
            // Jobs still queued are dropped here; whatever must reach the server has to run before
            // stop_ is set.
            if (stop_) return;
            if (!jobs_.empty()) {
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
        }
        if (job) {
            // Runs without the lock, as jobs talk to the server and take mutex_ themselves.
            // Waiting jobs go before a beat that is due.
            job();
            continue;
        }
        const int64_t now = steadyMs();
        if (ctx_.active && now >= nextBeat_) beat();
        if (!ctx_.active && workerConnected_ && lobbyWanted_ && now >= nextRoomList_ && now < roomListWantedUntil_)
            refreshRoomList();
    }
}

// ---- Reader thread -------------------------------------------------------------------------------------

void RedisClient::readerLoop() {
    blockBrokenPipeSignal();
    bool needsResume = false;
    uint64_t readingSession = 0;
    int64_t lastGood = steadyMs();
    while (!stop_) {
        ReadTarget target;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            readerWake_.wait_for(lock, std::chrono::milliseconds(1000), [this] { return stop_ || readTarget_.active; });
            if (stop_) return;
            if (!readTarget_.active) {
                read_.close();
                continue;
            }
            // A copy, so that the blocking reads below run without the lock. It may be out of date
            // by the time they return, which is why each later write to readTarget_ compares
            // sessions first.
            target = readTarget_;
        }
        if (target.session != readingSession) {
            // Through the gateway a reading connection holds the seat it said; a new room, a new one.
            if (gateway_) read_.close();
            readingSession = target.session;
            // A seat just granted needs no resume check, and the time spent in an earlier room
            // must not count towards this one's loss.
            needsResume = false;
            lastGood = steadyMs();
        }
        std::string error;
        if (!read_.isOpen()) {
            if (!openConnection(read_, error, target.name, target.secret)) {
                if (steadyMs() - lastGood > config_.unseenMs) {
                    postLost(target.session, kErrorConnectionLost);
                    std::lock_guard<std::mutex> lock(mutex_);
                    // Another room may have been joined since the copy was taken; its target must
                    // survive the loss of the old one.
                    if (readTarget_.session == target.session) readTarget_ = ReadTarget();
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                continue;
            }
            // Must stay longer than the 1500 ms a read may block on the server, or a quiet room
            // would look like a dropped connection. It is set after every open, since opening uses
            // requestTimeoutMs.
            read_.setTimeout(3000);
        }
        Reply reply;
        if (needsResume) {
            // Back after a drop: the server must still count us active and hold every entry after ours.
            if (!read_.command(seatRequest("BEAT", target.base, target.nr, target.secret, {target.lastId}), reply, error))
                continue;
            if (reply.isError()) {
                postLost(target.session, errorCodeOf(reply.str));
                std::lock_guard<std::mutex> lock(mutex_);
                if (readTarget_.session == target.session) readTarget_ = ReadTarget();
                continue;
            }
            needsResume = false;
        }
        const std::vector<std::string> read =
            gateway_ ? std::vector<std::string>{"READ", target.lastId, "1500"}
                     : std::vector<std::string>{"XREAD", "COUNT", "200", "BLOCK", "1500", "STREAMS", target.base + ":s", target.lastId};
        if (!read_.command(read, reply, error)) {
            needsResume = true;
            continue;
        }
        // Quiet reads count as well: an answer without entries still shows that the server is
        // there.
        lastGood = steadyMs();
        if (reply.isError()) {
            // The gateway no longer knows the seat (or the room went): as a lost connection.
            postLost(target.session, errorCodeOf(reply.str));
            std::lock_guard<std::mutex> lock(mutex_);
            if (readTarget_.session == target.session) readTarget_ = ReadTarget();
            continue;
        }
        // Nothing new arrived while the read was blocked; the next pass asks again from the same
        // id.
        if (!reply.isArray() || reply.elements.empty()) continue;
        // The answer nests as streams, then key and entries, then id and a flat list of field,
        // value. One stream was asked for, so the first element is the one.
        const Reply& stream = reply.elements[0];
        if (stream.elements.size() < 2) continue;
        std::vector<StreamEntry> entries;
        for (const Reply& e : stream.elements[1].elements) {
            if (e.elements.size() < 2) continue;
            StreamEntry entry;
            entry.id = e.elements[0].str;
            const auto& f = e.elements[1].elements;
            for (size_t i = 0; i + 1 < f.size(); i += 2) entry.fields.emplace_back(f[i].str, f[i + 1].str);
            entries.push_back(std::move(entry));
        }
        if (entries.empty()) continue;
        const std::string last = entries.back().id;
        const uint64_t session = target.session;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // The room was left or changed during the read, so these entries belong to nobody now.
            if (readTarget_.session != session) continue;
            // Advancing the position and queueing the entries under one lock keeps them in step:
            // no entry is read twice or skipped. The closure is pushed directly because mutex_ is
            // already held.
            readTarget_.lastId = last;
            hasInbound_ = true;
            inbound_.push_back([this, entries = std::move(entries), session] {
                for (const StreamEntry& entry : entries) {
                    // Checked before each entry, not once per batch, because applying one may end
                    // the session; the rest of the batch must then not touch the state of another
                    // room.
                    if (session != session_) return;
                    applyEntry(entry);
                }
            });
        }
    }
}

}  // namespace platform::multiplayer
