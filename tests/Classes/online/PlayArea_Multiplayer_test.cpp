// The online board against a real redis-server: this device in a 2-seat room with a robot, the
// room entered and the seats set as the waiting room leaves them.
#include "online/PlayArea_Multiplayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <thread>

#include "app/NetworkLink.h"
#include "online/NetworkLogic.h"
#include "Classes/support/PlayAreaTestSupport.h"
#include "online/PlayArea_MultiplayerInputs.h"
#include "Classes/support/ShellTestSupport.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/nodes/Label.h"
#include "platform/multiplayer/RedisClient.h"
#include "platform/multiplayer/RedisServerFixture.h"

using namespace platform::multiplayer;

namespace {

NetworkLogic::ClientFactory factoryFor(const std::string& url) {
    return [url](Listener& listener) {
        RedisClientConfig config;
        config.server = url;
        config.heartbeatMs = 200;
        return createRedisClient(listener, config);
    };
}

class OnlineBoardTest : public boardtest::BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        net = NetworkLogic::resetInstanceForTests(factoryFor(server.url()));
        LobbyEntryValue = {100, 500, 1000};
        LobbyEntryIndex = 0;
        my_info.Coin = 1000;
        my_info.LodoMultiplayerWin = 3;
        my_info.LodoMultiplayerLose = 4;
        multiPlayerSelectedColor = 2;
    }
    void TearDown() override {
        BoardTest::TearDown();
        NetworkLogic::resetInstanceForTests(factoryFor(server.url()));
    }

    bool waitNet(const std::function<bool()>& done, int ms = 5000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            net->run();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    // A room of two seats with this device alone in it, closed, seat 2 a robot.
    void enterRoomWithRobot() { enterRoomWithRobots(2); }
    // The same with `seats` seats, every seat after this device's a robot; with `member`, seat 2
    // is that other device's, which joins before the room closes.
    void enterRoomWithRobots(int seats, NetworkLogic* member = nullptr) {
        net->connect();
        ASSERT_TRUE(waitNet([&] { return net->getState() == NetworkLogic::STATE_CONNECTED; }));
        net->opJoinOrCreateRoom("", seats);
        ASSERT_TRUE(waitNet([&] { return net->getState() == NetworkLogic::STATE_JOINED; }));
        if (member) {
            member->connect();
            ASSERT_TRUE(waitNet([&] { return member->run(), member->getState() == NetworkLogic::STATE_CONNECTED; }));
            member->opJoinRandomRoom(seats);
            ASSERT_TRUE(waitNet([&] { return member->run(), member->getState() == NetworkLogic::STATE_JOINED; }));
            ASSERT_EQ(member->localPlayerNr, 2);
            ASSERT_TRUE(waitNet([&] { return member->run(), !net->isPlayerInActive(2); }));
        }
        const int members = member ? 2 : 1;
        net->setMaxPlayerOfCurrentRoom(members);
        net->opStopAllowedJoinRoom();
        PlayerInfo me;
        me.playerName = "Me";
        me.playerNr = net->localPlayerNr;
        ASSERT_EQ(me.playerNr, 1);
        ASSERT_TRUE(net->setPlayerRecord(1, me));
        Player_name[1] = "Me";
        for (int s = 2; s <= seats; ++s) {
            PlayerInfo other;
            other.isRobot = s > members;
            other.playerNr = s;
            other.playerName = other.isRobot ? "Guest042" + std::to_string(s - 2) : "Other";
            ASSERT_TRUE(net->setPlayerRecord(s, other));
            Player_name[s] = other.playerName;
        }
        ASSERT_TRUE(online_board::setSeatsForBoard(seats));
    }

public:
    // A 2-seat match with a robot, its board open and its fee paid.
    PlayArea_Multiplayer* openStartedBoard() {
        enterRoomWithRobot();
        PlayArea_Multiplayer* board = openBoard();
        return board && board->canStart() ? board : nullptr;
    }

protected:
    PlayArea_Multiplayer* openBoard() {
        engine::Scene* scene = PlayArea_Multiplayer::createScene();
        if (!boardtest::director()->getRunningScene()) boardtest::director()->runWithScene(scene);
        else boardtest::director()->replaceScene(scene);
        boardtest::director()->applyPendingScene();
        testsupport::frames(1);
        return dynamic_cast<PlayArea_Multiplayer*>(scene->getChildren().at(0));
    }

    // Real time for what the server brings: a round trip or a few turns, and a whole match.
    static constexpr double kAMoment = 30, kAMatch = 240;
    // Frames on the virtual clock until `done` holds; false after `seconds` of real time. The server
    // answers in real time, so the game runs at most 100 times as fast as the wall clock (every 8
    // frames take 1.3 ms at least): a turn's 30 s leave it 0.3 s to answer, however busy the machine.
    template <typename Done>
    bool play(Done done, double seconds = kAMoment) {
        using Clock = std::chrono::steady_clock;
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        auto slice = Clock::now();
        for (int frame = 1; !done(); ++frame) {
            if (Clock::now() >= end) return false;
            testsupport::frames(1);
            if (frame % 8 == 0) {
                std::this_thread::sleep_until(slice + std::chrono::microseconds(8 * 1000000 / 60 / 100));
                slice = Clock::now();
            }
        }
        return true;
    }

    // Plays until this seat's turn waits for its roll, and returns whether it did.
    bool untilMyRoll(PlayArea_Multiplayer* board) {
        return play([&] { return inputOn() && board->game().currentPlayer == 1 && board->diceSprite->getTag() == 1; });
    }

    testsupport::RedisServer server;
    NetworkLogic* net = nullptr;
};

// The texts a player can see under `node`.
std::multiset<std::string> shownTexts(engine::Node* node) {
    std::multiset<std::string> out;
    if (!node) return out;
    if (auto* label = dynamic_cast<engine::Label*>(node); label && label->isShownOnScreen()) out.insert(label->getString());
    for (engine::Node* child : node->getChildren())
        for (const std::string& text : shownTexts(child)) out.insert(text);
    return out;
}

bool shows(engine::Node* node, const std::string& text) {
    return shownTexts(node).count(text) > 0;
}

