// The one connection to the online service: connection state, room matching, player and room
// properties, the game's events and their receive queues.
//
// Main thread only. The online scenes call run() once per frame; every callback of the client, and
// so every state change caused by the service and every received event, happens inside run(). The
// scenes read the state, the flags and the queues right after it. Requests never block: their
// outcome shows in the state a few frames later.
#pragma once
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "online/PlayerInfo.h"
#include "platform/multiplayer/Client.h"

// Observer of state changes. Nothing in the game registers one; the hook is kept for tools.
class NetworkLogicListener {
public:
    virtual ~NetworkLogicListener() = default;
    virtual std::string toString(const std::string& text) const { return text; }
    virtual void stateChanged(int newState) = 0;
};

// A received board event: the seat and value it names and the room player number of the device
// that sent it (stamped by the service), so a board can check the sender holds that seat.
// A turn's act (a dice or a move) also carries its number in the match, `act`, raised so that
// only the first act under that number is kept by the room; `kind` says how a dice came about.
struct NetEvent {
    int seat = 0;
    int value = 0;
    int sender = 0;
    int act = 0;   // 0: an event outside the numbered acts
    int kind = 0;  // how a dice or move came about: ROLL_TAPPED, ROLL_TIMED_OUT or ROLL_LIVES_OUT
};

struct FloatPairEvent {
    float sender = 0;
    float x = 0;
    float y = 0;
};

// The user id of a process: a signed 32-bit decimal text from the wall clock in milliseconds, the
// process id and a random draw (a rejoin finds its seat by it, so it is taken once per process).
std::string mixedUserIdText(int64_t clockMs, uint32_t processId, uint32_t draw);

class NetworkLogic : private platform::multiplayer::Listener {
public:
    enum State {
        STATE_INITIALIZED = 0,
        STATE_CONNECTING = 1,
        STATE_CONNECTED = 2,
        STATE_JOINING = 3,
        STATE_JOINED = 4,
        STATE_LEAVING = 5,
        STATE_LEFT = 6,
        STATE_DISCONNECTING = 7,
        STATE_DISCONNECTED = 8,
        STATE_JOIN_FAILED = 9,
    };
    enum Input {
        INPUT_NONE = 0,
        INPUT_CREATE_GAME = 1,
        INPUT_REJOIN = 2,
        INPUT_EXIT = 3,
    };
    enum EventCode {
        EVENT_PLAYER_INFO = 0,
        EVENT_FLOAT_PAIR = 1,
        EVENT_PLAY_DICE = 2,
        EVENT_MOVE_COOKERY = 3,
        EVENT_UPDATE_LIFE = 4,
        EVENT_REMOVE_PLAYER = 5,
        EVENT_START_TIMER = 6,
        EVENT_START_PLAY_AREA = 7,
        // The test scene's text greeting and its answer; kept apart from the board's codes.
        EVENT_TEXT_HELLO = 8,
        EVENT_TEXT_REPLY = 9,
    };

    // Each receive queue keeps at most this many entries; further ones are dropped (and logged).
    static constexpr size_t kMaxQueuedEvents = 256;
    // Seats of the online board.
    static constexpr int kMaxSeats = 4;
    // The longest photo text the service takes in one property, with room to spare; a longer
    // photo is left out of the published profile.
    static constexpr size_t kMaxPublishedPhotoChars = 240 * 1024;

    using ClientFactory =
        std::function<std::unique_ptr<platform::multiplayer::Client>(platform::multiplayer::Listener&)>;

    static NetworkLogic* getInstance();
    // Tests: replaces the process-wide object with a fresh one built on `factory` (null: the real
    // client from the settings) and returns it. The old object is destroyed.
    static NetworkLogic* resetInstanceForTests(ClientFactory factory = nullptr);

    // `userId` empty: the process's own id (tests give each of several clients its own).
    explicit NetworkLogic(ClientFactory factory, std::string userId = "");
    ~NetworkLogic() override;
    NetworkLogic(const NetworkLogic&) = delete;
    NetworkLogic& operator=(const NetworkLogic&) = delete;

    virtual bool init() { return true; }

    // ---- Connection -----------------------------------------------------------------------------
    void run();
    State getState() const { return stateAccessor.getState(); }
    void setLastInput(Input input) { lastInput = input; }
    Input getLastInput() const { return lastInput; }
    void registerForStateUpdates(NetworkLogicListener* listener);

