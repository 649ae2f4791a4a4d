// The Snakes & Ladders board driven headless by taps on the virtual clock.
#include "boards/PlayArea_Snack.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Classes/support/BoardDriving.h"
#include "boards/SettingPanel.h"
#include "Classes/support/ShellTestSupport.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/MenuItem.h"
#include "engine/nodes/Sprite.h"
#include "engine/media/TextureCache.h"

using namespace boarddriving;

namespace {

// Checks turn order, timing, scoring and the ways off the board by sending it the taps and key
// presses a person would make. A test sets the seats in global variables and may script or seed
// the random numbers before the scene opens, because the board uses both while opening. It then
// alternates taps with measured stretches of time and compares the rule state, which often changes
// first, with the sprites, which follow. The globals outlast a board, so seats are cleared before
// each test.
class SnackBoardTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        launch();
        GameMode = 2;
        // Seat flags are globals, so one left on by an earlier test would add a player here.
        for (int c = 1; c <= 9; ++c) isPlayerEnable[c] = false;
    }

    PlayArea_Snack* openPassAndPlay(std::initializer_list<int> seats, std::vector<int> script = {}) {
        GameType = 2;
        isComputerEnable = false;
        TotalNoPlayer = static_cast<int>(seats.size());
        for (int c : seats) {
            isPlayerEnable[c] = true;
            Player_name_color_wice[c] = "Player " + std::to_string(c);
        }
        return openBoard(std::move(script));
    }

    PlayArea_Snack* openAgainstComputer(int human, int computer, std::vector<int> script = {}) {
        GameType = 1;
        isComputerEnable = true;
        UserPlayerNo = human;
        ComputerPlayer = computer;
        TotalNoPlayer = 2;
        isPlayerEnable[human] = isPlayerEnable[computer] = true;
        // Despite its name, this text ends up on the human's label; the computer's own label reads
        // "Computer".
        Computer_Player_name = "Alice";
        return openBoard(std::move(script));
    }

    PlayArea_Snack* openBoard(std::vector<int> script) {
        // The script must be in place before the scene is created. The first four numbers are used
        // up before any roll, as the seats' limits for how long they wait for a one, so in {5, 5,
        // 5, 5, 1} the first roll is the 1.
        engine::Random::getInstance().scriptInts(std::move(script));
        open(PlayArea_Snack::createScene());
        PlayArea_Snack* board = runningLayer<PlayArea_Snack>();
        // This records a failure but still returns the null pointer, so a test that goes on to use
        // the board may need its own assert.
        EXPECT_NE(board, nullptr);
        return board;
    }

    // Waits for the dice to be ready for a person.
    static bool waitReady(PlayArea_Snack* board, float maxSeconds = 10) {
        // Looks once per frame, so 10 seconds allow 600 looks. The conditions are needed together:
        // after a token enters, for example, input is back on while the dice still has tag 2 and
        // ignores taps.
        for (int i = 0; i < maxSeconds * 60; ++i) {
            engine::Sprite* dice = board->getDice();
            if (inputOn() && board->isHumanTurn() && dice->getTag() == 1 && dice->getNumberOfRunningActions() == 0)
                return true;
            seconds(1.0f / 60);
        }
        return false;
    }
    static bool rollWhenReady(PlayArea_Snack* board, float maxSeconds = 10) {
        if (!waitReady(board, maxSeconds)) return false;
        // Returns with the roll still running, so the caller must let time pass before checking
        // where the token went.
        tap(board->getDice());
        return true;
    }

    // Plays by tapping the dice whenever a person may until the result popup opens.
    static bool playToTheEnd(PlayArea_Snack* board, int maxRolls = 3000) {
        // The 30 seconds leave room for the computer's turns between two human ones. The winning
        // roll is still in motion when the loop looks for the popup, so the last wait can simply
        // run out; that is why the board is asked again at the end.
        for (int r = 0; r < maxRolls && !board->isResultShown(); ++r)
            if (!rollWhenReady(board, 30)) break;
        return board->isResultShown();
    }

    static engine::Vec2 tokenPoint(PlayArea_Snack* board, int seat) { return board->getCookery(seat)->getPosition(); }
    static void expectAt(engine::Vec2 p, engine::Vec2 q) {
        EXPECT_NEAR(p.x, q.x, 0.01f);
        EXPECT_NEAR(p.y, q.y, 0.01f);
    }
};

