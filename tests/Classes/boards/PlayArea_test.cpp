// The four-colour board driven headless by taps on the virtual clock, whole turns at a time.
#include "boards/PlayArea.h"

#include <gtest/gtest.h>

#include "setup/LevelScreen_multiplayer.h"
#include "Classes/support/PlayAreaTestSupport.h"
#include "boards/SettingPanel.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/MenuItem.h"
#include "engine/nodes/Sprite.h"

namespace {

using boardtest::BoardTest;
using boardtest::director;

// Checks moves, captures, finishing, removal of a colour and leaving the board, in the rule state
// as well as on the sprites. A test opens a board with chosen colours, may set up tokens by hand,
// queues dice numbers, taps, and waits for a multiple of dice_speed. The state is decided as soon
// as the roll ends or a token is tapped, while the sprites catch up step by step, so many tests
// look twice. In that state cookery_current is 0 in base, a square number on the track and -1
// beyond it, where cookery_tag gives the column step and 6 means home.
class PlayAreaTest : public BoardTest {};

TEST_F(PlayAreaTest, OnlyThePlayingColoursShowAndTheFirstOfThemRolls) {
    Player_name_color_wice[2] = "";
    PlayArea* area = open({2, 4});
    ASSERT_NE(area, nullptr);
    EXPECT_STREQ(area->getClassName(), "PlayArea");
    for (int c = 1; c <= 4; ++c) {
        const bool plays = c == 2 || c == 4;
        EXPECT_EQ(area->playerPanel[c]->isVisible(), plays) << c;
        EXPECT_EQ(area->nameLabel[c]->isVisible(), plays) << c;
        EXPECT_EQ(area->cookerySprite[c][1]->isVisible(), plays) << c;
    }
    EXPECT_EQ(area->state.currentPlayer, 2);
    EXPECT_EQ(area->diceSprite->getTag(), 1);
    EXPECT_EQ(area->diceSprite->getPosition().x, 48);
    EXPECT_EQ(area->diceSprite->getPosition().y, 934);
    // The picture name gives the colour and then the value: this is colour 2's dice showing 1.
    EXPECT_EQ(area->diceSprite->getTextureFileName(), "Dice_2_1.png");
    EXPECT_EQ(area->nameLabel[3]->getRotation(), 180);
    EXPECT_EQ(area->nameLabel[1]->getRotation(), 0);
    // Two players: the remove-player button never shows.
    EXPECT_FALSE(area->removePlayerButton->isShownOnScreen());
}

TEST_F(PlayAreaTest, NamesAreShownAsTypedAndLongOnesShrinkToFit) {
    for (int c = 1; c <= 6; ++c) Player_name_color_wice[c] = "x";
    isPlayerEnable[1] = isPlayerEnable[2] = isPlayerEnable[3] = true;
    TotalNoPlayer = 3;
    // Used as a format string, this name would have its percent signs read as conversions; it must
    // come back letter for letter.
    Player_name_color_wice[1] = "%s%n%d 100% sure";
    Player_name_color_wice[2] = "A very long player name indeed";
    engine::Random::getInstance().scriptInts({6, 6, 6, 6});
    director()->runWithScene(PlayArea::createScene());
    // The scene is pending until this call, so board() is asked for it afterwards.
    director()->applyPendingScene();
    PlayArea* area = board();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->nameLabel[1]->getString(), "%s%n%d 100% sure");
    EXPECT_EQ(area->rankName[1]->getString(), "%s%n%d 100% sure");
    const float width = area->nameLabel[2]->getContentSize().width;
    // The name must be wider than 150 for the next check to mean anything. A label 300 wide would
    // get scale 0.5, while one that fits keeps 1.
    ASSERT_GT(width, 150);
    EXPECT_FLOAT_EQ(area->nameLabel[2]->getScale(), 150 / width);
    EXPECT_FLOAT_EQ(area->nameLabel[3]->getScale(), 1);
    // Three players still in the game: the remove-player button shows.
    EXPECT_TRUE(area->removePlayerButton->isShownOnScreen());
}

