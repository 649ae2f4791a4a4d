// The pass-and-play setup screen: pairs, three-player swaps, names, counts and boards.
#include "Classes/support/SetupTestSupport.h"

#include "setup/LevelScreen_multiplayer.h"
#include "engine/ui/EditBox.h"

using namespace setuptest;

namespace {

class LevelScreenMultiplayerTest : public SetupTest {
protected:
    LevelScreen_multiplayer* openScreen() {
        open(LevelScreen_multiplayer::createScene());
        return running<LevelScreen_multiplayer>();
    }
    // Count button n (the selected one shows the lit picture).
    void chooseCount(int n) {
        tapOn("button_" + std::to_string(n) + "player.png");
        seconds(0.45f);  // its press animation
    }
    void playAndWait() {
        tapOn("LV_Play.png");
        seconds(0.55f);
    }
};

TEST_F(LevelScreenMultiplayerTest, FirstLaunchNamesAndTheTwoPlayerPairs) {
    ASSERT_NE(openScreen(), nullptr);
    EXPECT_EQ(GameType, 2);
    EXPECT_FALSE(isComputerEnable);
    // Opening writes the remembered pair at once: pair 1 is colours 4 (player 1) and 2 (player 2).
    EXPECT_TRUE(isPlayerEnable[4] && isPlayerEnable[2] && !isPlayerEnable[1] && !isPlayerEnable[3]);
    EXPECT_EQ(Player_name_color_wice[4], "Player 1");
    EXPECT_EQ(Player_name_color_wice[2], "Player 2");
    EXPECT_TRUE(shows("color_green_selected.png"));

    // Only the unmarked pair's cover answers; switching the pair opens no name editor.
    tapOn("choice_box_2_cover.png");
    EXPECT_EQ(_2_PlayerSelectedCombination, 2);
    auto* box = findOf<engine::ui::EditBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isVisible());
    playAndWait();
    EXPECT_EQ(TotalNoPlayer, 2);
    EXPECT_TRUE(isPlayerEnable[1] && isPlayerEnable[3] && !isPlayerEnable[2] && !isPlayerEnable[4]);
    EXPECT_EQ(Player_name_color_wice[1], "Player 1");
    EXPECT_EQ(Player_name_color_wice[3], "Player 2");
    EXPECT_EQ(runningScreen(), "PlayArea");

    // The pair is remembered for the next visit, and the count starts again at two.
    LevelScreen_multiplayer* again = openScreen();
    EXPECT_EQ(again->selectedCount(), 2);
    EXPECT_TRUE(isPlayerEnable[1] && isPlayerEnable[3]);
}

TEST_F(LevelScreenMultiplayerTest, ThreePlayerColourTapsSwapAndPlayEnablesExactlyTheChosenThree) {
    int colours[10] = {0, 1, 2, 3};
    swapThreePlayerColour(colours, 1, 3);
    EXPECT_EQ((std::vector<int>{colours[1], colours[2], colours[3]}), (std::vector<int>{3, 2, 1}));
    swapThreePlayerColour(colours, 2, 4);
    EXPECT_EQ((std::vector<int>{colours[1], colours[2], colours[3]}), (std::vector<int>{3, 4, 1}));
    swapThreePlayerColour(colours, 3, 1);  // already held: nothing changes
    EXPECT_EQ((std::vector<int>{colours[1], colours[2], colours[3]}), (std::vector<int>{3, 4, 1}));

    openScreen();
    chooseCount(3);
    // The other panels are at scale 0, so the first colour-3 token shown is in player 1's row.
    auto* screen = running<LevelScreen_multiplayer>();
    ASSERT_EQ(screen->selectedCount(), 3);
    engine::Node* player1Colour3 = find("cookery_3.png", 0);
    ASSERT_NE(player1Colour3, nullptr);
    tap(player1Colour3);
    EXPECT_EQ(_3_PlayerSelectedColor[1], 3);
    EXPECT_EQ(_3_PlayerSelectedColor[3], 1);
    EXPECT_EQ(_3_PlayerSelectedColor[2], 2);
    playAndWait();
    EXPECT_EQ(TotalNoPlayer, 3);
    EXPECT_TRUE(isPlayerEnable[1] && isPlayerEnable[2] && isPlayerEnable[3] && !isPlayerEnable[4]);
    EXPECT_EQ(Player_name_color_wice[3], "Player 1");
    EXPECT_EQ(Player_name_color_wice[1], "Player 3");
    EXPECT_EQ(store().getIntegerForKey("Player_Selected_Color_1"), 3);
    EXPECT_EQ(store().getIntegerForKey("Player_Selected_Color_3"), 1);
}

