/*
 * A test lobby that connects, creates or joins a fixed room, shows the players' names and starts
 * the board once the room is full. Commands only send a request and show a progress text; the
 * outcome arrives through update(), which runs NetworkLogic every frame, polls its state and calls
 * the matching Done method. Since a state lasts many frames, isConnected and isJoined make each
 * Done method act once per change. update() then empties the event queues that NetworkLogic fills
 * and draws their bursts and names. The step to the board goes from updatePlayerInfo() to
 * startPlay().
 */
#include "online/MultyDemo.h"

#include <cstdio>
#include <cstdlib>

#include "shell/GameGlobals.h"
#include "online/NetworkLogic.h"
#include "online/PlayArea_Multiplayer.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItem.h"
#include "engine/nodes/ParticleExamples.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScrollView.h"

using platform::multiplayer::EventTable;
using platform::multiplayer::Value;

namespace {

// createRoom() and joinRoom() use the same name, which is how a second device finds the first
// one's room.
const char* const kTestRoom = "testroom";

struct CommandSpec {
    const char* caption;
    // Selects the action in menuButtonCallback(). The position in kCommands is a separate number,
    // used by setCommandsEnabled() and commandItems, so reordering the table changes which buttons
    // those calls switch.
    int tag;
};

const CommandSpec kCommands[6] = {
    {"Connect", 101}, {"Dis\nConnect", 102}, {"Create\nRoom", 103}, {"Join\nRoom", 104}, {"Room\nList", 105}, {"Player\nList", 106},
};

// The format must hold exactly one integer conversion; a result longer than 255 characters is cut.
std::string format(const char* fmt, int a) {
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt, a);
    return buf;
}

// A label text from a peer names a player label by number; only 1..4 have one.
int labelNumber(const std::string& text) {
    // The text comes from another device, so it is checked before use. Two digits at most also
    // keep atoi() in range: "3" gives 3, "04" gives 4, while "12", "-1" and "007" give 0, which
    // addlable() turns down.
    if (text.empty() || text.size() > 2) return 0;
    for (char c : text)
        if (c < '0' || c > '9') return 0;
    const int nr = std::atoi(text.c_str());
    return nr >= 1 && nr <= 4 ? nr : 0;
}

}  // namespace

engine::Scene* MultyDemo::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    if (MultyDemo* layer = MultyDemo::create()) scene->addChild(layer);
    return scene;
}

MultyDemo* MultyDemo::create() { return engine::createAutoreleased<MultyDemo>(); }