TEST_F(SnackBoardTest, PassAndPlayLayoutAndTheFirstSeatToRoll) {
    PlayArea_Snack* board = openPassAndPlay({2, 4});
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->state().currentPlayer, 2);
    expectAt(board->getDice()->getPosition(), {48, 998});
    EXPECT_FALSE(board->getPanel(1)->isVisible());
    EXPECT_TRUE(board->getPanel(2)->isVisible());
    EXPECT_FLOAT_EQ(board->getNameLabel(2)->getRotation(), 180);
    EXPECT_FALSE(board->getCookery(1)->isVisible());
    expectAt(tokenPoint(board, 4), {63, 179});
    EXPECT_NEAR(board->getCookery(4)->getScale(), 0.7f, 1e-5f) << "tokens wait at 70 %";
    EXPECT_EQ(board->getCookery(4)->getLocalZOrder(), 12);
}

TEST_F(SnackBoardTest, AOneEntersAndTheTurnPassesHalfASecondLater) {
    PlayArea_Snack* board = openPassAndPlay({1, 2}, {5, 5, 5, 5, 1});
    ASSERT_TRUE(rollWhenReady(board));
    EXPECT_FALSE(inputOn());
    seconds(0.4f + 0.6f + 0.05f);  // roll, then a delay and the slide to square 1
    EXPECT_EQ(board->state().cookery_current[1], 1);
    expectAt(tokenPoint(board, 1), board->squarePoint(1));
    EXPECT_EQ(board->state().currentPlayer, 1);
    EXPECT_TRUE(inputOn()) << "input comes back after two dice steps, before the turn passes";
    tap(board->getDice());  // its tag is still 2: nothing happens
    seconds(0.5f);
    EXPECT_EQ(board->state().currentPlayer, 2);
    expectAt(board->getDice()->getPosition(), {48, 998});
    EXPECT_EQ(board->getDice()->getTextureFileName(), "Dice_1.png");
}

TEST_F(SnackBoardTest, TheFifthRollIsForcedToAOne) {
    // Seat 1 waits five rolls at most; seat 2 never gets its one before its tenth.
    PlayArea_Snack* board = openPassAndPlay({1, 2}, {5, 10, 10, 10, 2, 2, 3, 2, 4, 2, 6, 2, 6});
    // The seats alternate, so seat 1 gets 2, 3, 4 and 6 and seat 2 gets four twos. The 6 neither
    // enters a token nor earns another roll.
    for (int roll = 0; roll < 8; ++roll) ASSERT_TRUE(rollWhenReady(board)) << roll;
    seconds(1.0f);
    EXPECT_EQ(board->state().cookery_current[1], 0);
    ASSERT_TRUE(rollWhenReady(board));
    seconds(1.2f);
    // The script holds a 6 for this ninth roll, seat 1's fifth, so the 1 comes from the waiting
    // limit of 5.
    EXPECT_EQ(board->state().diceValue, 1);
    EXPECT_EQ(board->state().cookery_current[1], 1);
}

TEST_F(SnackBoardTest, ALadderFromFourClimbsInFourHopsAndPassesTheTurn) {
    PlayArea_Snack* board = openPassAndPlay({1, 2}, {5, 5, 5, 5, 3});
    // Placing the token skips the wait for a one; 1 + 3 then lands on 4, the foot of the ladder.
    board->placeCookery(1, 1);
    ASSERT_TRUE(rollWhenReady(board));
    seconds(0.4f + 0.3f + 0.9f);  // roll, delay, three steps: on square 4
    EXPECT_EQ(board->state().cookery_current[1], 26) << "the top is known as the climb starts";
    // Four hops of 0.3 s fill these 1.2 s. The turn passes just afterwards, so the two checks
    // stand on either side of that moment.
    seconds(1.2f);
    EXPECT_EQ(board->state().currentPlayer, 1);
    seconds(0.15f);
    EXPECT_EQ(board->state().currentPlayer, 2);
    expectAt(tokenPoint(board, 1), board->squarePoint(26));
    EXPECT_EQ(board->getCookery(1)->getLocalZOrder(), 8);
}

