// The five- and six-colour boards: their rules on the longer tracks, and the scenes driven
// headless by taps.
#include "boards/PlayArea_5_PL.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Classes/support/PlayAreaTestSupport.h"
#include "boards/PlayArea_6_PL.h"
#include "engine/nodes/Label.h"

namespace {

using boardtest::director;

// ---- The rules on the star boards ------------------------------------------------------------

ludo::GameState stateFor(const ludo::BoardDescription& b) {
    // Enables each colour the board has, from 1 up, and sets the player count to match, so the
    // rule tests below need to place only the tokens that matter to them.
    ludo::GameState s;
    s.colours = b.colours;
    s.TotalNoPlayer = b.colours;
    for (int c = 1; c <= b.colours; ++c) s.isPlayerEnable[c] = true;
    return s;
}

// A destination on the track has its square in toPosition and tag 0; one in the column has
// position -1 and the column step in toTag.
struct MoveCase {
    const char* what;
    int colours, colour, from, dice;
    int toPosition, toTag;
};

TEST(StarBoardRules, TracksWrapAndColumnsOpenAfterEachLastSquare) {
    // In the first case 64 plus 3 runs over 65 and 1 to 2, as the five-colour track has 65
    // squares. In the second, colour 1 uses one step to reach its last square, 64, and the other
    // two in its column, giving tag 2. The last case wraps in the same way after 78.
    const MoveCase cases[] = {
        {"five: colour 2 passes 65 and 1", 5, 2, 64, 3, 2, 0},
        {"five: colour 1 turns in after 64", 5, 1, 63, 3, -1, 2},
        {"five: colour 5 turns in after 51", 5, 5, 50, 2, -1, 1},
        {"six: colour 6 turns in after 64", 6, 6, 63, 3, -1, 2},
        {"six: colour 1 turns in after 77", 6, 1, 76, 2, -1, 1},
        {"six: colour 2 runs on past 77 and 78", 6, 2, 77, 3, 2, 0},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.what);
        // starBoard is called without a scene, and one function describes both boards, so the
        // rules can be tested with no sprites.
        const ludo::BoardDescription b = PlayArea_5_PL::starBoard(c.colours);
        ludo::GameState s = stateFor(b);
        s.cookery_current[c.colour][1] = c.from;
        const ludo::MovePlan plan = ludo::planMove(b, s, c.colour, 1, c.dice);
        ASSERT_TRUE(plan.valid);
        EXPECT_EQ(plan.toPosition, c.toPosition);
        EXPECT_EQ(plan.toTag, c.toTag);
    }
    EXPECT_EQ(PlayArea_5_PL::starBoard(5).trackLength, 65);
    EXPECT_EQ(PlayArea_5_PL::starBoard(6).trackLength, 78);
}

TEST(StarBoardRules, SafeSquaresAndCaptures) {
    struct Case {
        int colours, square;
        bool captures;
        int victim = 3;  // the colour standing on the square
    };
    // Squares 53 and 61 are safe with five colours, 66 and 74 with six, while 65 is open on both.
    // The last three rows put colours 5 and 6 on the square, so a search for victims that stopped
    // at colour 4 would fail here.
    const Case cases[] = {{5, 53, false}, {5, 61, false}, {6, 66, false}, {6, 74, false}, {5, 65, true},
                          {6, 65, true},  {5, 65, true, 5}, {6, 65, true, 6}, {6, 65, true, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.colours << " colours, square " << c.square << ", colour " << c.victim);
        const ludo::BoardDescription b = PlayArea_5_PL::starBoard(c.colours);
        ludo::GameState s = stateFor(b);
        // Colour 2 starts two squares behind and moves by 2, so it lands exactly on the square
        // under test: from 51 to 53 in the first case.
        s.cookery_current[2][1] = c.square - 2;
        s.cookery_current[c.victim][1] = c.square;
        const ludo::MovePlan plan = ludo::planMove(b, s, 2, 1, 2);
        ASSERT_TRUE(plan.valid);
        EXPECT_EQ(plan.captureCount, c.captures ? 1 : 0);
        // EXPECT does not stop the test, so the count is checked again before the first capture is
        // read.
        if (c.captures && plan.captureCount == 1) {
            EXPECT_EQ(plan.captures[0].colour, c.victim);
        }
    }
}

