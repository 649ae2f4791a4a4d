/*
 * Translates the requests of the scenes into calls on a multiplayer client, and the client's
 * callbacks into one connection state. A request such as connect, create or join puts the state on
 * a waiting value at once; the matching result slot later moves it to connected, joined, left or a
 * failure. run() ties the two together: it acts on the current state and the last input, then
 * services the client. The name of the last room entered outlives a lost connection so that a
 * rejoin can use it, while a deliberate disconnect or a failed join by name clears it.
 */
#include "online/NetworkLogic.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <random>

#include <unistd.h>

#include "engine/base/Log.h"
#include "engine/base/SettingsStore.h"
#include "platform/multiplayer/RedisClient.h"

using namespace platform::multiplayer;

namespace {

// A result of 0 can be a failure or a genuine draw. generatedRoomName() treats both as missing and
// draws again from its own generator.
uint32_t randomDraw() {
    try {
        std::random_device device;
        return device();
    } catch (...) {
        return 0;  // no entropy source: the clock and the process still tell processes apart
    }
}

// Taken once while the program starts, so every connect of the process carries the same id and a
// rejoin finds its seat.
const std::string processUserId =
    mixedUserIdText(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
                        .count(),
                    static_cast<uint32_t>(::getpid()), randomDraw());

// Owned here and created on first use. resetInstanceForTests() deletes it, so a pointer taken
// before that call must not be used after it.
NetworkLogic* instance = nullptr;

// The service application's id: 8-4-4-4-12 hexadecimal digits.
bool isGuid(const std::string& text) {
    // 32 digits and 4 dashes make 36 characters. Eight digits fill positions 0 to 7, so the first
    // dash is at 8; four more digits fill 9 to 12, so the next is at 13, and so on to 18 and 23.
    if (text.size() != 36) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        const char c = text[i];
        // The cast matters where char is signed: std::isxdigit is undefined for negative values
        // other than EOF, which a non-ASCII byte would give.
        if (dash ? c != '-' : !std::isxdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

const char* const kDefaultAppId = "00000000-0000-0000-0000-000000000000";

// An unset id falls back silently, a malformed one with a log line. The setting is read when a
// NetworkLogic is constructed, so a later change has no effect on an existing object.
std::string readAppId() {
    const std::string id = engine::SettingsStore::getInstance().getStringForKey("MultiplayerAppId");
    if (id.empty()) return kDefaultAppId;
    if (!isGuid(id)) {
        engine::log("MultiplayerAppId \"%s\" is not an application id; using the default", id.c_str());
        return kDefaultAppId;
    }
    return id;
}

std::unique_ptr<Client> realClient(Listener& listener, const std::string& appId, const std::string& appVersion) {
    RedisClientConfig config;
    config.server = engine::SettingsStore::getInstance().getStringForKey("MultiplayerServer");
    config.caFile = engine::SettingsStore::getInstance().getStringForKey("MultiplayerCAFile");
    config.appId = appId;
    config.appVersion = appVersion;
    return createRedisClient(listener, config);
}

}  // namespace

// Only the low 32 bits of the clock count. The multiplier is odd, so different process ids give
// different products even after wrapping at 2^32. With clock 1000, process 1 and draw 0 the mix is
// 0x3e8 ^ 0x9e3779b1 = 0x9e377a59, which reads as "-1640531367" once signed.
std::string mixedUserIdText(int64_t clockMs, uint32_t processId, uint32_t draw) {
    // Two programs started in the same millisecond on one machine differ in their process; the
    // draw covers machines whose processes share numbers.
    const uint32_t mixed = static_cast<uint32_t>(clockMs) ^ (processId * 2654435761u) ^ draw;
    return std::to_string(static_cast<int32_t>(mixed));
}

NetworkLogic* NetworkLogic::getInstance() {
    if (!instance) {
        instance = new NetworkLogic(nullptr);
        instance->init();
    }
    return instance;
}

// A null factory is allowed and leads to realClient(). The old object goes before the new one is
// built, so the two do not exist side by side.
NetworkLogic* NetworkLogic::resetInstanceForTests(ClientFactory factory) {
    delete instance;
    instance = new NetworkLogic(std::move(factory));
    instance->init();
    return instance;
}

NetworkLogic::NetworkLogic(ClientFactory factory, std::string userId)
    : appId_(readAppId()), userId_(userId.empty() ? processUserId : std::move(userId)) {
    // Built in the body rather than the initializer list, so the listener handed over has all its
    // members initialized, appVersion_ included.
    client_ = factory ? factory(*this) : realClient(*this, appId_, appVersion_);
    setState(STATE_INITIALIZED);
}

NetworkLogic::~NetworkLogic() = default;

// The value is stored before the listeners are told, so getState() inside stateChanged() gives the
// new state. Setting the same state again notifies again. A listener must not register another one
// from stateChanged(), as that would grow the vector during this loop.
void NetworkLogic::StateAccessor::setState(State s) {
    state = s;
    for (NetworkLogicListener* listener : listeners) listener->stateChanged(s);
}

void NetworkLogic::setState(State s) { stateAccessor.setState(s); }

// Null is ignored. Listeners are not owned and cannot be unregistered, so each must outlive this
// object; one registered twice is told twice.
void NetworkLogic::registerForStateUpdates(NetworkLogicListener* listener) {
    if (listener) stateAccessor.registerForStateUpdates(listener);
}

// Level 1 errors and 2 warnings are written; information lines are dropped, as the client's own.
void NetworkLogic::logLine(int level, const char* format, ...) const {
    // Returns before any formatting. Longer messages are cut to 1023 characters by the buffer
    // below.
    if (level > 2) return;
    char buf[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    engine::log("NetworkLogic: %s", buf);
}

// ---- Requests -------------------------------------------------------------------------------------

void NetworkLogic::connect() {
    // The state becomes STATE_CONNECTING even after a refusal. As run() connects from
    // STATE_INITIALIZED, it does not repeat the attempt on every frame.
    if (!client_->connect(userId_, "Android")) logLine(1, "connect refused in client state %s", clientStateName(client_->getState()));
    setState(STATE_CONNECTING);
}

// Sets no state itself: the exit branch of run() sets STATE_DISCONNECTING, and onDisconnected()
// later sets STATE_DISCONNECTED. Both leaves must be requested before the client is told to
// disconnect.
void NetworkLogic::disconnect() {
    // A player who backs out gives the seat up for good; the board must not rejoin it later.
    leaveKeepingSeatPending_ = false;
    lastJoinedRoom.clear();
    lastActorNr = 0;
    // The client turns a leave keeping the seat that is still pending into a leave for good.
    if (client_->getIsInRoom()) client_->opLeaveRoom(false);
    client_->opLeaveLobby();
    client_->disconnect();
}

// True keeps the seat for a later rejoin. The pending flag stays up until the leave is answered,
// the connection ends or disconnect() overrides it. The caller sets STATE_LEAVING.
void NetworkLogic::opLeaveRoom() {
    if (client_->opLeaveRoom(true)) leaveKeepingSeatPending_ = true;
}

void NetworkLogic::opLeaveLobby() { client_->opLeaveLobby(); }

// 128 random bits in hex: a name nobody can guess or take ahead of its creator.
std::string NetworkLogic::generatedRoomName() {
    // Static, so later calls continue the sequence instead of seeding again from a similar clock
    // value.
    static std::mt19937_64 fallback(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                                    (static_cast<uint64_t>(::getpid()) << 32));
    std::string name;
    for (int i = 0; i < 4; ++i) {
        uint32_t draw = randomDraw();
        if (draw == 0) draw = static_cast<uint32_t>(fallback());
        char part[9];
        // Zero padding keeps every part 8 digits wide, so the name has 32 characters: a draw of
        // 0x1f gives "0000001f". The ninth char holds the terminator.
        std::snprintf(part, sizeof part, "%08x", draw);
        name += part;
    }
    return name;
}

// Both lifetimes are in milliseconds: 500000000 is about 5.8 days for a player, 60000 is one
// minute for an empty room.
RoomOptions NetworkLogic::roomOptions(int maxPlayers) const {
    RoomOptions options;
    options.maxPlayers = maxPlayers;
    options.playerTtlMs = 500000000;
    options.emptyRoomTtlMs = 60000;
    return options;
}

void NetworkLogic::opCreateRoom(std::string name, int maxPlayers) {
    if (name.empty()) name = generatedRoomName();
    client_->opCreateRoom(name, roomOptions(maxPlayers));
    setState(STATE_JOINING);
}

void NetworkLogic::opJoinOrCreateRoom(std::string name, int maxPlayers) {
    if (name.empty()) name = generatedRoomName();
    client_->opJoinOrCreateRoom(name, roomOptions(maxPlayers));
    setState(STATE_JOINING);
}

// One server step joins an open room of that seat count or else creates one: two devices looking
// at the same moment meet, where a failed join followed by a create would give each its own room.
void NetworkLogic::opJoinRandomRoom(int maxPlayers) {
    client_->opJoinRandomOrCreateRoom(generatedRoomName(), roomOptions(maxPlayers));
    setState(STATE_JOINING);
}

void NetworkLogic::opJoinRoom(std::string name) {
    client_->opJoinRoom(name, false);
    setState(STATE_JOINING);
}

// Needs a non-empty lastJoinedRoom, which run() checks first. The true asks for the seat already
// held under this user id, where opJoinRoom() passes false.
void NetworkLogic::opJoinLastRoom() {
    client_->opJoinRoom(lastJoinedRoom, true);
    setState(STATE_JOINING);
}

bool NetworkLogic::reconnectAndRejoin() { return client_->reconnectAndRejoin(); }

// ---- The per-frame step -----------------------------------------------------------------------------

void NetworkLogic::run() {
    const State state = getState();
    // Exit takes precedence over whatever the state would do, except when the connection is
    // already going down; then it is ignored.
    if (lastInput == INPUT_EXIT && state != STATE_DISCONNECTING && state != STATE_DISCONNECTED) {
        disconnect();
        setState(STATE_DISCONNECTING);
    } else {
        switch (state) {
            case STATE_INITIALIZED: connect(); break;
            case STATE_CONNECTED:
                if (lastInput == INPUT_REJOIN) {
                    if (!lastJoinedRoom.empty()) {
                        lastInput = INPUT_NONE;
                        opJoinLastRoom();
                    }
                } else if (lastInput == INPUT_CREATE_GAME) {
                    opCreateRoom("", 4);
                }
                break;
            case STATE_JOINED:
                // A rejoin from inside a room takes two inputs: this one leaves but keeps the
                // seat, and since the input is cleared below, INPUT_REJOIN must be set again once
                // the state is STATE_CONNECTED.
                if (lastInput == INPUT_REJOIN) {
                    opLeaveRoom();
                    setState(STATE_LEAVING);
                } else if (lastInput == INPUT_CREATE_GAME) {
                    // False gives the seat up, unlike the rejoin branch. The new room is not
                    // created here; that takes another INPUT_CREATE_GAME in STATE_CONNECTED.
                    client_->opLeaveRoom(false);
                    setState(STATE_LEAVING);
                }
                break;
            case STATE_LEFT: setState(STATE_LEFT); break;
            default: break;
        }
    }
    // An input lasts for one call: one the current state has no use for is dropped, not queued.
    // Clearing before service() lets an input set by a callback survive until the next run().
    lastInput = INPUT_NONE;
    client_->service();
}

// ---- Room queries -----------------------------------------------------------------------------------

bool NetworkLogic::getIsInRoom() const { return client_->getIsInRoom(); }
bool NetworkLogic::getIsInLobby() const { return client_->getIsInLobby(); }
bool NetworkLogic::getIsInGameRoom() const { return client_->getIsInGameRoom(); }
bool NetworkLogic::isRoomExists() const { return !client_->getRoomList().empty(); }

// The cast keeps the low 8 bits, so n has to lie in 0..255; 260 would arrive as 4.
void NetworkLogic::setMaxPlayerOfCurrentRoom(int n) { client_->setRoomMaxPlayers(static_cast<unsigned char>(n)); }

void NetworkLogic::opStopAllowedJoinRoom() {
    client_->setRoomVisible(false);
    client_->setRoomOpen(false);
}

// Gives the room's seat limit, not the number of people present: a room for 4 with 2 players in it
// yields 4. Outside a room it is 0.
int NetworkLogic::countNoOfPlayers() const {
    if (!client_->getIsInRoom()) return 0;
    return client_->getCurrentRoom().maxPlayers & 0xff;
}

// True also for a number nobody holds and for any number outside a room, so false is the one
// answer that means a present, active player.
bool NetworkLogic::isPlayerInActive(int nr) const {
    if (!client_->getIsInRoom()) return true;
    const Player* player = client_->getCurrentRoom().playerByNumber(nr);
    return !player || player->inactive;
}

void NetworkLogic::setPreviousPlayer() {
    if (!isPlayerInActive(prvPlayerNr)) return;
    logLine(3, "PreviousPlayer Updated");
    engine::log("PreviousPlayer Updated");
    // Outside a room every seat reads as inactive; one round over the seats is enough to know.
    const int seats = countNoOfPlayers() > 0 ? countNoOfPlayers() : kMaxSeats;
    const int start = prvPlayerNr;
    for (int step = 0; step < seats; ++step) {
        // Numbers run from 1 to seats and wrap. With 4 seats, starting at 3 with seat 4 inactive
        // and seat 1 active, this goes to 4, then 1, and stops.
        prvPlayerNr = prvPlayerNr + 1 > seats ? 1 : prvPlayerNr + 1;
        if (!isPlayerInActive(prvPlayerNr)) return;
    }
    // No active seat was found. A start of 0 would otherwise end the round on the last seat, so
    // the old value is put back.
    prvPlayerNr = start;
}

// ---- Listener slots -----------------------------------------------------------------------------------

void NetworkLogic::onDebugOutput(int level, const std::string& text) {
    if (level <= 1) logLine(1, "%s", text.c_str());
}

// Goes straight to STATE_DISCONNECTED without waiting for onDisconnected(). The client and server
// errors below leave the state alone.
void NetworkLogic::onConnectionError(int code) {
    logLine(1, "code: %d", code);
    setState(STATE_DISCONNECTED);
}

void NetworkLogic::onClientError(int code) { logLine(1, "code: %d", code); }
void NetworkLogic::onWarning(int code) { logLine(2, "code: %d", code); }
void NetworkLogic::onServerError(int code) {
    logLine(1, "code: %d", code);
    if (code == platform::multiplayer::kErrorNotYourSeat) ++actsRefused;
}

void NetworkLogic::onPlayerJoined(int, const std::vector<int>&, const Player& player) {
    logLine(3, "%s joined the game", player.name.c_str());
}

void NetworkLogic::onPlayerLeft(int, bool) { logLine(3, "%s", ""); }

void NetworkLogic::onCustomEvent(int senderNr, uint8_t code, const EventContent& content) {
    customEventAction(senderNr, code, content);
}

void NetworkLogic::onConnectResult(int code, const std::string& text, const std::string&, const std::string& cluster) {
    logLine(3, "connected to cluster %s", cluster.c_str());
    if (code == 0) {
        setState(STATE_CONNECTED);
        return;
    }
    logLine(1, "%s", text.c_str());
    // Set before disconnect(), so that a "disconnected" callback arriving during that call is not
    // overwritten by this older state.
    setState(STATE_DISCONNECTING);
    // The client closes what it opened; its "disconnected" brings the state to 8, where the scenes'
    // reconnect path runs.
    client_->disconnect();
}

// lastJoinedRoom and lastActorNr are kept on purpose of a rejoin after a dropped connection;
// disconnect() is what clears them when the player quits.
void NetworkLogic::onDisconnected() {
    logLine(3, "disconnected");
    leaveKeepingSeatPending_ = false;
    setState(STATE_DISCONNECTED);
}

// Common end of every successful create or join. With keepActorNr the number in lastActorNr stays
// as it was, while localPlayerNr follows the new room in either case. The state comes last, so
// whoever reacts to STATE_JOINED finds the new number and empty queues.
void NetworkLogic::onRoomEntered(int localNr, bool keepActorNr) {
    lastJoinedRoom = client_->getCurrentRoom().name;
    if (!keepActorNr) lastActorNr = localNr;
    localPlayerNr = localNr;
    // Nothing of an earlier room may be drained by this room's scenes.
    clearReceivedEvents();
    logLine(3, "localPlayerNr: %d", localPlayerNr);
    setState(STATE_JOINED);
}

void NetworkLogic::onCreateRoomResult(int localNr, const Properties&, const Properties&, int code,
                                      const std::string& text) {
    if (code == 0) {
        onRoomEntered(localNr, false);
        return;
    }
    logLine(1, "%s", text.c_str());
    // Back to STATE_CONNECTED, where run() accepts a new create or rejoin. The failed joins below
    // end in STATE_JOIN_FAILED instead, from which run() itself only handles an exit.
    setState(STATE_CONNECTED);
}

void NetworkLogic::onJoinOrCreateRoomResult(int localNr, const Properties& roomProps, const Properties& playerProps,
                                            int code, const std::string& text) {
    onCreateRoomResult(localNr, roomProps, playerProps, code, text);
}

void NetworkLogic::onJoinRoomResult(int localNr, const Properties&, const Properties&, int code,
                                    const std::string& text) {
    if (code == 0) {
        onRoomEntered(localNr, true);
        return;
    }
    // Forgetting the room makes a later INPUT_REJOIN do nothing, rather than retry a room that
    // refused. A failed random join keeps the name.
    lastJoinedRoom.clear();
    lastActorNr = 0;
    logLine(1, "%s", text.c_str());
    setState(STATE_JOIN_FAILED);
}

void NetworkLogic::onJoinRandomRoomResult(int localNr, const Properties&, const Properties&, int code,
                                          const std::string& text) {
    if (code == 0) {
        onRoomEntered(localNr, false);
        return;
    }
    logLine(1, "%s", text.c_str());
    setState(STATE_JOIN_FAILED);
}

// A failed leave is not retried: the connection is closed instead, and the state passes through
// STATE_DISCONNECTING.
void NetworkLogic::onLeaveRoomResult(int code, const std::string& text) {
    leaveKeepingSeatPending_ = false;
    if (code == 0) {
        setState(STATE_LEFT);
        return;
    }
    logLine(1, "%s", text.c_str());
    setState(STATE_DISCONNECTING);
    client_->disconnect();
}

void NetworkLogic::onLobbyJoined() { logLine(3, "lobby joined"); }
void NetworkLogic::onLobbyLeft() { logLine(3, "lobby left"); }

namespace {
// Each lobby reads as peers/rooms: one named a with 12 peers and 3 rooms gives {"a": 12/3}. No
// lobbies give {}.
std::string statsText(const std::vector<LobbyStats>& stats) {
    std::string out = "{";
    for (size_t i = 0; i < stats.size(); ++i) {
        if (i) out += ", ";
        out += "\"" + stats[i].name + "\": " + std::to_string(stats[i].peerCount) + "/" +
               std::to_string(stats[i].roomCount);
    }
    return out + "}";
}
std::string listText(const std::vector<std::string>& items) {
    std::string out = "[";
    for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + items[i];
    return out + "]";
}
}  // namespace

void NetworkLogic::onLobbyStatsAnswer(const std::vector<LobbyStats>& stats) { logLine(3, "%s", statsText(stats).c_str()); }
void NetworkLogic::onLobbyStatsUpdate(const std::vector<LobbyStats>& stats) { logLine(3, "%s", statsText(stats).c_str()); }

void NetworkLogic::onAvailableRegions(const std::vector<std::string>& regions, const std::vector<std::string>& servers) {
    logLine(3, "%s / %s", listText(regions).c_str(), listText(servers).c_str());
    if (regions.empty()) {
        // Nowhere to connect to: a connection error, so the scenes' reconnect path runs.
        logLine(1, "no region offered");
        // Called directly to reuse its state change, so the state is already STATE_DISCONNECTED
        // when the client is told to close.
        onConnectionError(kErrorServerUnreachable);
        client_->disconnect();
        return;
    }
    // Takes the first region offered, without comparing them; the return above guarantees there is
    // one.
    client_->selectRegion(regions.front());
}