TEST_F(SnackBoardTest, TheSlideFrom99EndsOnSevenAndSharedSquaresCloseUp) {
    PlayArea_Snack* board = openPassAndPlay({1, 2}, {5, 5, 5, 5, 4});
    // 95 + 4 is 99, the head of the slide, and the other token already stands at its end.
    board->placeCookery(1, 95);
    board->placeCookery(2, 7);
    ASSERT_TRUE(rollWhenReady(board));
    seconds(0.4f + 0.3f + 1.2f);  // on 99
    EXPECT_EQ(board->state().cookery_current[1], 7);
    seconds(1.5f);
    EXPECT_EQ(board->state().currentPlayer, 1) << "the slide takes 1.6 s";
    seconds(0.15f);
    EXPECT_EQ(board->state().currentPlayer, 2);
    const engine::Vec2 centre = board->squarePoint(7);
    // Two tokens on one square move 10 units to either side of its centre, here with seat 1 on the
    // left.
    expectAt(tokenPoint(board, 1), {centre.x - 10, centre.y});
    expectAt(tokenPoint(board, 2), {centre.x + 10, centre.y});
    EXPECT_NEAR(board->getCookery(1)->getScale(), 0.8f, 1e-5f);
    // The node's name holds the scale as text with six decimals, so it has to change together with
    // the scale.
    EXPECT_EQ(board->getCookery(2)->getName(), "0.800000");
}

TEST_F(SnackBoardTest, ARollPastOneHundredIsLost) {
    PlayArea_Snack* board = openPassAndPlay({1, 2}, {5, 5, 5, 5, 4});
    // 97 + 4 would be 101, so the token stays and just the turn changes, between 0.85 and 0.95 s
    // after the tap.
    board->placeCookery(1, 97);
    ASSERT_TRUE(rollWhenReady(board));
    seconds(0.4f + 0.45f);
    EXPECT_EQ(board->state().currentPlayer, 1);
    seconds(0.1f);
    EXPECT_EQ(board->state().currentPlayer, 2);
    EXPECT_EQ(board->state().cookery_current[1], 97);
}

TEST_F(SnackBoardTest, AgainstTheComputerBothSitAtTheBottomAndTheHumanStarts) {
    // After the first four, both players draw from the same script in turn order: the 2 is the
    // human's roll, the 1 the computer's.
    PlayArea_Snack* board = openAgainstComputer(3, 1, {5, 5, 5, 5, 2, 1});
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->state().currentPlayer, 3);
    expectAt(board->getDice()->getPosition(), {48, 132});
    expectAt(board->getPanel(3)->getPosition(), {130, 132});
    expectAt(board->getPanel(1)->getPosition(), {510, 132});
    EXPECT_EQ(board->getNameLabel(1)->getString(), "Computer");
    EXPECT_FLOAT_EQ(board->getNameLabel(1)->getRotation(), 180) << "kept upside down on purpose";
    EXPECT_EQ(board->getNameLabel(3)->getString(), "Alice");
    EXPECT_FLOAT_EQ(board->getNameLabel(3)->getRotation(), 0);

    ASSERT_TRUE(rollWhenReady(board));  // the human's 2 is lost
    seconds(0.95f);
    EXPECT_EQ(board->state().currentPlayer, 1);
    tap(board->getDice());  // the computer's dice answers no tap
    // The turn changed about 0.9 s after the human's tap, so the computer's roll is due near 1.4
    // s. The checks look at 1.35 s and 1.55 s.
    seconds(0.4f);
    EXPECT_EQ(board->getDice()->getTag(), 1);
    seconds(0.2f);
    EXPECT_EQ(board->getDice()->getTag(), 2) << "the computer rolls 0.5 s after it gets the turn";
    seconds(0.4f + 0.6f + 0.6f);
    EXPECT_EQ(board->state().cookery_current[1], 1);
    EXPECT_EQ(board->state().currentPlayer, 3);
}

