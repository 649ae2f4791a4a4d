/*
 * Takes the player from the setup screen into an online match: connects, joins or creates a room,
 * shows its members on photo plates, and hands over to the board. After init() the per-frame
 * update() reads the network state and calls the matching handler, whose flags keep repeated
 * frames from repeating the work. A full room, another device's start event or the countdown's
 * robot moment decides the start; the room is then closed, free seats get robots, and startPlay()
 * swaps the scene. Once leaving is set, the screen stops reacting to the network and to input.
 */
#include "online/PlayerJoin_online.h"

#include <algorithm>
#include <cstdio>

#include "shell/CommanBridge.h"
#include "shell/GameApp.h"
#include "shell/GameGlobals.h"
#include "setup/LevelScreenParts.h"
#include "setup/LevelScreen_online.h"
#include "online/NetworkLogic.h"
#include "online/PlayArea_Multiplayer.h"
#include "rules/PlayerJoin_onlineSeats.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/media/Audio.h"
#include "engine/media/Texture2D.h"
#include "engine/nodes/Animation.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"


using namespace engine;

namespace {
constexpr const char* kSearchingCoin = "searchingCoin";  // the coin that spins while players are sought

// Names of the scheduled callbacks, used again to cancel them. leaveToSetup() goes through a list
// of these keys, so a new timer needs its key added there or it may fire after the screen has
// begun to leave. The goToLevel key is not in that list because its callback is the departure
// itself.
constexpr char kStartTimerKey[] = "startTimer";
constexpr char kStartPlayKey[] = "startPlay";
constexpr char kJoinTimeoutKey[] = "joinTimeout";
constexpr char kJoinRetryKey[] = "joinRetry";
constexpr char kConnectRetryKey[] = "connectRetry";
constexpr char kGoToLevelKey[] = "goToLevel";
constexpr float kNameMaxWidth = 170.0f;
// The window a portrait has to fill, in layout units; both the placeholder and the later photo are
// scaled from their own size to this one.
constexpr float kPhotoWidth = 171.0f;
constexpr float kPhotoHeight = 191.0f;

NetworkLogic& net() { return *NetworkLogic::getInstance(); }

// Per axis: 1 by 1 in the portrait layout.
Vec2 designScale() {
    if (screenSize.width <= 0 || screenSize.height <= 0) return Vec2(1, 1);
    // The layout is 640 by 1136 in portrait and 1136 by 640 otherwise, a square screen counting as
    // landscape. The axes scale independently: 960 by 1704 gives 1.5 and 1.5, while 1280 by 1704
    // gives 2 and 1.5, so pictures stretch instead of leaving borders.
    if (screenSize.width < screenSize.height) return Vec2(screenSize.width / 640.0f, screenSize.height / 1136.0f);
    return Vec2(screenSize.width / 1136.0f, screenSize.height / 640.0f);
}

void applyDesignScale(Node* node, float factor = 1.0f) {
    const Vec2 s = designScale();
    node->setScale(s.x * factor, s.y * factor);
}

std::string countdownText(int seconds) {
    char text[16];
    // The minutes are a constant 0 and the seconds are held to 0..99, so the text keeps its five
    // characters: 7 gives 00:07, -3 gives 00:00 and 120 gives 00:99.
    std::snprintf(text, sizeof text, "%.2d:%.2d", 0, std::max(0, std::min(seconds, 99)));
    return text;
}

// The local profile as the room shows it; the service supplies the identity and the number.
PlayerInfo localPlayer() {
    PlayerInfo info;
    info.playerName = my_info.PlayerName;
    // The guest picture stands in only when the profile has no photo of its own; if both are empty
    // the record carries an empty photo and placeOnSlot() leaves the plate's picture alone.
    info.photo = my_info.PlayerPhoto.empty() ? my_info.GuestPhoto : my_info.PlayerPhoto;
    info.country = country;
    info.coin = my_info.Coin;
    info.LodoMultiplayerWin = my_info.LodoMultiplayerWin;
    info.LodoMultiplayerLose = my_info.LodoMultiplayerLose;
    info.LodoComputerWin = my_info.LodoComputerWin;
    info.LodoComputerLose = my_info.LodoComputerLose;
    info.SnakeMultiplayerWin = my_info.SnakeMultiplayerWin;
    info.SnakeMultiplayerLose = my_info.SnakeMultiplayerLose;
    info.SnakeComputerWin = my_info.SnakeComputerWin;
    info.SnakeComputerLose = my_info.SnakeComputerLose;
    return info;
}

}  // namespace