TEST_F(PlayAreaTest, ASeatCountThatDoesNotMatchThePlayingColoursIsCorrectedSoTheGameCanEnd) {
    for (int c = 1; c <= 4; ++c) Player_name_color_wice[c] = "Name " + std::to_string(c);
    isPlayerEnable[1] = isPlayerEnable[3] = true;
    // Too high on purpose, as two colours play. With two, the first to finish ends the game; a
    // count of 4 would call for more finishers than there can be.
    TotalNoPlayer = 4;
    engine::Random::getInstance().scriptInts({6, 6, 6, 6});
    director()->runWithScene(PlayArea::createScene());
    director()->applyPendingScene();
    PlayArea* area = board();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(TotalNoPlayer, 2);
    EXPECT_EQ(area->state.TotalNoPlayer, 2);
    // With the count corrected, row 2 is the last one and gets the loser picture, and row 3 has no
    // token sprite.
    EXPECT_EQ(area->rankResult[2]->getTextureFileName(), "loser.png");
    EXPECT_EQ(area->rankToken[3], nullptr);
}

TEST_F(PlayAreaTest, WithNoColourPlayingTheDiceCannotBeRolled) {
    PlayArea* area = open({});
    tap(area->diceSprite);
    // Tag 1 and live input show that no roll began, so the board is not left waiting for a move
    // that nobody can make.
    EXPECT_EQ(area->diceSprite->getTag(), 1);
    EXPECT_TRUE(inputOn());
}

TEST_F(PlayAreaTest, ASixWithEveryTokenInBaseOffersAllFourAndATapEntersTheChosenOne) {
    PlayArea* area = open({1, 3});
    dice({5});  // the all-in-base help gives a six
    tap(area->diceSprite);
    EXPECT_FALSE(inputOn());
    EXPECT_EQ(area->diceSprite->getTag(), 2);
    wait(0.45f);
    EXPECT_EQ(area->diceSprite->getTextureFileName(), "Dice_1_6.png");
    EXPECT_EQ(pulsing(area, 1), 4);
    EXPECT_TRUE(inputOn());
    tap(area->diceSprite);  // the dice waits for the move: nothing happens
    EXPECT_EQ(pulsing(area, 1), 4);

    tap(area->cookerySprite[1][3]);
    // The state has the token on square 1 at the moment of the tap; its sprite is checked after
    // two dice steps.
    EXPECT_EQ(area->state.cookery_current[1][3], 1);
    EXPECT_EQ(area->cookerySprite[1][3]->getTag(), 0);
    // The tokens not chosen must stop pulsing at once, or they would still look selectable.
    for (int k : {1, 2, 4}) EXPECT_EQ(area->cookerySprite[1][k]->getNumberOfRunningActions(), 0u) << k;
    EXPECT_FALSE(inputOn());
    wait(2 * dice_speed + 0.05f);
    const engine::Vec2 start = placePoint(area, 1, {ludo::Place::Track, 1});
    EXPECT_EQ(area->cookerySprite[1][3]->getPosition().x, start.x);
    EXPECT_EQ(area->cookerySprite[1][3]->getPosition().y, start.y);
    EXPECT_EQ(area->cookerySprite[1][3]->getLocalZOrder(), 16);
    // A six: the same colour rolls again.
    EXPECT_TRUE(inputOn());
    EXPECT_EQ(area->diceSprite->getTag(), 1);
    EXPECT_EQ(area->state.currentPlayer, 1);
}

TEST_F(PlayAreaTest, WithoutAMovableTokenTheTurnPassesAfterThreeTenths) {
    PlayArea* area = open({1, 3});
    // With the whole colour in base a roll takes two numbers: the first settles whether there is
    // help, the second is the value.
    dice({1, 4});  // all in base, no help, a 4
    tap(area->diceSprite);
    // 0.4 s of roll and 0.3 s of pause put the change of turn at 0.7 s; the checks look at 0.6 s
    // and 0.75 s.
    wait(0.4f + 0.2f);
    EXPECT_EQ(area->state.currentPlayer, 1);
    EXPECT_EQ(area->diceSprite->getTextureFileName(), "Dice_1_4.png");
    wait(0.15f);
    EXPECT_EQ(area->state.currentPlayer, 3);
    // The new colour's dice shows the last value in its own look, at its corner.
    EXPECT_EQ(area->diceSprite->getTextureFileName(), "Dice_3_4.png");
    EXPECT_EQ(area->diceSprite->getPosition().x, 589);
    EXPECT_EQ(area->diceSprite->getTag(), 1);
    EXPECT_TRUE(inputOn());
}