TEST_F(OnlineBoardTest, EachSeatSitsAtTheCornerItsQuarterTakesWithItsPlateMirroredThere) {
    // By screen corner (bottom left, top left, top right, bottom right): the plate's centre and
    // mirroring, the name, the dice spot; and by seat the removal picture on the board.
    struct Corner {
        float plateX, plateY;
        bool flipX, flipY;
        float nameX, nameY, diceX, diceY;
    };
    const Corner corners[5] = {{},
                               {121, 167, false, false, 92, 217, 157, 140},
                               {121, 969, false, true, 92, 919, 157, 996},
                               {519, 969, true, true, 548, 919, 483, 996},
                               {519, 167, true, false, 548, 217, 483, 140}};
    const float removal[5][2] = {{}, {127.999756f, 376.99762f}, {127.999756f, 760.996765f}, {511.99884f, 760.996765f},
                                 {511.99884f, 376.99762f}};
    for (int local = 1; local <= 4; ++local) {
        SCOPED_TRACE("local seat " + std::to_string(local));
        NetworkLogic::resetInstanceForTests(factoryFor(server.url()));
        net = NetworkLogic::getInstance();
        enterRoomWithRobots(4);
        Player_name_color_wice[3] = "A name far too long for any plate";
        net->localPlayerNr = local;  // the layout only: the turns are not played here
        PlayArea_Multiplayer* board = openBoard();
        ASSERT_NE(board, nullptr);
        EXPECT_FLOAT_EQ(board->boardLayer->getRotation(), -90.0f * (local - 1));
        // Before the first turn the dice waits far off screen (seat 1's device, which starts the
        // match with robots, is past the start barrier in its first frame).
        if (local != 1) {
            EXPECT_FLOAT_EQ(board->diceSprite->getPositionX(), 10000);
            EXPECT_FLOAT_EQ(board->diceSprite->getPositionY(), 100000);
        }
        EXPECT_EQ(board->diceSprite->getParent(), board->seatPlateLayer());
        for (int s = 1; s <= 4; ++s) {
            SCOPED_TRACE("seat " + std::to_string(s));
            const int corner = (s - local + 4) % 4 + 1;
            EXPECT_EQ(board->screenCornerOf(s), corner);
            const Corner& c = corners[corner];
            engine::Sprite* plate = board->playerPanel[s];
            ASSERT_NE(plate, nullptr);
            EXPECT_EQ(plate->getParent(), board->seatPlateLayer());
            EXPECT_EQ(plate->getTextureFileName(), "PA_Panel_Multy.png");
            EXPECT_FLOAT_EQ(plate->getPositionX(), c.plateX);
            EXPECT_FLOAT_EQ(plate->getPositionY(), c.plateY);
            EXPECT_EQ(plate->isFlippedX(), c.flipX);
            EXPECT_EQ(plate->isFlippedY(), c.flipY);
            EXPECT_FLOAT_EQ(plate->getRotation(), 0);
            engine::Label* name = board->nameLabel[s];
            EXPECT_FLOAT_EQ(name->getPositionX(), c.nameX);
            EXPECT_FLOAT_EQ(name->getPositionY(), c.nameY);
            EXPECT_EQ(name->getTextColor(), engine::Color4B(255, 255, 255, 255));
            const float width = name->getContentSize().width;
            EXPECT_FLOAT_EQ(name->getScaleX(), width > 135 ? 135 / width : 1.0f);
            engine::Sprite* mark = board->removedMark[s];
            ASSERT_NE(mark, nullptr);
            EXPECT_EQ(mark->getParent(), board->boardLayer);
            EXPECT_FLOAT_EQ(mark->getPositionX(), removal[s][0]);
            EXPECT_FLOAT_EQ(mark->getPositionY(), removal[s][1]);
            EXPECT_FLOAT_EQ(mark->getRotation(), 90.0f * (local - 1)) << "upright on the turned board";
            EXPECT_FALSE(mark->isVisible());
        }
        EXPECT_GT(board->nameLabel[3]->getContentSize().width, 135) << "the long name is shrunk";
        EXPECT_LT(board->nameLabel[3]->getScaleX(), 1.0f);
        // The first turn's dice stands at the current seat's corner.
        if (local == 1) {
            ASSERT_TRUE(untilMyRoll(board));
            EXPECT_FLOAT_EQ(board->diceSprite->getPositionX(), corners[1].diceX);
            EXPECT_FLOAT_EQ(board->diceSprite->getPositionY(), corners[1].diceY);
        }
        net->opLeaveRoom();
        waitNet([] { return false; }, 100);
    }
}

TEST_F(OnlineBoardTest, AReceivedTimeOutWaitsForTheTurnsEndHereAndLivesOutNeedsNoLivesLeft) {
    // What any member could raise for this seat at the start of its turn: the next act as a
    // "lives out" dice. It costs nothing before the turn is overdue here, and then one life only.
    enterRoomWithRobot();
    PlayArea_Multiplayer* board = openBoard();
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(untilMyRoll(board));
    NetEvent forged;
    forged.seat = 1;
    forged.value = 3;
    forged.sender = 1;
    forged.act = board->appliedActs() + 1;
    forged.kind = NetworkLogic::ROLL_LIVES_OUT;
    net->diceEvents.push_back(forged);
    wait(PlayerTimerValue - 2);
    EXPECT_EQ(board->lives(1), 5) << "the turn still has time here";
    EXPECT_FALSE(board->resultShown());
    EXPECT_EQ(board->appliedActs(), forged.act - 1);
    ASSERT_TRUE(play([&] { return board->appliedActs() >= forged.act; }));
    EXPECT_EQ(board->lives(1), 4) << "one life, as for a time-out";
    EXPECT_FALSE(board->resultShown()) << "the seat plays on";
}

TEST_F(OnlineBoardTest, TheBackButtonAsksTheQuitQuestionWithItsWarning) {
    enterRoomWithRobot();
    PlayArea_Multiplayer* board = openBoard();
    ASSERT_NE(board, nullptr);
    engine::Sprite* backButton = board->boardBackButton();
    ASSERT_NE(backButton, nullptr);
    EXPECT_EQ(backButton->getTextureFileName(), "back.png");
    EXPECT_TRUE(backButton->isShownOnScreen());
    ASSERT_TRUE(untilMyRoll(board));
    tap(backButton);
    ASSERT_EQ(board->shownPopup(), 3);
    EXPECT_EQ(board->shownPanel(), nullptr) << "the panel comes up after 0.2 s";
    wait(0.75f);
    engine::Sprite* panel = board->shownPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getNumberOfRunningActions(), 0u) << "up within 0.7 s";
    EXPECT_EQ(panel->getTextureFileName(), "popup_multy_1.png");
    EXPECT_TRUE(shows(panel, "QUIT GAME !"));
    EXPECT_TRUE(shows(panel, "Your opponent will win\nif you quit!"));
    EXPECT_TRUE(board->quitYesButton()->isShownOnScreen());
    EXPECT_TRUE(board->quitNoButton()->isShownOnScreen());
    // No: the match goes on, and the button asks again.
    wait(0.5f);
    tap(board->quitNoButton());
    EXPECT_EQ(board->shownPopup(), 0);
    EXPECT_NE(board->shownPanel(), nullptr) << "the panel shrinks away first";
    wait(0.8f);
    EXPECT_EQ(board->shownPanel(), nullptr);
    ASSERT_TRUE(untilMyRoll(board));
    tap(backButton);
    EXPECT_EQ(board->shownPopup(), 3);
}