// Builds a complete made-up profile for one seat. The platform stays empty, as PlayerInfo asks of
// robots, and isRobot makes addlable() skip the bounds it puts on member names and photos. A new
// random draw belongs after the existing ones, since one put between them shifts the values that
// follow in a seeded run.
PlayerInfo makeRobotPlayer(int seat) {
    PlayerInfo robot;
    robot.isRobot = true;
    robot.playerNr = seat;
    // The draw order is fixed so a seeded run makes the same robots.
    robot.userId = std::to_string(engine::random(111111111, 999999999));
    char name[16];
    // The number is padded to four digits, so 111 becomes Guest0111; with the closing zero that is
    // ten characters of the sixteen.
    std::snprintf(name, sizeof name, "Guest%.4d", engine::random(111, 9999));
    robot.playerName = name;
    robot.photo = GameApp::getPhotoTextFromImage("Charcter_use_" + std::to_string(engine::random(1, 38)) + ".png");
    robot.country = 0;
    robot.coin = engine::random(500, 50000);
    robot.LodoComputerWin = engine::random(0, 100);
    robot.LodoComputerLose = engine::random(0, 200);
    robot.LodoMultiplayerWin = engine::random(0, 100);
    robot.LodoMultiplayerLose = engine::random(0, 300);
    robot.SnakeComputerWin = engine::random(0, 100);
    robot.SnakeComputerLose = engine::random(0, 200);
    robot.SnakeMultiplayerWin = engine::random(0, 100);
    robot.SnakeMultiplayerLose = engine::random(0, 300);
    return robot;
}

Scene* PlayerJoin_online::createScene() {
    Scene* scene = Scene::create();
    if (!scene) return nullptr;
    // When create() yields no layer the scene is still returned, only empty; null comes back just
    // when the scene itself could not be made.
    if (PlayerJoin_online* layer = create()) scene->addChild(layer);
    return scene;
}

PlayerJoin_online* PlayerJoin_online::create() { return createAutoreleased<PlayerJoin_online>(); }

PlayerJoin_online::~PlayerJoin_online() = default;

bool PlayerJoin_online::init() {
    if (!Layer::init()) return false;
    listenToInput(this);
    // Cleared before the connection starts. The network object is shared between screens, so a
    // start event left from an earlier room would otherwise decide the start here as soon as this
    // room is joined.
    net().startPlayAreaReceived = false;

    buildLayout();
    Audio::getInstance().preloadEffect("Button_Click.mp3");
    // Compared with the seconds remaining, not those elapsed: a draw of 7 acts when the label
    // reads 00:07. If two devices count down together with draws of 6 and 9, the one with 9 asks
    // first and its start event brings the other along.
    robotMoment = engine::random(5, 10);
    // Bounds the whole search, including the reconnects and repeated joins, which have no limit of
    // their own. joinRoomDone() cancels it.
    scheduleOnce(
        [this](float) {
            if (!isJoined) giveUp("no room joined in time");
        },
        kJoinTimeLimit, kJoinTimeoutKey);
    connectNetwork();
    return true;
}

