// Ludo against the computer, driven headless: the human taps, the computer plays on its timers.
#include "boards/PlayArea_1.h"

#include <gtest/gtest.h>

#include "rules/ComputerPlayer.h"
#include "Classes/support/PlayAreaTestSupport.h"
#include "engine/base/SettingsStore.h"
#include "engine/nodes/Label.h"

namespace {

using boardtest::director;

// Opens a board with one human and one computer colour, then checks seating, timing, captures and
// the win and loss counts. Most tests set up a position by hand, fix the coming dice, start a turn
// by a tap or by goNextPlayer, and let simulated time pass before reading state, sprites and
// recorded sounds. The waits are sums of the board's own delays, so changing a delay there breaks
// them. The game settings are globals, so openAgainst writes them before it creates the scene.
class ComputerBoardTest : public boardtest::BoardTest {
public:
    // The four default sixes are used up while the board opens, so numbers after them in a longer
    // script go to the rolls. An empty list leaves the numbers to the seed set beforehand.
    PlayArea_1* openAgainst(int human, int computer, std::vector<int> thresholds = {6, 6, 6, 6}) {
        GameType = 1;
        isComputerEnable = true;
        UserPlayerNo = human;
        ComputerPlayer = computer;
        TotalNoPlayer = 2;
        Computer_Player_name = "Alice";
        // The slots are cleared first because a test may open several boards, and a colour left
        // enabled by the last one would join this game.
        for (int c = 1; c < 10; ++c) isPlayerEnable[c] = false;
        isPlayerEnable[human] = isPlayerEnable[computer] = true;
        engine::Random::getInstance().scriptInts(std::move(thresholds));
        engine::Scene* scene = PlayArea_1::createScene();
        // Only the first scene can be run; later ones replace it. The swap is then applied at
        // once, so that area() finds the new board and not the one before it.
        if (!director()->getRunningScene()) director()->runWithScene(scene);
        else director()->replaceScene(scene);
        director()->applyPendingScene();
        testsupport::frames(1);
        return area();
    }
    static PlayArea_1* area() { return dynamic_cast<PlayArea_1*>(board()); }
    // Counts rolls by their sound, since the recorder was last cleared. The check for empty
    // arguments must come before args[0] is read.
    static int diceSounds() {
        int n = 0;
        for (const auto& call : engine::Audio::recorder()->calls())
            if (call.name == "playEffect" && !call.args.empty() && call.args[0] == "Dice.mp3") ++n;
        return n;
    }
    static void expectNear(engine::Vec2 a, engine::Vec2 b) {
        EXPECT_NEAR(a.x, b.x, 0.01f);
        EXPECT_NEAR(a.y, b.y, 0.01f);
    }
};

struct SeatCase {
    int human, computer;
    float boardRotation;
    bool panelsTurned;
};

TEST_F(ComputerBoardTest, TheHumanSitsBottomLeftAndRollsFirstWhateverTheColours) {
    // The computer sits two colours on from the human, wrapping after 4. The board turns by -90
    // degrees for each colour after the first, so human 3 gives -180; for humans 3 and 4 the
    // panels are turned by 180 as well.
    const SeatCase cases[] = {{1, 3, 0, false}, {2, 4, -90, false}, {3, 1, -180, true}, {4, 2, -270, true}};
    for (const SeatCase& c : cases) {
        SCOPED_TRACE(c.human);
        PlayArea_1* a = openAgainst(c.human, c.computer);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->game().currentPlayer, c.human);
        expectNear(a->diceSprite->getPosition(), {48, 202});
        EXPECT_EQ(a->diceSprite->getTextureFileName(), "Dice_" + std::to_string(c.human) + "_1.png");
        EXPECT_FLOAT_EQ(a->boardSprite->getRotation(), c.boardRotation);
        EXPECT_FLOAT_EQ(a->playerPanel[c.human]->getRotation(), c.panelsTurned ? 180 : 0);
        EXPECT_FLOAT_EQ(a->playerPanel[c.computer]->getRotation(), c.panelsTurned ? 180 : 0);
        expectNear(a->playerPanel[c.human]->getPosition(), {130, 202});
        expectNear(a->playerPanel[c.computer]->getPosition(), {510, 934});
        EXPECT_EQ(a->nameLabel[c.human]->getString(), "Alice");
        EXPECT_FLOAT_EQ(a->nameLabel[c.human]->getRotation(), 0);
        EXPECT_EQ(a->nameLabel[c.computer]->getString(), "Computer");
        EXPECT_FLOAT_EQ(a->nameLabel[c.computer]->getRotation(), 180);
        // Squares are numbered from the human's seat, not by colour. The human starts on 1 and the
        // computer 26 squares on, at 27. Each last square lies two behind its start: 25 for 27,
        // and 51 for 1, counted back round the loop.
        EXPECT_EQ(a->board().startSquare[c.human], 1);
        EXPECT_EQ(a->board().lastSquare[c.human], 51);
        EXPECT_EQ(a->board().startSquare[c.computer], 27);
        EXPECT_EQ(a->board().lastSquare[c.computer], 25);
        expectNear(a->cookerySprite[c.human][1]->getPosition(), {85, 406});
        expectNear(a->cookerySprite[c.computer][2]->getPosition(), {555, 702});
        expectNear(placePoint(a, c.human, {ludo::Place::Column, 1}), {319, 304});
        expectNear(placePoint(a, c.computer, {ludo::Place::Finish, 1}), {319, 587});
        EXPECT_EQ(a->board().zOrderOf(c.computer, {ludo::Place::Column, 1}), 2);
        EXPECT_EQ(a->board().zOrderOf(c.human, {ludo::Place::Finish, 1}), 10);
        EXPECT_EQ(a->cookerySprite[c.human][1]->getTextureFileName(), "cookery_" + std::to_string(c.human) + ".png");
        EXPECT_EQ(a->removePlayerButton, nullptr);
    }
}

