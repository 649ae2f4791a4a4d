// The online waiting room: connects, joins a random room of TotalNoPlayer seats (or creates one),
// publishes the local profile and shows every player of the room on a plate. A 30 s countdown
// runs from the join; a full room starts at once, otherwise at a random robot moment (00:10 to
// 00:05) the first device closes the room, fills the free seats with robots and tells the others
// to do the same. Every device opens the online board 0.5 s after its own start decision.
//
// Guarantees the board relies on:
// - one start decision per visit; the members are read only once the room's close has come back
//   through the room's stream, after every join the room took, so every device sees the same
//   members and the same robot seats;
// - members sit at their player number (1..TotalNoPlayer), robots on exactly the other seats;
// - a connection that never joins ends in the host's error message and the setup screen after
//   kJoinTimeLimit; a drop after the join does the same, with no board and so no fee.
// Main thread only; the service is driven by update() through NetworkLogic::run().
#pragma once
#include <vector>

#include "online/PlayerInfo.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Layer.h"

namespace engine { class Label; class Scene; class Sprite; }

// A robot for `seat`, drawn from the shared random source (this device's own robot: nothing of it
// is sent).
PlayerInfo makeRobotPlayer(int seat);

class PlayerJoin_online : public engine::Layer {
public:
    static constexpr int kCountdownStart = 30;
    // Seconds from opening within which the room must be joined.
    static constexpr float kJoinTimeLimit = 20.0f;
    // Seconds between connection attempts while the service cannot be reached.
    static constexpr float kConnectRetryDelay = 2.0f;
    // Seconds the start waits at most for the room's close to come back; the members are read then.
    static constexpr float kCloseWaitLimit = 3.0f;

    static engine::Scene* createScene();
    static PlayerJoin_online* create();
    ~PlayerJoin_online() override;
    bool init() override;
    const char* getClassName() const override { return "PlayerJoin_online"; }

    void update(float dt) override;
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onKeyReleased(engine::KeyCode keyCode, engine::Event* event);

    void connectNetwork();
    void joinRoom();
    void createRoom();
    void connectNetworkDone();
    void joinRoomDone();
    void disConnectNetworkDone();
    void leaveRoomDone();
    void updatePlayerInfo();
    void addlable(int nr, PlayerInfo info);
    void startTimer(float);
    void addRobotToRoom();
    void addOneByOneRobotToRoom(int i);
    void startPlay(float);
    void goToLevel(float);
    void buttonClickAction(engine::Sprite* sprite);

    // For tests and the driver's dumps.
    int getCountdown() const { return countdown; }
    int getRobotMoment() const { return robotMoment; }
    bool isStartDecided() const { return startDecided; }
    const std::vector<int>& getRobotSeats() const { return robotSeats; }

private:
    void buildLayout();
    void showLoddingMessage(bool show, const std::string& text);
    // The one start decision: from a full room, the robot moment (sendStart) or a received start.
    void decideStart(bool sendStart, const char* why);
    // Once the room's close has come back (or after kCloseWaitLimit), the seats are filled.
    void awaitCloseThenFill(float dt);
    void fillSeatsAndStart();
    void placeOnSlot(int seat, const PlayerInfo& info);
    // Leaves the room and the service and returns to the setup screen (now, or after 0.5 s).
    void leaveToSetup(bool afterPress);
    // The connection did not join in time, or dropped before the board: message and setup screen.
    void giveUp(const char* why);

    int countdown = kCountdownStart;
    int robotMoment = 10;
    bool isConnected = false;
    bool isJoined = false;
    bool startDecided = false;
    bool awaitingClose = false;  // decided; the members are read once the room's close is back
    float closeWaited = 0;
    bool leaving = false;
    bool joinRetryPending = false;
    bool connectRetryPending = false;
    int navigationStep = 0;
    std::vector<int> robotSeats;

    engine::Vec2 slotPositions[10];
    engine::Sprite* photoFrames[10] = {};
    engine::Sprite* photoSprites[10] = {};
    engine::Sprite* flagSprites[10] = {};
    engine::Label* nameLabels[10] = {};
    engine::Label* statusLabel = nullptr;
    engine::Sprite* countdownBox = nullptr;
    engine::Label* countdownLabel = nullptr;
    engine::Label* entryLabel = nullptr;
    engine::Sprite* backButton = nullptr;
};
