// Internals of the Redis client, shared by its main-thread half (RedisClient.cpp) and its worker
// half (RedisClientWorker.cpp). Members are grouped by the thread that owns them.
#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "platform/multiplayer/RedisClient.h"
#include "platform/multiplayer/RedisConnection.h"

namespace platform::multiplayer {

int errorCodeOf(const std::string& error);
int64_t steadyMs();

// One entry of a room's stream: its id and its fields in order.
struct StreamEntry {
    std::string id;
    std::vector<std::pair<std::string, std::string>> fields;
    std::string field(const std::string& name) const;
};

struct Snapshot {
    int nr = 0;
    std::string secret;
    std::string lastId;
    Room room;
    bool openSeat = false;
    // Back in a room after a lost connection: the reader starts at this earlier position, so the
    // entries missed while away come too (empty: from lastId).
    std::string replayFrom;
};


class RedisClient final : public Client, public RedisClientControl {
public:
    RedisClient(Listener& listener, const RedisClientConfig& config);
    ~RedisClient() override;

    bool connect(const std::string& userId, const std::string& userName) override;
    void selectRegion(const std::string& region) override;
    void disconnect() override;
    bool opCreateRoom(const std::string& name, const RoomOptions& options) override;
    bool opJoinOrCreateRoom(const std::string& name, const RoomOptions& options) override;
    bool opJoinRoom(const std::string& name, bool rejoin) override;
    bool opJoinRandomRoom(int maxPlayers) override;
    bool opJoinRandomOrCreateRoom(const std::string& name, const RoomOptions& options) override;
    bool opLeaveRoom(bool willComeBack) override;
    bool opLeaveLobby() override;
    bool opRaiseEvent(uint8_t code, const EventContent& content) override;
    bool opRaiseEventOnce(uint8_t code, const EventContent& content, const std::string& onceKey) override;
    bool reconnectAndRejoin() override;
    void service() override;

    const Room& getCurrentRoom() const override { return inRoom_ ? room_ : emptyRoom_; }
    void addRoomProperties(const Properties& props) override;
    void addLocalPlayerProperties(const Properties& props) override;
    void setRoomMaxPlayers(int maxPlayers) override;
    void setRoomVisible(bool visible) override;
    void setRoomOpen(bool open) override;
    // The list is kept fresh only while someone reads it (a debug menu): thousands of idle lobby
    // members polling every room would load the server for nothing.
    std::vector<RoomSummary> getRoomList() const override {
        roomListWantedUntil_ = steadyMs() + 10000;
        return roomList_;
    }
    std::string getUserId() const override { return userId_; }
    int getLocalPlayerNr() const override { return inRoom_ ? localNr_ : 0; }
    bool getIsInRoom() const override { return inRoom_; }
    bool getIsInLobby() const override { return inLobby_; }
    bool getIsInGameRoom() const override { return inRoom_; }
    ClientState getState() const override { return state_; }

    void dropConnectionForTests(int ms) override;
    void stopHeartbeatForTests() override { beatsStopped_ = true; }
    std::string secretForTests() const override { return secret_; }
    std::string roomKeyForTests() const override { return base_; }

private:
    enum class JoinKind { Create, JoinOrCreate, Join, Rejoin, Random, RandomOrCreate };
    struct Pending {
        int count = 0;
        Value value;
    };
    // What the command thread knows of the joined room.
    struct RoomContext {
        bool active = false;
        uint64_t session = 0;
        std::string base;
        std::string name;
        int nr = 0;
        std::string secret;
        int maxPlayers = 0;
    };
    struct ReadTarget {
        bool active = false;
        uint64_t session = 0;
        std::string name;
        std::string base;
        int nr = 0;
        std::string secret;
        std::string lastId;
    };

    // ---- Main thread ----------------------------------------------------------------------------
    bool startJoin(JoinKind kind, const std::string& name, const RoomOptions& options, int maxPlayers);
    void deliverJoin(JoinKind kind, int code, const std::string& text, const Snapshot* snapshot, uint64_t session);
    void applyEntry(const StreamEntry& entry);
    void applyProps(Properties& base, std::map<std::string, Pending>& pending, Properties& view,
                    const Properties& changed, bool own);
    void writeProps(char target, const Properties& props);
    void undoPending(char target, const std::vector<std::string>& keys);
    void setAttribute(const std::string& field, const std::string& value);
    void handleLost(uint64_t session, int code);
    void leaveRoomState();
    void post(std::function<void()> delivery);
    void submit(std::function<void()> job);
    std::string roomKeyPrefix() const;  // a room's base is the prefix, its name and "}"
    std::string roomBase(const std::string& name) const;
    std::string lobbyKey(int maxPlayers) const;
    Player* findPlayer(int nr);

