// The home screen keeping itself current on the virtual clock: the coin-video refill and the
// spin countdown, the strip redrawn after a close, the lost online game counted once, the daily
// bonus once per visit, and the cloud pull that must not undo coins saved since the last push.
#include "Classes/support/MainScreenTestSupport.h"

#include "home/LoginScene.h"
#include "shell/AdNetwork.h"
#include "engine/nodes/MenuItem.h"

#include <functional>

using namespace hometest;

namespace {

// Each test prepares globals, the store or the cloud before openHome(), moves the clock, and then
// reads labels, saved values and the list of popup codes the screen has opened. The markers node,
// node_shop and node_spin tell the home screen that something lies over it, so tests set and clear
// them to play the part of a popup opening and closing. A clock jump changes nothing on screen by
// itself: a frame has to run after it before the labels are read.
constexpr int64_t kHour = 3600000;

class MainScreenUpkeepTest : public HomeTest {
protected:
    CommanBridge* bridge() { return CommanBridge::getInstance(); }
    // Makes the daily bonus due. Tests that skip this call start with today's bonus already taken,
    // so no code 8 turns up in their list of opened popups.
    void noBonusTakenYet() { store().setIntegerForKey("Prv_Date", 0); }
    // In milliseconds, the unit of kHour and nextSpinTime, while the clock's advanceSeconds takes
    // seconds.
    int64_t now() { return bridge()->getCurrentTime(); }
};

TEST_F(MainScreenUpkeepTest, NoVideosLeftCountsDownAndRefillsToSeven) {
    avalableNoOfChanceToViewVideo = 0;
    bridge()->startRewardAdTimer(3);
    MainScreen* home = openHome();
    frames(1);
    // The timer was started for 3 hours and a frame has passed since, so slightly less than 3
    // hours remain; the part of a second is cut off, which gives 02:59:59 and not 03:00:00.
    EXPECT_EQ(home->getVideoLabel()->getString(), "Next 02:59:59");
    EXPECT_EQ(home->getCountBadge()->getScale(), 0);
    engine::Clock::getInstance().advanceSeconds(2 * 3600);
    frames(1);
    EXPECT_EQ(home->getVideoLabel()->getString(), "Next 00:59:59");

    // With the 2 hours above this makes the full 3, so the next frame finds the timer expired and
    // refills the stock.
    engine::Clock::getInstance().advanceSeconds(3600);
    frames(1);
    EXPECT_EQ(avalableNoOfChanceToViewVideo, 7);
    EXPECT_EQ(store().getIntegerForKey("avalableNoOfChanceToViewVideo"), 7);
    EXPECT_EQ(home->getVideoLabel()->getString(), "+100 Coins");
    EXPECT_EQ(home->getCountLabel()->getString(), "7");
    EXPECT_EQ(home->getCountBadge()->getScale(), 0.5f);
    // The end time is cleared both in memory and in its saved text, so no old countdown can come
    // back from the store.
    EXPECT_EQ(nextRewardAdTime, 0);
    EXPECT_EQ(CommanBridge::readMillisText("nextRewardAdTime"), 0);
}

// The home screen's upkeep runs under the open earn-coins popup and refills the stock first.
TEST_F(MainScreenUpkeepTest, ARefillUnderTheOpenEarnCoinsPopupMovesItToItsOfferAndThatIsPaid) {
    AdNetwork::getInstance();
    rewardAdSequence = {"APPLOVIN"};
    host().setBoolAnswer("showApplovinRewardAd", true);
    avalableNoOfChanceToViewVideo = 0;
    bridge()->startRewardAdTimer(3);
    MainScreen* home = openHome();
    seconds(0.6f);
    tap(home->getVideoButton());
    seconds(0.6f);
    LoginScene* layer = home->getPopupLayer();
    ASSERT_NE(layer, nullptr);
    // The item shown while the stock is empty; the refill must swap it for watchAgainItem in the
    // popup that is already open.
    ASSERT_TRUE(layer->reduceItem->isShownOnScreen());

    // The whole 3 hours are added although over a second has already run, so the timer is
    // certainly past its end.
    engine::Clock::getInstance().advanceMillis(3 * kHour);
    frames(2);
    EXPECT_EQ(avalableNoOfChanceToViewVideo, 7);
    EXPECT_EQ(layer->rewardMessageLabel->getString(), "Get 250 Coins");
    EXPECT_TRUE(layer->watchAgainItem->isShownOnScreen());
    EXPECT_FALSE(layer->reduceItem->isShownOnScreen());

    // Taken after the refill and before the video, so the difference checked below is the reward
    // alone.
    const int coins = my_info.Coin;
    tap(layer->watchAgainItem);
    seconds(0.5f);
    EXPECT_EQ(layer->videoConfirmLabel->getString(), "Watch Rewarded Video Ad\nAnd Get 250 Coin Free.");
    // Depth-first search for the first node that has tag 101 and is also a menu item; the type
    // check passes over other nodes that carry the same tag.
    std::function<engine::Node*(engine::Node*)> watchItem = [&](engine::Node* root) -> engine::Node* {
        for (engine::Node* child : root->getChildren()) {
            if (child->getTag() == 101 && dynamic_cast<engine::MenuItem*>(child)) return child;
            if (engine::Node* found = watchItem(child)) return found;
        }
        return nullptr;
    };
    engine::Node* watch = watchItem(layer->videoConfermetionPopup);
    ASSERT_NE(watch, nullptr);
    tap(watch);
    seconds(0.5f);
    // Plays the platform's report that the video was watched. The 250 coins are expected after
    // this call, not after the tap.
    host().sendNative("rewardAdSuccessCallback");
    frames(2);
    EXPECT_EQ(my_info.Coin, coins + 250);
    // The popup was not closed by a tap, so the global marker is cleared by hand and does not keep
    // pointing at this test's layer.
    node = nullptr;
    AdNetwork::destroyInstance();
}

TEST_F(MainScreenUpkeepTest, VideosLeftShowTheirCountAndNoCountdownLeavesTheLabel) {
    avalableNoOfChanceToViewVideo = 3;
    MainScreen* home = openHome();
    frames(1);
    EXPECT_EQ(home->getCountLabel()->getString(), "3");
    EXPECT_EQ(home->getVideoLabel()->getString(), "+100 Coins");
    EXPECT_EQ(home->getCountBadge()->getScale(), 0.5f);
}

TEST_F(MainScreenUpkeepTest, SpinCountdownShowsUnderTheWheelAndEndsInAFreeSpin) {
    isSpinEnable = false;
    // Despite its name this value is given in milliseconds: 25 times kHour.
    nextSpinSeconds = 25 * kHour;
    // The spare 500 ms absorb the frame that runs before the label is read. Without them slightly
    // less than 25 hours would remain and the label would show 24:59:59.
    nextSpinTime = now() + 25 * kHour + 500;  // hours are not wrapped at 24
    MainScreen* home = openHome();
    frames(1);
    EXPECT_EQ(home->getSpinLabel()->getString(), "Next 25:00:00");
    EXPECT_GT(home->getSpinLabelPanel()->getScale(), 0);

    // One second over the 25 hours also uses up the spare 500 ms, so the countdown has ended.
    engine::Clock::getInstance().advanceSeconds(25 * 3600 + 1);
    frames(1);
    EXPECT_TRUE(isSpinEnable);
    EXPECT_TRUE(store().getBoolForKey("isSpinEnable"));
    EXPECT_EQ(home->getSpinLabelPanel()->getScale(), 0);
    EXPECT_EQ(nextSpinTime, 0);
    seconds(1);
    EXPECT_EQ(home->getSpinLabelPanel()->getScale(), 0);  // a free spin waits: no countdown shown
}

TEST_F(MainScreenUpkeepTest, AnOnlineMatchLeftWithoutItsResultCountsOneLossOnce) {
    store().setBoolForKey("isStartPlay", true);
    const int losses = my_info.LodoMultiplayerLose;
    MainScreen* home = openHome();
    // Brackets the moment of counting: no loss yet at 0.45 s after opening, exactly one at 0.55 s.
    seconds(0.45f);
    EXPECT_EQ(my_info.LodoMultiplayerLose, losses);
    seconds(0.1f);
    EXPECT_EQ(my_info.LodoMultiplayerLose, losses + 1);
    EXPECT_EQ(store().getIntegerForKey("LodoMultiplayerLose"), losses + 1);
    // Clearing this stored flag is what keeps the next visit from counting the same match again.
    EXPECT_FALSE(store().getBoolForKey("isStartPlay"));
    // Code 9 is the lost-game popup; the daily bonus in the next test is 8.
    EXPECT_EQ(home->getOpenedPopups(), std::vector<int>{9});
    node = nullptr;
    seconds(2);
    EXPECT_EQ(my_info.LodoMultiplayerLose, losses + 1);

    home = openHome();  // the next visit finds nothing to count
    seconds(2);
    EXPECT_EQ(my_info.LodoMultiplayerLose, losses + 1);
    EXPECT_TRUE(home->getOpenedPopups().empty());
}

TEST_F(MainScreenUpkeepTest, DailyBonusOpensOncePerVisitAfterTheLostGameNeverTogether) {
    noBonusTakenYet();
    store().setBoolForKey("isStartPlay", true);
    MainScreen* home = openHome();
    seconds(0.55f);
    EXPECT_EQ(home->getOpenedPopups(), std::vector<int>{9});
    // A non-null marker is enough to hold the bonus back, so the screen itself serves as its
    // value.
    node = home;  // the popup layer keeps its marker while the popup is open
    seconds(3);   // the bonus waits
    EXPECT_EQ(home->getOpenedPopups(), std::vector<int>{9});
    node = nullptr;  // the player closes it
    frames(1);
    EXPECT_EQ(home->getOpenedPopups(), std::vector<int>{9});  // not in the frame it closed
    seconds(1.6f);
    EXPECT_EQ(home->getOpenedPopups(), (std::vector<int>{9, 8}));
    node = nullptr;
    // A bonus that could open twice in one visit would add a second 8 during these 5 s.
    seconds(5);
    EXPECT_EQ(home->getOpenedPopups(), (std::vector<int>{9, 8}));
}

TEST_F(MainScreenUpkeepTest, NoDailyBonusWhenItWasTakenToday) {
    MainScreen* home = openHome();
    seconds(4);
    EXPECT_TRUE(home->getOpenedPopups().empty());
}

TEST_F(MainScreenUpkeepTest, TheStripIsRedrawnAfterAPopupTheOverlayOrTheWheelClosesAndAfterCloudData) {
    // The open step taps as a player would and, for the popup and the shop, sets the marker; the
    // close step undoes it. The lambdas capture nothing, as plain function pointers require, so
    // the screen is passed in and the rest goes through globals.
    struct Case {
        const char* what;
        void (*open)(MainScreen*);
        void (*close)();
    };
    const Case cases[] = {
        {"popup", [](MainScreen* h) { tap(h->getSettingButton()); node = h; }, [] { node = nullptr; }},
        {"shop", [](MainScreen* h) { tap(h->getMoreCoinsButton()); node_shop = h; }, [] { node_shop = nullptr; }},
        {"wheel", [](MainScreen* h) { tap(h->getSpinButton()); },
         [] {
             // The wheel is a scene pushed over the home screen, so closing it also means popping
             // it. The marker is cleared first, so the home screen finds it null in its first
             // frame back.
             node_spin = nullptr;
             director()->popScene();
         }},
        {"cloud data", [](MainScreen*) {}, [] { is_my_data_update = true; }},
    };
    int coins = 700;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MainScreen* home = openHome();
        frames(1);
        c.open(home);
        // A new amount for each case, so a label drawn in an earlier case cannot pass by chance.
        my_info.Coin = ++coins;
        my_info.PlayerName = "Renamed " + std::to_string(coins);
        frames(2);
        // The strip must still show the old amount here; otherwise the later match would not show
        // that the close caused the redraw.
        EXPECT_NE(home->getCoinLabel()->getString(), std::to_string(coins));
        c.close();
        frames(2);
        EXPECT_EQ(runningScreen(), "MainScreen");
        EXPECT_EQ(home->getCoinLabel()->getString(), std::to_string(coins));
        EXPECT_EQ(home->getNameLabel()->getString(), my_info.PlayerName);
        // Each marker and the data flag must be reset once handled, or the same close would count
        // as new in later frames.
        EXPECT_FALSE(home->popupShown() || home->shopShown() || home->spinShown() || is_my_data_update);
        seconds(0.6f);
    }
}

