// The online board against a real redis-server: this device in a 2-seat room with a robot, the
// room entered and the seats set as the waiting room leaves them.
#include "PlayArea_Multiplayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "NetworkLogic.h"
#include "PlayAreaTestSupport.h"
#include "PlayArea_MultiplayerInputs.h"
#include "ShellTestSupport.h"
#include "engine/base/Log.h"
#include "platform/multiplayer/RedisClient.h"
#include "platform/multiplayer/RedisServerFixture.h"

using namespace platform::multiplayer;

namespace {

// The lambda keeps its own copy of the URL, so the factory may outlive the argument it was made
// from.
NetworkLogic::ClientFactory factoryFor(const std::string& url) {
    return [url](Listener& listener) {
        RedisClientConfig config;
        config.server = url;
        config.heartbeatMs = 200;
        return createRedisClient(listener, config);
    };
}

// Tests enter the room first and open the board second, because the board is created from the
// seats and records the room step leaves behind. GoogleTest builds a new fixture object for each
// test, so the server member is not shared between them.
class OnlineBoardTest : public boardtest::BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        net = NetworkLogic::resetInstanceForTests(factoryFor(server.url()));
        // The amounts the tests count from: entry 0 costs 100, so 1000 coins become 900 once the
        // fee is paid. With 3 wins and 4 losses at the start, one settled match must give either 4
        // wins or 5 losses.
        LobbyEntryValue = {100, 500, 1000};
        LobbyEntryIndex = 0;
        my_info.Coin = 1000;
        my_info.LodoMultiplayerWin = 3;
        my_info.LodoMultiplayerLose = 4;
        multiPlayerSelectedColor = 2;
    }
    void TearDown() override {
        BoardTest::TearDown();
        // Runs while the server member still exists, since members are destroyed only after
        // TearDown. The next test then starts without this one's network state.
        NetworkLogic::resetInstanceForTests(factoryFor(server.url()));
    }

    // Waits in real time, unlike play(), because the answers come from a real server. The steady
    // clock keeps the limit right if the system time is changed, and the last check catches a
    // condition met during the final sleep.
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
    void enterRoomWithRobot() {
        // Each step waits for the state the next one needs: connected before joining, joined
        // before the records are written. ASSERT macros return from the function they stand in, so
        // this helper has to be void.
        net->connect();
        ASSERT_TRUE(waitNet([&] { return net->getState() == NetworkLogic::STATE_CONNECTED; }));
        net->opJoinOrCreateRoom("", 2);
        ASSERT_TRUE(waitNet([&] { return net->getState() == NetworkLogic::STATE_JOINED; }));
        net->setMaxPlayerOfCurrentRoom(1);
        net->opStopAllowedJoinRoom();
        PlayerInfo me;
        me.playerName = "Me";
        me.playerNr = net->localPlayerNr;
        // The tests address this device as seat 1 and the robot as seat 2 by fixed numbers, so any
        // other seat must stop the setup here.
        ASSERT_EQ(me.playerNr, 1);
        ASSERT_TRUE(net->setPlayerRecord(1, me));
        PlayerInfo robot;
        robot.isRobot = true;
        robot.playerNr = 2;
        robot.playerName = "Guest0420";
        ASSERT_TRUE(net->setPlayerRecord(2, robot));
        Player_name[1] = "Me";
        Player_name[2] = "Guest0420";
        ASSERT_TRUE(online_board::setSeatsForBoard(2));
    }

    PlayArea_Multiplayer* openBoard() {
        engine::Scene* scene = PlayArea_Multiplayer::createScene();
        // The director needs a first scene to run before one can be replaced. Applying the pending
        // scene at once and playing one frame means the caller gets a board that is already on
        // screen.
        if (!boardtest::director()->getRunningScene()) boardtest::director()->runWithScene(scene);
        else boardtest::director()->replaceScene(scene);
        boardtest::director()->applyPendingScene();
        testsupport::frames(1);
        // The board is the scene's first child. A child of another type gives null, which is why
        // the tests check the pointer before using it.
        return dynamic_cast<PlayArea_Multiplayer*>(scene->getChildren().at(0));
    }

    // Frames on the virtual clock; the network gets a moment of real time every few frames.
    template <typename Done>
    bool play(Done done, int maxFrames) {
        // The condition is checked before each frame and once more after the last, so at most
        // maxFrames frames are played. The limit counts frames, not real time, so a slow machine
        // does not shorten a match.
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            testsupport::frames(1);
            if (i % 20 == 0) std::this_thread::yield();
        }
        return done();
    }

    testsupport::RedisServer server;
    NetworkLogic* net = nullptr;
};