    Listener& listener_;
    RedisClientConfig config_;
    ClientState state_ = ClientState::Disconnected;
    std::string userId_;
    std::string userName_;
    std::string ns_;
    bool inRoom_ = false;
    bool inLobby_ = false;
    Room room_;
    const Room emptyRoom_;
    Properties baseRoomProps_;
    Properties baseLocalProps_;
    std::map<std::string, Pending> pendingRoom_;
    std::map<std::string, Pending> pendingLocal_;
    int localNr_ = 0;
    std::string secret_;
    std::string base_;
    uint64_t session_ = 0;  // the joined room's session; stream entries of another are stale
    std::vector<RoomSummary> roomList_;
    std::map<std::string, std::string> seats_;  // room name -> our secret there, for rejoins
    std::string lastRoomName_;
    // The room and the last of its entries applied when the connection was lost, and the position
    // a replay of missed entries runs up to (main thread).
    std::string lastAppliedId_, resumeRoom_, resumeId_, replayUntil_;
    std::string serverText_;  // the server's address, as the region list gave it
    bool rejoinAfterConnect_ = false;

    // ---- Shared ---------------------------------------------------------------------------------
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable readerWake_;
    std::deque<std::function<void()>> jobs_;
    std::deque<std::function<void()>> inbound_;
    ReadTarget readTarget_;
    std::atomic<bool> hasInbound_{false};
    std::atomic<bool> stop_{false};
    std::atomic<bool> disconnecting_{false};
    std::atomic<bool> lobbyWanted_{false};
    mutable std::atomic<int64_t> roomListWantedUntil_{0};
    std::atomic<bool> beatsStopped_{false};
    std::atomic<int64_t> disconnectDeadline_{0};
    std::atomic<int64_t> dropUntil_{0};
    std::atomic<uint64_t> nextSession_{0};
    std::string helloUserId_, helloUserName_;  // who the connections to the gateway say they are

    // ---- Command thread -------------------------------------------------------------------------
    void commandLoop();
    // Through the gateway a connection first says who it is and, for a room, which seat it holds.
    bool openConnection(RedisConnection& connection, std::string& error, const std::string& roomName = "",
                        const std::string& token = "");
    // One operation of the member's seat: a room function with the seat's number and secret, or the
    // gateway's request, which knows the seat itself.
    std::vector<std::string> seatRequest(const std::string& op, const std::string& base, int nr,
                                         const std::string& secret, std::vector<std::string> tail) const;
    bool ensureFunctions(std::string& error);
    // One exchange; while in a room a dropped connection is re-opened until the member would count
    // as unseen. False when the server could not be reached in time.
    bool call(const std::vector<std::string>& args, Reply& reply, bool inRoom);
    bool raise(uint8_t code, const EventContent& content, const std::string& onceKey);
    void runJoin(JoinKind kind, std::string name, RoomOptions options, int maxPlayers, std::string secret,
                 uint64_t session, const std::string& userId, const std::string& userName, const std::string& resumeId);
    bool streamHolds(const std::string& base, const std::string& id);
    bool parseSnapshot(const Reply& reply, Snapshot& out);
    void enterRoom(const std::string& name, const Snapshot& snapshot, uint64_t session);
    void leaveRoomContext();
    void beat();
    void refreshRoomList();
    void postLost(uint64_t session, int code);

    // Fixed at construction, before the workers start.
    ServerAddress address_;
    bool addressOk_ = false;
    bool gateway_ = false;
    RedisConnection cmd_;
    RoomContext ctx_;
    RoomContext keptSeat_;  // the seat the last leave kept, until the next join
    uint64_t seq_ = 0;
    int64_t lastGood_ = 0;
    int64_t nextBeat_ = 0;
    int64_t nextRoomList_ = 0;
    bool workerConnected_ = false;

    // ---- Reader thread --------------------------------------------------------------------------
    void readerLoop();
    RedisConnection read_;

    std::thread commandThread_;
    std::thread readerThread_;
};


}  // namespace platform::multiplayer