TEST_F(LevelScreenMultiplayerTest, StoredColoursThatCollideOrLeaveTheBoardAreSetBack) {
    struct Case { int a, b, c; bool sound; };
    const Case cases[] = {{1, 2, 3, true}, {4, 1, 2, true}, {2, 2, 3, false}, {0, 2, 3, false}, {1, 5, 3, false}, {-7, 99, 1, false}, {5, 6, 1, false}};
    for (const Case& k : cases) {
        int colours[10] = {0, k.a, k.b, k.c, 4, 5, 6};
        EXPECT_EQ(checkThreePlayerColours(colours), k.sound) << k.a << k.b << k.c;
        if (!k.sound) {
            EXPECT_EQ((std::vector<int>(colours + 1, colours + 7)), (std::vector<int>{1, 2, 3, 4, 5, 6}));
        }
    }
    _3_PlayerSelectedColor[1] = 3, _3_PlayerSelectedColor[2] = 3, _3_PlayerSelectedColor[3] = 9;
    openScreen();
    chooseCount(3);
    playAndWait();
    EXPECT_TRUE(isPlayerEnable[1] && isPlayerEnable[2] && isPlayerEnable[3] && !isPlayerEnable[4]);
}

TEST_F(LevelScreenMultiplayerTest, AConfirmedNameShowsInEveryPanelWithThatPlayerAndReachesTheBoard) {
    openScreen();
    // Player 2's name box on the marked pair 1 row.
    tapOn("Player 2");
    auto* box = findOf<engine::ui::EditBox>();
    ASSERT_TRUE(box->isVisible());
    type("X");
    chooseCount(5);  // a count change confirms the edit
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(Player_name[2], "Player 2X");
    EXPECT_TRUE(shows("Player 2X"));
    EXPECT_EQ(store().getStringForKey("Player_Name_2"), "Player 2");
    playAndWait();
    EXPECT_EQ(runningScreen(), "PlayArea_5_PL");
    EXPECT_EQ(TotalNoPlayer, 5);
    for (int c = 1; c <= 5; ++c) EXPECT_TRUE(isPlayerEnable[c]) << c;
    EXPECT_EQ(Player_name_color_wice[2], "Player 2X");
    EXPECT_EQ(store().getStringForKey("Player_Name_2"), "Player 2X");
    EXPECT_EQ(store().getStringForKey("Player_Name_6"), "Player 6");

    // The label is drawn within 170 units; the name itself is kept whole.
    openScreen();
    tapOn("Player 1");
    type("WWWWWW");  // ten characters at most
    tapOn("ok.png");
    engine::Node* label = find("Player 1WW");
    ASSERT_NE(label, nullptr);
    EXPECT_LE(label->getContentSize().width * label->getScaleX(), 170.5f);
    EXPECT_EQ(Player_name[1], "Player 1WW");
}

TEST_F(LevelScreenMultiplayerTest, LudoOffersTwoToSixPlayersAndSnakesTwoToFourEachOnItsBoard) {
    struct Case { int gameMode; int count; const char* board; };
    const Case cases[] = {{1, 4, "PlayArea"}, {1, 6, "PlayArea_6_PL"}, {2, 3, "PlayArea_Snack"}, {2, 4, "PlayArea_Snack"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        GameMode = c.gameMode;
        LevelScreen_multiplayer* screen = openScreen();
        EXPECT_EQ(screen->maximumCount(), c.gameMode == 1 ? 6 : 4);
        EXPECT_EQ(shows("button_5player.png"), c.gameMode == 1);
        EXPECT_EQ(shows("button_6player.png"), c.gameMode == 1);
        chooseCount(c.count);
        playAndWait();
        EXPECT_EQ(TotalNoPlayer, c.count);
        EXPECT_EQ(runningScreen(), c.board);
    }
}

}  // namespace
