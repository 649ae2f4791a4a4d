// The online board's start-up and match start, its seats and the per-frame step.
#include "online/PlayArea_Multiplayer.h"

#include <algorithm>
#include <cstdio>

#include "shell/CommanBridge.h"
#include "shell/Database.h"
#include "shell/GameApp.h"
#include "shell/GameGlobals.h"
#include "home/MainScreen.h"
#include "online/NetworkLogic.h"
#include "boards/SettingPanel.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"

namespace {

// A free function, because its result goes to the base constructor before the members of this
// class exist.
PlayAreaSetup onlineSetup() {
    PlayAreaSetup setup;
    setup.removedMarkPattern = "PA_Multy_Char_4_%d.png";
    setup.hasRemovePlayer = false;
    return setup;
}

// Also serves patterns with a single %d: printf functions ignore surplus arguments, so b may stay
// at 0.
std::string numbered(const char* format, int a, int b = 0) {
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

}  // namespace

// Null only when the scene itself cannot be made; if the layer fails, the caller gets an empty
// scene.
engine::Scene* PlayArea_Multiplayer::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    if (PlayArea_Multiplayer* layer = PlayArea_Multiplayer::create()) scene->addChild(layer);
    return scene;
}

PlayArea_Multiplayer* PlayArea_Multiplayer::create() { return engine::createAutoreleased<PlayArea_Multiplayer>(); }

PlayArea_Multiplayer::PlayArea_Multiplayer() : PlayArea(onlineSetup()) {}

// Notes the globals as they stand, decides whether the match can start, and only then builds the
// board and takes the fee. A refused match still returns true, as the layer has to live until the
// main screen replaces it; boardUsable stays false and update does nothing. False means that the
// base board failed to build.
bool PlayArea_Multiplayer::init() {
    NetworkLogic* net = NetworkLogic::getInstance();
    localPlayerNr = net->localPlayerNr;
    // The count and the seats are noted before anything below changes them; the refused path puts
    // them back.
    startPlayerCount = TotalNoPlayer;
    for (int s = 1; s <= 4; ++s) startPlayerEnable[s] = isPlayerEnable[s];
    // Set before the base init, because overrides of this class such as diceColour read it.
    colours = online::seatColours(multiPlayerSelectedColor, localPlayerNr);

    int enabled = 0;
    for (int s = 1; s <= 4; ++s) enabled += isPlayerEnable[s];
    // The range tests come before isPlayerEnable[localPlayerNr] so that a bad seat number never
    // becomes an index. Seat 3 in a room of 2 fails here, and so does a match with a single seat
    // on.
    const bool seatOk = localPlayerNr >= 1 && localPlayerNr <= TotalNoPlayer && TotalNoPlayer <= 4 &&
                        isPlayerEnable[localPlayerNr] && enabled >= 2;
    const int index = LobbyEntryIndex;
    // -1 stands for an entry index outside the table and makes feeOk false, while a fee of 0 is
    // valid. With a fee of 500, 499 coins are too few and 500 are enough.
    entryFee = index >= 0 && index < static_cast<int>(LobbyEntryValue.size()) ? LobbyEntryValue[index] : -1;
    const bool feeOk = entryFee >= 0 && my_info.Coin >= entryFee;
    if (!seatOk || !feeOk) {
        engine::log("Online board cannot start: local seat %d of %d, %d seats on, fee %d for %d coins", localPlayerNr,
                    TotalNoPlayer, enabled, entryFee, my_info.Coin);
        // The base board of a refused match is built with no seat playing; the real values return
        // further down.
        for (int s = 1; s <= 4; ++s) isPlayerEnable[s] = false;
    }
    // Stale events of an earlier match must not act on this one.
    net->clearReceivedEvents();

    if (!PlayArea::init()) return false;
    // This branch ends before the fee is taken, so a refused match costs nothing.
    if (!seatOk || !feeOk) {
        showMessage(seatOk ? "Not enough coins for this table." : "This match cannot start.");
        net->opLeaveRoom();
        net->disconnect();
        // Undoes the switched-off seats before the next screen can read these globals.
        TotalNoPlayer = startPlayerCount;
        for (int s = 1; s <= 4; ++s) isPlayerEnable[s] = startPlayerEnable[s];
        // The lambda captures nothing, so it does not depend on the state of this layer when it
        // fires.
        scheduleOnce([](float) { engine::Director::getInstance()->replaceScene(MainScreen::createScene()); }, 1.5f,
                     "leaveUnstarted");
        return true;
    }
    // From here on update does its work; the branches above return with it still false.
    boardUsable = true;

    CommanBridge::getInstance()->SetBoolUserDefault("isStartPlay", true);
    // Cannot go below zero, since feeOk has compared the same two numbers. The new balance is
    // saved at once, before the first turn.
    my_info.Coin -= entryFee;
    GameApp::updatedDataSetPlayer();
    Database::saveUserData();

    auto* touches = engine::EventListenerTouchAllAtOnce::create();
    touches->onTouchesBegan = [this](const std::vector<engine::Touch*>& t, engine::Event*) { onBoardTouch(t); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);

    if (settingPanel) settingPanel->setScale(0);
    messageBox = engine::Sprite::create("MessageBox.png");
    // A missing picture leaves messageBox null, and the match starts all the same.
    if (messageBox) {
        messageBox->setPosition(320 * ViewResolutionSize.width / screenSize.width, 100 * ViewResolutionSize.height / screenSize.height);
        messageBox->setOpacity(0);
        messageLabel = engine::Label::createWithTTF("", "ARLRDBD.ttf", 30);
        messageLabel->setPosition(messageBox->getContentSize().width / 2, messageBox->getContentSize().height / 2);
        messageLabel->setOpacity(0);
        messageBox->addChild(messageLabel);
        addChild(messageBox, 100);
    }
    // Comes before scheduleUpdate, so this device's start flag and the first turn are in place
    // when update first looks at the barrier.
    startPlayArea_Multiplayer();
    createPlayerStaticticPopup();
    scheduleUpdate();
    return true;
}