TEST(StarBoardRules, ACapturedTokenWalksBackOverTheWrap) {
    const ludo::BoardDescription b = PlayArea_5_PL::starBoard(5);
    ludo::GameState s = stateFor(b);
    // Colour 1 moves from 1 to 3 and catches colour 4 there, whose start square is 40. The walk
    // back excludes square 3 itself: 2 and 1, then 65 down to 40, which is 2 + 26 = 28 squares.
    // walkBackSquare counts its steps from 1.
    s.cookery_current[4][2] = 3;
    s.cookery_current[1][1] = 1;
    const ludo::MovePlan plan = ludo::planMove(b, s, 1, 1, 2);
    // This must stop the test on failure, because the next line takes a reference to the first
    // capture.
    ASSERT_EQ(plan.captureCount, 1);
    const ludo::Capture& caught = plan.captures[0];
    EXPECT_EQ(caught.colour, 4);
    ASSERT_EQ(caught.squares, 2 + 65 - 40 + 1) << "2, 1, 65 .. 40";
    EXPECT_EQ(ludo::walkBackSquare(b, caught, 1), 2);
    EXPECT_EQ(ludo::walkBackSquare(b, caught, 2), 1);
    EXPECT_EQ(ludo::walkBackSquare(b, caught, 3), 65);
    EXPECT_EQ(ludo::walkBackSquare(b, caught, caught.squares), 40);
}

TEST(StarBoardRules, EveryPlaceTheRulesUseHasItsPointAndZOrder) {
    for (int n : {5, 6}) {
        SCOPED_TRACE(n);
        const ludo::BoardDescription b = PlayArea_5_PL::starBoard(n);
        for (int c = 1; c <= n; ++c) {
            for (int t = 1; t <= 5; ++t) {
                // The index bound is asserted before the place is looked up, and it stops the test
                // if broken. Indexes depend on the colour, so colours 5 and 6 are the ones to
                // watch when kPlaceSlots changes.
                ASSERT_LT(b.columnPosIndex(c, t), ludo::kPlaceSlots);
                EXPECT_GT(b.zOrderOf(c, {ludo::Place::Column, static_cast<int8_t>(t)}), 0);
                EXPECT_GT(b.pointOf(c, {ludo::Place::Column, static_cast<int8_t>(t)}).x, 0);
            }
            // There are four finish places, one for each token of the colour.
            for (int f = 1; f <= 4; ++f) {
                ASSERT_LT(b.finishZIndex(c, f), ludo::kPlaceSlots);
                EXPECT_GT(b.zOrderOf(c, {ludo::Place::Finish, static_cast<int8_t>(f)}), 0) << "colour " << c;
                EXPECT_GT(b.pointOf(c, {ludo::Place::Finish, static_cast<int8_t>(f)}).x, 0);
            }
        }
    }
}

// ---- The scenes ------------------------------------------------------------------------------

class StarBoardTest : public boardtest::BoardTest {
public:
    // The caller must pass the number of colours that fits the Board type, since nothing here ties
    // the two together. The result is null when the running board is of another type, which is why
    // tests assert it before use.
    template <typename Board> Board* openStar(int colours, std::vector<int> script = {}) {
        GameType = 2;
        // All nine slots are cleared first, so a five-colour board opened after a six-colour one
        // does not keep colour 6.
        for (int c = 1; c < 10; ++c) isPlayerEnable[c] = false;
        for (int c = 1; c <= colours; ++c) {
            isPlayerEnable[c] = true;
            Player_name_color_wice[c] = "Name " + std::to_string(c);
        }
        TotalNoPlayer = colours;
        engine::Random::getInstance().scriptInts(std::move(script));
        engine::Scene* scene = Board::createScene();
        if (!director()->getRunningScene()) director()->runWithScene(scene);
        else director()->replaceScene(scene);
        director()->applyPendingScene();
        testsupport::frames(1);
        return dynamic_cast<Board*>(board());
    }
    static void expectAt(engine::Vec2 p, float x, float y) {
        EXPECT_NEAR(p.x, x, 0.01f);
        EXPECT_NEAR(p.y, y, 0.01f);
    }
};

