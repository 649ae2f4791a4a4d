// The main-thread half of the Redis client: requests become jobs for the command thread, and
// service() applies what the workers handed over to the room view and tells the listener.
#include <algorithm>

#include "platform/multiplayer/RedisClientImpl.h"
#include "platform/net/LoopbackHost.h"

namespace platform::multiplayer {

// The result points into `players`, so it holds only until that vector changes or the Room is
// replaced. Null means no member has the number.
const Player* Room::playerByNumber(int nr) const {
    for (const Player& p : players)
        if (p.number == nr) return &p;
    return nullptr;
}

const char* clientStateName(ClientState state) {
    switch (state) {
        case ClientState::Disconnected: return "disconnected";
        case ClientState::Connecting: return "connecting";
        case ClientState::WaitingForRegion: return "waiting for region";
        case ClientState::Connected: return "connected";
        case ClientState::Joining: return "joining";
        case ClientState::Joined: return "joined";
        case ClientState::Leaving: return "leaving";
        case ClientState::Disconnecting: return "disconnecting";
    }
    return "?";
}

std::unique_ptr<Client> createRedisClient(Listener& listener, const RedisClientConfig& config) {
    return std::make_unique<RedisClient>(listener, config);
}

// The first field of that name wins, and an absent one reads as "", so a caller cannot tell
// missing from empty. applyEntry leans on this: std::atoi turns the empty text into 0.
std::string StreamEntry::field(const std::string& name) const {
    for (const auto& [k, v] : fields)
        if (k == name) return v;
    return "";
}

// ns_ goes into the room and lobby keys, so clients with another appId or appVersion use other
// keys and never meet: "a" and "1" give "a/1".
RedisClient::RedisClient(Listener& listener, const RedisClientConfig& config)
    : listener_(listener), config_(config), ns_(config.appId + "/" + config.appVersion) {
    if (config_.server.empty()) {
        address_ = defaultLocalAddress();
        addressOk_ = true;
    } else {
        // A bad address is only remembered here. The job made by connect() turns it into a failed
        // connect result, which the listener can hear.
        addressOk_ = ServerAddress::parse(config_.server, address_);
    }
    address_.caFile = config_.caFile;
    gateway_ = address_.isGateway;
    // The threads start last, since their loops run on this object and the address and flags above
    // must be set by then.
    commandThread_ = std::thread([this] { commandLoop(); });
    readerThread_ = std::thread([this] { readerLoop(); });
}

// stop_ is set before the notifications, and these are sent under the mutex, so a worker that
// checks stop_ while holding the mutex cannot miss its wake-up between the check and the wait.
RedisClient::~RedisClient() {
    stop_ = true;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        wake_.notify_all();
        readerWake_.notify_all();
    }
    // A reader blocked on the stream wakes at once.
    cmd_.wake();
    read_.wake();
    // Both joins must finish before the members are destroyed, because the threads use them;
    // destroying a std::thread that is still joinable would also end the program.
    commandThread_.join();
    readerThread_.join();
}

// The prefix leaves a brace open that roomBase closes: ns_ "a/1" and room "x" give
// "ludo:a/1:{a/1/x}". Redis Cluster hashes only the part in braces, so keys built on one room's
// base share a slot, as a script touching several of them needs.
std::string RedisClient::roomKeyPrefix() const { return "ludo:" + ns_ + ":{" + ns_ + "/"; }
std::string RedisClient::roomBase(const std::string& name) const { return roomKeyPrefix() + name + "}"; }
// One key for each room size, tagged with the namespace alone: ns_ "a/1" and 4 seats give
// "ludo:{a/1}:lobby:4".
std::string RedisClient::lobbyKey(int maxPlayers) const {
    return "ludo:{" + ns_ + "}:lobby:" + std::to_string(maxPlayers);
}

// Queues a call for the thread that runs service(). The flag is raised under the same lock as the
// push, so service() cannot clear it and leave this delivery behind unseen.
void RedisClient::post(std::function<void()> delivery) {
    std::lock_guard<std::mutex> lock(mutex_);
    inbound_.push_back(std::move(delivery));
    hasInbound_ = true;
}

