// The daily spin wheel through the real program: from the home screen a free spin pays its
// prize into the profile and starts the hour's countdown; an extra spin for a rewarded video then
// adds its prize and an hour to what was left.
#include <gtest/gtest.h>

#include <string>

#include "LudoBot.h"

namespace {

using namespace ludobot;

class SpinWheelDriverTest : public GameDriverTest {
protected:
    // The prize of the "YOU WON ! \n%d \nCoins" text, or -1.
    int wonPrize() {
        for (const Shown& n : look()) {
            int prize = 0;
            if (std::sscanf(n.text.c_str(), "YOU WON ! \n%d", &prize) == 1) return prize;
        }
        return -1;
    }
    std::string timeLeft() {
        for (const Shown& n : look())
            if (n.text.rfind("Next Spin ", 0) == 0) return n.text.substr(10);
        return "";
    }
    void openWheel() {
        tapOn("MN_spiner01.png");
        wait(2);
        const Json dump = game_->dump();
        ASSERT_EQ(dump.get("layer").to_str(), "DailyReward");
        EXPECT_EQ(dump.get("scenes").get<double>(), 2);  // pushed over the home screen
    }
    void closeWheel() {
        tapOn("EarnCoin_close.png");
        wait(2);
        ASSERT_EQ(layer(), "MainScreen");
    }
};

TEST_F(SpinWheelDriverTest, AFreeSpinAndAnExtraSpinForAVideoPayAndKeepTheCountdown) {
    start(61);
    reachHome();
    openWheel();
    tapOn("spin_wheel_btn.png");
    wait(9);  // the slowest spin turns for 7 s
    const int first = wonPrize();
    ASSERT_GT(first, 0);
    EXPECT_EQ(timeLeft().substr(0, 6), "00:59:");
    closeWheel();
    EXPECT_TRUE(findShown(look(), std::to_string(600 + first)));

    // Waiting for the countdown: a video buys a spin, and the hour is added to what is left.
    openWheel();
    EXPECT_TRUE(findShown(look(), "EarnCoin_Get_Spin.png"));
    tapOn("EarnCoin_Get_Spin.png");
    wait(0.5);
    tapOn("EarnCoin_Watch_Video.png");
    wait(0.5);
    ASSERT_TRUE(game_->command("host reward-earned"));
    wait(1);
    tapOn("spin_wheel_btn.png");
    wait(9);
    const int second = wonPrize();
    ASSERT_GT(second, 0);
    EXPECT_EQ(timeLeft().substr(0, 6), "01:59:");
    closeWheel();

    const Json values = finish();
    EXPECT_EQ(storedInt(values, "Coin"), 600 + first + second);
    EXPECT_EQ(storedInt(values, "avalableNoOfChanceToViewVideoForSpin"), 6);
    EXPECT_FALSE(values.get("isSpinEnable").get("value").evaluate_as_boolean());
}

}  // namespace