TEST_F(OnlineBoardTest, AnIdlePlayerIsOutAfterExactlySixTimeOutsWhenTheServerAnswersLate) {
    // Every answer of the server comes 0.3 s late. Around each of this seat's time-outs the game
    // runs at the pace of the wall clock, so the round trip counts in game time as it would on a
    // phone; the rest runs 16 times faster.
    ludotest::NetworkLink link(server.url().substr(5));
    link.setDelay(std::chrono::milliseconds(300));
    net = NetworkLogic::resetInstanceForTests(factoryFor(link.url()));
    enterRoomWithRobot();
    PlayArea_Multiplayer* board = openBoard();
    ASSERT_NE(board, nullptr);
    engine::ProgressTimer* mine = board->turnTimerBar(1);
    ASSERT_NE(mine, nullptr);
    int timeOuts = 0, livesBefore = 5, pacedFrames = 0;
    bool ending = false;
    const bool over = play([&] {
        if (mine->isVisible() && mine->getPercentage() < 10) pacedFrames = 4 * 60;
        if (mine->isVisible() && mine->getPercentage() < 1) ending = true;
        if (ending && !mine->isVisible()) {
            ending = false;
            ++timeOuts;
        }
        if (board->lives(1) != livesBefore) {
            EXPECT_EQ(board->lives(1), livesBefore - 1) << "one life per time-out, at time-out " << timeOuts;
            EXPECT_EQ(5 - board->lives(1), timeOuts) << "the lives lost are the time-outs so far";
            livesBefore = board->lives(1);
        }
        if (pacedFrames > 0) --pacedFrames;
        std::this_thread::sleep_for(std::chrono::microseconds(pacedFrames > 0 ? 16667 : 1000));
        return board->resultShown();
    }, kAMatch);
    ASSERT_TRUE(over) << timeOuts << " time-outs, lives " << board->lives(1) << ", seat " << board->game().currentPlayer;
    EXPECT_EQ(timeOuts, 6) << "five lives, and the sixth time-out ends the match";
    EXPECT_EQ(board->lives(1), -1);
    EXPECT_EQ(board->shownPopup(), 2);
    EXPECT_EQ(my_info.LodoMultiplayerLose, 5);
}

TEST_F(OnlineBoardTest, AShortDropDuringTheOwnTurnGivesTouchAndTheWholeTurnBack) {
    enterRoomWithRobot();
    PlayArea_Multiplayer* board = openBoard();
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(untilMyRoll(board));
    wait(20);  // two thirds of the turn gone
    boardtest::host().setConnected(false);
    testsupport::frames(1);
    ASSERT_TRUE(board->networkOverlayShown());
    EXPECT_FALSE(inputOn());
    wait(0.5f);
    boardtest::host().setConnected(true);
    ASSERT_TRUE(play([&] { return !board->networkOverlayShown(); }));
    // Nothing was missed, so nothing is restored: the turn goes on, with touch and its full time.
    EXPECT_TRUE(inputOn());
    EXPECT_EQ(board->game().currentPlayer, 1);
    EXPECT_GT(board->turnTimerBar(1)->getPercentage(), 95.0f);
    wait(15);  // past the old turn's end
    EXPECT_EQ(board->lives(1), 5);
    ASSERT_TRUE(inputOn());
    tap(board->diceSprite);  // the tap works
    ASSERT_TRUE(play([&] { return board->diceSprite->getTextureFileName().rfind("Dice_Run_", 0) == 0; }));
    EXPECT_EQ(board->lives(1), 5);
}

// Seat 2 is another member's, whose device stays in the room but never plays: each of its turns
// times out there, one life each. Its fifth time-out rolls a six and brings a token out, so the
// sixth comes on the roll again, in a turn seat 2 kept. Out, seat 2 no longer acts for the robots:
// this device, still playing, plays their turns on time.
TEST_F(OnlineBoardTest, ASeatOutOnItsRollAgainLeavesTheRobotsToTheDeviceStillPlaying) {
    NetworkLogic other(factoryFor(server.url()), "the-other-member");
    enterRoomWithRobots(4, &other);
    ASSERT_FALSE(HasFatalFailure());
    other.setPlayerEventCompleted(2, true);  // the other device is past every barrier
    other.setPlayerEvent_nextPlayerCompleted(2, true);
    PlayArea_Multiplayer* board = openBoard();
    ASSERT_NE(board, nullptr);
    engine::LogCapture log;

    // This device plays its own turns at once; seat 2's device raises each of its time-outs as
    // the turn starts (this board holds them until the turn is overdue here).
    int timeOuts = 0, raisedAct = 0;
    auto playOn = [&] {
        other.run();
        for (auto* events : {&other.diceEvents, &other.cookeryEvents, &other.lifeEvents}) events->clear();
        const int seat = board->game().currentPlayer;
        const bool awaitsRoll = board->diceSprite->getTag() == 1 && board->diceSprite->getNumberOfRunningActions() == 0;
        if (seat == 1 && inputOn()) {
            if (awaitsRoll) tap(board->diceSprite);
            for (int k = 1; k <= 4; ++k)
                if (board->cookerySprite[1][k]->getNumberOfRunningActions() == 1) tap(board->cookerySprite[1][k]);
        }
        if (seat == 2 && awaitsRoll && board->appliedActs() >= raisedAct && board->game().isPlayerEnable[2]) {
            raisedAct = board->appliedActs() + 1;
            const bool six = ++timeOuts == 5;  // every seat-2 token is in its base: only a six moves one
            other.playDice(2, six ? 6 : 3, raisedAct, board->lives(2) > 0 ? NetworkLogic::ROLL_TIMED_OUT : NetworkLogic::ROLL_LIVES_OUT);
            if (six) other.moveCookery(2, 1, raisedAct);
        }
    };
    ASSERT_TRUE(play([&] {
        playOn();
        return !board->game().isPlayerEnable[2] && board->game().currentPlayer == 3;
    }, kAMatch)) << timeOuts << " time-outs, seat 2 has " << board->lives(2) << " lives";
    EXPECT_EQ(timeOuts, 6);
    EXPECT_EQ(board->lives(2), -1);
    EXPECT_EQ(board->game().cookery_tag[2][1], ludo::kRemovedTag) << "the token the six brought out went with the seat";
    EXPECT_EQ(board->lives(1), 5);

    // The robot's turn is this device's to play, and it plays it before the turn runs out.
    log.clear();
    EXPECT_TRUE(board->isAuthority());
    ASSERT_TRUE(play([&] {
        playOn();
        return board->game().currentPlayer != 3;
    }, kAMatch));
    EXPECT_FALSE(log.contains("is overdue; played from here"));
}