// Jobs run after the caller has returned, so they must capture arguments by value and leave the
// room view (room_, the pending maps) to the main thread; results go back through post().
void RedisClient::submit(std::function<void()> job) {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(job));
    wake_.notify_all();
}

void RedisClient::service() {
    // Most frames nothing arrived: no lock then.
    if (!hasInbound_.load(std::memory_order_acquire)) return;
    // The queue is swapped out so that deliveries run without the mutex. They call the listener,
    // which may make a new request, and submit() or post() would then lock the same non-recursive
    // mutex and hang. Whatever is posted during the loop waits for the next service().
    std::deque<std::function<void()>> ready;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ready.swap(inbound_);
        hasInbound_ = false;
    }
    for (auto& delivery : ready) delivery();
}

// ---- Connection -----------------------------------------------------------------------------------

bool RedisClient::connect(const std::string& userId, const std::string& userName) {
    // Asked again while a connect is under way or done: the caller still hears the result.
    if (state_ == ClientState::Connecting || state_ == ClientState::WaitingForRegion) return true;
    // The repeated result is posted, not called from here, so it too arrives inside service(). The
    // state is tested again on delivery because a disconnect() may come in between.
    if (state_ == ClientState::Connected) {
        const std::string cluster = serverText_;
        post([this, cluster] {
            if (state_ == ClientState::Connected) listener_.onConnectResult(kOk, "", "local", cluster);
        });
        return true;
    }
    // Joining, Joined, Leaving and Disconnecting end here: those callers must wait until the
    // client is disconnected.
    if (state_ != ClientState::Disconnected) return false;
    userId_ = userId;
    userName_ = userName;
    {
        // These copies are written under the mutex, unlike userId_ and userName_, which this
        // thread reads and writes without it.
        std::lock_guard<std::mutex> lock(mutex_);
        helloUserId_ = userId;
        helloUserName_ = userName;
    }
    state_ = ClientState::Connecting;
    // If this stayed set from an earlier disconnect(), a later opLeaveRoom(true) would give up the
    // seat it was asked to keep.
    disconnecting_ = false;
    submit([this] {
        std::string error;
        const bool isDefault = config_.server.empty();
        // From here on, the first step that fails fills `error`, and the later steps run only
        // while it is empty.
        if (!addressOk_)
            error = "MultiplayerServer \"" + withoutCredentials(config_.server) +
                    "\" is none of ludo://host:port, ludos://host:port, redis://host:port, unix:/path";
        // A device that speaks to Redis itself can read and change every room: only devices of
        // the operator's own machine may.
        else if (!address_.isGateway && !address_.isUnix && !isLoopbackHost(address_.host))
            error = "MultiplayerServer \"" + withoutCredentials(config_.server) +
                    "\" is Redis itself on another machine, which would give this device every room; "
                    "give the room gateway instead, ludos://host:port";
        // Our private server is looked for only in a folder that is ours alone.
        if (error.empty() && isDefault) ownPrivateFolder(address_.path.substr(0, address_.path.rfind('/')), error);
        bool ok = error.empty();
        if (ok) {
            // A first attempt comes before any start, so a local server that already runs is used
            // as it is. One is started only for the default address and only when the
            // configuration allows it.
            ok = openConnection(cmd_, error);
            if (!ok && isDefault && config_.startLocalServer) {
                std::string startError;
                ok = startLocalServer(address_, startError) && openConnection(cmd_, error);
                // A start that failed with a reason tells more than the refused connection that
                // led to it, so its text replaces the other.
                if (!ok && !startError.empty()) error = startError;
            }
        }
        if (ok) ok = ensureFunctions(error);
        workerConnected_ = ok;
        if (!ok) {
            const std::string text = "cannot reach the multiplayer server: " + error;
            post([this, text] {
                // A disconnect() made meanwhile has moved the state on; this result is then
                // dropped, and the caller hears onDisconnected instead.
                if (state_ != ClientState::Connecting) return;
                state_ = ClientState::Disconnected;
                listener_.onDebugOutput(1, text);
                listener_.onConnectResult(kErrorServerUnreachable, text, "", "");
            });
            return;
        }
        const std::string server = address_.text();
        post([this, server] {
            if (state_ != ClientState::Connecting) return;
            // The connection is up, but the caller hears no successful connect result until it
            // answers onAvailableRegions with selectRegion().
            state_ = ClientState::WaitingForRegion;
            serverText_ = server;
            listener_.onAvailableRegions({"local"}, {server});
        });
    });
    return true;
}

