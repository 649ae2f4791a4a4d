// Coins for rewarded videos: offers of 100, 150, 200..., the last video starting the 3 h refill
// countdown, the cut by an hour, the refill, failed and stale results; and the daily bonus streak
// with its doubling video.
#include "Classes/support/LoginSceneTestSupport.h"

#include <climits>

using namespace popuptest;
using namespace engine;

namespace {

// Takes the rewarded-video offers and the daily bonus from press to payout, with the test deciding
// how each video ends. A watch press raises the waiting panel, the result arrives through
// AdNetwork, and the layer then pays coins, cuts the countdown or doubles the bonus. The number of
// videos left and the countdown are globals that decide the first view, so tests set them before
// opening the popup. The bonus fixture builds on the video one because doubling uses the same
// confirmation. Hours are in milliseconds, the unit of the countdown and the clock.
constexpr int64_t kHour = 3600 * 1000;

class LoginSceneVideoTest : public PopupTest {
protected:
    // The videos are set up after the base fixture and before any test opens the popup.
    void SetUp() override {
        PopupTest::SetUp();
        serveVideos();
    }
    // One confirmation serves the coin offer, the hour's cut and the doubling; just its text and
    // the effect of the result differ.
    MenuItem* watch() { return item(layer->videoConfermetionPopup, 101); }
    MenuItem* confirmClose() { return item(layer->videoConfermetionPopup, 100); }
    std::string confirmText() const { return textOf(layer->videoConfirmLabel); }
    // Watch on the confirmation, then the video pays.
    void watchAndEarn() {
        press(watch());
        videoEarned();
    }
};

TEST_F(LoginSceneVideoTest, EachVideoOfAVisitPaysFiftyMoreThanTheOneBefore) {
    open(kPopupEarnCoins);
    EXPECT_TRUE(shown(layer->videoConfermetionPopup));
    EXPECT_EQ(confirmText(), "Watch Rewarded Video Ad\nAnd Get 100 Coin Free.");

    // Done by hand instead of through watchAndEarn, to look at the time between the press and the
    // result.
    tap(watch());
    frames(1);
    EXPECT_TRUE(layer->loddingPanel->isVisible());
    back();  // refused while the video is pending
    wait(0.5f);
    EXPECT_EQ(node, layer);
    videoEarned();
    EXPECT_FALSE(layer->loddingPanel->isVisible());
    // 500 coins at the start plus 100 make 600, and the seven videos go down to six.
    EXPECT_EQ(my_info.Coin, 600);
    EXPECT_EQ(avalableNoOfChanceToViewVideo, 6);
    EXPECT_EQ(shelltest::store().getIntegerForKey("Coin"), 600);
    EXPECT_EQ(textOf(layer->rewardMessageLabel), "100 COINS\nRewarded");
    EXPECT_EQ(textOf(layer->watchAgainLabel), "Get 150 Coins");
    EXPECT_EQ(textOf(layer->rewardBadgeLabel), "6");
    EXPECT_TRUE(shown(layer->rewardDonePopup));

    // Each round checks the offer before the video and the next offer after it: 150 is followed by
    // 200, and 200 by 250. The three videos of this visit leave 7 - 3 = 4.
    for (int pay : {150, 200}) {
        press(layer->watchAgainItem);
        EXPECT_EQ(confirmText(), "Watch Rewarded Video Ad\nAnd Get " + std::to_string(pay) + " Coin Free.");
        const int before = my_info.Coin;
        watchAndEarn();
        EXPECT_EQ(my_info.Coin, before + pay);
        EXPECT_EQ(textOf(layer->watchAgainLabel), "Get " + std::to_string(pay + 50) + " Coins");
    }
    EXPECT_EQ(avalableNoOfChanceToViewVideo, 4);

    press(item(layer->rewardDonePopup, 102));
    EXPECT_TRUE(closed());
}

TEST_F(LoginSceneVideoTest, TheFirstOffersCloseClosesTheLayer) {
    open(kPopupEarnCoins);
    ASSERT_TRUE(shown(layer->videoConfermetionPopup));
    // No popup lies behind the first offer, so closing it closes the layer. After a reduce the
    // same button leads back to the result popup.
    press(confirmClose());
    EXPECT_TRUE(closed());
    EXPECT_EQ(my_info.Coin, 500);
}

TEST_F(LoginSceneVideoTest, AVideoPaidAtTheTopOfTheCoinCountStopsThere) {
    // Room for 30 more coins against a reward of 100: a plain addition would overflow the int,
    // which is undefined in C++, so the sum has to stop at INT_MAX.
    my_info.Coin = INT_MAX - 30;
    open(kPopupEarnCoins);
    watchAndEarn();
    EXPECT_EQ(my_info.Coin, INT_MAX);
    EXPECT_EQ(shelltest::store().getIntegerForKey("Coin"), INT_MAX);
}

TEST_F(LoginSceneVideoTest, TheLastVideoStartsTheThreeHourCountdownAndOffersTheCut) {
    // One video left, so this visit uses up the last one.
    avalableNoOfChanceToViewVideo = 1;
    open(kPopupEarnCoins);
    watchAndEarn();
    EXPECT_EQ(my_info.Coin, 600);
    EXPECT_EQ(avalableNoOfChanceToViewVideo, 0);
    // The value is in milliseconds despite its name: 3 * 3600 * 1000 = 10800000.
    EXPECT_EQ(nextRewardAdSeconds, 3 * kHour);
    // The time is read after the countdown began, so the deadline may lie slightly before now + 3
    // h but not after it. The second check allows less than a second of difference.
    const int64_t now = CommanBridge::getInstance()->getCurrentTime();
    EXPECT_LE(nextRewardAdTime, now + 3 * kHour);
    EXPECT_GT(nextRewardAdTime, now + 3 * kHour - 1000);
    EXPECT_EQ(layer->watchAgainItem->getScale(), 0);
    EXPECT_TRUE(shown(layer->reduceItem));
    EXPECT_TRUE(shown(layer->countdownPlate));
    wait(1);
    // rfind with position 0 tests for a prefix. The last digit is left open, so any time from
    // 02:59:50 to 02:59:59 passes.
    EXPECT_EQ(textOf(layer->countdownLabel).rfind("Next Video : 02:59:5", 0), 0u) << textOf(layer->countdownLabel);
}

TEST_F(LoginSceneVideoTest, WithNoVideoLeftTheCountdownShowsAtOnceAndItsCloseClosesTheLayer) {
    avalableNoOfChanceToViewVideo = 0;
    // Both the empty count and the running timer must be in place before open, which then skips
    // the confirmation and goes straight to the countdown.
    CommanBridge::getInstance()->startRewardAdTimer(3);
    open(kPopupEarnCoins);
    EXPECT_FALSE(shown(layer->videoConfermetionPopup));
    EXPECT_TRUE(shown(layer->rewardDonePopup));
    EXPECT_TRUE(shown(layer->waitingCoin));
    EXPECT_TRUE(shown(layer->reduceItem));
    EXPECT_TRUE(shown(layer->countdownPlate));
    press(item(layer->rewardDonePopup, 102));
    EXPECT_TRUE(closed());
}

TEST_F(LoginSceneVideoTest, ACutThatLeavesTimeKeepsTheReduceButton) {
    avalableNoOfChanceToViewVideo = 0;
    CommanBridge::getInstance()->startRewardAdTimer(3);
    // Kept from before the cut, since the hour must come off the deadline itself and not be
    // counted from the current time.
    const int64_t deadline = nextRewardAdTime;
    open(kPopupEarnCoins);
    press(layer->reduceItem);
    EXPECT_EQ(confirmText(), "Watch Rewarded Video Ad\nAnd Reduced 1 Hour.");
    watchAndEarn();
    EXPECT_EQ(nextRewardAdTime, deadline - kHour);
    EXPECT_EQ(textOf(layer->rewardMessageLabel), "1 Hour\nReduced!");
    EXPECT_TRUE(shown(layer->rewardMessageLabel));
    EXPECT_TRUE(shown(layer->reduceItem));
    // A cut pays in time, so the coins stay at 500.
    EXPECT_EQ(my_info.Coin, 500);

    // Closing the confirmation after a reduce returns to the result popup.
    press(layer->reduceItem);
    press(confirmClose());
    EXPECT_TRUE(shown(layer->rewardDonePopup));
    EXPECT_EQ(node, layer);
}

TEST_F(LoginSceneVideoTest, ACutThatEndsTheCountdownRefillsAndOffersAHundred) {
    avalableNoOfChanceToViewVideo = 0;
    CommanBridge::getInstance()->startRewardAdTimer(3);
    CommanBridge::getInstance()->reduceRewardAdTimerHours(2);  // under an hour left
    // Three hours minus two leave one. This extra second brings the rest below an hour, so the
    // next cut passes the end of the countdown instead of leaving time.
    wait(1);
    open(kPopupEarnCoins);
    press(layer->reduceItem);
    watchAndEarn();
    // Passing the end fills the count back to seven and clears the deadline to 0.
    EXPECT_EQ(avalableNoOfChanceToViewVideo, 7);
    EXPECT_EQ(shelltest::store().getIntegerForKey("avalableNoOfChanceToViewVideo"), 7);
    EXPECT_EQ(nextRewardAdTime, 0);
    EXPECT_EQ(textOf(layer->rewardMessageLabel), "Get 100 Coins");
    EXPECT_TRUE(shown(layer->watchAgainItem));
    press(layer->watchAgainItem);
    watchAndEarn();
    // 500 + 100: the cut itself paid nothing, and the fresh offer starts at 100 again.
    EXPECT_EQ(my_info.Coin, 600);
}

TEST_F(LoginSceneVideoTest, TheCountdownRunningOutWhileOpenRefillsAndOffersTwoHundredFifty) {
    avalableNoOfChanceToViewVideo = 0;
    CommanBridge::getInstance()->startRewardAdTimer(3);
    open(kPopupEarnCoins);
    // The clock jumps the full three hours with the popup open; the frames after it let the layer
    // notice. Here the offer is 250, not the 100 that follows a cut, so the coins end at 750.
    engine::Clock::getInstance().advanceMillis(3 * kHour);
    frames(2);
    EXPECT_EQ(avalableNoOfChanceToViewVideo, 7);
    EXPECT_EQ(textOf(layer->rewardMessageLabel), "Get 250 Coins");
    EXPECT_TRUE(shown(layer->watchAgainItem));
    press(layer->watchAgainItem);
    watchAndEarn();
    EXPECT_EQ(my_info.Coin, 750);
}

TEST_F(LoginSceneVideoTest, AFailedVideoPaysNothingAndClosesTheLayer) {
    open(kPopupEarnCoins);
    press(watch());
    videoFailed();
    EXPECT_FALSE(layer->loddingPanel->isVisible());
    // -1 marks a result that has been taken, so a failure cannot be read a second time.
    EXPECT_EQ(AdNetwork::getInstance()->rewardAdResult, -1);
    wait(0.3f);
    EXPECT_TRUE(closed());
    EXPECT_EQ(my_info.Coin, 500);
    // A failed video does not use up one of the seven.
    EXPECT_EQ(avalableNoOfChanceToViewVideo, 7);
}

TEST_F(LoginSceneVideoTest, OnlyAVideoThisPopupAskedForCounts) {
    // A result another screen left behind: the countdown view polls but grants nothing.
    AdNetwork::getInstance()->rewardAdResult = 1;
    avalableNoOfChanceToViewVideo = 0;
    CommanBridge::getInstance()->startRewardAdTimer(3);
    open(kPopupEarnCoins);
    // Long enough for the view to poll the leftover result, which must neither pay nor change the
    // popup.
    wait(1);
    EXPECT_EQ(my_info.Coin, 500);
    EXPECT_TRUE(shown(layer->rewardDonePopup));

    // A pending or consumed result keeps the wait.
    avalableNoOfChanceToViewVideo = 3;
    // Closes the countdown view so that the popup can open afresh; with three videos left it
    // starts with the confirmation, where a video can be asked for.
    press(item(layer->rewardDonePopup, 102));
    open(kPopupEarnCoins);
    press(watch());
    // Neither 0 nor -1 is an answer. The values are written straight into AdNetwork, and the
    // waiting panel must stay up for both.
    for (int pending : {0, -1}) {
        AdNetwork::getInstance()->rewardAdResult = pending;
        wait(0.5f);
        EXPECT_TRUE(layer->loddingPanel->isVisible());
        EXPECT_EQ(my_info.Coin, 500);
    }
}

TEST_F(LoginSceneVideoTest, WatchOfflineShowsTheHostMessageAndChangesNothing) {
    open(kPopupEarnCoins);
    // The connection goes after the popup is open, so the check has to happen at the watch press.
    // The offer stays, and no wait begins.
    shelltest::host().setConnected(false);
    press(watch());
    EXPECT_FALSE(layer->loddingPanel->isVisible());
    EXPECT_TRUE(shown(layer->videoConfermetionPopup));
    EXPECT_GE(shelltest::host().callCount("showNetworkErrorMessage"), 1);
}

// ---- Daily bonus ------------------------------------------------------------------------------------

class DailyBonusTest : public LoginSceneVideoTest {
protected:
    // What the home screen does when it asks: open the bonus if it is due.
    bool openIfDue() {
        if (!CommanBridge::getInstance()->isTimeToGetReward()) return false;
        open(kPopupDailyBonus);
        return true;
    }
    // Whole days keep the time of day the same; 0 leaves the date as it is, as the first step of
    // the streak needs.
    void nextDay(int days = 1) { engine::Clock::getInstance().advanceMillis(days * 24 * kHour); }
    void closeBonus() { press(item(layer->dr_RewardDonePopup, 100)); }
};

TEST_F(DailyBonusTest, TheStreakGrowsByFiftyADayAndRestartsAfterAMissedDay) {
    struct Step {
        int daysLater, day, bonus;
    };
    // A day pays 50 + 50 * day: 100, 150, 200. The fourth step comes two days later, so a day was
    // missed and the streak starts over at day 1 with 100.
    const Step steps[] = {{0, 1, 100}, {1, 2, 150}, {1, 3, 200}, {2, 1, 100}, {1, 2, 150}};
    // A running total, because every step adds to the coins of the one before.
    int coins = my_info.Coin;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.daysLater);
        nextDay(s.daysLater);
        ASSERT_TRUE(openIfDue());
        EXPECT_EQ(layer->currentRewardDay, s.day);
        EXPECT_EQ(textOf(layer->drDayLabel), "DAY\n" + std::to_string(s.day));
        EXPECT_EQ(textOf(layer->drRewardLabel), std::to_string(s.bonus) + " COINS\nRewarded");
        EXPECT_EQ(textOf(layer->drNextDayLabel), "NEXT DAY BONUS : " + std::to_string(s.bonus + 50) + " COINS");
        coins += s.bonus;
        EXPECT_EQ(my_info.Coin, coins);
        EXPECT_EQ(shelltest::store().getIntegerForKey("Coin"), coins);
        closeBonus();
        EXPECT_TRUE(closed());
        EXPECT_FALSE(CommanBridge::getInstance()->isTimeToGetReward());  // once a day
    }
}