TEST_F(OnlineBoardTest, EveryRollShowsTheDiceInTheSeatsDrawnColour) {
    // Colour 2 chosen on seat 1: seat 1 is drawn in colour 2 and the robot's seat 2 in colour 3.
    enterRoomWithRobot();
    PlayArea_Multiplayer* board = openBoard();
    ASSERT_NE(board, nullptr);
    std::set<std::string> seen[3];
    const bool rolled = play([&] {
        const std::string texture = board->diceSprite->getTextureFileName();
        const int seat = board->game().currentPlayer;
        if (seat >= 1 && seat <= 2 && texture.rfind("Dice_", 0) == 0) seen[seat].insert(texture);
        if (inputOn() && seat == 1 && board->diceSprite->getTag() == 1 && board->diceSprite->getNumberOfRunningActions() == 0)
            tap(board->diceSprite);
        for (int k = 1; k <= 4; ++k)
            if (inputOn() && seat == 1 && board->cookerySprite[1][k]->getNumberOfRunningActions() == 1) tap(board->cookerySprite[1][k]);
        return seen[1].size() > 4 && seen[2].size() > 4;
    }, kAMatch);
    ASSERT_TRUE(rolled);
    const char* const own[3] = {"", "Dice_Run_2_", "Dice_Run_3_"};
    const char* const face[3] = {"", "Dice_2_", "Dice_3_"};
    for (int seat = 1; seat <= 2; ++seat) {
        bool rollFrames = false;
        for (const std::string& t : seen[seat]) {
            rollFrames |= t.rfind(own[seat], 0) == 0;
            EXPECT_TRUE(t.rfind(own[seat], 0) == 0 || t.rfind(face[seat], 0) == 0) << "seat " << seat << " showed " << t;
        }
        EXPECT_TRUE(rollFrames) << "seat " << seat;
    }
}

TEST_F(OnlineBoardTest, ARestorePutsEveryTokenAndTheCurrentSeatWhereTheRoomHasThemAndPublishesNothing) {
    enterRoomWithRobots(4);
    PlayArea_Multiplayer* board = openBoard();
    ASSERT_NE(board, nullptr);
    // Away during robot seat 2's turn; meanwhile the room removed seat 2 and moved on to seat 4.
    ASSERT_TRUE(play([&] { return board->game().currentPlayer == 2 && !board->diceSprite->getNumberOfRunningActions(); }));
    boardtest::host().setConnected(false);
    testsupport::frames(1);
    ASSERT_TRUE(board->networkOverlayShown());

    struct Token {
        int square, tag;
    };
    const Token room[5][5] = {
        {},
        {{}, {5, 0}, {0, 0}, {-1, 3}, {-1, 6}},
        {{}, {0, ludo::kRemovedTag}, {0, ludo::kRemovedTag}, {0, ludo::kRemovedTag}, {0, ludo::kRemovedTag}},
        {{}, {30, 0}, {31, 0}, {0, 0}, {17, 0}},
        {{}, {44, 0}, {0, 0}, {0, 0}, {-1, 2}},
    };
    std::vector<PlayerPlayInfo> records(5);
    for (int s = 1; s <= 4; ++s) {
        records[s].isPlayerEnable = s != 2;
        records[s].playerLife = s == 1 ? 3 : 5;
        records[s].isOneTimeGoOut = s != 2;
        for (int k = 1; k <= 4; ++k) {
            records[s].cookery_current[k] = room[s][k].square;
            records[s].cookery_tag[k] = room[s][k].tag;
        }
    }
    net->currentPlayerNr = 4;
    net->prvPlayerNr = 1;
    net->actCount = 40;
    net->setPlayersPlayInformation(records);
    ASSERT_TRUE(waitNet([&] { return net->publishedActCount() == 40; }));
    boardtest::host().setConnected(true);
    ASSERT_TRUE(play([&] { return !board->networkOverlayShown(); }));

    EXPECT_EQ(board->game().currentPlayer, 4);
    for (int s = 1; s <= 4; ++s) {
        for (int k = 1; k <= 4; ++k) {
            SCOPED_TRACE("seat " + std::to_string(s) + " token " + std::to_string(k));
            EXPECT_EQ(board->game().cookery_current[s][k], room[s][k].square);
            EXPECT_EQ(board->game().cookery_tag[s][k], room[s][k].tag);
            engine::Sprite* token = board->cookerySprite[s][k];
            EXPECT_EQ(token->getTag(), room[s][k].tag);
            if (s == 2) {
                EXPECT_FALSE(token->isVisible());
                continue;
            }
            ludo::Place where{ludo::Place::Base, static_cast<int8_t>(k)};
            if (room[s][k].square > 0) where = {ludo::Place::Track, static_cast<int8_t>(room[s][k].square)};
            else if (room[s][k].tag == ludo::kHomeTag) where = {ludo::Place::Finish, 1};
            else if (room[s][k].square == ludo::kInColumn) where = {ludo::Place::Column, static_cast<int8_t>(room[s][k].tag)};
            const ludo::Point at = board->board().pointOf(s, where);
            EXPECT_NEAR(token->getPositionX(), at.x, 0.01f);
            EXPECT_NEAR(token->getPositionY(), at.y, 0.01f);
        }
    }
    EXPECT_EQ(board->lives(1), 3);
    EXPECT_FALSE(board->game().isPlayerEnable[2]);
    EXPECT_EQ(board->game().TotalNoPlayer, 3);
    // The room's board is as it was written: the restore published nothing of the old one.
    waitNet([] { return false; }, 200);
    const std::vector<PlayerPlayInfo> after = net->getPlayersPlayInformation();
    EXPECT_EQ(net->currentPlayerNr, 4);
    EXPECT_EQ(net->publishedActCount(), 40);
    EXPECT_EQ(after[1].cookery_current[1], 5);
    EXPECT_EQ(after[3].cookery_current[2], 31);
}

