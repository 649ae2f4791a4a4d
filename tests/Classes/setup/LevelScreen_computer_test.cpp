// The setup screen against the computer: the seat table, the name editor and where Play leads.
#include "Classes/support/SetupTestSupport.h"

#include "setup/LevelScreen_computer.h"
#include "engine/ui/EditBox.h"

using namespace setuptest;

namespace {

// Drives the setup screen by taps and checks the globals that the boards read afterwards, along
// with the stored name.
class LevelScreenComputerTest : public SetupTest {
protected:
    LevelScreen_computer* openScreen() {
        open(LevelScreen_computer::createScene());
        return running<LevelScreen_computer>();
    }
};

// The computer sits two colours away, so 1 faces 3 and 4 faces 2. The board depends on GameMode
// alone, not on the colour.
TEST_F(LevelScreenComputerTest, EveryColourSeatsTheComputerOppositeAndOpensTheBoardOfTheGame) {
    struct Case { int colour; int user; int computer; bool enabled[5]; int gameMode; const char* board; };
    const Case cases[] = {
        {1, 1, 3, {false, true, false, true, false}, 1, "PlayArea_1"},
        {2, 2, 4, {false, false, true, false, true}, 1, "PlayArea_1"},
        {3, 3, 1, {false, true, false, true, false}, 2, "PlayArea_Snack"},
        {4, 4, 2, {false, false, true, false, true}, 2, "PlayArea_Snack"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        GameMode = c.gameMode;
        // Values as a five-player game would leave them; Play has to overwrite them, and index 5
        // staying true shows how far it writes.
        TotalNoPlayer = 5;
        for (bool& e : isPlayerEnable) e = true;
        LevelScreen_computer* screen = openScreen();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(GameType, 1);
        EXPECT_TRUE(isComputerEnable);
        EXPECT_EQ(screen->selectedColour(), 1);  // whatever was played last
        // Colour 1 is already selected when the screen opens, so its unselected picture is not
        // there to tap.
        if (c.colour != 1) tapOn("LV_C_Color1_" + std::to_string(c.colour) + ".png");
        EXPECT_EQ(screen->selectedColour(), c.colour);
        EXPECT_FALSE(shows("LV_C_Color1_" + std::to_string(c.colour) + ".png"));
        EXPECT_TRUE(shows("LV_C_Color2_" + std::to_string(c.colour) + ".png"));
        tapOn("LV_Play.png");
        EXPECT_EQ(UserPlayerNo, c.user);
        EXPECT_EQ(ComputerPlayer, c.computer);
        EXPECT_EQ(TotalNoPlayer, 2);
        for (int k = 1; k <= 4; ++k) EXPECT_EQ(isPlayerEnable[k], c.enabled[k]) << k;
        EXPECT_TRUE(isPlayerEnable[5]);  // only colours 1..4 are written
        // The globals are set at the tap, but the scene changes half a second later: not yet at
        // 0.45, done at 0.55.
        seconds(0.45f);
        EXPECT_EQ(runningScreen(), "LevelScreen_computer");
        seconds(0.1f);
        EXPECT_EQ(runningScreen(), c.board);
    }
}

TEST_F(LevelScreenComputerTest, ConfirmedNameIsShownAtOnceButStoredOnlyByPlay) {
    openScreen();
    EXPECT_TRUE(shows("You"));
    tapOn("player_name_editbox.png");
    auto* box = findOf<engine::ui::EditBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->getText(), "You");
    type("per");  // appended to the text already in the box, and echoed on the label
    EXPECT_TRUE(shows("Youper"));
    tapOn("ok.png");
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(Computer_Player_name, "Youper");
    EXPECT_EQ(store().getStringForKey("Computer_Player_name"), "You");
    tapOn("LV_Play.png");
    EXPECT_EQ(store().getStringForKey("Computer_Player_name"), "Youper");
}

TEST_F(LevelScreenComputerTest, NamesLongerThanTheEditorAllowsAreCutAtACharacterBoundary) {
    // The literal is split because a hex escape would swallow the letters a to f after it. The
    // first two bytes are one character, so the limit of ten keeps it and nine letters, eleven
    // bytes in all.
    Computer_Player_name = "\xc3\xa9" "abcdefghijklmnop\xff";
    openScreen();
    EXPECT_EQ(Computer_Player_name, "\xc3\xa9" "abcdefghi");
    tapOn("player_name_editbox.png");
    type("xyz");  // the editor takes no more than ten characters
    tapOn("ok.png");
    EXPECT_EQ(Computer_Player_name, "\xc3\xa9" "abcdefghi");
}

TEST_F(LevelScreenComputerTest, ASecondTapWithinHalfASecondIsNotDeliveredAndBackLeadsHome) {
    openScreen();
    tapOn("back.png");
    tapOn("LV_Play.png");  // the lock is on: Play never runs
    EXPECT_EQ(TotalNoPlayer, 2);
    // Play would have written 1, the colour selected on opening. The count above cannot tell,
    // since Play writes 2 as well.
    EXPECT_EQ(UserPlayerNo, 3);  // untouched initial value
    seconds(0.55f);
    EXPECT_EQ(runningScreen(), "MainScreen");

    openScreen();
    // The back key skips the half-second delay of the back button, so one frame is enough.
    backKey();
    frames(1);
    EXPECT_EQ(runningScreen(), "MainScreen");
}

}  // namespace
