// Every local kind of game played to its end by taps alone: a real `ludo --headless` process
// from a fresh data folder, driven through standard input by a small bot that reads the scene
// dump, taps the dice when it may be thrown and an offered token when one must be chosen, and
// stops at the result popup. Afterwards the stored profile shows what the game counted.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "LudoBot.h"

namespace {

using namespace ludobot;

const char* const kCounters[] = {"LodoMultiplayerWin",   "LodoMultiplayerLose",  "LodoComputerWin",   "LodoComputerLose",
                                 "SnakeMultiplayerWin",  "SnakeMultiplayerLose", "SnakeComputerWin",  "SnakeComputerLose"};

class LocalGamesTest : public GameDriverTest {
protected:
    void switchToSnakes() {
        tapOn("MN_snack.png");
        wait(2);
    }
    // From the home screen, the setup screen of a kind of play (1 computer, 2 pass-and-play).
    void openSetup(int kind) {
        tapOn("MN_GameType_" + std::to_string(kind) + "_");
        wait(2);
        ASSERT_EQ(layer(), kind == 1 ? "LevelScreen_computer" : "LevelScreen_multiplayer");
    }
    // Play, then the board; false when another screen shows.
    bool playOn(const std::string& board) {
        tapOn("LV_Play.png");
        wait(1.5);
        const std::string shown = layer();
        EXPECT_EQ(shown, board);
        return shown == board;
    }
    // Row 1 of the result holds the winner: the higher of the two names on the popup, which is
    // drawn after the board and so holds the last label of each name.
    static bool listedAbove(const std::vector<Shown>& nodes, const std::string& a, const std::string& b) {
        const Shown *first = nullptr, *second = nullptr;
        for (const Shown& n : nodes) {
            if (n.text == a) first = &n;
            if (n.text == b) second = &n;
        }
        return first && second && first->top < second->top;
    }

    void passAndPlayLudo(int players, const std::string& board, int seed);
};

// Every counter but those of `except` (a key prefix; empty: none) is still 0.
void expectNoCounters(const Json& values, const std::string& except = "") {
    for (const char* key : kCounters) {
        if (!except.empty() && std::string(key).rfind(except, 0) == 0) continue;
        EXPECT_EQ(storedInt(values, key), 0) << key;
    }
}

// Pass-and-play Ludo for `players` (3 to 6) with the default names: every name reaches the
// result, and nothing is counted or paid.
void LocalGamesTest::passAndPlayLudo(int players, const std::string& board, int seed) {
    start(seed);
    reachHome();
    openSetup(2);
    tapOn("button_" + std::to_string(players) + "player.png");
    wait(0.5);
    ASSERT_TRUE(playOn(board));
    const auto result = playToTheEnd();
    for (int p = 1; p <= players; ++p) EXPECT_TRUE(findShown(result, "Player " + std::to_string(p))) << p;
    const Json values = finish();
    EXPECT_EQ(storedInt(values, "Coin"), 600);
    expectNoCounters(values);
}

TEST_F(LocalGamesTest, PassAndPlayLudoForTwoWithARenamedPlayer) {
    start(11);
    reachHome();
    openSetup(2);
    tapOn("Player 1");
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(game_->command("key backspace"));
    ASSERT_TRUE(game_->command("type Ann"));
    ASSERT_TRUE(game_->command("key done"));
    wait(0.5);
    ASSERT_TRUE(playOn("PlayArea"));
    const auto result = playToTheEnd();
    EXPECT_TRUE(findShown(result, "Ann"));
    EXPECT_TRUE(findShown(result, "Player 2"));
    const Json values = finish();
    EXPECT_EQ(storedInt(values, "Coin"), 600);
    expectNoCounters(values);
    EXPECT_EQ(values.get("Player_Name_1").get("value").to_str(), "Ann");
}

TEST_F(LocalGamesTest, PassAndPlayLudoForThreePlayers) { passAndPlayLudo(3, "PlayArea", 23); }
TEST_F(LocalGamesTest, PassAndPlayLudoForFourPlayers) { passAndPlayLudo(4, "PlayArea", 24); }
TEST_F(LocalGamesTest, PassAndPlayLudoForFivePlayers) { passAndPlayLudo(5, "PlayArea_5_PL", 25); }
TEST_F(LocalGamesTest, PassAndPlayLudoForSixPlayers) { passAndPlayLudo(6, "PlayArea_6_PL", 26); }

TEST_F(LocalGamesTest, LudoAgainstTheComputerCountsOneWinOrLoss) {
    start(31);
    reachHome();
    openSetup(1);
    ASSERT_TRUE(playOn("PlayArea_1"));
    const auto result = playToTheEnd();
    const Json values = finish();
    EXPECT_EQ(storedInt(values, "Coin"), 600);
    const int won = storedInt(values, "LodoComputerWin"), lost = storedInt(values, "LodoComputerLose");
    EXPECT_EQ(won + lost, 1);
    EXPECT_EQ(won == 1, listedAbove(result, "You", "Computer"));
    expectNoCounters(values, "LodoComputer");
}

TEST_F(LocalGamesTest, SnakesAndLaddersForTwoToFourPlayers) {
    for (int players = 2; players <= 4; ++players) {
        SCOPED_TRACE(players);
        std::filesystem::remove_all(dataDir_);
        start(40 + players);
        reachHome();
        switchToSnakes();
        openSetup(2);
        EXPECT_FALSE(findShown(look(), "button_5player.png"));
        if (players > 2) {
            tapOn("button_" + std::to_string(players) + "player.png");
            wait(0.5);
        }
        ASSERT_TRUE(playOn("PlayArea_Snack"));
        const auto result = playToTheEnd();
        EXPECT_TRUE(findShown(result, "winner.png"));
        const Json values = finish();
        EXPECT_EQ(storedInt(values, "Coin"), 600);
        expectNoCounters(values);
    }
}

TEST_F(LocalGamesTest, SnakesAndLaddersAgainstTheComputerCountsOneWinOrLoss) {
    start(51);
    reachHome();
    switchToSnakes();
    openSetup(1);
    ASSERT_TRUE(playOn("PlayArea_Snack"));
    const auto result = playToTheEnd();
    const Json values = finish();
    EXPECT_EQ(storedInt(values, "Coin"), 600);
    const int won = storedInt(values, "SnakeComputerWin"), lost = storedInt(values, "SnakeComputerLose");
    EXPECT_EQ(won + lost, 1);
    EXPECT_EQ(won == 1, listedAbove(result, "You", "Computer"));
    expectNoCounters(values, "SnakeComputer");
}

}  // namespace