TEST_F(PlayAreaTest, ATokenReachingHomeFromItsColumnRollsAgain) {
    PlayArea* area = open({1, 3});
    // Token 2 stands on column step 3. Since not all tokens are in base, the roll takes a single
    // number.
    place(area, 1, 2, -1, 3);
    dice({3});  // the only token that can move goes at once: step 3 and three more is home
    tap(area->diceSprite);
    wait(0.4f + 5 * dice_speed + 0.5f);
    EXPECT_EQ(area->state.cookery_tag[1][2], 6);
    EXPECT_EQ(area->state.finishedCookery[1], 1);
    // A 3 earns no second roll by itself; bringing a token home does.
    EXPECT_EQ(area->state.currentPlayer, 1);
    EXPECT_EQ(area->diceSprite->getTag(), 1);
}

TEST_F(PlayAreaTest, ASixFromSquareFiftyStepsIntoTheColumnAndRollsAgain) {
    PlayArea* area = open({1, 3});
    for (int k : {1, 3, 4}) {
        // The count of finished tokens is kept apart from their positions, so it is raised by hand
        // to agree with them.
        area->state.finishedCookery[1] += 1;
        place(area, 1, k, -1, 6);
    }
    place(area, 1, 2, 50);
    area->state.isOneTimeGoOut[1] = true;
    // The first step reaches square 51 and the other five go into the column, which gives step 5.
    dice({6});  // the only token that can move goes at once; a six from 50 ends on column step 5
    tap(area->diceSprite);
    // One frame past the roll is late enough for the decision and too early for the token to have
    // arrived.
    wait(0.4f + 1.0f / 60);
    EXPECT_EQ(area->state.cookery_current[1][2], -1);
    EXPECT_EQ(area->cookerySprite[1][2]->getTag(), 5);  // written when decided
    // A moving token is lifted to 20 and drops to 12 when it comes to rest in the column.
    EXPECT_EQ(area->cookerySprite[1][2]->getLocalZOrder(), 20);
    wait(7 * dice_speed + 0.05f);
    const engine::Vec2 step5 = placePoint(area, 1, {ludo::Place::Column, 5});
    EXPECT_EQ(area->cookerySprite[1][2]->getPosition().x, step5.x);
    EXPECT_EQ(area->cookerySprite[1][2]->getPosition().y, step5.y);
    EXPECT_EQ(area->cookerySprite[1][2]->getLocalZOrder(), 12);
    // A six rolls again.
    EXPECT_EQ(area->state.currentPlayer, 1);
    EXPECT_EQ(area->diceSprite->getTag(), 1);
}

TEST_F(PlayAreaTest, ACaptureWalksTheTokensBackSquareBySquareAndTheCapturerRollsAgain) {
    PlayArea* area = open({1, 3});
    // 2 + 3 is 5, where both tokens of colour 3 stand, so one landing catches the pair.
    place(area, 1, 1, 2);
    place(area, 3, 1, 5);
    place(area, 3, 2, 5);
    dice({3});
    tap(area->diceSprite);
    wait(0.4f + 1.0f / 60);
    // Decided at once: the caught tokens are back in base in the game's state.
    EXPECT_EQ(area->state.cookery_current[3][1], 0);
    EXPECT_EQ(area->state.cookery_current[3][2], 0);
    // This gives the capturer time to walk its three squares; after that the caught tokens are on
    // their way, drawn high above the board.
    wait(4 * dice_speed);
    engine::Sprite* caught = area->cookerySprite[3][1];
    EXPECT_EQ(caught->getLocalZOrder(), 50);
    EXPECT_EQ(caught->getTag(), 0);
    EXPECT_FALSE(inputOn());
    // Thirty squares back to square 27, a quarter step each, then the base spot.
    wait(31 * dice_speed / 4 + 0.02f);
    // The track has 52 squares and wraps round: 4 steps lead from 5 to 1, one more to 52, and 25
    // down to 27, which makes 30.
    const engine::Vec2 base = placePoint(area, 3, {ludo::Place::Base, 1});
    EXPECT_NE(caught->getPosition().x, base.x);
    // Input is back although the caught token has one hop left, so code that runs after a capture
    // cannot assume that the sprites are in place.
    EXPECT_TRUE(inputOn());
    wait(dice_speed / 4 + 0.02f);
    EXPECT_EQ(caught->getPosition().x, base.x);
    EXPECT_EQ(caught->getPosition().y, base.y);
    EXPECT_EQ(area->cookerySprite[3][2]->getPosition().x, placePoint(area, 3, {ludo::Place::Base, 2}).x);
    EXPECT_EQ(caught->getLocalZOrder(), 1);
    EXPECT_EQ(area->diceSprite->getTag(), 1);
    EXPECT_EQ(area->state.currentPlayer, 1);
}

