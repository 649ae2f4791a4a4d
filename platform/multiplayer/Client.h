// The multiplayer client the game talks to: connect, rooms, properties, events, and a listener
// called back in a fixed slot order.
//
// Guarantees a caller can rely on:
// - Every request is sent when it is made (a worker thread does the network I/O); its answer and
//   everything the service reports reach the listener only inside service(), on the thread that
//   calls service(), in the order the service produced them.
// - Events are delivered reliably and in the order raised to the other members of the room; the
//   sender never receives its own, except one raised under a once key. The sender number is the one the service stamped.
// - A property change and an event raised after it by the same member reach the others in that
//   order. The member's own property writes are visible to its own reads at once.
// - After disconnect() the listener hears "disconnected" inside a later service().
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/multiplayer/Value.h"

namespace platform::multiplayer {

struct Player {
    int number = 0;
    std::string name;      // the service-level user name
    bool inactive = false; // dropped out or left keeping the seat
    Properties properties;
};

// The joined room as last received (plus the local member's own pending writes).
struct Room {
    std::string name;
    int maxPlayers = 0;
    bool open = false;  // as last received from the room's stream, also after a local setRoomOpen
    bool visible = false;
    int masterClientNr = 0;
    std::vector<Player> players;  // ordered by player number
    Properties properties;

    int playerCount() const { return static_cast<int>(players.size()); }
    const Player* playerByNumber(int nr) const;
};

// One room of the lobby's list.
struct RoomSummary {
    std::string name;
    int maxPlayers = 0;
    int playerCount = 0;
    bool open = false;
};

struct RoomOptions {
    bool visible = true;
    bool open = true;
    int maxPlayers = 4;
    int64_t playerTtlMs = 500000000;     // an inactive member keeps the seat this long
    int64_t emptyRoomTtlMs = 60000;      // the room outlives its last active member this long
};

struct LobbyStats {
    std::string name;
    int peerCount = 0;
    int roomCount = 0;
};

enum class ClientState { Disconnected, Connecting, WaitingForRegion, Connected, Joining, Joined, Leaving, Disconnecting };
const char* clientStateName(ClientState state);

// Error codes carried by the result callbacks (0 is success).
enum ErrorCode : int {
    kOk = 0,
    kErrorServerUnreachable = 1040,
    kErrorConnectionLost = 1041,
    kErrorRequestRefused = 32700,
    kErrorGameClosed = 32764,
    kErrorGameFull = 32765,
    kErrorGameExists = 32766,
    kErrorNoRandomMatch = 32760,
    kErrorGameDoesNotExist = 32758,
    kErrorJoinFailedSameUser = 32746,
    kErrorBadSecret = 32745,
    kErrorNotYourSeat = 32744,  // an act for a seat whose own player is here
    kErrorNotInRoom = 32744,
};

class Listener {
public:
    virtual ~Listener() = default;
    // The slots, in order.
    virtual void onDebugOutput(int level, const std::string& text) = 0;                     // 1
    virtual void onConnectionError(int code) = 0;                                            // 2
    virtual void onClientError(int code) = 0;                                                // 3
    virtual void onWarning(int code) = 0;                                                    // 4
    virtual void onServerError(int code) = 0;                                                // 5
    virtual void onPlayerJoined(int playerNr, const std::vector<int>& playerNrs, const Player& player) = 0;  // 6
    virtual void onPlayerLeft(int playerNr, bool becameInactive) = 0;                        // 7
    virtual void onCustomEvent(int senderNr, uint8_t code, const EventContent& content) = 0; // 8
    virtual void onConnectResult(int code, const std::string& text, const std::string& region,
                                 const std::string& cluster) = 0;                            // 9
    virtual void onDisconnected() = 0;                                                       // 10
    virtual void onCreateRoomResult(int localNr, const Properties& roomProps, const Properties& playerProps,
                                    int code, const std::string& text) = 0;                  // 11
    virtual void onJoinOrCreateRoomResult(int localNr, const Properties& roomProps, const Properties& playerProps,
                                          int code, const std::string& text) = 0;            // 12
    virtual void onJoinRoomResult(int localNr, const Properties& roomProps, const Properties& playerProps,
                                  int code, const std::string& text) = 0;                    // 13
    virtual void onJoinRandomRoomResult(int localNr, const Properties& roomProps, const Properties& playerProps,
                                        int code, const std::string& text) = 0;              // 14
    virtual void onLeaveRoomResult(int code, const std::string& text) = 0;                   // 15
    virtual void onLobbyJoined() = 0;                                                        // 16
    virtual void onLobbyLeft() = 0;                                                          // 17
    virtual void onFindFriendsAnswer() = 0;                                                  // 18
    virtual void onLobbyStatsAnswer(const std::vector<LobbyStats>& stats) = 0;               // 19
    virtual void onWebCallAnswer() = 0;                                                      // 20
    virtual void onRoomListUpdated() = 0;                                                    // 21
    virtual void onRoomPropertiesChanged(const Properties& changed) = 0;                     // 22
    virtual void onPlayerPropertiesChanged(int playerNr, const Properties& changed) = 0;     // 23
    virtual void onAppStatsUpdated() = 0;                                                    // 24
    virtual void onLobbyStatsUpdate(const std::vector<LobbyStats>& stats) = 0;               // 25
    virtual void onCacheSliceChanged(int slice) = 0;                                         // 26
    virtual void onMasterClientChanged(int newNr, int oldNr) = 0;                            // 27
    virtual void onCustomAuthStep() = 0;                                                     // 28
    virtual void onAvailableRegions(const std::vector<std::string>& regions,
                                    const std::vector<std::string>& servers) = 0;            // 29
    virtual void onAuthSecretReceived(const std::string& secret) = 0;                        // 30
    virtual void onDirectMessage() = 0;                                                      // 31
    virtual void onCustomOperationResponse() = 0;                                            // 32
};

// A listener that ignores every slot: the base for a tool or test that cares about a few.
class QuietListener : public Listener {
public:
    void onDebugOutput(int, const std::string&) override {}
    void onConnectionError(int) override {}
    void onClientError(int) override {}
    void onWarning(int) override {}
    void onServerError(int) override {}
    void onPlayerJoined(int, const std::vector<int>&, const Player&) override {}
    void onPlayerLeft(int, bool) override {}
    void onCustomEvent(int, uint8_t, const EventContent&) override {}
    void onConnectResult(int, const std::string&, const std::string&, const std::string&) override {}
    void onDisconnected() override {}
    void onCreateRoomResult(int, const Properties&, const Properties&, int, const std::string&) override {}
    void onJoinOrCreateRoomResult(int, const Properties&, const Properties&, int, const std::string&) override {}
    void onJoinRoomResult(int, const Properties&, const Properties&, int, const std::string&) override {}
    void onJoinRandomRoomResult(int, const Properties&, const Properties&, int, const std::string&) override {}
    void onLeaveRoomResult(int, const std::string&) override {}
    void onLobbyJoined() override {}
    void onLobbyLeft() override {}
    void onFindFriendsAnswer() override {}
    void onLobbyStatsAnswer(const std::vector<LobbyStats>&) override {}
    void onWebCallAnswer() override {}
    void onRoomListUpdated() override {}
    void onRoomPropertiesChanged(const Properties&) override {}
    void onPlayerPropertiesChanged(int, const Properties&) override {}
    void onAppStatsUpdated() override {}
    void onLobbyStatsUpdate(const std::vector<LobbyStats>&) override {}
    void onCacheSliceChanged(int) override {}
    void onMasterClientChanged(int, int) override {}
    void onCustomAuthStep() override {}
    void onAvailableRegions(const std::vector<std::string>&, const std::vector<std::string>&) override {}
    void onAuthSecretReceived(const std::string&) override {}
    void onDirectMessage() override {}
    void onCustomOperationResponse() override {}
};

class Client {
public:
    virtual ~Client() = default;