void PlayerJoin_online::buildLayout() {
    const Vec2 s = designScale();
    if (Sprite* background = Sprite::create("MN_bg_" + std::to_string(GameMode) + ".png")) {
        background->setPosition(viewPoint(320, 568));
        applyDesignScale(background);
        addChild(background);
    }
    const bool snakes = GameMode == 2;
    if (Sprite* title = Sprite::create(snakes ? "MN_Title_2_1.png" : "MN_Title_1_1.png")) {
        title->setPosition(viewPoint(320, 1045 - LongdeviceScaleYDiff));
        applyDesignScale(title, 0.7f);
        if (Action* frames = framesForever(snakes ? "MN_Title_2_%d.png" : "MN_Title_1_%d.png", 1, 8, 0.5f)) title->runAction(frames);
        addChild(title);
    }
    if (Sprite* banner = Sprite::create("JP_real_time.png")) {
        banner->setPosition(viewPoint(320, 905));
        applyDesignScale(banner);
        addChild(banner);
    }
    if (Sprite* searching = Sprite::create("MN_Coin_Animation_1.png")) {
        searching->setName(kSearchingCoin);
        searching->setPosition(viewPoint(320, 465));
        searching->setScale(2 * s.x);
        if (Animation* frames = Animation::create(Animation::numberedFiles("MN_Coin_Animation_%d.png", 1, 18), 0.3f))
            searching->runAction(RepeatForever::create(Sequence::create(Animate::create(frames), DelayTime::create(1.0f))));
        addChild(searching);
    }

    countdownBox = Sprite::create("JP_time_popup.png");
    if (countdownBox) {
        countdownBox->setPosition(viewPoint(320, 60 + LongdeviceScaleYDiff * 0.5f));
        // Zero scale keeps the countdown hidden until joinRoomDone() gives it a real size.
        countdownBox->setScale(0);
        countdownLabel = Label::createWithTTF(countdownText(kCountdownStart), "ARLRDBD.ttf", 42);
        countdownLabel->setColor(Color3B(229, 100, 79));
        const Size box = countdownBox->getContentSize();
        countdownLabel->setPosition(box.width * 0.6f, box.height * 0.5f);
        countdownBox->addChild(countdownLabel);
        addChild(countdownBox);
    }

    if (Sprite* entryBack = Sprite::create("JP_entry_amount_bg.png")) {
        entryBack->setPosition(viewPoint(320, 825));
        applyDesignScale(entryBack);
        addChild(entryBack);
    }
    // An index outside the entry list shows a fee of 0 instead of reading past its end. The value
    // is only displayed here.
    const int fee = LobbyEntryIndex >= 0 && LobbyEntryIndex < int(LobbyEntryValue.size()) ? LobbyEntryValue[LobbyEntryIndex] : 0;
    entryLabel = Label::createWithTTF("Entry Amount: " + std::to_string(fee), "ARLRDBD.ttf", 32);
    entryLabel->setColor(Color3B(0, 0, 0));
    entryLabel->setPosition(viewPoint(320, 825));
    applyDesignScale(entryLabel);
    addChild(entryLabel);

    // The clamp keeps the row index into lowerX and the plate count within 1..4, whatever
    // TotalNoPlayer holds.
    const int seats = std::max(1, std::min(TotalNoPlayer, 4));
    slotPositions[0] = viewPoint(320, 647);
    // Rows are seat counts and columns are slots 1 to 3 of the lower line; slot 0 stands alone
    // above. With three seats, slot 1 is at x 170 and slot 2 at x 470; the zeros are never read
    // because the loop stops at the seat count.
    static const float lowerX[5][3] = {{0, 0, 0}, {0, 0, 0}, {320, 0, 0}, {170, 470, 0}, {120, 320, 520}};
    for (int k = 1; k < seats; ++k) slotPositions[k] = viewPoint(lowerX[seats][k - 1], 252);
    for (int k = 0; k < seats; ++k) {
        Sprite* frame = Sprite::create("JP_photo_fream.png");
        // A slot whose frame picture is missing stays null, and placeOnSlot() then passes over it.
        if (!frame) continue;
        frame->setPosition(slotPositions[k]);
        applyDesignScale(frame);
        addChild(frame);
        photoFrames[k] = frame;
        const Size size = frame->getContentSize();
        if (Sprite* photo = Sprite::create("JP_add.png")) {
            photo->setAnchorPoint(Vec2(0.5f, 0));
            photo->setPosition(size.width / 2 - 2, 60);
            const Size p = photo->getContentSize();
            if (p.width > 0 && p.height > 0) photo->setScale(s.x * kPhotoWidth / p.width, s.y * kPhotoHeight / p.height);
            frame->addChild(photo);
            photoSprites[k] = photo;
        }
        if (Sprite* overlay = Sprite::create("JP_photo_fream1.png")) {
            overlay->setPosition(size.width / 2, size.height / 2);
            frame->addChild(overlay);
        }
        // The country flag sits in the plate's top corner; it shows once a player is placed.
        if (Sprite* flag = Sprite::create(flagPicture(0))) {
            flag->setPosition(size.width - 30, size.height - 22);
            flag->setScale(0);
            frame->addChild(flag, 2);
            flagSprites[k] = flag;
        }
        nameLabels[k] = Label::createWithTTF("- - - - - - - -", "ARLRDBD.ttf", 32);
        nameLabels[k]->enableBold();
        nameLabels[k]->setPosition(size.width / 2, 23);
        fitLabelWidth(nameLabels[k], kNameMaxWidth);
        frame->addChild(nameLabels[k], 1);
    }

    statusLabel = Label::createWithTTF("", "ARLRDBD.ttf", 40);
    statusLabel->enableBold();
    statusLabel->setPosition(viewPoint(320, 468));
    statusLabel->setVisible(false);
    statusLabel->runAction(RepeatForever::create(Sequence::create(FadeTo::create(1, 200), FadeTo::create(1, 255))));
    addChild(statusLabel, 10);

    backButton = Sprite::create("back.png");
    if (backButton) {
        backButton->setPosition(viewPoint(50, 1086 - LongdeviceScaleYDiff));
        applyDesignScale(backButton);
        if (Sprite* glow = backShine(0.8f)) {
            glow->setPosition(backButton->getContentSize().width / 2, backButton->getContentSize().height / 2);
            backButton->addChild(glow, -1);
        }
        addChild(backButton);
    }
}