TEST_F(StarBoardTest, TheDiceStaysInTheMiddleAndTheBlinkingPictureFollowsTheTurn) {
    // The script begins with one six for each of the five colours, used while the board opens. The
    // 1 and 3 after them make the first roll a 3, which moves nothing out of base.
    PlayArea_5_PL* a = openStar<PlayArea_5_PL>(5, {6, 6, 6, 6, 6, 1, 3});
    ASSERT_NE(a, nullptr);
    expectAt(a->diceSprite->getPosition(), 317, 558);
    EXPECT_TRUE(a->turnOverlay[1]->isVisible());
    EXPECT_FALSE(a->turnOverlay[2]->isVisible());
    EXPECT_EQ(a->namePlate[1]->getTextureFileName(), "name_plate_6_1.png");
    EXPECT_FLOAT_EQ(a->namePlate[1]->getRotation(), 73);
    EXPECT_FLOAT_EQ(a->namePlate[5]->getRotation(), 0);
    EXPECT_EQ(a->nameLabel[3]->getString(), "Name 3");
    // The label is a child of its plate, so it moves and turns with it.
    EXPECT_EQ(a->nameLabel[3]->getParent(), a->namePlate[3]);
    EXPECT_FLOAT_EQ(a->boardSprite->getScaleX(), 0.95f);
    EXPECT_EQ(a->cookerySprite[2][3]->getLocalZOrder(), 3);
    tap(a->diceSprite);  // all in base, no six: the turn passes
    wait(0.4f + 0.35f);
    EXPECT_EQ(a->game().currentPlayer, 2);
    expectAt(a->diceSprite->getPosition(), 317, 558);
    EXPECT_FALSE(a->turnOverlay[1]->isVisible());
    EXPECT_TRUE(a->turnOverlay[2]->isVisible());

    // Opening the second board replaces the first scene, so a must not be used from here on.
    PlayArea_6_PL* six = openStar<PlayArea_6_PL>(6);
    ASSERT_NE(six, nullptr);
    EXPECT_STREQ(six->getClassName(), "PlayArea_6_PL");
    expectAt(six->diceSprite->getPosition(), 318, 568);
    EXPECT_FLOAT_EQ(six->namePlate[3]->getRotation(), 180);
    EXPECT_EQ(six->turnOverlay[6]->getTextureFileName(), "PA_GameBoard_6_6.png");
    EXPECT_EQ(six->removedMark[6]->getParent(), six->boardSprite);
}

TEST_F(StarBoardTest, ThreeTokensOnSquareTenOfTheFiveColourBoard) {
    PlayArea_5_PL* a = openStar<PlayArea_5_PL>(5);
    place(a, 1, 1, 10);
    place(a, 2, 4, 10);
    place(a, 5, 2, 10);
    a->checkCookeryPosition(10);
    // Three tokens stand 12 apart around the middle one at 72, in order of colour. Positions are
    // compared after rounding to whole numbers.
    const float xs[] = {60, 72, 84};
    engine::Sprite* tokens[] = {a->cookerySprite[1][1], a->cookerySprite[2][4], a->cookerySprite[5][2]};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(std::lround(tokens[i]->getPositionX()), xs[i]);
        EXPECT_EQ(std::lround(tokens[i]->getPositionY()), 588);
        EXPECT_NEAR(tokens[i]->getScale(), 0.66f, 1e-5f);
        // The sprite's name holds its scale as text with six decimals, so it has to match to the
        // last digit.
        EXPECT_EQ(tokens[i]->getName(), "0.660000");
        EXPECT_EQ(tokens[i]->getLocalZOrder(), 9);
    }
}