// Closing a popup pulls the social record (another device may have played); coins won here
// while offline have a local save newer than the last push and must be pushed, not overwritten.
TEST_F(MainScreenUpkeepTest, AfterAPopupTheSocialRecordIsPulledUnlessThisDeviceSavedSinceItsLastPush) {
    ASSERT_EQ(my_info.UserId, "user_1");
    shellHooks().socialIsLogin = [] { return true; };
    my_info.PlayerPlayMode = 1;
    my_info.FBUserId = "fb-7";
    GameApp::updatedDataSetPlayer();
    // Brings the local save and the cloud to the same state, with nothing left to push. The first
    // case depends on this, and the cloud amount is changed behind the device's back only after
    // the push has been confirmed.
    Database::saveUserData();
    frames(10);
    ASSERT_EQ(readCloud("users/user_1/FBUserId").value().stringValue(), "fb-7");
    writeCloud("users/user_1/Coin", platform::clouddb::Value(int64_t{900}));  // won on another device

    struct Case {
        const char* what;
        bool wonOffline;
        int coinsAfter;
    };
    // The order matters: the first case leaves device and cloud at 900, and the second then saves
    // 1500 offline, so 900 at its end would mean the pull had overwritten the coins won.
    const Case cases[] = {{"nothing saved since the push", false, 900}, {"coins won offline", true, 1500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.wonOffline) {
            host().setConnected(false);
            seconds(0.1f);
            my_info.Coin = 1500;
            GameApp::updatedDataSetPlayer();
            Database::saveUserData();  // offline: nothing sent
            host().setConnected(true);
        }
        MainScreen* home = openHome();
        frames(1);
        tap(home->getSettingButton());
        node = nullptr;  // the player closes the popup
        frames(30);
        EXPECT_EQ(my_info.Coin, c.coinsAfter);
        // In the offline case it is not enough that the device keeps its 1500; the cloud's 900
        // must be replaced by them too.
        EXPECT_EQ(readCloud("users/user_1/Coin").value().int64Value(), c.wonOffline ? 1500 : 900);
        seconds(0.6f);
    }
}

}  // namespace