bool MultyDemo::init() {
    if (!engine::Layer::init()) return false;
    const float width = screenSize.width;
    const float height = screenSize.height;

    auto* touches = engine::EventListenerTouchAllAtOnce::create();
    touches->onTouchesBegan = [this](const std::vector<engine::Touch*>& t, engine::Event* e) { onTouchesBegan(t, e); };
    touches->onTouchesMoved = [](const std::vector<engine::Touch*>&, engine::Event*) {};
    touches->onTouchesEnded = [](const std::vector<engine::Touch*>&, engine::Event*) {};
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode key, engine::Event*) { onKeyReleased(static_cast<int>(key)); };
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithSceneGraphPriority(touches, this);
    dispatcher->addEventListenerWithSceneGraphPriority(keys, this);
    dispatcher->setEnabled(true);

    if (auto* black = engine::LayerColor::create(engine::Color4B(0, 0, 0, 255))) addChild(black);

    std::vector<engine::MenuItem*> options;
    const std::pair<const char*, int> optionPictures[] = {
        {"CreateGame.png", 201}, {"JoinGame.png", 202}, {"JoinRandomGame.png", 203}};
    for (const auto& [picture, tag] : optionPictures) {
        auto* item = engine::MenuItemImage::create(picture, picture, picture,
                                                   [this](engine::Ref* sender) { menuOptionCallback(sender); });
        // A picture that can't be made into an item is left out, so the menu's array holds no null
        // entries.
        if (!item) continue;
        item->setTag(tag);
        item->setEnabled(false);
        if (item->getNormalImage()) item->getNormalImage()->setOpacity(240);
        if (item->getSelectedImage()) item->getSelectedImage()->setOpacity(150);
        options.push_back(item);
    }
    optionMenu = engine::Menu::createWithArray(options);
    optionMenu->alignItemsVerticallyWithPadding(30);
    optionMenu->setPosition(width / 2, height / 2);
    optionMenu->setScale(0);
    addChild(optionMenu, 100);

    statusLabel = engine::Label::createWithTTF("", "ARLRDBD.ttf", 40);
    statusLabel->setColor(engine::Color3B(128, 128, 128));
    statusLabel->setPosition(width / 2, height / 2);
    // One second down to opacity 200 and one second back to 255, repeated, makes the text pulse
    // every two seconds.
    statusLabel->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::FadeTo::create(1, 200), engine::FadeTo::create(1, 255), nullptr)));
    statusLabel->setVisible(false);
    addChild(statusLabel, 100);

    logView = engine::ui::ScrollView::create();
    logView->setContentSize(engine::Size(width, 200));
    logView->setPosition(engine::Vec2(0, 0));
    logView->setScrollBarEnabled(true);
    logView->setScrollBarAutoHideEnabled(false);
    logView->setDirection(engine::ui::ScrollView::Direction::BOTH);
    logView->setBackGroundColorType(engine::ui::ScrollView::BackGroundColorType::SOLID);
    logView->setBackGroundColor(engine::Color3B(128, 128, 128));
    logLabel = engine::Label::createWithTTF("", "ARLRDBD.ttf", 40);
    logLabel->setColor(engine::Color3B(0, 0, 255));
    // Anchored at its lower left corner, the text fills the scroll area from the bottom, where
    // printLog() jumps to.
    logLabel->setAnchorPoint(engine::Vec2(0, 0));
    logLabel->setPosition(0, 0);
    logView->addChild(logLabel);
    logView->setInnerContainerSize(logLabel->getContentSize());
    addChild(logView);

    std::vector<engine::MenuItem*> commands;
    for (int i = 0; i < 6; ++i) {
        auto* label = engine::Label::createWithTTF(kCommands[i].caption, "ARLRDBD.ttf", 30);
        label->setColor(engine::Color3B(255, 0, 0));
        commandItems[i] = engine::MenuItemLabel::create(label, [this](engine::Ref* sender) { menuButtonCallback(sender); });
        commandItems[i]->setTag(kCommands[i].tag);
        // Only Connect starts enabled, and connectNetwork() at the end of init() switches that off
        // too while the first attempt runs.
        commandItems[i]->setEnabled(i == 0);
        commands.push_back(commandItems[i]);
    }
    commandMenu = engine::Menu::createWithArray(commands);
    commandMenu->alignItemsHorizontallyWithPadding(10);
    commandMenu->setPosition(width / 2, height - 50);
    addChild(commandMenu, 100);

    // Spot 0 is a filler because players count from 1. The others lie 220 units from (320, 568):
    // player 1 below, 2 to the right, 3 above and 4 to the left.
    const engine::Vec2 labelSpots[5] = {{0, 0}, {320, 348}, {540, 568}, {320, 788}, {100, 568}};
    for (int nr = 1; nr <= 4; ++nr) {
        playerLabels[nr] = engine::Label::createWithSystemFont("*******", "Arial Rounded MT Blod", 50);
        playerLabels[nr]->setPosition(labelSpots[nr]);
        addChild(playerLabels[nr]);
    }

    // Has to come last: it switches the command items and writes to the status label, and the
    // update() it schedules uses the log, the menus and the player labels.
    connectNetwork();
    return true;
}

// ---- Commands --------------------------------------------------------------------------------------

void MultyDemo::menuButtonCallback(engine::Ref* sender) {
    auto* item = dynamic_cast<engine::MenuItemLabel*>(sender);
    if (!item) return;
    const int tag = item->getTag();
    switch (tag) {
        case 101: connectNetwork(); break;
        case 102: disConnectNetwork(); break;
        case 103: createRoom(); break;
        case 104: joinRoom(); break;
        case 105: roomList(); break;
        case 106: playerList(); break;
        case 107: reJoinRoom(); return;
        case 108: leaveRoom(); return;
        case 111: printCurrentRoomInfo(); return;
        default: return;
    }
    auto* label = dynamic_cast<engine::Label*>(item->getLabel());
    printLog("Button Action : " + (label ? label->getString() : std::string()));
}