TEST_F(StarBoardTest, SixColourCrowdsTwoShrinkEighteenStandFullSizeOnTheSquare) {
    PlayArea_6_PL* a = openStar<PlayArea_6_PL>(6);
    place(a, 1, 1, 20);
    place(a, 4, 1, 20);
    a->checkCookeryPosition(20);
    EXPECT_NEAR(a->cookerySprite[4][1]->getScale(), 0.7f, 1e-5f);
    place(a, 2, 1, 40);
    a->checkCookeryPosition(40);
    EXPECT_NEAR(a->cookerySprite[2][1]->getScale(), 1.0f, 1e-5f) << "alone at full size";

    // Eighteen tokens are all of colours 1 to 4 and the first two of colour 5. They include the
    // three placed above, which leave squares 20 and 40. A crowd this large is not spread out:
    // each token stands on the square's own point at full size.
    int placed = 0;
    for (int c = 1; c <= 6 && placed < 18; ++c)
        for (int k = 1; k <= 4 && placed < 18; ++k, ++placed) place(a, c, k, 14);
    a->checkCookeryPosition(14);
    const ludo::Point square = a->board().squarePos[14];
    // The walk uses the same order as the placing loop, so n stops at the same eighteenth token.
    for (int c = 1, n = 0; c <= 6; ++c) {
        for (int k = 1; k <= 4 && n < 18; ++k, ++n) {
            engine::Sprite* t = a->cookerySprite[c][k];
            expectAt(t->getPosition(), square.x, square.y);
            EXPECT_NEAR(t->getScale(), 1.0f, 1e-5f);
            EXPECT_EQ(t->getLocalZOrder(), a->board().squareZOrder[14]);
        }
    }
}

TEST_F(StarBoardTest, MovableTokensSparkleAndFinishedOnesRestSmaller) {
    for (int n : {5, 6}) {
        SCOPED_TRACE(n);
        PlayArea_5_PL* a = n == 5 ? openStar<PlayArea_5_PL>(5) : openStar<PlayArea_6_PL>(6);
        // Token 1 needs exactly 2 to get home from column step 4, and token 2 can go from 1 to 3.
        // The others are in base, where a 2 does not help, so just two are offered.
        place(a, 1, 1, -1, 4);
        place(a, 1, 2, -1, 1);
        dice({2});
        tap(a->diceSprite);
        wait(0.45f);
        ASSERT_EQ(pulsing(a, 1), 2);
        // The child with tag 1 is the sparkle. It shows on offered tokens only, and one tap must
        // hide it on the token not chosen too.
        EXPECT_TRUE(a->cookerySprite[1][1]->getChildByTag(1)->isVisible());
        EXPECT_FALSE(a->cookerySprite[1][3]->getChildByTag(1)->isVisible());
        tap(a->cookerySprite[1][1]);
        EXPECT_FALSE(a->cookerySprite[1][1]->getChildByTag(1)->isVisible());
        EXPECT_FALSE(a->cookerySprite[1][2]->getChildByTag(1)->isVisible());
        wait(4 * 0.3f + 0.1f);
        EXPECT_EQ(a->game().cookery_tag[1][1], 6);
        // Finished tokens shrink to 0.7 on the five-colour board but to 0.5 on the six-colour one.
        EXPECT_NEAR(a->cookerySprite[1][1]->getScale(), n == 5 ? 0.7f : 0.5f, 1e-4f);
        EXPECT_EQ(a->cookerySprite[1][1]->getLocalZOrder(), a->board().zOrderOf(1, {ludo::Place::Finish, 1}));
    }
}

TEST_F(StarBoardTest, ACompletedColourWearsASmallerCrownAndSixRowsFillTheResult) {
    PlayArea_6_PL* a = openStar<PlayArea_6_PL>(6);
    // Three tokens are home and the fourth is one step away, so a 1 completes the colour. It is
    // the only move, so the token goes without being tapped.
    for (int k = 1; k <= 3; ++k) place(a, 1, k, -1, 6);
    a->state.finishedCookery[1] = 3;
    place(a, 1, 4, -1, 5);
    dice({1});
    tap(a->diceSprite);
    wait(0.4f + 3 * 0.3f + 0.3f);
    ASSERT_NE(a->crownSprite[1], nullptr);
    EXPECT_TRUE(a->crownSprite[1]->isVisible());
    EXPECT_NEAR(a->crownSprite[1]->getScale(), 0.9f, 1e-5f);
    EXPECT_NEAR(a->crownSprite[1]->getChildren()[0]->getScale(), 0.6f, 1e-5f);
    for (int r = 1; r <= 6; ++r) {
        ASSERT_NE(a->rankName[r], nullptr);
        // Rows are 80 apart: row 1 has its name at 570 and row 6 at 580 - 400 - 10 = 170, level
        // with its token, which is checked at the end.
        EXPECT_NEAR(a->rankName[r]->getPositionY(), 580 - 80 * (r - 1) - 10, 0.01f);
    }
    EXPECT_EQ(a->rankResult[6]->getTextureFileName(), "loser.png");
    EXPECT_EQ(a->rankName[1]->getString(), "Name 1");
    EXPECT_NEAR(a->rowToken[6]->getPositionY(), 170, 0.01f);
}

