// A walk through every popup of the home popup layer from the home screen of a freshly launched
// game, by taps and the back key, with a screenshot of each in
// <build>/test-output/LoginSceneWalk/ to look at.
//
// Two doors have no button on the home screen: its invite button is built hidden, and nothing
// starts its version check; those popups are opened on the home screen's own layer the way its
// buttons and checks open the others.
#include <filesystem>
#include <memory>

#include "home/MainScreen.h"
#include "Classes/support/LoginSceneTestSupport.h"
#include "home/SplashScreen.h"
#include "engine/media/DrawList.h"
#include "engine/nodes/Menu.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/ListView.h"

using namespace popuptest;
using namespace engine;

namespace {

class LoginSceneWalkTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        outDir_ = std::string(LUDO_BINARY_DIR) + "/test-output/LoginSceneWalk/";
        std::filesystem::remove_all(outDir_);
        std::filesystem::create_directories(outDir_);
        renderer_ = sdl::SdlRenderer::createHeadless();
        dropServices();
        registerAdNetworkHooks();
        registerFacebookBridgeHooks();
        registerSplashScreenHooks();
    }
    void TearDown() override {
        dropServices();
        ShellTest::TearDown();
    }

    MainScreen* home() const {
        Scene* scene = Director::getInstance()->getRunningScene();
        for (Node* child : scene ? scene->getChildren() : std::vector<Node*>()) {
            if (auto* screen = dynamic_cast<MainScreen*>(child)) return screen;
        }
        return nullptr;
    }
    LoginScene* popups() const { return home() ? home()->getPopupLayer() : nullptr; }

    void screenshot(const std::string& name) {
        DrawList list;
        Director::getInstance()->visitScene(list);
        const std::string path = outDir_ + name + ".png";
        ASSERT_TRUE(renderer_->capture(list, *Director::getInstance()->getOpenGLView(), path)) << path;
        EXPECT_GT(std::filesystem::file_size(path), 1000u) << path;
    }
    // A tap at a design point of the home screen, then the home screen's 0.5 s lock runs out.
    static void tapHome(float x, float y) {
        tapAt(Vec2(x, y));
        wait(0.6f);
    }

    std::string outDir_;
    std::unique_ptr<sdl::SdlRenderer> renderer_;
};

TEST_F(LoginSceneWalkTest, EveryPopupFromTheHomeScreen) {
    std::ofstream(dataDir_ + "social_account.json")
        << R"({"me": {"id": "fb-9", "name": "Walker"}, "friends": [{"id": "f1", "name": "Ann"}, {"id": "f2", "name": "Bob"}]})";
    launch();
    wait(2);
    ASSERT_NE(home(), nullptr);
    LoginScene* layer = popups();
    ASSERT_NE(layer, nullptr);
    rewardAdSequence = {"APPLOVIN"};
    shelltest::host().setBoolAnswer("showApplovinRewardAd", true);

    // First launch: the choice, then the daily bonus the home screen finds due.
    ASSERT_EQ(node, layer);
    ASSERT_EQ(layer->openPopup(), kPopupFirstTimeOption);
    screenshot("01_first_time_choice");
    press(item(layer->firstTimeOptionPanel, 102));
    EXPECT_EQ(my_info.PlayerPlayMode, 2);
    wait(1.6f);
    ASSERT_EQ(layer->openPopup(), kPopupDailyBonus);
    screenshot("08_daily_bonus");
    press(layer->drDoubleUpItem);
    screenshot("02_video_confirmation");
    press(item(layer->videoConfermetionPopup, 101));
    screenshot("00_loading_panel");
    videoEarned();
    screenshot("08_daily_bonus_doubled");
    press(item(layer->dr_RewardDonePopup, 100));
    ASSERT_EQ(node, nullptr);
    wait(0.2f);

    // Coins for a video from the earn panel's video button.
    tapHome(69, 54);
    ASSERT_EQ(layer->openPopup(), kPopupEarnCoins);
    press(item(layer->videoConfermetionPopup, 101));
    videoEarned();
    screenshot("02_earn_coins_result");
    press(item(layer->rewardDonePopup, 102));
    ASSERT_EQ(node, nullptr);

    // The profile strip's photo: statistics, then the editor with its flag list and keyboard.
    tapHome(48, 1085);
    ASSERT_EQ(layer->openPopup(), kPopupStatistics);
    screenshot("04_statistics");
    press(layer->statisticEditItem);
    ASSERT_EQ(layer->openPopup(), kPopupEditProfile);
    screenshot("05_edit_profile");
    press(layer->countryItem);
    screenshot("05_country_list");
    press(layer->countryItem);
    tap(layer->nameButton);
    type("Walker");
    screenshot("05_name_keyboard");
    back();
    EXPECT_EQ(layer->openPopup(), kPopupStatistics);
    back();
    wait(0.3f);
    ASSERT_EQ(node, nullptr);
    wait(0.3f);

    // Settings with its rules and message pages.
    tapHome(320, 270);
    ASSERT_EQ(layer->openPopup(), kPopupSettings);
    screenshot("06_settings");
    press(item(layer->settingInfoMenu, 105));
    screenshot("06_rules");
    back();
    press(item(layer->settingInfoMenu, 109));
    screenshot("06_message");
    back();
    press(layer->gearItem);
    ASSERT_EQ(node, nullptr);
    wait(0.3f);

    // No video left: the refill countdown.
    avalableNoOfChanceToViewVideo = 0;
    CommanBridge::getInstance()->startRewardAdTimer(3);
    tapHome(69, 54);
    ASSERT_EQ(layer->openPopup(), kPopupEarnCoins);
    screenshot("02_refill_countdown");
    back();
    wait(0.3f);
    ASSERT_EQ(node, nullptr);

    // Invite friends: the login, then the list.
    node = layer;
    layer->showSpecificPopup(kPopupInviteFriends);
    wait(0.1f);
    screenshot("07_invite_login");
    press(layer->inviteLoginItem);
    wait(1);
    ASSERT_EQ(layer->friendListView->getItemCount(), 2u);
    screenshot("07_invite_friends");
    press(layer->inviteCloseItem);
    ASSERT_EQ(node, nullptr);

    // The update notice.
    node = layer;
    layer->showSpecificPopup(kPopupGameUpdate);
    wait(0.1f);
    screenshot("10_game_update");
    press(item(layer->gameUpdatePopup, 100));
    ASSERT_EQ(node, nullptr);

    // An online game left without a result: the next home screen counts it lost and says so.
    CommanBridge::getInstance()->SetBoolUserDefault("isStartPlay", true);
    const int lost = my_info.LodoMultiplayerLose;
    Director::getInstance()->replaceScene(MainScreen::createScene());
    wait(1);
    ASSERT_NE(popups(), nullptr);
    ASSERT_EQ(popups()->openPopup(), kPopupLoseGame);
    EXPECT_EQ(my_info.LodoMultiplayerLose, lost + 1);
    screenshot("09_lost_game");
    press(item(popups()->loseGamePopup, 100));
    EXPECT_EQ(node, nullptr);
}

}  // namespace