// Turns the board to this device's seat, then writes the start flags. The lowest active seat goes
// on to publish the first board; the others return from the loop.
void PlayArea_Multiplayer::startPlayArea_Multiplayer() {
    NetworkLogic* net = NetworkLogic::getInstance();
    // Colours and the turn of the board: every upright thing is turned back.
    const float turn = -90.0f * static_cast<float>(localPlayerNr - 1);
    // Seat 1 gives 0 degrees, seat 2 -90, seat 3 -180 and seat 4 -270. Tokens and removal pictures
    // get the opposite angle, or they would lie on their side or stand on their head.
    boardLayer->setRotation(turn);
    const engine::Vec2 centre = design(320, 568);
    boardLayer->setAnchorPoint(engine::Vec2(0, 0));
    boardLayer->setIgnoreAnchorPointForPosition(false);
    // Twice the centre, so that the anchor of one half falls on the middle of the board and it
    // turns about that point. A centre of (320, 568) gives a size of 640 by 1136.
    boardLayer->setContentSize(engine::Size(2 * centre.x, 2 * centre.y));
    boardLayer->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // Adding the centre makes up for the moved anchor; without it the board would sit half its
    // size too far left and down.
    boardLayer->setPosition(GameLayerPositionX + centre.x, GameLayerPositionY + centre.y);
    // The plates stay where they are; what stands on the board turns back upright.
    for (int s = 1; s <= 4; ++s) {
        for (int k = 1; k <= ludo::kTokens; ++k) {
            if (!cookerySprite[s][k]) continue;
            // The picture follows the seat's colour, not its number: a seat 1 with colour 3 shows
            // cookery_3.png.
            cookerySprite[s][k]->setTexture(numbered("cookery_%d.png", colours.seatColor[s]));
            cookerySprite[s][k]->setRotation(-turn);
        }
        placeRemovalPicture(s, -turn);
    }
    parkDice();
    setToucheOff(0);
    net->prvPlayerNr = state.currentPlayer;
    net->currentPlayerNr = state.currentPlayer;
    net->setPlayerEventCompleted(localPlayerNr, true);
    // With seat 1 inactive, device 2 sets flag 1, finds no active seat below its own and
    // publishes. Device 3 also sets flag 1, then meets active seat 2 and returns. An inactive seat
    // cannot set its own flag, and the start barrier asks for one from each seat.
    for (int i = 1; i <= TotalNoPlayer; ++i) {
        if (!net->isPlayerInActive(i) && i < localPlayerNr) return;  // another device starts
        if (net->isPlayerInActive(i)) net->setPlayerEventCompleted(i, true);
    }
    // Names this device as the one that acts for seats nobody holds. It must precede publishBoard,
    // which sends this number along.
    net->prvPlayerNr = localPlayerNr;
    publishBoard();
}