TEST_F(StarBoardTest, RemovingTheColourToMovePassesTheTurnAndItsBlinkingPicture) {
    PlayArea_5_PL* a = openStar<PlayArea_5_PL>(5);
    ASSERT_NE(a->removePlayerButton, nullptr);
    // Removal goes through two stages, picking the colour and confirming it. Each flag is asserted
    // before the next tap because the button tapped next belongs to that stage.
    tap(a->removePlayerButton);
    wait(1.1f);
    ASSERT_TRUE(a->colourStageOpen);
    EXPECT_NEAR(a->rowRemoveButton[5]->getPositionY(), 170, 0.01f);
    tap(a->rowRemoveButton[1]);
    wait(0.6f);
    ASSERT_TRUE(a->confirmStageOpen);
    tap(a->confirmButton);
    wait(0.8f);
    // Colour 1 had the turn, so besides lowering the player count its removal must pass the turn
    // to 2, the next colour still playing.
    EXPECT_FALSE(isPlayerEnable[1]);
    EXPECT_EQ(TotalNoPlayer, 4);
    EXPECT_EQ(a->game().currentPlayer, 2);
    EXPECT_FALSE(a->turnOverlay[1]->isVisible());
    EXPECT_TRUE(a->turnOverlay[2]->isVisible());
    EXPECT_TRUE(a->removedMark[1]->isVisible());
    EXPECT_EQ(a->removedMark[1]->getParent(), a->boardSprite);
    EXPECT_FALSE(a->cookerySprite[1][1]->isVisible());
    // Retry after the removal opens a five-colour board with the same players again.
    a->popupAction = 2;
    a->goToLevel(0);
    wait(0.1f);
    PlayArea_5_PL* again = dynamic_cast<PlayArea_5_PL*>(board());
    ASSERT_NE(again, nullptr);
    EXPECT_STREQ(again->getClassName(), "PlayArea_5_PL");
    // The retry brings the removed colour back: the count returns from 4 to 5 and its flag is set
    // again.
    EXPECT_EQ(TotalNoPlayer, 5);
    EXPECT_TRUE(isPlayerEnable[1]);
}

// Colour 1 has rolled a 3 and chooses between its tokens on squares 9 and 22, where colour 2's
// tokens stand too; removing colour 2 re-lays those squares out and must leave the choice open.
TEST_F(StarBoardTest, RemovingAColourWhileTheMoverChoosesKeepsItsTokensOfferedAndTappable) {
    for (int colours : {4, 5, 6}) {
        SCOPED_TRACE(testing::Message() << colours << " colours");
        // The classic board opens with three colours, so two are still playing after the removal.
        // The casts give all three branches the common base type.
        PlayArea* a = colours == 4 ? open({1, 2, 3})
                      : colours == 5 ? static_cast<PlayArea*>(openStar<PlayArea_5_PL>(5))
                                     : static_cast<PlayArea*>(openStar<PlayArea_6_PL>(6));
        ASSERT_NE(a, nullptr);
        for (int c : {1, 2}) {
            place(a, c, 1, 9);
            place(a, c, 2, 22);
        }
        a->checkCookeryPosition(9);
        a->checkCookeryPosition(22);
        a->state.currentPlayer = 1;
        dice({3});
        tap(a->diceSprite);
        wait(1.0f);
        ASSERT_EQ(pulsing(a, 1), 2);
        // Tag 2 means the dice has been rolled and the choice is open; tag 1 would mean it is
        // ready to roll.
        ASSERT_EQ(a->diceSprite->getTag(), 2);

        tap(a->removePlayerButton);
        wait(1.1f);
        ASSERT_TRUE(a->colourStageOpen);
        tap(a->rowRemoveButton[2]);
        wait(0.6f);
        ASSERT_TRUE(a->confirmStageOpen);
        tap(a->confirmButton);
        wait(0.8f);
        EXPECT_FALSE(isPlayerEnable[2]);
        EXPECT_EQ(a->state.currentPlayer, 1);
        // The new layout must not stop the pulse, as a token that no longer pulses would not count
        // as offered.
        EXPECT_EQ(pulsing(a, 1), 2);

        tap(a->cookerySprite[1][2]);
        wait(2.0f);
        // Token 2 goes from 22 by the 3 rolled before the removal, so the roll is kept. Token 1
        // stays on 9.
        EXPECT_EQ(a->state.cookery_current[1][2], 25);
        EXPECT_EQ(a->state.cookery_current[1][1], 9);
    }
}