    // Requests: false when the request cannot be made in the current state (nothing is sent).
    virtual bool connect(const std::string& userId, const std::string& userName) = 0;
    virtual void selectRegion(const std::string& region) = 0;
    virtual void disconnect() = 0;
    virtual bool opCreateRoom(const std::string& name, const RoomOptions& options) = 0;
    virtual bool opJoinOrCreateRoom(const std::string& name, const RoomOptions& options) = 0;
    virtual bool opJoinRoom(const std::string& name, bool rejoin) = 0;
    virtual bool opJoinRandomRoom(int maxPlayers) = 0;
    // Joins the oldest open room of options.maxPlayers seats, or else creates `name` with these
    // options, in one server step; the answer comes as a random-join result.
    virtual bool opJoinRandomOrCreateRoom(const std::string& name, const RoomOptions& options) = 0;
    virtual bool opLeaveRoom(bool willComeBack) = 0;
    virtual bool opLeaveLobby() = 0;
    // Reliable, to the other members only; refused (false) when not in a room or too large.
    virtual bool opRaiseEvent(uint8_t code, const EventContent& content) = 0;
    // The same, kept only if it is the first event raised under `onceKey` (1 to 64 bytes) in this
    // room: the kept one reaches every member, the sender too, in the room's order; a later one
    // under that key reaches nobody (a debug line says so). Members use it to agree on who acts.
    virtual bool opRaiseEventOnce(uint8_t code, const EventContent& content, const std::string& onceKey) = 0;
    virtual bool reconnectAndRejoin() = 0;

    // The per-frame call: delivers what arrived to the listener.
    virtual void service() = 0;

    virtual const Room& getCurrentRoom() const = 0;
    virtual void addRoomProperties(const Properties& props) = 0;
    virtual void addLocalPlayerProperties(const Properties& props) = 0;
    virtual void setRoomMaxPlayers(int maxPlayers) = 0;
    virtual void setRoomVisible(bool visible) = 0;
    virtual void setRoomOpen(bool open) = 0;

    virtual std::vector<RoomSummary> getRoomList() const = 0;
    virtual std::string getUserId() const = 0;
    virtual int getLocalPlayerNr() const = 0;
    virtual bool getIsInRoom() const = 0;
    virtual bool getIsInLobby() const = 0;
    virtual bool getIsInGameRoom() const = 0;
    virtual ClientState getState() const = 0;
};

}  // namespace platform::multiplayer