TEST_F(ComputerBoardTest, TheComputerRollsAfterPointThreeSecondsAndMovesItsChoiceHalfASecondAfterThePulse) {
    // Human: all in base, 1 on the ten-sided draw then a 3: nothing moves. Computer: a six.
    PlayArea_1* a = openAgainst(1, 3, {6, 6, 6, 6, 1, 3, 5});
    tap(a->diceSprite);
    // The roll takes 0.4 s and the change of turn 0.3 s. The 0.05 s over already counts towards
    // the computer's delay, so the 0.25 s waited further down brings it to 0.3 s.
    wait(0.4f + 0.3f + 0.05f);
    EXPECT_EQ(a->game().currentPlayer, 3);
    expectNear(a->diceSprite->getPosition(), {589, 934});
    EXPECT_EQ(a->diceSprite->getTag(), 1);
    tap(a->diceSprite);  // not the human's dice now
    EXPECT_EQ(a->diceSprite->getTag(), 1);
    wait(0.25f);
    EXPECT_EQ(a->diceSprite->getTag(), 2) << "the computer rolls 0.3 s after it gets the turn";
    EXPECT_EQ(diceSounds(), 2);
    // This ends 0.05 s into the pulse. The next wait makes that 0.45 s, just short of the half
    // second, and the last one 0.6 s, just past it.
    wait(0.45f);
    EXPECT_EQ(pulsing(a, 3), 4);
    wait(0.4f);
    EXPECT_EQ(a->game().cookery_current[3][1], 0);
    wait(0.15f);
    EXPECT_EQ(a->game().cookery_current[3][1], 27) << "no match for square 6: token 1 leaves base";
}

TEST_F(ComputerBoardTest, TwoHumanTokensCapturedAtOnceGiveTheComputerOneRoll) {
    PlayArea_1* a = openAgainst(1, 3);
    place(a, 3, 1, 27);
    place(a, 1, 1, 30);
    place(a, 1, 2, 30);
    a->checkCookeryPosition(30);
    // Clearing here makes diceSounds count only the rolls made from this point on.
    engine::Audio::recorder()->clearCalls();
    dice({3, 2});  // the capture, then the one roll after it
    a->goNextPlayer();
    wait(0.3f + 0.4f + 0.3f + 0.9f + 0.3f);  // turn, roll, move of three: landed on 30
    EXPECT_EQ(a->game().cookery_current[1][1], 0);
    EXPECT_EQ(a->game().cookery_current[1][2], 0);
    // From 30 back to square 1 is 29 steps of 0.075 s, about 2.2 s. The rest covers the second
    // roll and its move of two, from 30 to 32.
    wait(29 * 0.075f + 0.075f + 0.3f + 0.45f + 1.5f);
    EXPECT_EQ(diceSounds(), 2) << "one roll for the move, one after both walked back";
    EXPECT_EQ(a->game().cookery_current[3][1], 32);
    // An empty script shows that both fixed dice were used.
    EXPECT_EQ(engine::Random::getInstance().scriptedRemaining(), 0u);
    EXPECT_EQ(a->game().currentPlayer, 1);
    EXPECT_TRUE(inputOn());
}