// The region does not choose a server: the connection already exists, and the name is only handed
// back in the connect result. Outside WaitingForRegion the call does nothing.
void RedisClient::selectRegion(const std::string& region) {
    if (state_ != ClientState::WaitingForRegion) return;
    state_ = ClientState::Connected;
    inLobby_ = true;
    lobbyWanted_ = true;
    const std::string cluster = serverText_;
    post([this, region, cluster] {
        listener_.onConnectResult(kOk, "", region, cluster);
        if (inLobby_) listener_.onLobbyJoined();
        // The rejoin has to wait until here because startJoin accepts requests only in Connected.
        // The state is tested again since the listener, in the two calls above, may have
        // disconnected or begun another join. The wish is dropped either way, so it cannot fire on
        // a later connect.
        if (rejoinAfterConnect_ && state_ == ClientState::Connected) opJoinRoom(lastRoomName_, true);
        rejoinAfterConnect_ = false;
    });
}

// The local view is emptied at once, so further room requests are refused, while the leave and the
// close are queued behind jobs already submitted.
void RedisClient::disconnect() {
    // Read before leaveRoomState() clears it.
    const bool wasInRoom = inRoom_;
    disconnecting_ = true;
    disconnectDeadline_ = steadyMs() + config_.disconnectDeadlineMs;
    lobbyWanted_ = false;
    leaveRoomState();
    inLobby_ = false;
    if (state_ != ClientState::Disconnected) state_ = ClientState::Disconnecting;
    submit([this, wasInRoom] {
        // A leave that kept the seat and ran before this request gives the seat up as well: a
        // player who backed out holds none.
        if (!ctx_.active && keptSeat_.active) ctx_ = keptSeat_;
        keptSeat_ = RoomContext();
        // ctx_ is the command thread's own record of the room. It can be active although inRoom_
        // was already false, as when the kept seat was put back just above.
        if (wasInRoom || ctx_.active) {
            if (ctx_.active) {
                Reply reply;
                // "0" gives the seat up for good. The reply is not looked at, since the connection
                // is closed whatever the server says.
                call(seatRequest("LEAVE", ctx_.base, ctx_.nr, ctx_.secret, {"0"}), reply, true);
            }
            leaveRoomContext();
        }
        cmd_.close();
        workerConnected_ = false;
        post([this] {
            // disconnect() on an idle client queues this delivery too. If connect() follows before
            // it runs, the state is Connecting, and the new attempt must not be knocked back.
            if (state_ == ClientState::Connecting || state_ == ClientState::WaitingForRegion) return;
            state_ = ClientState::Disconnected;
            listener_.onDisconnected();
        });
    });
}

// Only starts the sequence: connect, then selectRegion() by the caller, whose delivery makes the
// rejoin. lastRoomName_ and seats_ outlive leaveRoomState(), which is why the room and its secret
// are still known.
bool RedisClient::reconnectAndRejoin() {
    if (lastRoomName_.empty() || state_ != ClientState::Disconnected || userId_.empty()) return false;
    rejoinAfterConnect_ = true;
    connect(userId_, userName_);
    return true;
}

// A report counts only for the session now joined; one from an earlier room, or one that comes
// after a leave has set session_ to 0, is ignored.
void RedisClient::handleLost(uint64_t session, int code) {
    if (session != session_ || session_ == 0) return;
    // A rejoin of this room takes up the stream after the last entry applied here.
    resumeRoom_ = room_.name;
    // Both values must be saved before leaveRoomState(), which replaces room_.
    resumeId_ = lastAppliedId_;
    leaveRoomState();
    inLobby_ = false;
    lobbyWanted_ = false;
    // The state goes straight to Disconnected, so reconnectAndRejoin() is accepted from inside
    // onConnectionError. No onDisconnected is sent on this path.
    state_ = ClientState::Disconnected;
    submit([this] {
        leaveRoomContext();
        cmd_.close();
        workerConnected_ = false;
    });
    listener_.onDebugOutput(1, "connection to the multiplayer server lost");
    listener_.onConnectionError(code);
}