void PlayerJoin_online::showLoddingMessage(bool show, const std::string& text) {
    if (!statusLabel) return;
    statusLabel->setString(text);
    statusLabel->setVisible(show);
    // The message takes the searching coin's place between the plates.
    if (Node* searching = getChildByName(kSearchingCoin)) searching->setVisible(!show);
}

// ---- Connection -------------------------------------------------------------------------------------

void PlayerJoin_online::connectNetwork() {
    // A connection left in a room by an earlier screen is closed first; the retry path connects.
    if (net().getIsInRoom()) net().disconnect();
    net().connect();
    // The connection's progress is seen only through update(), so it has to run from here until
    // startPlay() or leaveToSetup() stops it.
    scheduleUpdate();
    showLoddingMessage(true, "Try To Connect Network...");
}

void PlayerJoin_online::joinRoom() {
    // Reset before asking, so that if this attempt also falls back to the connected state,
    // connectNetworkDone() can schedule another.
    joinRetryPending = false;
    net().opJoinRandomRoom(TotalNoPlayer);
    showLoddingMessage(true, "Joining Room...");
}

void PlayerJoin_online::createRoom() {
    showLoddingMessage(true, "Create And Joining Room...");
    net().opJoinOrCreateRoom("", TotalNoPlayer);
}

void PlayerJoin_online::update(float dt) {
    if (leaving) return;
    net().run();
    // This reads a lasting state, not a one-time event, so a handler is called again on each frame
    // the state holds. The connected, joined, left and disconnected handlers therefore check
    // isConnected, isJoined or a pending flag before acting.
    switch (net().getState()) {
        case NetworkLogic::STATE_CONNECTED: connectNetworkDone(); break;
        case NetworkLogic::STATE_JOINED: joinRoomDone(); break;
        case NetworkLogic::STATE_LEFT: leaveRoomDone(); break;
        case NetworkLogic::STATE_DISCONNECTED: disConnectNetworkDone(); break;
        case NetworkLogic::STATE_JOIN_FAILED: createRoom(); break;
        default: break;
    }
    // A handler may have given up and replaced the scene; nothing below may then decide a start.
    if (leaving) return;
    if (net().playerInfoChanged) {
        // Cleared before the work, so a change reported while updatePlayerInfo() runs is picked up
        // on the next frame instead of being wiped.
        net().playerInfoChanged = false;
        updatePlayerInfo();
    }
    if (net().startPlayAreaReceived) {
        // Consumed even when no room is joined, so an early event is dropped rather than kept for
        // later. Passing false keeps this device from sending the start event back.
        net().startPlayAreaReceived = false;
        if (isJoined) decideStart(false, "start event");
    }
    awaitCloseThenFill(dt);
}