TEST_F(ComputerBoardTest, ASixOnTheTrackRollsAgainATenthAfterTheLanding) {
    PlayArea_1* a = openAgainst(1, 3);
    place(a, 3, 1, 30);
    // Tag 6 at position -1 means home. With three tokens there, token 1 is the only one that can
    // move, and the finished count is set by hand to match.
    for (int k = 2; k <= 4; ++k) place(a, 3, k, -1, 6);
    a->state.finishedCookery[3] = 3;
    dice({6, 2});
    a->goNextPlayer();
    // The waits add up to the landing plus 0.05 s, which is still short of the tenth before the
    // next roll.
    wait(0.3f + 0.4f + 0.3f + 6 * 0.3f + 0.05f);
    EXPECT_EQ(a->game().cookery_current[3][1], 36);
    EXPECT_EQ(diceSounds(), 1);
    wait(0.1f);
    EXPECT_EQ(diceSounds(), 2);
}

TEST_F(ComputerBoardTest, AColumnTokenGoesHomeExactlyAndTheComputerRollsAgain) {
    PlayArea_1* a = openAgainst(2, 4);
    // Token 2 is on column square 3 and needs exactly 3 to reach tag 6. Token 1 on the track can
    // use the same roll, so the computer really has a choice.
    place(a, 4, 1, 12);
    place(a, 4, 2, -1, 3);
    dice({3, 4});
    a->goNextPlayer();
    wait(0.3f + 0.4f + 0.05f);
    EXPECT_EQ(pulsing(a, 4), 2);
    // This passes the half-second choice by 0.05 s, long before three steps of 0.3 s are walked.
    // The state takes the new tag when the move starts, not when the sprite arrives.
    wait(0.5f);
    EXPECT_EQ(a->game().cookery_tag[4][2], 6) << "rule 2: exact home";
    wait(5 * 0.3f);
    EXPECT_EQ(diceSounds(), 2) << "home: the computer rolls again at once";
    EXPECT_EQ(a->game().currentPlayer, 4);
}

struct EndCase {
    const char* what;
    int human, computer, winner;
};

TEST_F(ComputerBoardTest, TheFirstColourHomeWinsAndIsCountedOnce) {
    const EndCase cases[] = {{"the human wins", 3, 1, 3}, {"the computer wins", 2, 4, 4}};
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The counts start at 2 and 5, so one counted game makes their sum 8. The sum is read
        // again once the popup is up, and a game counted twice would give 9.
        my_info.LodoComputerWin = 2;
        my_info.LodoComputerLose = 5;
        interstitials = 0;
        PlayArea_1* a = openAgainst(c.human, c.computer);
        for (int k = 1; k <= 3; ++k) place(a, c.winner, k, -1, 6);
        a->state.finishedCookery[c.winner] = 3;
        place(a, c.winner, 4, -1, 5);
        dice({1});
        // The human has the first turn and taps; for the computer the turn is passed on first,
        // which is why its wait below is 0.3 s longer.
        if (c.winner == c.human) tap(a->diceSprite);
        else a->goNextPlayer();
        wait(c.winner == c.human ? 0.45f : 0.75f);
        wait(3 * 0.3f);
        const bool humanWon = c.winner == c.human;
        EXPECT_EQ(my_info.LodoComputerWin, humanWon ? 3 : 2);
        EXPECT_EQ(my_info.LodoComputerLose, humanWon ? 5 : 6);
        EXPECT_EQ(engine::SettingsStore::getInstance().getIntegerForKey(humanWon ? "LodoComputerWin" : "LodoComputerLose"),
                  humanWon ? 3 : 6);
        EXPECT_EQ(a->rankName[1]->getString(), humanWon ? "Alice" : "Computer");
        EXPECT_EQ(a->rankName[2]->getString(), humanWon ? "Computer" : "Alice");
        EXPECT_EQ(a->rankToken[2]->getTextureFileName(), "cookery_" + std::to_string(humanWon ? c.computer : c.human) + ".png");
        EXPECT_TRUE(a->resultShown);
        wait(3.3f + 0.8f);
        EXPECT_FLOAT_EQ(a->resultLayer->getScale(), 1);
        EXPECT_EQ(interstitials, 1) << "one interstitial when the game ends";
        EXPECT_EQ(my_info.LodoComputerWin + my_info.LodoComputerLose, 8);
        tap(a->retryButton);
        wait(0.6f);
        PlayArea_1* again = area();
        ASSERT_NE(again, nullptr);
        EXPECT_NE(again, a);
        // The end of a game clears both flags, so the retry has to set them again before it opens
        // the new board.
        EXPECT_TRUE(isPlayerEnable[c.human] && isPlayerEnable[c.computer]);
        EXPECT_EQ(again->game().currentPlayer, c.human);
    }
}