bool PlayArea_Multiplayer::seatHasPlayer(int seat) const {
    // A person in the room whose seat still plays on this board.
    if (seat < 1 || seat > 4) return false;
    NetworkLogic* net = NetworkLogic::getInstance();
    // The range test above protects these indexes. A robot, an inactive or removed player, and one
    // out of lives all count as nobody.
    return !net->players[seat].isRobot && !net->isPlayerInActive(seat) && state.isPlayerEnable[seat] && !removedSeat[seat] &&
           !isLifeFinish[seat];
}

// Tells whether this device acts for the current turn. On its own turn it does, unless its seat is
// out of lives or removed. If seat 3 is on turn and nobody holds it, the device named by
// prvPlayerNr acts, say 2, and device 1 gets false.
bool PlayArea_Multiplayer::isAuthority() const {
    const int c = state.currentPlayer;
    if (localPlayerNr == c) return !isLifeFinish[c] && !removedSeat[c];
    return !seatHasPlayer(c) && NetworkLogic::getInstance()->prvPlayerNr == localPlayerNr && !isLifeFinish[localPlayerNr] &&
           !removedSeat[localPlayerNr];
}

void PlayArea_Multiplayer::publishBoard() {
    NetworkLogic* net = NetworkLogic::getInstance();
    // Five entries, as setPlayersPlayInformation skips entry 0 and writes from 1.
    std::vector<PlayerPlayInfo> list(5);
    for (int s = 1; s <= 4; ++s) {
        PlayerPlayInfo& info = list[s];
        for (int k = 1; k <= ludo::kTokens; ++k) {
            info.cookery_current[k] = state.cookery_current[s][k];
            info.cookery_tag[k] = state.cookery_tag[s][k];
        }
        info.isOneTimeGoOut = state.isOneTimeGoOut[s];
        info.isPlayerEnable = state.isPlayerEnable[s];
        info.playerWinSequence = playerWinSequence[s];
        // Derived from the count of finished tokens rather than kept as a flag of its own.
        info.isCompleteGame = state.finishedCookery[s] == ludo::kTokens;
        info.playerLife = playerLife[s];
        info.isLifeFinish = isLifeFinish[s];
    }
    // Has to be set before the call below, which publishes these members and not the list's
    // contents. actCount tells a reader how many acts the positions already include.
    net->currentPlayerNr = state.currentPlayer;
    net->actCount = actsApplied;
    net->setPlayersPlayInformation(list);
}

// The order within a frame matters: the network runs, then received events are applied, then the
// board catches up with the room, and the barriers come last, so they judge the state that this
// frame's events have left.
void PlayArea_Multiplayer::update(float dt) {
    if (!boardUsable) return;
    watchConnection();
    if (overlayShown) reconnectWait += dt;
    NetworkLogic* net = NetworkLogic::getInstance();
    turnClock += dt;
    net->run();
    applyReceivedEvents();
    catchUpWithRoom(dt);
    // Each device passes the start barrier once, on its own flag; the room's start flags stay
    // set, so a device that comes to them late still finds them all.
    // The barriers keep the devices' turns close together; they are not needed for agreement
    // (the numbered acts wait in order for each board), so a flag lost with a connection holds a
    // barrier for a while, never for good.
    const bool waiting = (!startBarrierPassed || (turnEnded && !isNextPlayerBarrierPassed)) && net->getIsInGameRoom();
    // Counts one unbroken wait. Passing the barrier, leaving the room or showing the overlay sets
    // it back to 0, so 9 seconds waited before a lost connection do not count afterwards.
    barrierWait = waiting && !overlayShown ? barrierWait + dt : 0;
    const bool patienceOver = barrierWait > kBarrierPatience;
    if (patienceOver) engine::log("Online board: a barrier waited %.0f s; going on", barrierWait);
    // The room test is needed because both barrier checks return true outside a room. The else
    // lets at most one barrier pass in a frame.
    if (!startBarrierPassed && (net->checkAllPlayerEventCompleted() || patienceOver) && net->getIsInGameRoom()) {
        passStartBarrier();
    } else if (startBarrierPassed && turnEnded && !isNextPlayerBarrierPassed &&
               (net->checkAllPlayerEvent_nextPlayerCompleted() || patienceOver) && net->getIsInGameRoom()) {
        passTurnBarrier();
    }
}

void PlayArea_Multiplayer::passStartBarrier() {
    // Set before the turn begins, so the start branch in update cannot run a second time; it also
    // opens the way to the turn barrier.
    startBarrierPassed = true;
    goNextPlayerEvent();
}