TEST_F(SnackBoardTest, AHumanWinIsCountedOnceAndShownAfterThreePointThreeSeconds) {
    // Starting above zero shows that the win is added to the existing count and does not replace
    // it.
    my_info.SnakeComputerWin = 4;
    PlayArea_Snack* board = openAgainstComputer(2, 4, {5, 5, 5, 5, 3});
    board->placeCookery(2, 97);
    board->placeCookery(4, 40);
    ASSERT_TRUE(rollWhenReady(board));
    seconds(0.4f + 0.3f + 0.9f + 0.05f);  // landed on 100
    EXPECT_EQ(my_info.SnakeComputerWin, 5);
    // The count is in the store at the landing, so it does not depend on the popup being seen.
    EXPECT_EQ(shelltest::store().getIntegerForKey("SnakeComputerWin"), 5);
    // The flag is true while the layer still has scale 0: it says that the game is decided, not
    // that the popup is visible.
    EXPECT_TRUE(board->isResultShown());
    ASSERT_NE(board->getSettingPanel(), nullptr);
    EXPECT_FALSE(board->getSettingPanel()->item(101)->isEnabled()) << "the corner menu is off from the win";
    EXPECT_FALSE(board->getDice()->isVisible());
    EXPECT_FLOAT_EQ(board->getResultLayer()->getScale(), 0);
    // Counted from the landing, the checks look at about 3.25 s and 3.45 s, on either side of the
    // 3.3 s delay.
    seconds(3.2f);
    EXPECT_FLOAT_EQ(board->getResultLayer()->getScale(), 0);
    seconds(0.2f);
    EXPECT_FLOAT_EQ(board->getResultLayer()->getScale(), 1);
    EXPECT_EQ(board->getRankName(1)->getString(), "Alice");
    EXPECT_EQ(board->getRankName(2)->getString(), "Computer");
    EXPECT_EQ(board->getRankToken(2)->getTextureFileName(), "cookery_4.png");
    EXPECT_TRUE(board->getCookery(2)->getChildByTag(1)->isVisible()) << "the winner sparkles";
    seconds(0.6f);
    // Looked at again once the popup has opened; a second count at that point would give 6.
    EXPECT_EQ(my_info.SnakeComputerWin, 5);
    EXPECT_EQ(my_info.SnakeComputerLose, 0);

    tap(board->getRetryButton());
    seconds(0.6f);
    PlayArea_Snack* again = runningLayer<PlayArea_Snack>();
    ASSERT_NE(again, nullptr);
    // The old board has been replaced, so its address is compared and its members are left alone.
    EXPECT_NE(again, board);
    // Winning clears the seat flags, so retry has to restore them for the new board.
    EXPECT_TRUE(isPlayerEnable[2] && isPlayerEnable[4]);
    EXPECT_EQ(again->state().currentPlayer, 2);
    backKey();
    seconds(0.1f);
    EXPECT_EQ(runningScreen(), "LevelScreen_computer");
}

TEST_F(SnackBoardTest, SharingWhileACaptureRunsStartsNothingAndAFailedCaptureGivesEverythingBack) {
    PlayArea_Snack* board = openPassAndPlay({1, 2}, {5, 5, 5, 5, 1});
    board->placeCookery(1, 99);
    ASSERT_TRUE(rollWhenReady(board));
    // From 99 one step wins: 0.4 s of roll, 0.6 s to land, 3.3 s until the popup and 0.6 s for it
    // to settle.
    seconds(0.4f + 0.6f + 3.3f + 0.6f);
    ASSERT_TRUE(board->isResultShown());
    shelltest::host().clearCallLog();
    tap(board->getShareButton());
    EXPECT_TRUE(isShareRunning);
    tap(board->getShareButton());
    EXPECT_EQ(shelltest::host().callCount("showLoadingBar"), 1);
    seconds(0.1f);  // no renderer headless: the capture fails
    // A failed capture has to clear the flag as well as hide the bar, because a flag left on would
    // block later shares.
    EXPECT_FALSE(isShareRunning);
    EXPECT_FALSE(shelltest::host().loadingBarShown());
    seconds(0.5f);
    tap(board->getShareButton());
    EXPECT_EQ(shelltest::host().callCount("showLoadingBar"), 2) << "sharing works again";
    seconds(0.5f);
    tap(board->getHomeButton());
    seconds(0.6f);
    EXPECT_EQ(runningScreen(), "LevelScreen_multiplayer");
}

TEST_F(SnackBoardTest, TheBackKeyLeavesWhileTheDiceWaitsButNotDuringAMove) {
    PlayArea_Snack* board = openPassAndPlay({1, 3}, {5, 5, 5, 5, 1});
    ASSERT_TRUE(rollWhenReady(board));
    // Half way through the 0.4 s roll, input is off and the key must do nothing.
    seconds(0.2f);
    backKey();
    seconds(0.1f);
    EXPECT_EQ(runningLayer<PlayArea_Snack>(), board);
    ASSERT_TRUE(waitReady(board));
    backKey();
    seconds(0.1f);
    EXPECT_EQ(runningScreen(), "LevelScreen_multiplayer");
}