// Clears the main thread's view only; the command thread drops its own through leaveRoomContext().
// With session_ at 0, late answers that compare their session no longer match.
void RedisClient::leaveRoomState() {
    inRoom_ = false;
    session_ = 0;
    room_ = Room();
    baseRoomProps_.clear();
    baseLocalProps_.clear();
    pendingRoom_.clear();
    pendingLocal_.clear();
    localNr_ = 0;
}

// ---- Rooms ----------------------------------------------------------------------------------------

bool RedisClient::startJoin(JoinKind kind, const std::string& name, const RoomOptions& options, int maxPlayers) {
    // Only Connected passes, so a second join cannot start while one is under way or before a
    // leave has been answered.
    if (state_ != ClientState::Connected) {
        listener_.onDebugOutput(2, std::string("room request refused while ") + clientStateName(state_));
        return false;
    }
    std::string secret, resumeId;
    if (kind == JoinKind::Rejoin) {
        const auto it = seats_.find(name);
        // Without a remembered seat the secret stays empty and the rejoin is still sent.
        if (it != seats_.end()) secret = it->second;
        if (name == resumeRoom_) resumeId = resumeId_;
    }
    // The resume point serves one attempt. It names a place in one room's stream, so any join, to
    // this room or another, uses it up.
    resumeRoom_.clear();
    resumeId_.clear();
    state_ = ClientState::Joining;
    inLobby_ = false;
    lobbyWanted_ = false;
    // The number travels with the job and becomes session_ only if the join succeeds, in
    // deliverJoin.
    const uint64_t session = ++nextSession_;
    // The user id and name are captured by value, so the command thread never reads members that
    // this thread may be changing.
    submit([this, kind, name, options, maxPlayers, secret, session, userId = userId_, userName = userName_, resumeId] {
        runJoin(kind, name, options, maxPlayers, secret, session, userId, userName, resumeId);
    });
    return true;
}

bool RedisClient::opCreateRoom(const std::string& name, const RoomOptions& options) {
    return startJoin(JoinKind::Create, name, options, options.maxPlayers);
}
bool RedisClient::opJoinOrCreateRoom(const std::string& name, const RoomOptions& options) {
    return startJoin(JoinKind::JoinOrCreate, name, options, options.maxPlayers);
}
bool RedisClient::opJoinRoom(const std::string& name, bool rejoin) {
    return startJoin(rejoin ? JoinKind::Rejoin : JoinKind::Join, name, RoomOptions(), 0);
}
bool RedisClient::opJoinRandomRoom(int maxPlayers) {
    return startJoin(JoinKind::Random, "", RoomOptions(), maxPlayers);
}
bool RedisClient::opJoinRandomOrCreateRoom(const std::string& name, const RoomOptions& options) {
    return startJoin(JoinKind::RandomOrCreate, name, options, options.maxPlayers);
}