TEST_F(OnlineBoardTest, AnIdlePlayerLosesALifePerTimeOutThenTheMatchOnce) {
    enterRoomWithRobot();
    engine::LogCapture log;
    PlayArea_Multiplayer* board = openBoard();
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(board->canStart());
    EXPECT_EQ(my_info.Coin, 900);  // the fee, once
    EXPECT_TRUE(CommanBridge::getInstance()->GetBoolUserDefault("isStartPlay"));

    // Nobody taps: each of this seat's turns times out and is played for it.
    int lastLives = 5;
    const bool over = play([&] {
        if (board->lives(1) != lastLives) {
            EXPECT_EQ(board->lives(1), lastLives - 1) << "one life per time-out";
            lastLives = board->lives(1);
        }
        return board->resultShown();
    }, kAMatch);
    ASSERT_TRUE(over);
    EXPECT_EQ(board->lives(1), -1);
    EXPECT_EQ(board->lives(2), 5) << "a robot never loses a life";
    EXPECT_EQ(board->shownPopup(), 2);
    EXPECT_EQ(my_info.Coin, 900);
    EXPECT_EQ(my_info.LodoMultiplayerLose, 5);
    EXPECT_EQ(my_info.LodoMultiplayerWin, 3);
    EXPECT_FALSE(CommanBridge::getInstance()->GetBoolUserDefault("isStartPlay"));
    EXPECT_TRUE(log.contains("Online board: the match is lost"));
    wait(0.75f);  // the panel springs up
    engine::Sprite* lost = board->shownPanel();
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(lost->getTextureFileName(), "popup_multy_1.png");
    EXPECT_EQ(shownTexts(lost), (std::multiset<std::string>{"YOU LOSE!", "All Automoves Exhausted!"}));

    // Share from the result: one capture at a time; a failed capture gives sharing back.
    wait(1);
    shelltest::host().clearCallLog();
    tap(board->popupShare());
    EXPECT_TRUE(isShareRunning);
    tap(board->popupShare());
    EXPECT_EQ(shelltest::host().callCount("showLoadingBar"), 1);
    wait(0.1f);  // no renderer headless: the capture fails
    EXPECT_FALSE(isShareRunning);
    EXPECT_FALSE(shelltest::host().loadingBarShown());
    wait(0.5f);
    tap(board->popupShare());
    EXPECT_EQ(shelltest::host().callCount("showLoadingBar"), 2) << "sharing works again";
    wait(0.2f);

    // Whatever else tries to open a result now, the match is settled already.
    board->DisplayPopup(2);
    board->DisplayPopup(1);
    EXPECT_EQ(my_info.LodoMultiplayerLose, 5);
    EXPECT_EQ(my_info.Coin, 900);
}

TEST_F(OnlineBoardTest, APlayerWhoRollsButNeverChoosesLosesALifePerTurnAndTheSixthEndsIt) {
    enterRoomWithRobot();
    PlayArea_Multiplayer* board = openBoard();
    ASSERT_NE(board, nullptr);
    // The dice is tapped on every turn of this seat; a token never is, so whenever there is a
    // choice to make the turn times out while it waits for one.
    int lastLives = 5, timedOutChoices = 0;
    const bool over = play([&] {
        if (board->lives(1) != lastLives) {
            EXPECT_EQ(board->lives(1), lastLives - 1) << "one life per time-out";
            lastLives = board->lives(1);
            ++timedOutChoices;
        }
        if (board->resultShown()) return true;
        if (inputOn() && board->game().currentPlayer == 1 && board->diceSprite->getTag() == 1 &&
            board->diceSprite->getNumberOfRunningActions() == 0 && !board->game().isGameOver)
            tap(board->diceSprite);
        return false;
    }, kAMatch);
    ASSERT_TRUE(over);
    if (board->place(1) == 0) {
        // Out of lives: five lost to time-outs of the choice, the sixth put the seat out.
        EXPECT_EQ(board->lives(1), -1);
        EXPECT_EQ(timedOutChoices, 6);
        EXPECT_EQ(board->shownPopup(), 2);
        EXPECT_EQ(my_info.LodoMultiplayerLose, 5);
    } else {
        EXPECT_EQ(board->shownPopup(), 1) << "finished before the lives ran out";
        EXPECT_GE(board->lives(1), 0);
    }
    EXPECT_EQ(board->lives(2), 5);
}

TEST_F(OnlineBoardTest, APlayerWhoTapsPlaysAWholeMatchAgainstTheRobot) {
    enterRoomWithRobot();
    PlayArea_Multiplayer* board = openBoard();
    ASSERT_NE(board, nullptr);
    int taps = 0;
    const bool over = play([&] {
        if (board->resultShown()) return true;
        if (!inputOn() || board->game().currentPlayer != 1) return false;
        if (board->diceSprite->getTag() == 1 && board->diceSprite->getNumberOfRunningActions() == 0) {
            tap(board->diceSprite);
            ++taps;
            return false;
        }
        for (int k = 1; k <= 4; ++k) {
            if (board->cookerySprite[1][k]->getNumberOfRunningActions() == 1) {
                tap(board->cookerySprite[1][k]);
                ++taps;
                break;
            }
        }
        return false;
    }, kAMatch);
    ASSERT_TRUE(over);
    EXPECT_GT(taps, 20);
    EXPECT_EQ(board->lives(1), 5) << "every turn was played in time";
    const int place = board->place(1);
    wait(0.75f);  // the panel springs up
    engine::Sprite* panel = board->shownPanel();
    ASSERT_NE(panel, nullptr);
    if (place == 1) {
        EXPECT_EQ(board->shownPopup(), 1);
        EXPECT_EQ(my_info.Coin, 900 + 190);
        EXPECT_EQ(my_info.LodoMultiplayerWin, 4);
        EXPECT_EQ(my_info.LodoMultiplayerLose, 4);
        // The title, the prize in the coin box, the counts after this match.
        EXPECT_EQ(panel->getTextureFileName(), "PopUp_BG.png");
        EXPECT_EQ(shownTexts(panel), (std::multiset<std::string>{"YOU WIN!", "1st winner\nYou've won 190 coins", "4", "4"}));
    } else {
        EXPECT_EQ(board->shownPopup(), 2);
        EXPECT_EQ(my_info.Coin, 900);
        EXPECT_EQ(my_info.LodoMultiplayerWin, 3);
        EXPECT_EQ(my_info.LodoMultiplayerLose, 5);
        // A loss on the board shows the counts, not a reason.
        EXPECT_EQ(shownTexts(panel), (std::multiset<std::string>{"YOU LOSE!", "3", "5"}));
    }
    EXPECT_FALSE(CommanBridge::getInstance()->GetBoolUserDefault("isStartPlay"));
    // Home leaves the room and the connection.
    wait(1);
    ASSERT_TRUE(inputOn());
    ASSERT_TRUE(board->popupHome()->isShownOnScreen());
    tap(board->popupHome());
    wait(1);
    EXPECT_EQ(runningLayerClass(), "MainScreen");
}