void MultyDemo::menuOptionCallback(engine::Ref* sender) {
    auto* item = dynamic_cast<engine::Node*>(sender);
    if (!item) return;
    if (item->getTag() == 201) createRoom();
    else if (item->getTag() == 203) joinRoom();
}

// Both ends are included and must lie in 0..5. For example (1, 5, false) switches off everything
// except Connect, which keeps its state.
void MultyDemo::setCommandsEnabled(int from, int to, bool on) {
    for (int i = from; i <= to; ++i) commandItems[i]->setEnabled(on);
}

void MultyDemo::connectNetwork() {
    NetworkLogic::getInstance()->connect();
    // Starts the per-frame step; without it no state would be polled and the progress text would
    // stay.
    scheduleUpdate();
    setCommandsEnabled(0, 5, false);
    showLoddingMessage(true, "Try To Connect Network...");
}

void MultyDemo::disConnectNetwork() {
    NetworkLogic::getInstance()->disconnect();
    showLoddingMessage(true, "Dis Connecting Network...");
}

void MultyDemo::createRoom() {
    NetworkLogic::getInstance()->opCreateRoom(kTestRoom, TotalNoPlayer);
    // Keeps a second request from being sent while this one is pending. joinRoomDone() switches on
    // the buttons that make sense inside a room.
    setCommandsEnabled(1, 5, false);
    showLoddingMessage(true, "Createing Room...");
}

void MultyDemo::joinRoom() {
    NetworkLogic::getInstance()->opJoinRoom(kTestRoom);
    setCommandsEnabled(1, 5, false);
    showLoddingMessage(true, "Joining Room...");
}

void MultyDemo::reJoinRoom() {
    NetworkLogic::getInstance()->opJoinLastRoom();
    showLoddingMessage(true, "Joining Room...");
}

void MultyDemo::leaveRoom() {
    NetworkLogic::getInstance()->opLeaveRoom();
    showLoddingMessage(true, "Leaveing Room...");
}

void MultyDemo::roomList() {
    NetworkLogic* net = NetworkLogic::getInstance();
    net->run();
    for (const RoomInfo& room : net->listAllRoom()) {
        char line[512];
        // snprintf() cuts the line at 511 characters, so a long room name shortens the entry and
        // can't overrun the buffer.
        std::snprintf(line, sizeof line, "Room Name : %s; Max Player : %d; Current Player : %d; Is Room Open = %d",
                      room.name.c_str(), room.maxPlayers, room.playerCount, room.isOpen ? 1 : 0);
        printLog(line);
    }
}

void MultyDemo::playerList() {
    NetworkLogic* net = NetworkLogic::getInstance();
    net->run();
    for (const PlayerInfo& p : net->listAllPlayer()) {
        char line[512];
        std::snprintf(line, sizeof line, "Plateform : %s; Player Name : %s; Player Id : %d; Player User Id : %s;",
                      p.platform.c_str(), p.playerName.c_str(), p.playerNr, p.userId.c_str());
        printLog(line);
    }
}

void MultyDemo::printCurrentRoomInfo() {
    const RoomInfo room = NetworkLogic::getInstance()->getCurrentRoomInfo();
    char line[512];
    std::snprintf(line, sizeof line, "Print Current Room Info \n Room Name : %s \n MaxPlayers : %d \n CurrentPlayer : %d ",
                  room.name.c_str(), room.maxPlayers, room.playerCount);
    printLog(line);
}

const std::string& MultyDemo::logText() const { return logLabel->getString(); }

void MultyDemo::printLog(const std::string& text) {
    // The newline goes in front, so the log begins with an empty line and its last entry has none
    // after it.
    logLabel->setString(logLabel->getString() + "\n" + text);
    // The inner height must follow the new line count before the jump, or the view would scroll to
    // the old bottom. The fixed width of 5000 leaves room to scroll sideways along long entries.
    logView->setInnerContainerSize(
        engine::Size(5000, logLabel->getLineHeight() * static_cast<float>(logLabel->getStringNumLines())));
    logView->jumpToBottom();
}

void MultyDemo::addlable(int nr, const std::string& text) {
    // Numbers come from peers and from the room, so they are checked before they index
    // playerLabels. The 0 that labelNumber() returns for a bad text ends here as well.
    if (nr < 1 || nr > 4) {
        engine::log("MultyDemo: no label for player %d", nr);
        return;
    }
    playerLabels[nr]->setString(text);
}