void PlayerJoin_online::connectNetworkDone() {
    if (!isConnected) {
        engine::log("STATE_CONNECTED : %d", static_cast<int>(net().getState()));
        isConnected = true;
        showLoddingMessage(false, "");
        joinRoom();
        return;
    }
    // Back in "connected" without a room: the create failed. Try the whole match-up again.
    if (!isJoined && !joinRetryPending) {
        // The state stays connected during the one-second wait; the flag stops those frames from
        // scheduling the join again and again.
        joinRetryPending = true;
        scheduleOnce([this](float) { joinRoom(); }, 1.0f, kJoinRetryKey);
    }
}

void PlayerJoin_online::joinRoomDone() {
    if (!isConnected || isJoined) return;
    engine::log("STATE_JOINED : %d", static_cast<int>(net().getState()));
    engine::log("Now You Join Room Succesfully");
    // Zero scale is also what onTouchesBegan() tests, so hiding the button switches off leaving by
    // touch.
    if (backButton) backButton->setScale(0);
    net().run();
    net().setPlayerInformation(localPlayer());
    showLoddingMessage(false, "");
    // Makes the handler run once per join, and lets a full room or a start event decide the start
    // from now on.
    isJoined = true;
    unschedule(kJoinTimeoutKey);
    if (countdownBox) {
        const Vec2 s = designScale();
        countdownBox->setScale((s.x + s.y) / 2);
    }
    schedule([this](float dt) { startTimer(dt); }, 1.0f, kStartTimerKey);
}

void PlayerJoin_online::disConnectNetworkDone() {
    if (isJoined) {
        // Without the room there is no match to start: no board, so no fee.
        giveUp("connection lost after joining");
        return;
    }
    if (isConnected) {
        engine::log("STATE_DISCONNECTED : %d", static_cast<int>(net().getState()));
        isConnected = false;
        showLoddingMessage(true, "Try To Connect Network...");
    }
    // The disconnected state is seen on many frames in a row; this flag allows one pending
    // reconnect at a time. The callback checks isConnected again because the connection may have
    // returned during the delay.
    if (connectRetryPending) return;
    connectRetryPending = true;
    scheduleOnce(
        [this](float) {
            connectRetryPending = false;
            if (!leaving && !isConnected) net().connect();
        },
        kConnectRetryDelay, kConnectRetryKey);
}

void PlayerJoin_online::leaveRoomDone() {
    if (!isConnected || !isJoined) return;
    engine::log("Now You Leave Room Succesfully");
    showLoddingMessage(false, "");
    // isConnected stays set, so when the state returns to connected, connectNetworkDone()
    // schedules a new join.
    isJoined = false;
    net().run();
}

// ---- Players ------------------------------------------------------------------------------------------

void PlayerJoin_online::updatePlayerInfo() {
    engine::log("Update Player Info Call");
    const std::vector<PlayerInfo> members = net().listAllPlayer();
    for (const PlayerInfo& member : members) {
        // After the start a robot holds its seat; a late record must not take it back.
        if (std::find(robotSeats.begin(), robotSeats.end(), member.playerNr) != robotSeats.end()) continue;
        addlable(member.playerNr, member);
    }
    // Uses the member list, which other devices in the room can count for themselves, so no start
    // event is sent. In a room for four, the fourth record triggers it.
    if (!startDecided && isJoined && int(members.size()) == TotalNoPlayer) decideStart(false, "room full");
}

// Stores and shows one player. A member's name and photo come from another device and are bounded
// before they reach the shared record or a label. A number outside 1..TotalNoPlayer, such as 3 in
// a room of two, or a record the network layer refuses, is logged and changes no plate.
void PlayerJoin_online::addlable(int nr, PlayerInfo info) {
    if (!info.isRobot) {
        info.playerName = boundedPeerName(info.playerName);
        info.photo = boundedPeerPhoto(info.photo);
    }
    if (nr < 1 || nr > TotalNoPlayer || !net().setPlayerRecord(nr, info)) {
        engine::log("Player number %d has no seat in a room of %d; not placed", nr, TotalNoPlayer);
        return;
    }
    if (!info.isRobot) Player_name[nr] = info.playerName;
    placeOnSlot(nr, info);
}