TEST_F(OnlineBoardTest, TheTurnTimerBarRunsForTheTurnAndRestartsAtTheNext) {
    enterRoomWithRobot();
    PlayArea_Multiplayer* board = openBoard();
    ASSERT_NE(board, nullptr);
    engine::ProgressTimer* mine = board->turnTimerBar(1);
    engine::ProgressTimer* robot = board->turnTimerBar(2);
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(robot, nullptr);
    EXPECT_FALSE(robot->isVisible());
    ASSERT_TRUE(play([&] { return inputOn() && board->game().currentPlayer == 1; }));
    ASSERT_TRUE(mine->isVisible());
    EXPECT_FALSE(robot->isVisible()) << "only the turn's own seat shows its time";
    EXPECT_GT(mine->getPercentage(), 95.0f);
    EXPECT_EQ(mine->getSprite()->getTextureFileName(), "timer_green.png");

    // Half the turn: half the time left, still green; into the last quarter: red.
    wait(0.5f * PlayerTimerValue);
    EXPECT_NEAR(mine->getPercentage(), 50.0f, 5.0f);
    EXPECT_EQ(mine->getSprite()->getTextureFileName(), "timer_green.png");
    wait(0.3f * PlayerTimerValue);
    EXPECT_LT(mine->getPercentage(), 25.0f);
    EXPECT_EQ(mine->getSprite()->getTextureFileName(), "timer_red.png");

    // The time-out plays the turn; when the robot's turn comes, its bar starts full and mine is reset.
    ASSERT_TRUE(play([&] { return board->game().currentPlayer == 2 && robot->isVisible(); }));
    EXPECT_GT(robot->getPercentage(), 90.0f);
    EXPECT_EQ(robot->getSprite()->getTextureFileName(), "timer_green.png");
    EXPECT_FALSE(mine->isVisible());
    EXPECT_EQ(mine->getPercentage(), 100.0f);
    EXPECT_EQ(mine->getSprite()->getTextureFileName(), "timer_green.png");
    EXPECT_EQ(board->lives(1), 4);
}

TEST_F(OnlineBoardTest, APhotoTapShowsThatSeatsStatisticsButNotOverTheQuitQuestion) {
    enterRoomWithRobot();
    PlayArea_Multiplayer* board = openBoard();
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(play([&] { return inputOn() && board->game().currentPlayer == 1; }));
    // It opens when the touch on the photo ends, centred on the screen.
    const engine::Vec2 photo = centreOf(board->photoOfSeat(2));
    const engine::Vec2 view = boardtest::director()->getOpenGLView()->worldToWindow(photo);
    boardtest::director()->getEventDispatcher()->dispatchTouch(engine::TouchPhase::Began, 0, photo, view);
    EXPECT_FALSE(board->statisticsShown());
    boardtest::director()->getEventDispatcher()->dispatchTouch(engine::TouchPhase::Ended, 0, photo, view);
    ASSERT_TRUE(board->statisticsShown());
    EXPECT_EQ(board->statisticsNameText(), "Guest0420");
    EXPECT_NEAR(centreOf(board->statisticsClose()).x, boardtest::director()->getWinSize().width / 2, 1);
    // Open, the board takes no dice tap (on a part of the dice the close button does not cover);
    // the close button shuts it.
    const engine::Size dice = board->diceSprite->getContentSize();
    engine::Node* close = board->statisticsClose();
    const engine::Vec2 closeLow = close->convertToWorldSpace(engine::Vec2(0, 0));
    const engine::Vec2 closeHigh = close->convertToWorldSpace(engine::Vec2(close->getContentSize().width, close->getContentSize().height));
    bool tapped = false;
    for (float fx : {0.1f, 0.9f}) {
        for (float fy : {0.1f, 0.9f}) {
            const engine::Vec2 at = board->diceSprite->convertToWorldSpace(engine::Vec2(fx * dice.width, fy * dice.height));
            const bool onClose = at.x >= closeLow.x && at.x <= closeHigh.x && at.y >= closeLow.y && at.y <= closeHigh.y;
            if (onClose || tapped) continue;
            tapAt(at);
            tapped = true;
        }
    }
    ASSERT_TRUE(tapped);
    EXPECT_TRUE(board->statisticsShown());
    EXPECT_TRUE(inputOn()) << "no roll was started";
    EXPECT_EQ(board->diceSprite->getNumberOfRunningActions(), 0u);
    tap(board->statisticsClose());
    EXPECT_FALSE(board->statisticsShown());

    tap(board->photoOfSeat(2));
    ASSERT_TRUE(board->statisticsShown());
    back();  // the back key closes it before it asks to quit
    EXPECT_FALSE(board->statisticsShown());
    EXPECT_EQ(board->shownPopup(), 0);

    back();
    wait(0.5f);
    ASSERT_EQ(board->shownPopup(), 3);
    tap(board->photoOfSeat(2));
    EXPECT_FALSE(board->statisticsShown()) << "not over the quit question";
}