// Plays by taps: the dice when ready, else the first pulsing token.
template <typename Board> bool playToTheEnd(Board* a, float maxSeconds) {
    // At 60 frames a second, 20000 seconds allow 1.2 million frames. The return value tells a
    // finished game from one that ran out of time.
    for (int frame = 0; frame < maxSeconds * 60 && !a->resultShown; ++frame) {
        if (boardtest::BoardTest::inputOn()) {
            const int c = a->game().currentPlayer;
            if (a->diceSprite->getTag() == 1 && a->diceSprite->getNumberOfRunningActions() == 0) {
                boardtest::BoardTest::tap(a->diceSprite);
            } else {
                for (int k = 1; k <= 4; ++k) {
                    // A token counts as offered only if it runs a single action and its sparkle
                    // shows as well. The lowest such number is taken.
                    if (a->cookerySprite[c][k]->getNumberOfRunningActions() == 1 &&
                        a->cookerySprite[c][k]->getChildByTag(1)->isVisible()) {
                        boardtest::BoardTest::tap(a->cookerySprite[c][k]);
                        break;
                    }
                }
            }
        }
        testsupport::frames(1);
    }
    return a->resultShown;
}

TEST_F(StarBoardTest, SeededGamesOfFiveAndSixColoursPlayedToTheEnd) {
    for (int n : {5, 6}) {
        SCOPED_TRACE(n);
        engine::Random::getInstance().seed(500 + n);
        PlayArea_5_PL* a = n == 5 ? openStar<PlayArea_5_PL>(5) : openStar<PlayArea_6_PL>(6);
        ASSERT_TRUE(playToTheEnd(a, 20000));
        // Play stops when one colour is left, so a game of n colours has n - 1 that finished.
        EXPECT_EQ(a->game().finishedPlayers, n - 1);
        bool seen[10] = {};
        for (int r = 1; r <= n; ++r) {
            const std::string name = a->rankName[r]->getString();
            // The prefix is asserted first because stoi throws on text that is not a number. For
            // "Name 3" the part from index 5 is "3".
            ASSERT_EQ(name.rfind("Name ", 0), 0u);
            const int colour = std::stoi(name.substr(5));
            EXPECT_FALSE(seen[colour]) << "each colour on one row";
            seen[colour] = true;
            // The last row belongs to the colour still playing at the end, so its tokens need not
            // all be home.
            if (r < n) {
                EXPECT_EQ(a->game().finishedCookery[colour], 4);
            }
        }
        // This tap comes as soon as the result is flagged, while the popup is still on its way.
        // The pointer a is used again after it, so it must not restart the game; the tap after the
        // 4 s wait does.
        tap(a->retryButton);
        wait(4.0f);
        tap(a->retryButton);
        wait(0.6f);
        PlayArea_5_PL* again = dynamic_cast<PlayArea_5_PL*>(board());
        ASSERT_NE(again, nullptr);
        EXPECT_NE(again, a);
        // The new board must have the same number of colours, so a six-colour game is not followed
        // by a five-colour one.
        EXPECT_EQ(again->board().colours, n);
        EXPECT_EQ(TotalNoPlayer, n);
    }
}

}  // namespace