TEST_F(PlayAreaTest, TokensSharingASafeSquareShrinkSideBySide) {
    PlayArea* area = open({1, 3});
    place(area, 1, 1, 6);
    // 6 + 3 is 9, a safe square, so colour 3's token is not caught and the two share the space.
    place(area, 3, 1, 9);
    dice({3});
    tap(area->diceSprite);
    wait(0.4f + 4 * dice_speed + 0.05f);
    const engine::Vec2 square = placePoint(area, 1, {ludo::Place::Track, 9});
    EXPECT_EQ(area->cookerySprite[1][1]->getPosition().x, square.x - 10);
    EXPECT_EQ(area->cookerySprite[3][1]->getPosition().x, square.x + 10);
    EXPECT_FLOAT_EQ(area->cookerySprite[3][1]->getScale(), 0.8f);
    EXPECT_EQ(area->cookerySprite[3][1]->getName(), "0.800000");
    EXPECT_EQ(area->state.cookery_current[3][1], 9);
    EXPECT_EQ(area->state.currentPlayer, 3);  // a 3 without a capture passes the turn

    // Colour 3 moves on: the token left on square 9 stands alone, full size, at its point.
    dice({2});
    tap(area->diceSprite);
    wait(0.4f + 3 * dice_speed + 0.05f);
    EXPECT_EQ(area->state.cookery_current[3][1], 11);
    // When colour 3 leaves for 11, the square behind it must be laid out again, or the remaining
    // token would stay small and off centre.
    EXPECT_EQ(area->cookerySprite[1][1]->getPosition().x, square.x);
    EXPECT_EQ(area->cookerySprite[1][1]->getPosition().y, square.y);
    EXPECT_FLOAT_EQ(area->cookerySprite[1][1]->getScale(), 1.0f);
    EXPECT_EQ(area->cookerySprite[1][1]->getName(), "1.000000");
}

// Colours 4 and 1 each have three tokens home and the fourth on column step 5.
void almostDone(PlayArea* area, int colour) {
    for (int k = 1; k <= 3; ++k) {
        // The count ends at 3, so the fourth token completes the colour; from column step 5 that
        // takes a 1.
        area->state.finishedCookery[colour] = k;
        BoardTest::place(area, colour, k, -1, 6);
    }
    BoardTest::place(area, colour, 4, -1, 5);
}

TEST_F(PlayAreaTest, TheSecondOfThreeColoursToFinishEndsTheGameWithTheResultPopup) {
    PlayArea* area = open({1, 2, 4});
    almostDone(area, 4);
    almostDone(area, 1);
    // Starting with 4 instead of the lowest colour fixes the finishing order as 4, then 1, with 2
    // left over.
    area->state.currentPlayer = 4;
    area->state.isOneTimeGoOut[4] = area->state.isOneTimeGoOut[1] = true;
    dice({1});
    tap(area->diceSprite);
    wait(0.4f + 1.0f / 60);
    EXPECT_FALSE(isPlayerEnable[4]);
    EXPECT_EQ(area->state.finishedPlayers, 1);
    ASSERT_NE(area->crownSprite[4], nullptr);
    EXPECT_EQ(area->crownSprite[4]->getTextureFileName(), "_sp_taj_1.png");
    // The crown exists once the colour has finished, but it stays hidden while the token is still
    // walking home.
    EXPECT_FALSE(area->crownSprite[4]->isVisible());
    wait(3 * dice_speed + 0.25f);
    EXPECT_TRUE(area->crownSprite[4]->isVisible());
    EXPECT_EQ(area->state.currentPlayer, 1);
    wait(0.25f);
    EXPECT_EQ(interstitials, 1);

    dice({1});
    tap(area->diceSprite);
    wait(0.4f + 1.0f / 60);
    EXPECT_TRUE(area->state.isGameOver);
    EXPECT_TRUE(area->resultShown);
    // Colour 2 never finished, yet two of three are done and the game is over, so its flag is
    // cleared too.
    EXPECT_FALSE(isPlayerEnable[2]);
    EXPECT_FALSE(area->settingPanel->item(101)->isEnabled());
    EXPECT_FALSE(area->resultLayer->isShownOnScreen());
    tap(area->homeButton);  // still at scale 0: cannot be pressed
    // The popup opens about 11 dice steps after the game is decided; the checks look roughly 0.1 s
    // before and after that.
    wait(11 * dice_speed - 0.1f);
    EXPECT_EQ(area->popupAction, 0);
    EXPECT_FALSE(area->resultLayer->isShownOnScreen());
    wait(0.2f);
    EXPECT_TRUE(area->resultLayer->isShownOnScreen());
    wait(0.6f);
    EXPECT_EQ(interstitials, 2);
    // Rows follow the order of finishing, with the colour that did not finish at the bottom.
    EXPECT_EQ(area->rankName[1]->getString(), "Name 4");
    EXPECT_EQ(area->rankName[2]->getString(), "Name 1");
    EXPECT_EQ(area->rankName[3]->getString(), "Name 2");
    EXPECT_EQ(area->rankToken[3]->getTextureFileName(), "cookery_2.png");
    EXPECT_EQ(area->rankResult[3]->getTextureFileName(), "loser.png");
    EXPECT_EQ(area->rankResult[1]->getTextureFileName(), "winner.png");

    // Retry opens a fresh board with the colours saved when this one opened.
    tap(area->retryButton);
    EXPECT_EQ(area->popupAction, 2);
    wait(0.55f);
    PlayArea* again = board();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, area);
    // The finished game had switched these flags off, so retry must restore them, and the count
    // with them, for the new board.
    EXPECT_TRUE(isPlayerEnable[1] && isPlayerEnable[2] && isPlayerEnable[4]);
    EXPECT_EQ(TotalNoPlayer, 3);
    EXPECT_EQ(again->state.finishedPlayers, 0);
}