// Lives go from 5 down to -1, so the match is lost at the sixth time-out, not when the count
// reaches 0.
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
    // Lives are compared before each frame, so a time-out that took two at once would show as a
    // wrong step and not be hidden in the final count.
    const bool over = play([&] {
        if (board->lives(1) != lastLives) {
            EXPECT_EQ(board->lives(1), lastLives - 1) << "one life per time-out";
            lastLives = board->lives(1);
        }
        return board->resultShown();
    }, 60 * 60 * 8);
    ASSERT_TRUE(over);
    EXPECT_EQ(board->lives(1), -1);
    EXPECT_EQ(board->lives(2), 5) << "a robot never loses a life";
    EXPECT_EQ(board->shownPopup(), 2);
    // A loss costs nothing beyond the fee: still 900 coins, while the losses go from 4 to 5 and
    // the wins stay at 3.
    EXPECT_EQ(my_info.Coin, 900);
    EXPECT_EQ(my_info.LodoMultiplayerLose, 5);
    EXPECT_EQ(my_info.LodoMultiplayerWin, 3);
    EXPECT_FALSE(CommanBridge::getInstance()->GetBoolUserDefault("isStartPlay"));
    EXPECT_TRUE(log.contains("Online board: the match is lost"));

    // Share from the result: one capture at a time; a failed capture gives sharing back.
    wait(1);
    // Clearing the log makes the counts below start at zero. The second tap comes while the first
    // capture is still pending and must not raise the count to 2.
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

TEST_F(OnlineBoardTest, APlayerWhoTapsPlaysAWholeMatchAgainstTheRobot) {
    enterRoomWithRobot();
    PlayArea_Multiplayer* board = openBoard();
    ASSERT_NE(board, nullptr);
    int taps = 0;
    const bool over = play([&] {
        // The result is looked at first, so no tap goes to a board whose match is over. After a
        // tap the condition returns false, which lets at least one frame pass before the next tap.
        if (board->resultShown()) return true;
        if (!inputOn() || board->game().currentPlayer != 1) return false;
        if (board->diceSprite->getTag() == 1 && board->diceSprite->getNumberOfRunningActions() == 0) {
            tap(board->diceSprite);
            ++taps;
            return false;
        }
        for (int k = 1; k <= 4; ++k) {
            // Exactly one running action is taken as the sign that a token can be chosen. The
            // break keeps it to one token per frame, as the first tap may already have started a
            // move.
            if (board->cookerySprite[1][k]->getNumberOfRunningActions() == 1) {
                tap(board->cookerySprite[1][k]);
                ++taps;
                break;
            }
        }
        return false;
    }, 60 * 60 * 60);
    ASSERT_TRUE(over);
    EXPECT_GT(taps, 20);
    EXPECT_EQ(board->lives(1), 5) << "every turn was played in time";
    const int place = board->place(1);
    // The dice decide who wins, so both outcomes are accepted and each is checked in full. First
    // place pays 190 on top of the 900 left after the fee, giving 1090; otherwise only the loss is
    // counted.
    if (place == 1) {
        EXPECT_EQ(board->shownPopup(), 1);
        EXPECT_EQ(my_info.Coin, 900 + 190);
        EXPECT_EQ(my_info.LodoMultiplayerWin, 4);
        EXPECT_EQ(my_info.LodoMultiplayerLose, 4);
    } else {
        EXPECT_EQ(board->shownPopup(), 2);
        EXPECT_EQ(my_info.Coin, 900);
        EXPECT_EQ(my_info.LodoMultiplayerWin, 3);
        EXPECT_EQ(my_info.LodoMultiplayerLose, 5);
    }
    EXPECT_FALSE(CommanBridge::getInstance()->GetBoolUserDefault("isStartPlay"));
    // Home leaves the room and the connection.
    wait(1);
    // A tap on Home proves something only if input is on and the button is on screen, so both are
    // required first.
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
    ASSERT_TRUE(play([&] { return inputOn() && board->game().currentPlayer == 1; }, 600));
    ASSERT_TRUE(mine->isVisible());
    EXPECT_FALSE(robot->isVisible()) << "only the turn's own seat shows its time";
    EXPECT_GT(mine->getPercentage(), 95.0f);
    EXPECT_EQ(mine->getSprite()->getTextureFileName(), "timer_green.png");

    // Half the turn: half the time left, still green; into the last quarter: red.
    wait(0.5f * PlayerTimerValue);
    // The tolerance of 5 covers the frames already played before the wait began. A further 0.3 of
    // the turn leaves about 20 percent, which is under the 25 where the red picture is expected.
    EXPECT_NEAR(mine->getPercentage(), 50.0f, 5.0f);
    EXPECT_EQ(mine->getSprite()->getTextureFileName(), "timer_green.png");
    wait(0.3f * PlayerTimerValue);
    EXPECT_LT(mine->getPercentage(), 25.0f);
    EXPECT_EQ(mine->getSprite()->getTextureFileName(), "timer_red.png");

    // The time-out plays the turn; when the robot's turn comes, its bar starts full and mine is reset.
    ASSERT_TRUE(play([&] { return board->game().currentPlayer == 2 && robot->isVisible(); }, 60 * 60));
    EXPECT_GT(robot->getPercentage(), 90.0f);
    EXPECT_EQ(robot->getSprite()->getTextureFileName(), "timer_green.png");
    EXPECT_FALSE(mine->isVisible());
    // The hidden bar must already be full and green again, or this seat's next turn would open
    // with the old red remainder. One life gone, 5 to 4, shows that a single time-out ended the
    // turn.
    EXPECT_EQ(mine->getPercentage(), 100.0f);
    EXPECT_EQ(mine->getSprite()->getTextureFileName(), "timer_green.png");
    EXPECT_EQ(board->lives(1), 4);
}