    void connect();
    // Leaves the room for good (also a leave keeping the seat that is still pending), leaves the
    // lobby and disconnects; what is pending is sent within a short deadline.
    void disconnect();
    void opLeaveRoom();
    void opLeaveLobby();
    void opCreateRoom(std::string name, int maxPlayers);
    void opJoinOrCreateRoom(std::string name, int maxPlayers);
    // An open room of that seat count, or else a new one: one step on the server.
    void opJoinRandomRoom(int maxPlayers);
    void opJoinRoom(std::string name);
    void opJoinLastRoom();
    bool reconnectAndRejoin();

    bool getIsInRoom() const;
    bool isPlayerInRoom() const { return getIsInRoom(); }
    bool getIsInLobby() const;
    bool getIsInGameRoom() const;
    bool isRoomExists() const;
    void setMaxPlayerOfCurrentRoom(int n);
    void opStopAllowedJoinRoom();
    int countNoOfPlayers() const;
    bool isPlayerInActive(int nr) const;
    // Moves prvPlayerNr past inactive seats to the next active one; never more than one round.
    void setPreviousPlayer();

    // ---- Records and properties -----------------------------------------------------------------
    RoomInfo getCurrentRoomInfo() const;
    std::vector<RoomInfo> listAllRoom() const;
    std::vector<PlayerInfo> listAllPlayer() const;
    void setPlayerInformation(PlayerInfo info);
    // Writes players[nr] when nr is a seat 1..4; anything else is refused with a log line.
    bool setPlayerRecord(int nr, const PlayerInfo& info);
    void setPlayersPlayInformation(const std::vector<PlayerPlayInfo>& list);
    // The local seat's own standing, which the room keeps from no other member while it is here.
    void setSeatStanding(int seat, int lives, bool livesOut, bool playing);
    std::vector<PlayerPlayInfo> getPlayersPlayInformation();
    void setPlayerEventCompleted(int seat, bool done);
    void setPlayerEvent_nextPlayerCompleted(int seat, bool done);
    bool checkAllPlayerEventCompleted() const;
    bool checkAllPlayerEvent_nextPlayerCompleted() const;
    // The "actCount" of the board last published in the room (0 when none).
    int publishedActCount() const;

    // ---- Events ---------------------------------------------------------------------------------
    void sendEvent(unsigned char code, const std::vector<float>& values);
    void sendEvent(unsigned char code, const platform::multiplayer::EventTable& table);
    // With `act` > 0 the event is the turn's act of that number: the room keeps only the first
    // raised under it and hands it back to its sender too. False when nothing could be raised.
    enum RollKind { ROLL_TAPPED = 0, ROLL_TIMED_OUT = 1, ROLL_LIVES_OUT = 2 };
    bool playDice(int seat, int dice, int act = 0, int kind = ROLL_TAPPED);
    bool moveCookery(int seat, int token, int act = 0, int kind = ROLL_TAPPED);
    void updateLife(int seat, int lives);
    void removePlayer(int seat);
    void startTimer(int seat);
    void startPlayArea();
    void customEventAction(int sender, unsigned char code, const platform::multiplayer::EventContent& content);
    // Empties every receive queue and flag (done on every join).
    void clearReceivedEvents();

    // The connection settings, as read from the settings store at construction.
    const std::string& getAppId() const { return appId_; }
    const std::string& getAppVersion() const { return appVersion_; }
    const std::string& getUserId() const { return userId_; }
    const std::string& getLastJoinedRoom() const { return lastJoinedRoom; }
    int getLastActorNr() const { return lastActorNr; }
    platform::multiplayer::Client& client() { return *client_; }