void MultyDemo::showLoddingMessage(bool show, const std::string& text) {
    statusLabel->setString(text);
    statusLabel->setVisible(show);
}

// The kind is a player's number, so each of the players 1 to 5 has an effect of their own and any
// other number gets the sun. The touching device and the receiving ones pick the effect by the
// same rule.
void MultyDemo::addParticle(int kind, float x, float y) {
    engine::ParticleSystem* burst = nullptr;
    switch (kind) {
        case 1: burst = engine::ParticleFire::create(); break;
        case 2: burst = engine::ParticleSmoke::create(); break;
        case 3: burst = engine::ParticleFlower::create(); break;
        case 4: burst = engine::ParticleRain::create(); break;
        case 5: burst = engine::ParticleSnow::create(); break;
        default: burst = engine::ParticleSun::create(); break;
    }
    if (!burst) return;
    // A tenth of a second of emission turns these otherwise lasting effects into a short burst.
    burst->setDuration(0.1f);
    burst->setSpeed(500);
    burst->setPosition(x, y);
    addChild(burst, 100);
}

// ---- The per-frame step ------------------------------------------------------------------------------

void MultyDemo::update(float) {
    NetworkLogic* net = NetworkLogic::getInstance();
    // Runs before the state and the queues are read, so this frame works with the newest ones.
    net->run();
    switch (net->getState()) {
        case NetworkLogic::STATE_CONNECTED: connectNetworkDone(); break;
        case NetworkLogic::STATE_JOINED: joinRoomDone(); break;
        case NetworkLogic::STATE_LEFT: leaveRoomDone(); break;
        case NetworkLogic::STATE_DISCONNECTED: disConnectNetworkDone(); break;
        default: break;
    }
    while (!net->floatPairEvents.empty()) {
        // Copied before pop_front(), which destroys the queue's own element; the text queues below
        // do the same.
        const FloatPairEvent e = net->floatPairEvents.front();
        net->floatPairEvents.pop_front();
        addParticle(static_cast<int>(e.sender), e.x, e.y);
    }
    // A greeting names the sender's label; it is answered so the sender learns ours.
    while (!net->textTripleEvents1.empty()) {
        const auto entry = net->textTripleEvents1.front();
        net->textTripleEvents1.pop_front();
        // From player 2 the entry carries "2" and "Player 2", so label 2 shows "Player 2". A
        // sender numbered 5 has no label, but still gets the reply.
        addlable(labelNumber(entry[1]), entry[2]);
        net->run();
        net->sendEvent(NetworkLogic::EVENT_TEXT_REPLY,
                       EventTable{{1, Value::ofText(std::to_string(net->localPlayerNr))},
                                  {2, Value::ofText(format("Player %d", net->localPlayerNr))}});
    }
    // These entries only fill a label and get no answer; answering them too would keep two devices
    // replying to each other without end.
    while (!net->textTripleEvents2.empty()) {
        const auto entry = net->textTripleEvents2.front();
        net->textTripleEvents2.pop_front();
        addlable(labelNumber(entry[1]), entry[2]);
    }
    if (net->playerInfoChanged) {
        // Cleared before the call, so a change reported during updatePlayerInfo() is still picked
        // up in the next frame.
        net->playerInfoChanged = false;
        updatePlayerInfo();
    }
}

void MultyDemo::connectNetworkDone() {
    if (isConnected) return;
    printLog(format("STATE_CONNECTED : %d", NetworkLogic::getInstance()->getState()));
    // Connect, at index 0, stays off as long as the connection lasts; disConnectNetworkDone()
    // switches it back on.
    setCommandsEnabled(1, 5, true);
    isConnected = true;
    showLoddingMessage(false, "");
    for (engine::Node* item : optionMenu->getChildren())
        if (auto* option = dynamic_cast<engine::MenuItem*>(item)) option->setEnabled(true);
}