TEST_F(DailyBonusTest, DayFortyHasNoCap) {
    // Writing 39 days and today's date makes the next day the fortieth without playing the others.
    // It pays 50 + 50 * 40 = 2050, and with the 500 at the start that gives 2550.
    CommanBridge::getInstance()->SetIntUserDefault("Current_Reward_Day_Count", 39);
    CommanBridge::getInstance()->SetIntUserDefault("Prv_Date", CommanBridge::getInstance()->getCurrentDate());
    nextDay();
    ASSERT_TRUE(openIfDue());
    EXPECT_EQ(layer->dailyBonusCoin, 2050);
    EXPECT_EQ(my_info.Coin, 2550);
}

TEST_F(DailyBonusTest, ABonusAndItsDoublingAtTheTopOfTheCoinCountStopThere) {
    // The bonus of 100 still fits and leaves room for 50. The doubling would add another 100 and
    // has to stop at INT_MAX.
    my_info.Coin = INT_MAX - 150;
    ASSERT_TRUE(openIfDue());
    ASSERT_EQ(layer->dailyBonusCoin, 100);
    EXPECT_EQ(my_info.Coin, INT_MAX - 50);
    press(layer->drDoubleUpItem);
    watchAndEarn();
    EXPECT_EQ(my_info.Coin, INT_MAX);
    EXPECT_EQ(shelltest::store().getIntegerForKey("Coin"), INT_MAX);
}