TEST_F(OnlineBoardTest, TheQuitQuestionCountsOneLossWhateverTheTaps) {
    enterRoomWithRobot();
    PlayArea_Multiplayer* board = openBoard();
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(play([&] { return inputOn() && board->game().currentPlayer == 1; }));
    back();
    wait(0.3f);
    ASSERT_EQ(board->shownPopup(), 3);
    back();  // the panel still comes up: the key does nothing yet
    EXPECT_EQ(board->shownPopup(), 3);
    wait(0.5f);
    back();  // the back key closes the question again, at once
    EXPECT_EQ(board->shownPopup(), 0);
    EXPECT_EQ(board->shownPanel(), nullptr);
    wait(0.5f);
    back();
    wait(0.8f);
    ASSERT_EQ(board->shownPopup(), 3);
    tap(board->quitYesButton());
    tap(board->quitYesButton());
    EXPECT_EQ(my_info.LodoMultiplayerLose, 5);
    EXPECT_EQ(my_info.Coin, 900);
    EXPECT_FALSE(CommanBridge::getInstance()->GetBoolUserDefault("isStartPlay"));
    wait(1);
    EXPECT_EQ(runningLayerClass(), "MainScreen");
    EXPECT_EQ(my_info.LodoMultiplayerLose, 5);
}

TEST_F(OnlineBoardTest, APeerPhotoThatCannotBeReadAndAnUnknownCountryShowSafePictures) {
    enterRoomWithRobot();
    PlayerInfo robot = net->players[2];
    robot.photo = "not a photo at all \x01\x02";
    robot.country = 999;
    ASSERT_TRUE(net->setPlayerRecord(2, robot));
    PlayArea_Multiplayer* board = openBoard();
    ASSERT_NE(board, nullptr);
    std::vector<std::string> pictures;
    for (engine::Node* child : board->playerPanel[2]->getChildren()) {
        if (auto* sprite = dynamic_cast<engine::Sprite*>(child)) pictures.push_back(sprite->getTextureFileName());
    }
    EXPECT_NE(std::find(pictures.begin(), pictures.end(), "MN_Flag_0.png"), pictures.end());
    ASSERT_NE(board->photoOfSeat(2), nullptr);
    EXPECT_EQ(board->photoOfSeat(2)->getParent(), board->playerPanel[2]);
}

TEST_F(OnlineBoardTest, ABoardWithoutItsSeatLeavesBeforeCharging) {
    enterRoomWithRobot();
    net->localPlayerNr = 3;  // outside the match
    PlayArea_Multiplayer* board = openBoard();
    ASSERT_NE(board, nullptr);
    EXPECT_FALSE(board->canStart());
    EXPECT_EQ(my_info.Coin, 1000);
    EXPECT_FALSE(CommanBridge::getInstance()->GetBoolUserDefault("isStartPlay"));
}

TEST_F(OnlineBoardTest, TooFewCoinsForTheFeeChargeNothing) {
    enterRoomWithRobot();
    my_info.Coin = 50;
    PlayArea_Multiplayer* board = openBoard();
    ASSERT_NE(board, nullptr);
    EXPECT_FALSE(board->canStart());
    EXPECT_EQ(my_info.Coin, 50);
}