void MultyDemo::joinRoomDone() {
    if (!isConnected || isJoined) return;
    NetworkLogic* net = NetworkLogic::getInstance();
    printLog(format("STATE_JOINED : %d", net->getState()));
    printLog("Now You Join Room Succesfully");
    net->run();
    // The name is built from the number the room gave this player, so player 3 becomes "Player 3".
    // It is stored with NetworkLogic, sent to the others as the greeting and written to the own
    // label directly.
    PlayerInfo me;
    me.playerName = format("Player %d", net->localPlayerNr);
    net->setPlayerInformation(me);
    net->sendEvent(NetworkLogic::EVENT_TEXT_HELLO, EventTable{{1, Value::ofText(std::to_string(net->localPlayerNr))},
                                                              {2, Value::ofText(me.playerName)}});
    addlable(net->localPlayerNr, me.playerName);
    commandItems[5]->setEnabled(true);
    commandItems[1]->setEnabled(true);
    commandItems[4]->setEnabled(true);
    showLoddingMessage(false, "");
    isJoined = true;
    // Inside a room the Room List button becomes Room Info: tag 111 leads menuButtonCallback() to
    // printCurrentRoomInfo().
    commandItems[4]->setString("Room\nInfo");
    commandItems[4]->setTag(111);
}

void MultyDemo::leaveRoomDone() {
    if (!isConnected || !isJoined) return;
    NetworkLogic* net = NetworkLogic::getInstance();
    printLog(format("STATE_JOINED : %d", net->getState()));
    printLog("Now You Leave Room Succesfully");
    net->run();
    showLoddingMessage(false, "");
    // Cleared so that the next STATE_JOINED passes the guard in joinRoomDone() again.
    isJoined = false;
    commandItems[3]->setEnabled(true);
}

void MultyDemo::disConnectNetworkDone() {
    if (!isConnected) return;
    printLog(format("STATE_DISCONNECTED : %d", NetworkLogic::getInstance()->getState()));
    setCommandsEnabled(1, 5, false);
    commandItems[0]->setEnabled(true);
    isConnected = false;
    // A lost connection ends the room as well. If this stayed true, joinRoomDone() would ignore
    // the first join after reconnecting.
    isJoined = false;
    showLoddingMessage(false, "");
}

void MultyDemo::updatePlayerInfo() {
    printLog("Update Player Info Call");
    const std::vector<PlayerInfo> players = NetworkLogic::getInstance()->listAllPlayer();
    for (const PlayerInfo& p : players) {
        addlable(p.playerNr, p.playerName);
        // Player_name is what startPlay() later copies for the board, so the names must be stored
        // here before the start is scheduled.
        if (p.playerNr >= 1 && p.playerNr <= 4) Player_name[p.playerNr] = p.playerName;
    }
    // With TotalNoPlayer at 2, the first player alone only updates the labels; the second one's
    // arrival starts the game.
    if (static_cast<int>(players.size()) == TotalNoPlayer) {
        showLoddingMessage(true, "Starting Game...");
        // Another player update within the half second restarts the wait instead of adding a
        // second start.
        unschedule(&MultyDemo::startPlay);
        scheduleOnce(&MultyDemo::startPlay, 0.5f);
    }
}

void MultyDemo::startPlay(float) {
    // Slots count from 1, and i < 10 keeps the index at 9 or below whatever TotalNoPlayer holds.
    // The globals are filled before the board is created, so they are ready while it is being
    // built.
    for (int i = 1; i <= TotalNoPlayer && i < 10; ++i) {
        isPlayerEnable[i] = true;
        Player_name_color_wice[i] = Player_name[i];
    }
    if (engine::Scene* board = PlayArea_Multiplayer::createScene()) engine::Director::getInstance()->replaceScene(board);
}

// ---- Input --------------------------------------------------------------------------------------------

void MultyDemo::onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event*) {
    if (touches.empty()) return;
    // Of several fingers landing together only the last one counts. The position is turned into
    // this layer's coordinates, the ones addParticle() expects.
    const engine::Vec2 at = convertToNodeSpace(touches.back()->getLocation());
    NetworkLogic* net = NetworkLogic::getInstance();
    // Outside a room there is no player number to choose an effect by and nobody to send the touch
    // to.
    if (net->localPlayerNr == 0 || !net->getIsInGameRoom()) return;
    addParticle(net->localPlayerNr, at.x, at.y);
    // The others receive the pair through floatPairEvents and draw it in update() at the same
    // coordinates, with no scaling in between.
    net->sendEvent(NetworkLogic::EVENT_FLOAT_PAIR, std::vector<float>{at.x, at.y});
}

// Every key is only logged, the back key included, so no key leaves this screen.
void MultyDemo::onKeyReleased(int keyCode) { engine::log("Key with keycode %d released", keyCode); }
