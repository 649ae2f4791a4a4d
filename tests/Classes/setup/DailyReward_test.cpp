// The daily spin wheel: where each speed stops and what it pays, the countdown after a spin and
// around an extra spin earned by video, expiry while waiting, and the video result's guards.
#include "Classes/support/SetupTestSupport.h"

#include <climits>

#include "shell/AdNetwork.h"
#include "setup/DailyReward.h"
#include "engine/base/Random.h"

using namespace setuptest;

namespace {

// Milliseconds, the unit of the bridge's clock and also of nextSpinSeconds, despite that name: an
// hour is 3600000 in both.
constexpr int64_t kMinute = 60 * 1000;

// Runs the wheel on scripted random numbers, a simulated clock and a fake host, so that a spin's
// stop, its prize and the countdown can be checked exactly. The wheel shares its state with the
// game through globals such as isSpinEnable and nextSpinTime, which the tests set before opening
// it.
class DailyRewardTest : public SetupTest {
protected:
    void SetUp() override {
        SetupTest::SetUp();
        // A new AdNetwork drops a video result left by an earlier test. With one network in the
        // sequence, every request becomes the same host call and can be counted.
        AdNetwork::destroyInstance();
        AdNetwork::getInstance();
        rewardAdSequence = {"APPLOVIN"};
        host().setBoolAnswer("showApplovinRewardAd", true);
    }
    void TearDown() override {
        // The watcher holds references to a test's local variables, so it must be gone before
        // anything flushes the store again, even when the test ended early on a failed ASSERT.
        store().setFlushWatcher(nullptr);
        engine::Random::getInstance().scriptInts({});
        AdNetwork::destroyInstance();
        SetupTest::TearDown();
    }
    // As the home screen does: mark the wheel open and push it over the running scene.
    DailyReward* openWheel() {
        // node_spin has to point at the layer below before the wheel is pushed; closing the wheel
        // sets it back to null.
        node_spin = runningLayer();
        engine::Director::getInstance()->pushScene(DailyReward::createScene());
        frames(1);
        seconds(0.5f);  // the wheel's own input lock
        return running<DailyReward>();
    }
    // The scripted number becomes the speed of the spin. The spin lasts about a tenth of a second
    // per unit of speed, so 50 waits 5.3 seconds and the prize is paid when this returns.
    void spinAt(int speed) {
        engine::Random::getInstance().scriptInts({speed});
        tapOn("spin_wheel_btn.png");
        seconds(0.1f * float(speed) + 0.3f);
    }
    static int64_t now() { return CommanBridge::getInstance()->getCurrentTime(); }
    // Waiting state, video button, watch: the video is then pending.
    void askForSpinVideo() {
        tapOn("EarnCoin_Get_Spin.png");
        // The confirmation's button is not ready for a tap until this wait is over.
        seconds(0.45f);
        tapOn("EarnCoin_Watch_Video.png");
    }
};

// The turn is the sum 1 + 2 + ... + speed, so 50 gives 50 * 51 / 2 = 1275 degrees. Full turns drop
// out, leaving 195, and 195 / 22.5 = 8.67 rounds up to position 9.
TEST_F(DailyRewardTest, StopPositionsAndPrizesOfTheWheel) {
    struct Case { int speed; int degrees; int position; int coins; };
    const Case cases[] = {{50, 1275, 9, 300}, {51, 1326, 11, 1000}, {53, 1431, 16, 50}, {70, 2485, 15, 200}};
    for (const Case& c : cases) {
        EXPECT_EQ(spinTurnDegrees(c.speed), c.degrees);
        EXPECT_EQ(spinStopPosition(float(c.degrees)), c.position) << c.speed;
        EXPECT_EQ(spinPrizeForPosition(c.position), c.coins) << c.speed;
    }
    // An angle on a sector's upper edge belongs to that sector, so 22.5 is position 1, while zero
    // and whole turns count as 16.
    EXPECT_EQ(spinStopPosition(0), 16);
    EXPECT_EQ(spinStopPosition(720), 16);
    EXPECT_EQ(spinStopPosition(22.5f), 1);
    // The first stop was position 9, whose upper edge is 9 * 22.5 = 202.5. The sum 1477.5 leaves
    // 37.5 after four turns, which is position 2.
    EXPECT_EQ(spinStopPosition(202.5f + 1275), 2);  // a second spin starts from the first stop
}

TEST_F(DailyRewardTest, EachListedSpeedPaysItsPrizeAndStartsTheHourlyCountdown) {
    const int cases[][2] = {{50, 300}, {51, 1000}, {53, 50}, {70, 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        // The previous round left a countdown running and the spin disabled; both must be reset
        // because the loop shares one fixture.
        CommanBridge::getInstance()->stopSpinTimer();
        isSpinEnable = true;
        my_info.Coin = 500;
        DailyReward* wheel = openWheel();
        ASSERT_NE(wheel, nullptr);
        ASSERT_TRUE(wheel->isSpinAllowed());
        spinAt(c[0]);
        EXPECT_EQ(wheel->lastPrize(), c[1]);
        EXPECT_EQ(my_info.Coin, 500 + c[1]);
        EXPECT_EQ(store().getIntegerForKey("Coin"), 500 + c[1]);
        EXPECT_FALSE(isSpinEnable);
        EXPECT_EQ(nextSpinSeconds, 60 * kMinute);
        // The clock has moved on a little since the payout, hence the second of tolerance, while
        // the stored length above is exact.
        EXPECT_NEAR(double(nextSpinTime - now()), double(60 * kMinute), 1000.0);
        EXPECT_TRUE(shows("YOU WON ! \n" + std::to_string(c[1]) + " \nCoins"));
        EXPECT_TRUE(shows("EarnCoin_Spin_Again.png"));
        tapOn("EarnCoin_close.png");
        seconds(0.25f);
        EXPECT_EQ(node_spin, nullptr);
        EXPECT_NE(runningScreen(), "DailyReward");
    }
}

// Adding 1000 to INT_MAX - 100 would overflow an int, so the sum has to be limited before it is
// stored.
TEST_F(DailyRewardTest, APrizeAtTheTopOfTheCoinCountStopsThere) {
    isSpinEnable = true;
    my_info.Coin = INT_MAX - 100;
    ASSERT_NE(openWheel(), nullptr);
    spinAt(51);  // 1000 coins
    EXPECT_EQ(my_info.Coin, INT_MAX);
    EXPECT_EQ(store().getIntegerForKey("Coin"), INT_MAX);
}

TEST_F(DailyRewardTest, NoSavedStateLeavesAPaidOrDisabledSpinWithoutItsCountdown) {
    // A kill may strike after any flush: what each flush saved must bring the spin back by itself.
    CommanBridge::getInstance()->stopSpinTimer();
    isSpinEnable = true;
    my_info.Coin = 500;
    // The watcher takes any stored Coin other than 500 for a paid spin, so the store must hold 500
    // before the watcher is set.
    GameApp::updatedDataSetPlayer();
    int flushes = 0;
    std::vector<std::string> stuck;
    store().setFlushWatcher([&] {
        ++flushes;
        const bool counting = CommanBridge::readMillisText("nextSpinSeconds") > 0 &&
                              CommanBridge::readMillisText("nextSpinTime") > 0;
        // A missing key reads as true, so only a spin saved as disabled is held against the
        // countdown.
        if (!store().getBoolForKey("isSpinEnable", true) && !counting) stuck.push_back("disabled, no countdown");
        if (store().getIntegerForKey("Coin") != 500 && !counting) stuck.push_back("paid, no countdown");
    });
    ASSERT_NE(openWheel(), nullptr);
    spinAt(51);
    store().setFlushWatcher(nullptr);
    EXPECT_EQ(my_info.Coin, 1500);
    // Without a single flush the empty list below would prove nothing.
    EXPECT_GT(flushes, 0);
    // The message is evaluated only on failure, when the list has a first entry.
    EXPECT_TRUE(stuck.empty()) << stuck.front();
}

TEST_F(DailyRewardTest, AnExtraSpinPausesTheCountdownAndAddsAnHourToWhatWasLeft) {
    isSpinEnable = false;
    CommanBridge::getInstance()->startSpinTimer(1);
    // This leaves 1201 seconds; opening the wheel uses up about half a second, so the label reads
    // 20 minutes.
    engine::Clock::getInstance().advanceSeconds(40 * 60 - 1);
    openWheel();
    EXPECT_TRUE(shows("Next Spin 00:20:00"));
    const int videosBefore = avalableNoOfChanceToViewVideoForSpin;
    askForSpinVideo();
    host().sendNative("rewardAdSuccessCallback");
    // The wheel picks up the video result in its frame update, not inside the host's callback.
    frames(2);
    EXPECT_TRUE(isSpinEnable);
    EXPECT_EQ(avalableNoOfChanceToViewVideoForSpin, videosBefore - 1);
    EXPECT_EQ(store().getIntegerForKey("avalableNoOfChanceToViewVideoForSpin"), videosBefore - 1);
    EXPECT_FALSE(isSpinTimerStart);  // frozen while the wheel is shown
    EXPECT_NEAR(double(nextSpinSeconds), double(20 * kMinute), 1000.0);
    // These seconds must not be taken from the 20 minutes left. After the spin the deadline is
    // rebuilt from now: 20 + 60 = 80 minutes.
    seconds(5);  // time passes while the wheel waits for its spin
    spinAt(50);
    EXPECT_TRUE(isSpinTimerStart);
    EXPECT_NEAR(double(nextSpinSeconds), double(80 * kMinute), 1000.0);
    EXPECT_NEAR(double(nextSpinTime - now()), double(80 * kMinute), 1000.0);
}

TEST_F(DailyRewardTest, ACountdownRunningOutWhileWaitingOrConfirmingOffersTheWheel) {
    isSpinEnable = false;
    CommanBridge::getInstance()->startSpinTimer(1);
    // Two seconds are left and opening takes half of one, so the time runs out during the wait
    // below, with the confirmation up.
    engine::Clock::getInstance().advanceSeconds(60 * 60 - 2);
    DailyReward* wheel = openWheel();
    EXPECT_FALSE(wheel->isSpinAllowed());
    tapOn("EarnCoin_Get_Spin.png");  // the confirmation is up when the time runs out
    seconds(2);
    EXPECT_TRUE(isSpinEnable);
    EXPECT_TRUE(store().getBoolForKey("isSpinEnable"));
    EXPECT_EQ(nextSpinSeconds, 0);
    EXPECT_TRUE(wheel->isSpinAllowed());
    EXPECT_TRUE(shows("spin_wheel_btn.png"));
    EXPECT_FALSE(shows("EarnCoin_Watch_Video.png"));
}

TEST_F(DailyRewardTest, AFailedVideoClosesTheWheelWithoutLengtheningTheCountdown) {
    isSpinEnable = false;
    CommanBridge::getInstance()->startSpinTimer(1);
    engine::Clock::getInstance().advanceSeconds(40 * 60);
    // Taken before the wheel opens, so that any pause or restart of the countdown on the way would
    // show as a changed deadline.
    const int64_t deadline = nextSpinTime;
    const int videosBefore = avalableNoOfChanceToViewVideoForSpin;
    openWheel();
    askForSpinVideo();
    host().sendNative("rewardAdFailedCallback");
    seconds(0.5f);
    EXPECT_EQ(nextSpinTime, deadline);
    EXPECT_TRUE(isSpinTimerStart);
    EXPECT_EQ(avalableNoOfChanceToViewVideoForSpin, videosBefore);
    EXPECT_EQ(node_spin, nullptr);
    EXPECT_NE(runningScreen(), "DailyReward");
}

TEST_F(DailyRewardTest, APendingVideoBlocksTheButtonsAndALateResultIsNotSpentOnTheNextVisit) {
    isSpinEnable = false;
    CommanBridge::getInstance()->startSpinTimer(1);
    DailyReward* wheel = openWheel();
    askForSpinVideo();
    EXPECT_TRUE(wheel->isVideoPending());
    EXPECT_EQ(host().callCount("showApplovinRewardAd"), 1);
    // Lets the input lock expire, so that only the pending video can be what stops the second tap.
    seconds(0.5f);
    tapOn("EarnCoin_Watch_Video.png");  // a second request would be a second video
    EXPECT_EQ(host().callCount("showApplovinRewardAd"), 1);

    backKey();  // the player leaves while the video is still out
    seconds(0.3f);
    EXPECT_NE(runningScreen(), "DailyReward");
    host().sendNative("rewardAdSuccessCallback");
    frames(2);
    // With the wheel gone nobody has consumed the result, so it is still waiting in AdNetwork when
    // the next wheel opens.
    EXPECT_EQ(AdNetwork::getInstance()->rewardAdResult, 1);

    const int videosBefore = avalableNoOfChanceToViewVideoForSpin;
    DailyReward* next = openWheel();
    seconds(0.5f);
    EXPECT_FALSE(isSpinEnable);
    EXPECT_FALSE(next->isSpinAllowed());
    EXPECT_EQ(avalableNoOfChanceToViewVideoForSpin, videosBefore);
}

TEST_F(DailyRewardTest, TheArrowAndTheBackButtonStayHiddenDuringASpinFromEitherButton) {
    for (const char* button : {"spin_wheel_btn.png", "spin_wheel_spin_earrow.png"}) {
        SCOPED_TRACE(button);
        CommanBridge::getInstance()->stopSpinTimer();
        isSpinEnable = true;
        ASSERT_NE(openWheel(), nullptr);
        ASSERT_TRUE(shows("spin_wheel_spin_earrow.png"));
        engine::Random::getInstance().scriptInts({60});
        tapOn(button);
        // The waits add up, so the looks fall at about 0.1, 0.6 and 2.6 seconds of a spin lasting
        // some six.
        for (float t : {0.1f, 0.5f, 2.0f}) {  // during and after the press animation
            seconds(t);
            EXPECT_FALSE(shows("spin_wheel_spin_earrow.png")) << t;
            EXPECT_FALSE(shows("UI_back.png")) << t;
        }
        seconds(5.0f);
        ASSERT_TRUE(shows("EarnCoin_close.png"));
        tapOn("EarnCoin_close.png");
        seconds(0.25f);
    }
}

TEST_F(DailyRewardTest, BackKeyDuringASpinShowsTheToastAndTheSpinGoesOn) {
    isSpinEnable = true;
    DailyReward* wheel = openWheel();
    engine::Random::getInstance().scriptInts({60});
    tapOn("spin_wheel_btn.png");
    tapOn("spin_wheel_btn.png");  // pressed twice: one spin
    seconds(1);
    backKey();
    engine::Node* toast = find("KeyBackNotAllowed.png", 0, false);
    ASSERT_NE(toast, nullptr);
    seconds(0.2f);
    EXPECT_EQ(toast->getOpacity(), 255);
    seconds(2.0f);
    EXPECT_EQ(toast->getOpacity(), 0);
    EXPECT_EQ(runningScreen(), "DailyReward");
    seconds(3.5f);
    // Speed 60 turns 60 * 61 / 2 = 1830 degrees, 30 past five full turns, which is position 2.
    // Another prize would mean that the second tap or the back key had disturbed the spin.
    EXPECT_EQ(wheel->lastPrize(), spinPrizeForPosition(spinStopPosition(float(spinTurnDegrees(60)))));
}

}  // namespace