    // ---- Members the scenes read and write ------------------------------------------------------
    bool playerInfoChanged = false;
    PlayerInfo players[10];
    bool startPlayAreaReceived = false;
    std::deque<NetEvent> diceEvents, cookeryEvents, lifeEvents;
    std::deque<NetEvent> removePlayerEvents, startTimerEvents;  // value unused
    int localPlayerNr = 0;
    int currentPlayerNr = 0;
    int prvPlayerNr = 0;
    int actCount = 0;  // the acts the published board has seen ("actCount")
    // Acts the room refused because their seat's own player is here: the board raises them again
    // when it still has to act for that seat.
    int actsRefused = 0;
    std::deque<FloatPairEvent> floatPairEvents;
    std::deque<std::pair<std::string, std::string>> textPairEvents;
    // (sender number, text 1, text 2) of the test scene's greeting and answer.
    std::deque<std::array<std::string, 3>> textTripleEvents1, textTripleEvents2;

private:
    class StateAccessor {
    public:
        State getState() const { return state; }
        void setState(State s);
        void registerForStateUpdates(NetworkLogicListener* listener) { listeners.push_back(listener); }
        State state = STATE_INITIALIZED;
        std::vector<NetworkLogicListener*> listeners;
    };

    void setState(State s);
    void logLine(int level, const char* format, ...) const __attribute__((format(printf, 3, 4)));
    platform::multiplayer::RoomOptions roomOptions(int maxPlayers) const;
    static std::string generatedRoomName();
    void onRoomEntered(int localNr, bool keepActorNr);
    bool raise(uint8_t code, const platform::multiplayer::EventTable& table, const std::string& onceKey = "");
    template <typename Queue, typename Entry>
    void push(Queue& queue, Entry entry, const char* name);

    // Listener slots.
    void onDebugOutput(int level, const std::string& text) override;
    void onConnectionError(int code) override;
    void onClientError(int code) override;
    void onWarning(int code) override;
    void onServerError(int code) override;
    void onPlayerJoined(int playerNr, const std::vector<int>& playerNrs,
                        const platform::multiplayer::Player& player) override;
    void onPlayerLeft(int playerNr, bool becameInactive) override;
    void onCustomEvent(int senderNr, uint8_t code, const platform::multiplayer::EventContent& content) override;
    void onConnectResult(int code, const std::string& text, const std::string& region,
                         const std::string& cluster) override;
    void onDisconnected() override;
    void onCreateRoomResult(int localNr, const platform::multiplayer::Properties& roomProps,
                            const platform::multiplayer::Properties& playerProps, int code,
                            const std::string& text) override;
    void onJoinOrCreateRoomResult(int localNr, const platform::multiplayer::Properties& roomProps,
                                  const platform::multiplayer::Properties& playerProps, int code,
                                  const std::string& text) override;
    void onJoinRoomResult(int localNr, const platform::multiplayer::Properties& roomProps,
                          const platform::multiplayer::Properties& playerProps, int code,
                          const std::string& text) override;
    void onJoinRandomRoomResult(int localNr, const platform::multiplayer::Properties& roomProps,
                                const platform::multiplayer::Properties& playerProps, int code,
                                const std::string& text) override;
    void onLeaveRoomResult(int code, const std::string& text) override;
    void onLobbyJoined() override;
    void onLobbyLeft() override;
    void onFindFriendsAnswer() override {}
    void onLobbyStatsAnswer(const std::vector<platform::multiplayer::LobbyStats>& stats) override;
    void onWebCallAnswer() override {}
    void onRoomListUpdated() override {}
    void onRoomPropertiesChanged(const platform::multiplayer::Properties&) override {}
    void onPlayerPropertiesChanged(int, const platform::multiplayer::Properties&) override {}
    void onAppStatsUpdated() override {}
    void onLobbyStatsUpdate(const std::vector<platform::multiplayer::LobbyStats>& stats) override;
    void onCacheSliceChanged(int) override {}
    void onMasterClientChanged(int, int) override {}
    void onCustomAuthStep() override {}
    void onAvailableRegions(const std::vector<std::string>& regions, const std::vector<std::string>& servers) override;
    void onAuthSecretReceived(const std::string&) override {}
    void onDirectMessage() override {}
    void onCustomOperationResponse() override {}

    std::unique_ptr<platform::multiplayer::Client> client_;
    std::string lastJoinedRoom;
    int lastActorNr = 0;
    StateAccessor stateAccessor;
    Input lastInput = INPUT_NONE;
    std::string appId_;
    std::string appVersion_ = "1.0";
    std::string userId_;
    bool leaveKeepingSeatPending_ = false;
    bool seatRemoved_[kMaxSeats + 1] = {};  // removal events already queued in this room
};