TEST_F(PlayAreaTest, HomeOnTheResultPopupLeadsToThePassAndPlaySetup) {
    PlayArea* area = open({1, 3});
    // With two colours, one finisher is enough to end the game.
    almostDone(area, 3);
    area->state.currentPlayer = 3;
    area->state.isOneTimeGoOut[3] = true;
    dice({1});
    tap(area->diceSprite);
    wait(0.4f + 11 * dice_speed + 0.6f);
    ASSERT_TRUE(area->resultLayer->isShownOnScreen());
    tap(area->homeButton);
    wait(0.55f);
    // This scene is created just to read the class name of its layer, which saves writing the name
    // out here.
    engine::Scene* expected = LevelScreen_multiplayer::createScene();
    EXPECT_EQ(runningLayerClass(), expected->getChildren().front()->getClassName());
    EXPECT_EQ(board(), nullptr);
}

TEST_F(PlayAreaTest, TheBackKeyOnTheResultPopupLeavesForTheSetupScreenWithoutAnInterstitial) {
    PlayArea* area = open({1, 3});
    almostDone(area, 3);
    area->state.currentPlayer = 3;
    area->state.isOneTimeGoOut[3] = true;
    dice({1});
    tap(area->diceSprite);
    wait(0.4f + 11 * dice_speed + 0.6f);
    ASSERT_TRUE(area->resultLayer->isShownOnScreen());
    // Interstitials may have been shown before this point, so the later check compares with this
    // number and not with zero.
    const int before = interstitials;
    back();
    testsupport::frames(1);
    EXPECT_EQ(board(), nullptr);
    engine::Scene* expected = LevelScreen_multiplayer::createScene();
    EXPECT_EQ(runningLayerClass(), expected->getChildren().front()->getClassName());
    wait(0.25f);  // the setup screen asks for its own interstitial 0.3 s after it opens
    EXPECT_EQ(interstitials, before);
}

TEST_F(PlayAreaTest, TheBackKeyWaitsForTheMoveThenLeavesForTheSetupScreen) {
    PlayArea* area = open({1, 3});
    place(area, 1, 1, 10);
    dice({4});
    tap(area->diceSprite);
    // Token 1 is the one that can move, so it goes without a tap; 0.1 s after the roll it is on
    // its way from 10 to 14.
    wait(0.5f);
    back();  // input is off while the token moves
    testsupport::frames(1);
    EXPECT_EQ(board(), area);
    wait(2);
    ASSERT_TRUE(inputOn());
    back();
    testsupport::frames(1);
    EXPECT_EQ(board(), nullptr);
    engine::Scene* expected = LevelScreen_multiplayer::createScene();
    EXPECT_EQ(runningLayerClass(), expected->getChildren().front()->getClassName());
}