TEST_F(DailyBonusTest, DoublingAddsTheBonusOnceMoreAndTheDoubleUpGoes) {
    ASSERT_TRUE(openIfDue());
    closeBonus();
    // Going on to day 2 makes the bonus 150, which cannot be mistaken for the 100 of an ordinary
    // first video offer.
    nextDay();
    ASSERT_TRUE(openIfDue());
    ASSERT_EQ(layer->dailyBonusCoin, 150);
    const int afterBonus = my_info.Coin;

    // Closing the confirmation brings the bonus back with its double-up button.
    press(layer->drDoubleUpItem);
    EXPECT_TRUE(shown(layer->videoConfermetionPopup));
    EXPECT_FALSE(shown(layer->dr_RewardDonePopup));
    EXPECT_EQ(confirmText(), "Watch Rewarded Video Ad\nAnd Get 150 Coin Free.");
    // Refusing the video must not cost the chance: the bonus popup returns and can still be
    // doubled.
    press(confirmClose());
    EXPECT_TRUE(shown(layer->dr_RewardDonePopup));
    EXPECT_TRUE(shown(layer->drDoubleUpItem));

    press(layer->drDoubleUpItem);
    watchAndEarn();
    EXPECT_EQ(my_info.Coin, afterBonus + 150);
    EXPECT_EQ(textOf(layer->drRewardLabel), "150 + 150\nCOINS\nRewarded");
    // A bonus doubles once, so the button shrinks to nothing while the popup stays open with the
    // new sum.
    EXPECT_EQ(layer->drDoubleUpItem->getScale(), 0);
    EXPECT_TRUE(shown(layer->dr_RewardDonePopup));
}

TEST_F(DailyBonusTest, AFailedDoublingKeepsTheSingleBonusAndClosesTheLayer) {
    ASSERT_TRUE(openIfDue());
    // Read after the bonus was paid, so the last check shows that the failure neither adds to it
    // nor takes it back.
    const int afterBonus = my_info.Coin;
    press(layer->drDoubleUpItem);
    press(watch());
    back();  // refused while pending
    videoFailed();
    EXPECT_FALSE(layer->loddingPanel->isVisible());
    EXPECT_EQ(AdNetwork::getInstance()->rewardAdResult, -1);
    wait(0.3f);
    EXPECT_TRUE(closed());
    EXPECT_EQ(my_info.Coin, afterBonus);
}

}  // namespace