void PlayerJoin_online::placeOnSlot(int seat, const PlayerInfo& info) {
    const int slot = slotForSeat(seat, net().localPlayerNr, TotalNoPlayer);
    if (slot < 0 || slot >= 10 || !photoFrames[slot]) return;
    photoFrames[slot]->setTag(seat);
    photoFrames[slot]->setName(info.isRobot ? "robot" : "member");
    // An empty photo, or one that yields no texture, leaves the current picture in place; the name
    // and flag are still updated.
    if (Sprite* photo = photoSprites[slot]; photo && !info.photo.empty()) {
        if (Texture2D* texture = GameApp::getPhotoTextureFromString(info.photo)) {
            photo->setTexture(texture);
            // Any picture fills the plate's photo window, whatever its own size.
            const Size p = photo->getContentSize();
            const Vec2 s = designScale();
            if (p.width > 0 && p.height > 0) photo->setScale(s.x * kPhotoWidth / p.width, s.y * kPhotoHeight / p.height);
        }
    }
    if (Label* name = nameLabels[slot]) {
        name->setString(info.playerName);
        fitLabelWidth(name, kNameMaxWidth);
    }
    if (Sprite* flag = flagSprites[slot]) {
        flag->setTexture(flagPicture(info.country));
        flag->setScale(0.5f);
    }
}

// ---- Countdown and start ------------------------------------------------------------------------------

void PlayerJoin_online::startTimer(float) {
    countdown = std::max(0, countdown - 1);
    if (countdownLabel) countdownLabel->setString(countdownText(countdown));
    // The countdown falls by one per tick, so the equality holds on a single tick. If the room
    // filled or a start event came first, the moment passes unused.
    if (countdown == robotMoment && !startDecided) addRobotToRoom();
    if (countdown == 0) unschedule(kStartTimerKey);
}

// The one route that sends the start event; members still waiting learn of the decision through
// it.
void PlayerJoin_online::addRobotToRoom() { decideStart(true, "robot moment"); }

void PlayerJoin_online::decideStart(bool sendStart, const char* why) {
    if (startDecided) {
        engine::log("Waiting room: start already decided; %s ignored", why);
        return;
    }
    // Set once and not cleared here, so a full room, a start event and the robot moment falling
    // close together lead to one closing and one filling of seats.
    startDecided = true;
    engine::log("Waiting room: start decided (%s)", why);
    // Closed first: from then on no one can join. The start event follows the close request, so
    // the device that may close the room hears it even when this device may not.
    net().opStopAllowedJoinRoom();
    if (sendStart) net().startPlayArea();
    showLoddingMessage(true, "Starting Game...");
    // Seats are not filled yet: update() calls awaitCloseThenFill() until the room reports closed
    // or the wait runs out.
    awaitingClose = true;
    closeWaited = 0;
}

void PlayerJoin_online::awaitCloseThenFill(float dt) {
    if (!awaitingClose) return;
    closeWaited += dt;
    // The member list is final only once the room is closed. Reading it sooner could give a robot
    // a seat that a late joiner is just taking.
    const bool closed = !net().getCurrentRoomInfo().isOpen;
    if (!closed && closeWaited < kCloseWaitLimit) return;
    // Cleared before filling, so the seats are assigned once.
    awaitingClose = false;
    if (!closed) engine::log("Waiting room: the room's close did not come back in %.1f s; members read now", kCloseWaitLimit);
    fillSeatsAndStart();
}

void PlayerJoin_online::fillSeatsAndStart() {
    if (leaving) return;
    const std::vector<PlayerInfo> members = net().listAllPlayer();
    std::vector<int> numbers;
    for (const PlayerInfo& member : members) numbers.push_back(member.playerNr);
    const SeatAssignment seats = assignSeats(numbers, TotalNoPlayer);
    for (int nr : seats.refused) engine::log("Waiting room: member number %d refused (room of %d seats)", nr, TotalNoPlayer);
    // Checked before any robot is placed: a device whose own number got no seat could not play, so
    // it goes back to setup.
    if (std::find(seats.memberSeats.begin(), seats.memberSeats.end(), net().localPlayerNr) == seats.memberSeats.end()) {
        giveUp("this device holds no seat of the room");
        return;
    }
    for (const PlayerInfo& member : members) addlable(member.playerNr, member);
    // Seats above the highest member are robots only and need not be waited on by the board.
    net().setMaxPlayerOfCurrentRoom(seats.highestMemberSeat);
    // Stored before the robots are placed, because updatePlayerInfo() uses this list to keep a
    // late member record off their plates.
    robotSeats = seats.robotSeats;
    for (int seat : robotSeats) addOneByOneRobotToRoom(seat);
    unschedule(kStartPlayKey);
    scheduleOnce([this](float dt) { startPlay(dt); }, 0.5f, kStartPlayKey);
}