TEST_F(PlayAreaTest, RemovingAColourTakesItOutAndTheTurnOrderSkipsIt) {
    PlayArea* area = open({1, 2, 3, 4});
    // With the turn at 3, removing colour 2 must leave the turn alone; removing colour 3 later
    // covers the other case.
    area->state.currentPlayer = 3;
    ASSERT_TRUE(area->removePlayerButton->isShownOnScreen());
    tap(area->removePlayerButton);
    EXPECT_TRUE(area->colourStageOpen);
    EXPECT_FALSE(area->settingPanel->item(101)->isEnabled());
    // The stage flag is set at the tap but the panel appears later, so the test waits before it
    // taps a row.
    wait(0.3f);
    EXPECT_FALSE(area->colourPanel->isShownOnScreen());
    wait(1.0f);
    ASSERT_TRUE(area->colourPanel->isShownOnScreen());
    EXPECT_TRUE(inputOn());
    tap(area->rowRemoveButton[2]);
    EXPECT_TRUE(area->confirmStageOpen);
    // The confirm button carries the chosen colour in its tag, which links the row tapped to the
    // colour removed.
    EXPECT_EQ(area->confirmButton->getTag(), 2);
    EXPECT_EQ(area->confirmToken->getTextureFileName(), "cookery_2.png");
    wait(0.6f);
    tap(area->confirmButton);
    EXPECT_FALSE(isPlayerEnable[2]);
    EXPECT_EQ(TotalNoPlayer, 3);
    EXPECT_FALSE(area->cookerySprite[2][1]->isVisible());
    // The tag -5 sets a removed token apart from one in base, with tag 0, or in the column, where
    // the tag is the step.
    EXPECT_EQ(area->cookerySprite[2][4]->getTag(), -5);
    EXPECT_TRUE(area->removedMark[2]->isVisible());
    // Three colours are left, so the last row disappears and the loser picture moves up from row 4
    // to row 3.
    EXPECT_FALSE(area->rankName[4]->isVisible());
    EXPECT_EQ(area->rankResult[3]->getTextureFileName(), "loser.png");
    EXPECT_EQ(area->state.currentPlayer, 3);
    wait(0.8f);
    EXPECT_FALSE(area->removeLayer->isShownOnScreen());
    EXPECT_TRUE(area->settingPanel->item(101)->isEnabled());
    EXPECT_TRUE(area->removePlayerButton->isShownOnScreen());  // three still play

    // Removing the colour whose turn it is passes the turn at once; then two are left.
    tap(area->removePlayerButton);
    wait(1.1f);
    tap(area->rowRemoveButton[3]);
    wait(0.6f);
    tap(area->confirmButton);
    EXPECT_EQ(area->state.currentPlayer, 4);
    EXPECT_EQ(area->diceSprite->getTextureFileName(), "Dice_4_1.png");
    EXPECT_FALSE(area->removePlayerButton->isShownOnScreen());
    wait(0.8f);
    area->state.currentPlayer = 4;
    // Colour 4 is still wholly in base, so this means no help and a 2. The turn then wraps round
    // to 1 and skips the removed 2 and 3.
    dice({1, 2});
    tap(area->diceSprite);
    wait(0.8f);
    EXPECT_EQ(area->state.currentPlayer, 1);
}

TEST_F(PlayAreaTest, RemovePopupCancelAndBackKeyCloseItAndAFinishedColourCannotBeRemoved) {
    PlayArea* area = open({1, 2, 3, 4});
    // This changes the flag in the board's state, not the global of the same name; the cover on
    // row 4 has to follow it.
    area->state.isPlayerEnable[4] = false;  // colour 4 has finished
    area->state.finishedPlayers = 1;
    tap(area->removePlayerButton);
    wait(1.1f);
    EXPECT_TRUE(area->rowCover[4]->isVisible());
    EXPECT_FALSE(area->rowCover[1]->isVisible());
    tap(area->rowRemoveButton[4]);
    EXPECT_FALSE(area->confirmStageOpen);
    tap(area->rowRemoveButton[1]);
    ASSERT_TRUE(area->confirmStageOpen);
    wait(0.6f);
    tap(area->cancelButton);
    // Cancel ends both stages; it does not lead back to the choice of colour.
    EXPECT_FALSE(area->confirmStageOpen);
    EXPECT_FALSE(area->colourStageOpen);
    wait(0.8f);
    EXPECT_FALSE(area->removeLayer->isShownOnScreen());
    EXPECT_TRUE(isPlayerEnable[1]);

    tap(area->removePlayerButton);
    wait(1.1f);
    back();
    EXPECT_FALSE(area->colourStageOpen);
    // One frame gives a change of scene the chance to happen before the test checks that the board
    // is still there.
    testsupport::frames(1);
    EXPECT_EQ(board(), area);  // the key closed the popup, it did not leave the board
}

}  // namespace