void RedisClient::deliverJoin(JoinKind kind, int code, const std::string& text, const Snapshot* snapshot,
                              uint64_t session) {
    if (state_ != ClientState::Joining) return;  // a disconnect or a lost connection came first
    Properties localProps;
    if (code == kOk && snapshot) {
        room_ = snapshot->room;
        // The base maps hold what the server's stream has confirmed, the pending maps our writes
        // still under way, and room_ what the game sees. At a join all three agree and nothing is
        // pending.
        baseRoomProps_ = room_.properties;
        pendingRoom_.clear();
        pendingLocal_.clear();
        localNr_ = snapshot->nr;
        secret_ = snapshot->secret;
        if (const Player* me = room_.playerByNumber(localNr_)) baseLocalProps_ = localProps = me->properties;
        base_ = roomBase(room_.name);
        seats_[room_.name] = secret_;
        lastRoomName_ = room_.name;
        // With replayFrom "5-0" and lastId "9-0", entries after "5-0" are applied again and those
        // up to "9-0" count as replayed. With no replayFrom the stream goes on from lastId and
        // nothing is replayed.
        lastAppliedId_ = snapshot->replayFrom.empty() ? snapshot->lastId : snapshot->replayFrom;
        replayUntil_ = snapshot->replayFrom.empty() ? "" : snapshot->lastId;
        inRoom_ = true;
        session_ = session;
        // The state is settled before the callback below, so the listener can raise events or
        // write properties from inside it.
        state_ = ClientState::Joined;
    } else {
        // A failed join puts the client back in the lobby without a further onLobbyJoined.
        state_ = ClientState::Connected;
        inLobby_ = true;
        lobbyWanted_ = true;
        listener_.onDebugOutput(2, text);
    }
    const int nr = code == kOk ? localNr_ : 0;
    const Properties& roomProps = code == kOk ? room_.properties : emptyRoom_.properties;
    switch (kind) {
        case JoinKind::Create: listener_.onCreateRoomResult(nr, roomProps, localProps, code, text); break;
        case JoinKind::JoinOrCreate: listener_.onJoinOrCreateRoomResult(nr, roomProps, localProps, code, text); break;
        case JoinKind::Join:
        case JoinKind::Rejoin: listener_.onJoinRoomResult(nr, roomProps, localProps, code, text); break;
        case JoinKind::Random:
        case JoinKind::RandomOrCreate: listener_.onJoinRandomRoomResult(nr, roomProps, localProps, code, text); break;
    }
}

bool RedisClient::opLeaveRoom(bool willComeBack) {
    if (!inRoom_) return false;
    // The room is gone for the caller at once; the result follows when the server has answered or
    // could not be reached.
    leaveRoomState();
    state_ = ClientState::Leaving;
    submit([this, willComeBack] {
        int code = kOk;
        std::string text;
        if (ctx_.active) {
            // A disconnect that follows gives the seat up: a player who backed out holds none.
            const bool keep = willComeBack && !disconnecting_;
            Reply reply;
            if (!call(seatRequest("LEAVE", ctx_.base, ctx_.nr, ctx_.secret, {keep ? "1" : "0"}), reply, true)) {
                code = kErrorConnectionLost;
                text = "leave not confirmed: the server could not be reached";
            } else if (reply.isError()) {
                code = errorCodeOf(reply.str);
                text = reply.str;
            } else if (keep) {
                // Remembered so that a disconnect() made after this leave can still give the seat
                // up.
                keptSeat_ = ctx_;
            }
        }
        // Done after a failed leave as well, so the client ends outside the room whatever code it
        // reports.
        leaveRoomContext();
        post([this, code, text] {
            if (state_ != ClientState::Leaving) return;
            state_ = ClientState::Connected;
            inLobby_ = true;
            lobbyWanted_ = true;
            listener_.onLeaveRoomResult(code, text);
        });
    });
    return true;
}

bool RedisClient::opLeaveLobby() {
    if (!inLobby_) return false;
    inLobby_ = false;
    lobbyWanted_ = false;
    post([this] { listener_.onLobbyLeft(); });
    return true;
}

// ---- Properties and events ---------------------------------------------------------------------------

void RedisClient::applyProps(Properties& base, std::map<std::string, Pending>& pending, Properties& view,
                             const Properties& changed, bool own) {
    // Say we write x=1, then x=2: the pending count is 2 and its value 2. Another member's x=7
    // arrives first: base becomes 7, the view stays 2. Our echo x=1 lowers the count to 1, and the
    // view is still 2. The echo x=2 ends the pending entry, and base and view agree on 2.
    for (const auto& [key, value] : changed) {
        base[key] = value;
        auto it = pending.find(key);
        // Only our own echoes count down. The iterator is reset because erase() invalidates it and
        // it is tested again below.
        if (own && it != pending.end() && --it->second.count <= 0) pending.erase(it), it = pending.end();
        // Our own newer write stays visible until its echo comes back in the stream's order.
        view[key] = it != pending.end() ? it->second.value : value;
    }
}