TEST_F(OnlineBoardTest, APhotoTapShowsThatSeatsStatisticsButNotOverTheQuitQuestion) {
    enterRoomWithRobot();
    PlayArea_Multiplayer* board = openBoard();
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(play([&] { return inputOn() && board->game().currentPlayer == 1; }, 600));
    tap(board->photoOfSeat(2));
    ASSERT_TRUE(board->statisticsShown());
    EXPECT_EQ(board->statisticsNameText(), "Guest0420");
    // Open, the board takes no dice tap; the close button shuts it.
    tap(board->diceSprite);
    // A roll would run an action on the dice, so zero actions shows that the tap was not taken.
    EXPECT_EQ(board->diceSprite->getNumberOfRunningActions(), 0u);
    tap(board->statisticsClose());
    EXPECT_FALSE(board->statisticsShown());

    tap(board->photoOfSeat(2));
    ASSERT_TRUE(board->statisticsShown());
    back();  // the back key closes it before it asks to quit
    EXPECT_FALSE(board->statisticsShown());
    // The first back press is used up by closing the statistics; only the next one opens popup 3,
    // the quit question.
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
    ASSERT_TRUE(play([&] { return inputOn() && board->game().currentPlayer == 1; }, 600));
    back();
    wait(0.5f);
    ASSERT_EQ(board->shownPopup(), 3);
    back();  // the back key closes the question again
    wait(0.5f);
    EXPECT_EQ(board->shownPopup(), 0);
    back();
    wait(0.5f);
    ASSERT_EQ(board->shownPopup(), 3);
    // The second tap lands before the scene has changed, so it is the one that could count the
    // loss twice.
    tap(board->quitYesButton());
    tap(board->quitYesButton());
    EXPECT_EQ(my_info.LodoMultiplayerLose, 5);
    EXPECT_EQ(my_info.Coin, 900);
    EXPECT_FALSE(CommanBridge::getInstance()->GetBoolUserDefault("isStartPlay"));
    wait(1);
    EXPECT_EQ(runningLayerClass(), "MainScreen");
    // Checked again after the move to the main screen, so a loss added while the board closes
    // would show. The total of 5 also proves that the question opened and closed earlier cost
    // nothing.
    EXPECT_EQ(my_info.LodoMultiplayerLose, 5);
}

TEST_F(OnlineBoardTest, APeerPhotoThatCannotBeReadAndAnUnknownCountryShowSafePictures) {
    enterRoomWithRobot();
    // A copy of the stored record is changed and written back, so the name, seat and robot mark
    // stay as the room setup left them. This comes before the board is opened, so its panel is
    // built from the bad values.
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
    // Country 999 must fall back to flag 0. The count of two shows that the unreadable photo still
    // left a picture in its place and was not just dropped.
    EXPECT_NE(std::find(pictures.begin(), pictures.end(), "MN_Flag_0.png"), pictures.end());
    EXPECT_EQ(pictures.size(), 2u) << "a photo and a flag";
}

TEST_F(OnlineBoardTest, ABoardWithoutItsSeatLeavesBeforeCharging) {
    enterRoomWithRobot();
    // Set after the room helper, which insists on seat 1. The match has seats 1 and 2 only, so the
    // board finds no place for this device and all 1000 coins must remain.
    net->localPlayerNr = 3;  // outside the match
    PlayArea_Multiplayer* board = openBoard();
    ASSERT_NE(board, nullptr);
    EXPECT_FALSE(board->canStart());
    EXPECT_EQ(my_info.Coin, 1000);
    EXPECT_FALSE(CommanBridge::getInstance()->GetBoolUserDefault("isStartPlay"));
}

TEST_F(OnlineBoardTest, TooFewCoinsForTheFeeChargeNothing) {
    enterRoomWithRobot();
    // Half the fee of 100: the board must refuse to start and leave the 50 coins alone, neither
    // going below zero nor taking what there is.
    my_info.Coin = 50;
    PlayArea_Multiplayer* board = openBoard();
    ASSERT_NE(board, nullptr);
    EXPECT_FALSE(board->canStart());
    EXPECT_EQ(my_info.Coin, 50);
}

}  // namespace