TEST_F(OnlineBoardTest, TheNetworkOverlayAnimatesOnlyWhileShownAndEachLossStartsItOnce) {
    enterRoomWithRobot();
    PlayArea_Multiplayer* board = openBoard();
    ASSERT_NE(board, nullptr);
    engine::Sprite* wave = board->networkWaveSprite();
    engine::Sprite* spinner = board->networkSpinnerSprite();
    ASSERT_NE(wave, nullptr);
    ASSERT_NE(spinner, nullptr);
    const float half = board->layoutScale() / 2;

    // Hidden, nothing of it runs.
    wait(0.5f);
    EXPECT_FALSE(board->networkOverlayNode()->isVisible());
    EXPECT_EQ(wave->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(spinner->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(wave->getTextureFileName(), "NetworkError1.png");
    EXPECT_FLOAT_EQ(spinner->getRotation(), 0.0f);

    for (int loss = 1; loss <= 2; ++loss) {
        SCOPED_TRACE("loss " + std::to_string(loss));
        boardtest::host().setConnected(false);
        testsupport::frames(1);
        ASSERT_TRUE(board->networkOverlayShown());
        EXPECT_TRUE(board->networkOverlayNode()->isShownOnScreen());
        EXPECT_EQ(board->networkCountdownLabel()->getString(), "30");
        // The wave's frames and its pulse, the spinner's turn: each once, whatever came before.
        EXPECT_EQ(wave->getNumberOfRunningActions(), 2u);
        EXPECT_EQ(spinner->getNumberOfRunningActions(), 1u);
        wait(0.25f);
        EXPECT_EQ(wave->getTextureFileName(), "NetworkError3.png");
        EXPECT_NEAR(spinner->getRotation(), 90.0f, 2.0f) << "360 degrees a second, not faster";
        EXPECT_LT(wave->getScaleX(), half);
        EXPECT_GT(wave->getScaleX(), 0.9f * half);
        wait(1.8f);
        EXPECT_NE(board->networkCountdownLabel()->getString(), "30") << "the countdown runs";

        // Back: the room's state is taken and the overlay goes, its loops with it.
        boardtest::host().setConnected(true);
        ASSERT_TRUE(play([&] { return !board->networkOverlayShown(); }));
        EXPECT_FALSE(board->networkOverlayNode()->isVisible());
        EXPECT_EQ(board->networkCountdownLabel()->getString(), "30");
        EXPECT_EQ(wave->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(spinner->getNumberOfRunningActions(), 0u);
        const float still = spinner->getRotation();
        wait(0.3f);
        EXPECT_FLOAT_EQ(spinner->getRotation(), still);
    }
}

TEST_F(OnlineBoardTest, ARestoreCrownsTheSeatsThatFinishedMeanwhileAndNoOtherSeat) {
    enterRoomWithRobots(4);
    PlayArea_Multiplayer* board = openBoard();
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(board->canStart());

    // Comes back to a room where seat 3 finished first meanwhile, or where nobody did; either way
    // the room's board is some acts ahead of this one.
    int roomActs = 0;
    auto restoreTo = [&](int finishedSeat) {
        boardtest::host().setConnected(false);
        testsupport::frames(1);
        ASSERT_TRUE(board->networkOverlayShown());
        std::vector<PlayerPlayInfo> records(5);
        for (int s = 1; s <= 4; ++s) {
            PlayerPlayInfo& r = records[s];
            r.playerLife = 5;
            r.isPlayerEnable = s != finishedSeat;
            if (s != finishedSeat) continue;
            for (int k = 1; k <= 4; ++k) {
                r.cookery_current[k] = ludo::kInColumn;
                r.cookery_tag[k] = ludo::kHomeTag;
            }
            r.playerWinSequence = 1;
            r.isCompleteGame = true;
        }
        net->currentPlayerNr = 1;
        net->prvPlayerNr = 1;
        net->actCount = roomActs += 5;
        net->setPlayersPlayInformation(records);
        ASSERT_TRUE(waitNet([&] { return net->getPlayersPlayInformation()[3].playerWinSequence == (finishedSeat == 3 ? 1 : 0); }));
        boardtest::host().setConnected(true);
        ASSERT_TRUE(play([&] { return !board->networkOverlayShown(); }));
    };
    auto crownsOnBoard = [&] {
        int n = 0;
        for (engine::Node* child : board->boardLayer->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            n += sprite && sprite->getTextureFileName().rfind("_sp_taj_", 0) == 0;
        }
        return n;
    };

    restoreTo(3);
    EXPECT_EQ(board->place(3), 1);
    engine::Sprite* crown = board->crownSprite[3];
    ASSERT_NE(crown, nullptr);
    EXPECT_EQ(crown->getTextureFileName(), "_sp_taj_1.png");
    EXPECT_TRUE(crown->isShownOnScreen());
    EXPECT_EQ(crown->getParent(), board->boardLayer);
    EXPECT_FLOAT_EQ(crown->getRotation(), -board->boardLayer->getRotation());
    const ludo::Point corner = board->board().crownPos[3];
    EXPECT_NEAR(crown->getPositionX(), corner.x, 0.01f);
    EXPECT_NEAR(crown->getPositionY(), corner.y, 0.01f);
    ASSERT_EQ(crown->getChildren().size(), 1u);
    auto* light = dynamic_cast<engine::Sprite*>(crown->getChildren().at(0));
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->getTextureFileName(), "star_lighting.png");
    EXPECT_EQ(light->getNumberOfRunningActions(), 1u) << "the star light turns";
    for (int s : {1, 2, 4}) EXPECT_EQ(board->crownSprite[s], nullptr) << "seat " << s;
    EXPECT_EQ(crownsOnBoard(), 1);

    // A second restore of the same room puts up no second crown; a room's board that takes the
    // place away again undoes what this board applied, so it is refused and the crown stays.
    restoreTo(3);
    EXPECT_EQ(crownsOnBoard(), 1);
    engine::LogCapture log;
    restoreTo(0);
    EXPECT_TRUE(log.contains("the room's state is refused (seat 3 "));
    EXPECT_EQ(board->place(3), 1);
    EXPECT_EQ(crownsOnBoard(), 1);
}

// What a kill would leave on disk: the coins, the online counts and the match-in-progress mark.
struct StoredResult {
    int coin = 0, wins = 0, losses = 0;
    bool inProgress = false;
    bool operator==(const StoredResult& o) const {
        return coin == o.coin && wins == o.wins && losses == o.losses && inProgress == o.inProgress;
    }
};

StoredResult storedOnDisk(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    const engine::JsonValue store = engine::JsonValue::parse(std::string(std::istreambuf_iterator<char>(in), {})).get("values");
    return {store.get("Coin").getInt("value"), store.get("LodoMultiplayerWin").getInt("value"),
            store.get("LodoMultiplayerLose").getInt("value"), store.get("isStartPlay").getBool("value")};
}

// The result of a match and the end of its match-in-progress mark reach the disk in one write,
// done before the panel shows (or the board is left): a kill from then on keeps the prize and
// counts no loss, and no write in between holds the prize with the mark still set (a restart
// would count a loss on top of the win) or the mark gone without the result. `end` ends the
// match; `after` is what must be stored (from 1000 coins, 3 wins and 4 losses, the fee of 100 paid).
void expectResultStoredInOneWriteBeforeItShows(OnlineBoardTest& t, const std::function<void(PlayArea_Multiplayer*)>& end,
                                               StoredResult after) {
    engine::SettingsStore& store = engine::SettingsStore::getInstance();
    const std::string file = store.getFile();
    ASSERT_TRUE(store.waitForWrites());
    PlayArea_Multiplayer* board = t.openStartedBoard();
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(store.waitForWrites());
    const StoredResult before{900, 3, 4, true};
    ASSERT_EQ(storedOnDisk(file), before) << "the fee is paid and the match is under way";
    std::vector<StoredResult> flushed;
    store.setFlushWatcher([&] {
        flushed.push_back({store.getIntegerForKey("Coin"), store.getIntegerForKey("LodoMultiplayerWin"),
                           store.getIntegerForKey("LodoMultiplayerLose"), store.getBoolForKey("isStartPlay")});
    });
    end(board);
    EXPECT_EQ(storedOnDisk(file), after) << "on disk as the result shows";
    store.setFlushWatcher(nullptr);
    // Writes of the match before its end hold none of the result; every other holds all of it.
    ASSERT_NE(std::find(flushed.begin(), flushed.end(), after), flushed.end());
    for (const StoredResult& s : flushed) {
        if (s == before) continue;
        EXPECT_EQ(s, after) << "a write with part of the result";
    }
}

TEST_F(OnlineBoardTest, AWinIsOnDiskWithItsMarkClearedInOneWriteBeforeItsPanelShows) {
    expectResultStoredInOneWriteBeforeItShows(*this, [this](PlayArea_Multiplayer* board) {
        board->RemovePlayer(2);  // the opponent leaves: this seat wins
        ASSERT_TRUE(play([&] { return board->shownPanel() != nullptr; }, 120));
        EXPECT_EQ(board->shownPopup(), 1);
    }, {1090, 4, 4, false});
}

TEST_F(OnlineBoardTest, AQuitIsOnDiskWithItsMarkClearedInOneWriteBeforeTheBoardIsLeft) {
    expectResultStoredInOneWriteBeforeItShows(*this, [this](PlayArea_Multiplayer* board) {
        ASSERT_TRUE(play([&] { return inputOn() && board->game().currentPlayer == 1; }, 600));
        back();
        wait(0.8f);
        ASSERT_EQ(board->shownPopup(), 3);
        tap(board->quitYesButton());
    }, {900, 3, 5, false});
}

}  // namespace