void RedisClient::writeProps(char target, const Properties& props) {
    if (!inRoom_ || props.empty()) return;
    std::vector<std::string> args;  // key, value, key, value...
    std::vector<std::string> keys;
    for (const auto& [key, value] : props) {
        // The whole set is checked before anything is changed, so one bad key or value refuses the
        // call with no part of it applied.
        const std::string encoded = value.encode();
        if (encoded.empty() || encoded.size() > kMaxPropertyBytes + 1 || key.empty() || key.size() > 256) {
            listener_.onDebugOutput(1, "property \"" + key.substr(0, 64) + "\" refused: empty, too large or not finite");
            listener_.onClientError(kErrorRequestRefused);
            return;
        }
        args.push_back(key);
        args.push_back(encoded);
        keys.push_back(key);
    }
    Player* me = findPlayer(localNr_);
    for (const auto& [key, value] : props) {
        auto& pending = target == 'r' ? pendingRoom_ : pendingLocal_;
        Pending& p = pending[key];
        // Counts writes, not keys: each one is later matched by its echo in applyProps or by
        // undoPending.
        ++p.count;
        p.value = value;
        if (target == 'r') room_.properties[key] = value;
        else if (me) me->properties[key] = value;
    }
    const uint64_t session = session_;
    submit([this, args, keys, target, session]() mutable {
        // The job may run after a leave and a new join; without the session test it would write
        // into the wrong room.
        if (!ctx_.active || ctx_.session != session) return;
        // The sequence number is taken on the command thread, just before sending, so numbers
        // follow the order in which requests go out. The arguments become number, target, key,
        // value, and so on.
        args.insert(args.begin(), {std::to_string(++seq_), std::string(1, target)});
        Reply reply;
        if (!call(seatRequest("PROPS", ctx_.base, ctx_.nr, ctx_.secret, std::move(args)), reply, true)) return;
        // A refused write brings no echo, so its pending count has to be taken back here;
        // otherwise the value would hide the other members' later changes.
        if (reply.isError()) {
            const std::string text = reply.str;
            post([this, target, keys, text, session] {
                if (session != session_) return;
                undoPending(target, keys);
                listener_.onDebugOutput(1, "property write refused: " + text);
                listener_.onServerError(errorCodeOf(text));
            });
        }
    });
}

// Takes back one write for each key. With base x=1 and a refused x=2, the view returns to 1; if
// the room never had x, the key disappears. If a newer write of x is still pending, that one stays
// visible.
void RedisClient::undoPending(char target, const std::vector<std::string>& keys) {
    auto& pending = target == 'r' ? pendingRoom_ : pendingLocal_;
    Properties& base = target == 'r' ? baseRoomProps_ : baseLocalProps_;
    Player* me = findPlayer(localNr_);
    for (const std::string& key : keys) {
        auto it = pending.find(key);
        if (it != pending.end() && --it->second.count <= 0) pending.erase(it), it = pending.end();
        Properties* view = target == 'r' ? &room_.properties : (me ? &me->properties : nullptr);
        if (!view) continue;
        if (it != pending.end()) (*view)[key] = it->second.value;
        else if (base.count(key)) (*view)[key] = base[key];
        else view->erase(key);
    }
}

void RedisClient::addRoomProperties(const Properties& props) { writeProps('r', props); }
void RedisClient::addLocalPlayerProperties(const Properties& props) { writeProps('p', props); }

bool RedisClient::opRaiseEvent(uint8_t code, const EventContent& content) { return raise(code, content, ""); }

bool RedisClient::opRaiseEventOnce(uint8_t code, const EventContent& content, const std::string& onceKey) {
    // An empty key marks an ordinary event in raise(), so letting it through would quietly drop
    // the once rule.
    if (onceKey.empty() || onceKey.size() > kMaxOnceKeyBytes) {
        listener_.onDebugOutput(1, "event " + std::to_string(code) + " refused: bad once key");
        return false;
    }
    return raise(code, content, onceKey);
}