TEST_F(ComputerBoardTest, TheBackKeyLeavesForTheSetupScreenWithoutCountingAnything) {
    PlayArea_1* a = openAgainst(1, 3);
    ASSERT_NE(a, nullptr);
    back();
    wait(0.1f);
    EXPECT_EQ(runningLayerClass(), "LevelScreen_computer");
    EXPECT_EQ(my_info.LodoComputerWin + my_info.LodoComputerLose, 0);
}

// The human's turns by the computer player's own choice, through taps.
bool playHumanTurns(PlayArea_1* a, int human, int computer, float maxSeconds) {
    // A frame is a sixtieth of a second, so 3000 seconds allow 180000 frames. Running out returns
    // false.
    for (int frame = 0; frame < maxSeconds * 60 && !a->resultShown; ++frame) {
        if (boardtest::BoardTest::inputOn() && a->game().currentPlayer == human) {
            if (a->diceSprite->getTag() == 1 && a->diceSprite->getNumberOfRunningActions() == 0) {
                boardtest::BoardTest::tap(a->diceSprite);
            } else if (boardtest::BoardTest::pulsing(a, human) >= 2) {
                // Hands the engine's random numbers to the chooser, so its draws come from the
                // same seeded sequence as the dice and the game can be repeated.
                struct Draws : ludo::RandomSource {
                    int nextInt(int min, int max) override { return engine::random(min, max); }
                } draws;
                // Bit k stands for token k: with tokens 1 and 3 pulsing the mask is 2 + 8 = 10.
                // The opponent is passed to the chooser the same way, as 1 shifted by its colour.
                int offered = 0;
                for (int k = 1; k <= 4; ++k)
                    if (a->cookerySprite[human][k]->getNumberOfRunningActions() == 1) offered |= 1 << k;
                const int k = computer::chooseCookery(a->game(), human, 1 << computer, a->game().diceValue, offered, draws);
                boardtest::BoardTest::tap(a->cookerySprite[human][k]);
            }
        }
        testsupport::frames(1);
    }
    return a->resultShown;
}

TEST_F(ComputerBoardTest, SeededGamesWithTheHumanOnEachColour) {
    const SeatCase seats[] = {{1, 3, 0, false}, {2, 4, 0, false}, {3, 1, 0, false}, {4, 2, 0, false}};
    for (const SeatCase& s : seats) {
        SCOPED_TRACE(s.human);
        my_info.LodoComputerWin = my_info.LodoComputerLose = 0;
        // The seed is set before the board opens because opening already draws numbers. Seats get
        // seeds 101 to 104.
        engine::Random::getInstance().seed(100 + s.human);
        PlayArea_1* a = openAgainst(s.human, s.computer, {});
        ASSERT_TRUE(playHumanTurns(a, s.human, s.computer, 3000));
        // The winner is read from the token counts, so the counters and the result rows are
        // checked against something other than themselves.
        int winner = 0;
        for (int c : {s.human, s.computer})
            if (a->game().finishedCookery[c] == 4) winner = c;
        ASSERT_NE(winner, 0);
        EXPECT_EQ(my_info.LodoComputerWin, winner == s.human ? 1 : 0);
        EXPECT_EQ(my_info.LodoComputerLose, winner == s.computer ? 1 : 0);
        EXPECT_EQ(a->rankName[1]->getString(), winner == s.human ? "Alice" : "Computer");
        EXPECT_FALSE(isPlayerEnable[s.human] || isPlayerEnable[s.computer]);
    }
}

}  // namespace