TEST_F(SnackBoardTest, ASeatWhoseTokenPictureFailsToLoadPlaysWithAnEmptyToken) {
    writeFile(resources_ / "cookery_2.png", "not a picture");  // found before the real one
    // A good picture cached by an earlier board would keep the broken file from being read. The
    // clearing at the end keeps this test's textures away from later tests.
    engine::TextureCache::getInstance()->removeAllTextures();
    PlayArea_Snack* board = openPassAndPlay({1, 2});
    ASSERT_NE(board, nullptr);
    ASSERT_NE(board->getCookery(2), nullptr);
    EXPECT_TRUE(board->getCookery(2)->isVisible());
    EXPECT_TRUE(playToTheEnd(board));
    engine::TextureCache::getInstance()->removeAllTextures();
}

TEST_F(SnackBoardTest, SeatsThatCannotPlayAgainstTheComputerOpenAsPassAndPlay) {
    // Seat 7 is not on this board, so no computer game can be set up: computerSeat becomes 0 and
    // seat 3, meant for the computer, is played by a person.
    PlayArea_Snack* board = openAgainstComputer(7, 3, {5, 5, 5, 5, 1});
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->state().computerSeat, 0);
    EXPECT_EQ(board->state().currentPlayer, 3);
    EXPECT_TRUE(board->isHumanTurn());
    ASSERT_TRUE(rollWhenReady(board));
    seconds(1.1f);
    EXPECT_EQ(board->state().cookery_current[3], 1);
}

struct SeededGame {
    const char* what;
    uint64_t seed;
    std::vector<int> seats;
    int human;  // 0: pass-and-play
};

TEST_F(SnackBoardTest, SeededGamesPlayedToTheEnd) {
    const SeededGame games[] = {
        {"two seats", 11, {1, 3}, 0},
        {"four seats", 12, {1, 2, 3, 4}, 0},
        {"against the computer", 13, {2, 4}, 2},
        {"against the computer, human on 3", 14, {3, 1}, 3},
    };
    for (const SeededGame& g : games) {
        SCOPED_TRACE(g.what);
        // SetUp runs once for the whole loop, so seats and counters are reset for each game; the
        // exact counts of 1 and 0 below rely on that.
        for (int c = 1; c <= 9; ++c) isPlayerEnable[c] = false;
        my_info.SnakeComputerWin = my_info.SnakeComputerLose = 0;
        // Seeding comes before opening because the board draws numbers before the first roll.
        engine::Random::getInstance().seed(g.seed);
        PlayArea_Snack* board;
        // An initializer list cannot be built from a vector of run-time length, so the two
        // pass-and-play sizes are written out.
        if (g.human) board = openAgainstComputer(g.seats[0], g.seats[1]);
        else if (g.seats.size() == 2) board = openPassAndPlay({g.seats[0], g.seats[1]});
        else board = openPassAndPlay({1, 2, 3, 4});
        ASSERT_TRUE(playToTheEnd(board));
        const snakerules::SnakeState& s = board->state();
        // The winner is used as an index next, so the test stops here if there is none.
        ASSERT_GE(s.winner, 1);
        EXPECT_EQ(s.cookery_current[s.winner], 100);
        for (int c = 1; c <= 4; ++c) EXPECT_FALSE(isPlayerEnable[c]);
        if (g.human) {
            const bool humanWon = s.winner == g.human;
            EXPECT_EQ(my_info.SnakeComputerWin, humanWon ? 1 : 0);
            EXPECT_EQ(my_info.SnakeComputerLose, humanWon ? 0 : 1);
            EXPECT_EQ(board->getRankName(1)->getString(), humanWon ? "Alice" : "Computer");
        } else {
            EXPECT_EQ(my_info.SnakeComputerWin + my_info.SnakeComputerLose, 0) << "pass-and-play counts nothing";
            // The global flags of seats 1 to 4 are off after the win, so the seats for the ranking
            // are rebuilt from the table. Index 0 stays unused.
            bool saved[10] = {};
            for (int c : g.seats) saved[c] = true;
            const auto order = snakerules::rankingOrder(s.cookery_current, saved);
            // Popup rows count from 1 and the order from 0, so row 1 shows the seat in order[0].
            for (size_t row = 1; row <= g.seats.size(); ++row)
                EXPECT_EQ(board->getRankName(static_cast<int>(row))->getString(),
                          "Player " + std::to_string(order[row - 1]));
        }
    }
}

}  // namespace