// True means only that the event was queued. A refusal by the server comes later through
// onServerError.
bool RedisClient::raise(uint8_t code, const EventContent& content, const std::string& onceKey) {
    if (!inRoom_) return false;
    const std::string data = encodeContent(content);
    // The limit applies to the encoded content, not to the values as the caller holds them.
    if (data.size() > kMaxEventBytes) {
        listener_.onDebugOutput(1, "event " + std::to_string(code) + " refused: over 4 KiB");
        return false;
    }
    const uint64_t session = session_;
    submit([this, code, data, onceKey, session] {
        if (!ctx_.active || ctx_.session != session) return;
        Reply reply;
        std::vector<std::string> tail = {std::to_string(++seq_), std::to_string(code), data};
        if (!onceKey.empty()) tail.push_back(onceKey);
        if (!call(seatRequest("RAISE", ctx_.base, ctx_.nr, ctx_.secret, std::move(tail)), reply, true)) return;
        if (reply.isError()) {
            const std::string text = reply.str;
            post([this, text] {
                listener_.onDebugOutput(1, "event refused: " + text);
                listener_.onServerError(errorCodeOf(text));
            });
        } else if (reply.str == "TAKEN") {
            // Losing the race is a normal outcome, so it gives a debug line and no error callback.
            post([this, code, onceKey] {
                listener_.onDebugOutput(2, "event " + std::to_string(code) + " under \"" + onceKey + "\" was raised first by another member");
            });
        }
    });
    return true;
}

void RedisClient::setAttribute(const std::string& field, const std::string& value) {
    if (!inRoom_) return;
    const uint64_t session = session_;
    submit([this, field, value, session] {
        if (!ctx_.active || ctx_.session != session) return;
        Reply reply;
        if (!call(seatRequest("ATTR", ctx_.base, ctx_.nr, ctx_.secret, {std::to_string(++seq_), field, value}), reply,
                  true))
            return;
        // Refreshes the command thread's copy of the seat count from the reply; room_ belongs to
        // the main thread and is not touched here.
        if (reply.isArray() && reply.elements.size() == 2) ctx_.maxPlayers = static_cast<int>(reply.elements[1].number());
        // Every device of a waiting room closes it; only the master client's change counts.
        if (reply.isError()) {
            const std::string text = reply.str;
            post([this, text] { listener_.onDebugOutput(3, "room change not made: " + text); });
        }
    });
}

void RedisClient::setRoomMaxPlayers(int maxPlayers) {
    if (!inRoom_) return;
    // The limit is kept within 0 to 255, so 300 becomes 255, and the view shows it before the
    // server has answered.
    room_.maxPlayers = std::clamp(maxPlayers, 0, 255);
    setAttribute("max", std::to_string(room_.maxPlayers));
}

void RedisClient::setRoomVisible(bool visible) {
    if (!inRoom_) return;
    room_.visible = visible;
    setAttribute("vis", visible ? "1" : "0");
}

// The open flag changes only when the change comes back through the room's stream: a member that
// sees the room closed has also applied every join the room took before it closed.
void RedisClient::setRoomOpen(bool open) {
    if (!inRoom_) return;
    setAttribute("open", open ? "1" : "0");
}

// The pointer dies when the player list grows or shrinks, which is why the join branch of
// applyEntry looks the player up again after sorting.
Player* RedisClient::findPlayer(int nr) {
    for (Player& p : room_.players)
        if (p.number == nr) return &p;
    return nullptr;
}

// ---- The room's stream ----------------------------------------------------------------------------

namespace {
// Property names carry a leading dot in an entry, which keeps them apart from its own fields such
// as "t" and "a": ".color" becomes "color". A value that does not decode is left out and the
// others are kept.
Properties propsOf(const StreamEntry& entry) {
    Properties out;
    for (const auto& [k, v] : entry.fields) {
        if (k.size() < 2 || k[0] != '.') continue;
        if (std::optional<Value> value = Value::decode(v)) out[k.substr(1)] = *value;
    }
    return out;
}
}  // namespace