void PlayerJoin_online::addOneByOneRobotToRoom(int i) {
    net().run();
    addlable(i, makeRobotPlayer(i));
    engine::log("Add Robot To Room");
}

void PlayerJoin_online::startPlay(float) {
    if (leaving) return;
    // The room can be lost during the half second since the seats were filled, and the board needs
    // it alive.
    if (!net().getIsInRoom() || net().getState() != NetworkLogic::STATE_JOINED) {
        giveUp("the room was lost before the match");
        return;
    }
    for (int i = 1; i <= 4; ++i) {
        // All four entries are written, so in a match for two, seats 3 and 4 are switched off and
        // unnamed whatever an earlier match left there.
        isPlayerEnable[i] = i <= TotalNoPlayer;
        // Online, colour i is seat i is player number i; robots are named by their own record.
        Player_name_color_wice[i] = i <= TotalNoPlayer ? net().players[i].playerName : std::string();
    }
    // Stops input and giveUp() from acting during the change of scene. Unlike leaveToSetup(), this
    // path keeps the room and connection, which the board goes on using.
    leaving = true;
    unscheduleUpdate();
    unschedule(kStartTimerKey);
    if (Scene* board = PlayArea_Multiplayer::createScene()) Director::getInstance()->replaceScene(board);
}

// ---- Leaving ----------------------------------------------------------------------------------------

void PlayerJoin_online::leaveToSetup(bool afterPress) {
    leaving = true;
    unscheduleUpdate();
    for (const char* key : {kStartTimerKey, kStartPlayKey, kJoinTimeoutKey, kJoinRetryKey, kConnectRetryKey})
        unschedule(key);
    // The room and lobby are left while the connection still exists; disconnecting comes last.
    net().opLeaveRoom();
    net().opLeaveLobby();
    net().disconnect();
    // goToLevel() acts only on this value, so it must be set before either call below. The
    // half-second delay leaves the button's press animation time to show; the back key and
    // giveUp() go at once.
    navigationStep = -1;
    if (afterPress) scheduleOnce([this](float dt) { goToLevel(dt); }, 0.5f, kGoToLevelKey);
    else goToLevel(0);
}

void PlayerJoin_online::giveUp(const char* why) {
    // Several failures can be noticed close together; the first shows the message and leaves, the
    // rest do nothing.
    if (leaving) return;
    engine::log("Waiting room: %s; back to the setup screen", why);
    CommanBridge::getInstance()->showNetworkErrorMessage();
    leaveToSetup(false);
}

void PlayerJoin_online::goToLevel(float) {
    if (navigationStep != -1) return;
    if (Scene* setup = LevelScreen_online::createScene()) Director::getInstance()->replaceScene(setup);
}

void PlayerJoin_online::buttonClickAction(Sprite* sprite) { pressAnimation(sprite); }

void PlayerJoin_online::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty() || leaving) return;
    const Vec2 at = touches.back()->getLocation();
    // Hidden once the room is joined; from then on only the back key leaves.
    if (!backButton || backButton->getScaleX() == 0 || !touchHits(backButton, at) || !isIdle(backButton)) return;
    buttonClickAction(backButton);
    leaveToSetup(true);
}

void PlayerJoin_online::onTouchesMoved(const std::vector<Touch*>&, Event*) {}
void PlayerJoin_online::onTouchesEnded(const std::vector<Touch*>&, Event*) {}

void PlayerJoin_online::onKeyReleased(KeyCode keyCode, Event*) {
    engine::log("Key with keycode %d released", static_cast<int>(keyCode));
    // Works both before and after joining, unlike the button, and a second press is ignored once
    // leaving has begun.
    if (keyCode != KeyCode::KEY_BACK || leaving) return;
    leaveToSetup(false);
}