void RedisClient::applyEntry(const StreamEntry& entry) {
    const std::string type = entry.field("t");
    const int actor = std::atoi(entry.field("a").c_str());
    const bool own = actor == localNr_;
    // Recorded before any early return, so an entry that is ignored still counts as passed and a
    // resume does not start before it.
    lastAppliedId_ = entry.id;
    // Entries missed while away come again after a rejoin; the snapshot already holds the members,
    // and our own going inactive and coming back are over.
    const bool replayed = !replayUntil_.empty() && !streamIdAfter(entry.id, replayUntil_);
    // The first entry beyond the snapshot ends the replay for good, since stream ids only rise.
    if (!replayed) replayUntil_.clear();
    if (replayed && own && (type == "leave" || type == "join")) return;
    if (type == "ev") {
        // An event raised under a once key comes back to its sender: that is how it learns it won.
        if (own && entry.field("o") != "1") return;
        // Held as an int until the range is checked: narrowed first, 300 would pass as event 44.
        const int code = std::atoi(entry.field("c").c_str());
        std::optional<EventContent> content = decodeContent(entry.field("d"));
        if (!content || code < 0 || code > 255) {
            listener_.onDebugOutput(2, "malformed event " + entry.id + " from player " + std::to_string(actor) + " dropped");
            listener_.onWarning(kErrorRequestRefused);
            return;
        }
        listener_.onCustomEvent(actor, static_cast<uint8_t>(code), *content);
    } else if (type == "rp") {
        const Properties changed = propsOf(entry);
        // Our own change was already visible when it was written, so its echo only settles the
        // pending count and the listener is not told.
        applyProps(baseRoomProps_, pendingRoom_, room_.properties, changed, own);
        if (!own) listener_.onRoomPropertiesChanged(changed);
    } else if (type == "pp") {
        const Properties changed = propsOf(entry);
        Player* player = findPlayer(actor);
        if (!player) return;
        if (own) {
            applyProps(baseLocalProps_, pendingLocal_, player->properties, changed, true);
        } else {
            // Only our own properties can have writes pending, so another member's values go
            // straight into the view.
            for (const auto& [k, v] : changed) player->properties[k] = v;
            listener_.onPlayerPropertiesChanged(actor, changed);
        }
    } else if (type == "join") {
        // The snapshot taken at the join already lists us.
        if (own) return;
        Player* player = findPlayer(actor);
        if (!player) {
            Player joined;
            joined.number = actor;
            room_.players.push_back(joined);
            std::sort(room_.players.begin(), room_.players.end(),
                      [](const Player& a, const Player& b) { return a.number < b.number; });
            player = findPlayer(actor);
        }
        // A member who comes back keeps the same Player entry, and with it the properties held
        // there; only the name and the active state are renewed.
        player->name = entry.field("n");
        player->inactive = false;
        std::vector<int> numbers;
        for (const Player& p : room_.players) numbers.push_back(p.number);
        listener_.onPlayerJoined(actor, numbers, *player);
    } else if (type == "leave") {
        const bool inactive = entry.field("i") == "1";
        if (own) {
            // The server gave up on us (silent too long): what we missed cannot be replayed.
            handleLost(session_, kErrorConnectionLost);
            // handleLost() has emptied the room, so nothing below may run on it.
            return;
        }
        if (inactive) {
            // An inactive member stays in the list and still counts in playerCount(); only a final
            // leave removes the entry.
            if (Player* player = findPlayer(actor)) player->inactive = true;
        } else {
            room_.players.erase(std::remove_if(room_.players.begin(), room_.players.end(),
                                               [actor](const Player& p) { return p.number == actor; }),
                                room_.players.end());
        }
        listener_.onPlayerLeft(actor, inactive);
    } else if (type == "master") {
        const int oldNr = room_.masterClientNr;
        room_.masterClientNr = std::atoi(entry.field("m").c_str());
        listener_.onMasterClientChanged(room_.masterClientNr, oldNr);
    } else if (type == "room") {
        // These changes have no listener slot here; the game sees them by reading
        // getCurrentRoom().
        const std::string field = entry.field("f");
        const std::string value = entry.field("v");
        if (field == "max") room_.maxPlayers = std::atoi(value.c_str());
        else if (field == "open") room_.open = value == "1";
        else if (field == "vis") room_.visible = value == "1";
    }
}

void RedisClient::dropConnectionForTests(int ms) {
    // The end of the outage is stored before the wake-ups, so a thread woken by them already finds
    // it.
    dropUntil_ = steadyMs() + ms;
    cmd_.wake();
    read_.wake();
}

}  // namespace platform::multiplayer
