// The home screen as a player uses it: every button leads where it should, input is locked while
// a tap is handled, a button in its press animation refuses a second tap, an open popup or
// overlay swallows touches, the back key asks to leave, and sharing by screenshot.
#include <filesystem>

#include "Classes/support/MainScreenTestSupport.h"
#include "home/LoginScene.h"
#include "setup/ShopScreen.h"
#include "engine/sdl/SdlRenderer.h"

using namespace hometest;

namespace {

// Drives the home screen through taps, the back key and simulated time, then reads back what it
// recorded: opened popups, the input lock, the running scene and the calls made to the host. A
// test usually opens a fresh screen with openHome(), runs a frame and only then taps. Screen and
// tests share globals such as node, node_shop, node_spin, isReviewRunning, GameMode and my_info.
// The tests write these directly to set up a situation, so whatever must shape the screen as it is
// built has to be set before openHome().
class MainScreenTest : public HomeTest {};

TEST_F(MainScreenTest, PopupButtonsOpenTheirPopupAndLockInputForHalfASecond) {
    struct Case {
        const char* what;
        // A getter rather than a node, because each case opens its own home screen and the element
        // must come from that one. The lambdas capture nothing, so they convert to this plain
        // function pointer.
        engine::Node* (*element)(MainScreen*);
        int popup;
    };
    const Case cases[] = {
        {"video", [](MainScreen* h) -> engine::Node* { return h->getVideoButton(); }, 2},
        {"settings", [](MainScreen* h) -> engine::Node* { return h->getSettingButton(); }, 6},
        {"photo", [](MainScreen* h) -> engine::Node* { return h->getPhoto(); }, 4},
        {"photo frame", [](MainScreen* h) -> engine::Node* { return h->getPhotoFrame(); }, 4},
        {"name", [](MainScreen* h) -> engine::Node* { return h->getNameLabel(); }, 4},
        {"flag", [](MainScreen* h) -> engine::Node* { return h->getFlag(); }, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new screen for each case keeps the list of opened popups down to the single entry
        // compared below; on a reused screen the earlier popups would still be in it.
        MainScreen* home = openHome();
        frames(1);
        tap(c.element(home));
        EXPECT_EQ(home->getOpenedPopups(), std::vector<int>{c.popup});
        EXPECT_TRUE(home->popupShown());
        EXPECT_FALSE(inputOn());
        // The two waits bracket the half second: at 0.45 s input is still locked, at 0.45 + 0.1 =
        // 0.55 s it is back. Checking only the later moment would also pass with a much shorter
        // lock.
        seconds(0.45f);
        EXPECT_FALSE(inputOn());
        seconds(0.1f);
        EXPECT_TRUE(inputOn());
    }
}

TEST_F(MainScreenTest, CoinsOpenTheShopSpinPushesTheWheelLinksOpenTheStoreAndSocialPages) {
    MainScreen* home = openHome();
    frames(1);
    tap(home->getMoreCoinsButton());
    EXPECT_TRUE(home->shopShown());
    EXPECT_TRUE(home->getOpenedPopups().empty());

    home = openHome();
    frames(1);
    // The list of opened addresses is compared as a whole below, so entries from before these two
    // taps have to go first.
    engine::clearOpenedUrls();
    tap(home->getRateButton());
    // Longer than the half-second lock of the tap before it; without this wait the next tap would
    // meet locked input and its page would be missing from the list.
    seconds(0.6f);
    tap(home->getLikeButton());
    seconds(0.6f);
    EXPECT_EQ(engine::openedUrls(), (std::vector<std::string>{CommanBridge::storePageUrl(), CommanBridge::socialPageUrl()}));

    tap(home->getSpinButton());
    EXPECT_TRUE(home->spinShown());
    EXPECT_NE(node_spin, nullptr);
    frames(1);
    EXPECT_EQ(director()->getSceneCount(), 2u);  // the wheel is over the home screen
    EXPECT_EQ(runningScreen(), "DailyReward");
}

TEST_F(MainScreenTest, KindsOfPlayLockLongerAndOpenTheirSetupScreenHalfASecondLater) {
    // Indexed by the kind of play itself. The loop starts at 1, so entry 0 is only a filler: type
    // 2 expects "LevelScreen_multiplayer".
    const char* const setupScreens[] = {"", "LevelScreen_computer", "LevelScreen_multiplayer", "LevelScreen_online"};
    for (int type = 1; type <= 3; ++type) {
        SCOPED_TRACE(type);
        MainScreen* home = openHome();
        frames(1);
        tap(home->getGameTypeButton(type));
        EXPECT_EQ(home->getSelectedGameType(), type);
        EXPECT_FALSE(inputOn());
        // At 0.45 s the home screen must still be running and locked, so no second choice can slip
        // in before the change; at 0.55 s the setup screen has replaced it, and home must not be
        // used any more.
        seconds(0.45f);
        EXPECT_EQ(runningScreen(), "MainScreen");
        EXPECT_FALSE(inputOn());
        seconds(0.1f);
        EXPECT_EQ(runningScreen(), setupScreens[type]);
    }
}

TEST_F(MainScreenTest, SnakesAndLaddersSwitchShowsTheOtherGameAndOnlinePlayIsNotOffered) {
    MainScreen* home = openHome();
    frames(1);
    EXPECT_EQ(GameMode, 1);
    EXPECT_EQ(home->getInviteButton()->getBoundingBox().size.width, 0);  // built hidden, stays so
    tap(home->getSnakeSwitch());
    EXPECT_EQ(GameMode, 2);
    // Games and switches are shown and hidden by scale, 1 or 0. With game 2 chosen, the snake
    // layer and the switch back to ludo are at 1, while the ludo layer and the snake switch are at
    // 0.
    EXPECT_EQ(home->getSnakeLayer()->getScale(), 1);
    EXPECT_EQ(home->getLudoLayer()->getScale(), 0);
    EXPECT_EQ(home->getSnakeSwitch()->getScale(), 0);
    EXPECT_EQ(home->getLudoSwitch()->getScale(), 1);
    EXPECT_EQ(home->getComingSoonBadge()->getScale(), 1);
    seconds(0.6f);

    // Drops the sounds recorded so far, so that an empty list after the next tap can only mean
    // that this tap made none.
    audio().clearCalls();
    tap(home->getGameTypeButton(3));
    EXPECT_TRUE(inputOn());
    EXPECT_EQ(home->getSelectedGameType(), 0);
    EXPECT_TRUE(audio().calls().empty());  // not even the click
    // Twice the half second after which a kind of play opens its setup screen, so a change
    // scheduled in spite of the refusal would have happened by now.
    seconds(1);
    EXPECT_EQ(runningScreen(), "MainScreen");

    tap(home->getLudoSwitch());
    EXPECT_EQ(GameMode, 1);
    EXPECT_EQ(home->getComingSoonBadge()->getScale(), 0);

    // Another game number is only stored; the shown game stays.
    home->showGame(7);
    EXPECT_EQ(GameMode, 7);
    EXPECT_EQ(home->getLudoLayer()->getScale(), 1);
}

TEST_F(MainScreenTest, ReturningHomeShowsTheGameLastChosen) {
    // Set before the screen is built, and no tap follows: the layers must already match the stored
    // game when openHome() returns.
    GameMode = 2;
    MainScreen* home = openHome();
    EXPECT_EQ(home->getSnakeLayer()->getScale(), 1);
    EXPECT_EQ(home->getLudoSwitch()->getScale(), 1);
}

TEST_F(MainScreenTest, WithoutAConnectionTheNetworkMessageShowsAndNothingOpens) {
    host().setConnected(false);
    MainScreen* home = openHome();
    frames(1);
    tap(home->getVideoButton());
    EXPECT_TRUE(home->getOpenedPopups().empty());
    EXPECT_EQ(host().callCount("showNetworkErrorMessage"), 1);
    EXPECT_FALSE(inputOn());  // the row's lock still runs
    seconds(0.6f);

    tap(home->getMoreCoinsButton());
    EXPECT_FALSE(home->shopShown());
    seconds(0.6f);
    tap(home->getShareButton());
    // The flag must stay down when the share is refused for lack of a connection, because a share
    // marked as running makes later taps on the button do nothing.
    EXPECT_FALSE(isShareRunning);
    seconds(0.6f);
    // The count runs on through the whole test: video, coins and share have each shown the message
    // once, which makes 3, and the online tap below brings it to 4.
    EXPECT_EQ(host().callCount("showNetworkErrorMessage"), 3);

    // Online play tests the connection before it locks anything.
    tap(home->getGameTypeButton(3));
    EXPECT_EQ(host().callCount("showNetworkErrorMessage"), 4);
    EXPECT_TRUE(inputOn());
    EXPECT_EQ(home->getSelectedGameType(), 0);
    seconds(1);
    EXPECT_EQ(runningScreen(), "MainScreen");
}

TEST_F(MainScreenTest, AButtonInItsPressAnimationRefusesASecondTap) {
    MainScreen* home = openHome();
    frames(1);
    tap(home->getSettingButton());
    // Clearing the popup slot and the lock takes away the other two reasons for refusing a tap, so
    // only the button's own animation can stop the next one.
    node = nullptr;       // as if the popup had closed at once
    home->setToucheOn(0);  // and another screen had ended the lock
    seconds(0.2f);
    tap(home->getSettingButton());
    EXPECT_EQ(home->getOpenedPopups().size(), 1u);
    node = nullptr;
    home->setToucheOn(0);
    seconds(0.25f);  // the animation (0.4 s) is over
    // About 0.2 + 0.25 = 0.45 s after the first tap, but only 0.25 s after the refused one. It is
    // accepted only if the refused tap did not start the 0.4 s animation again.
    tap(home->getSettingButton());
    EXPECT_EQ(home->getOpenedPopups().size(), 2u);
}

TEST_F(MainScreenTest, AnOpenPopupOverlayWheelOrRatingPopupSwallowsEveryTouch) {
    // Stands in for whatever is open. It lives on the stack, so each case puts its slot back to
    // null before going on, and no global is left pointing at it when the test ends.
    engine::Node marker;
    struct Case {
        const char* what;
        // Address of the global that holds the open node, so that one loop can fill and clear each
        // of them. The rating popup has no such slot and is marked by the isReviewRunning flag
        // instead.
        engine::Node** slot;
        bool review;
    };
    const Case cases[] = {{"popup", &node, false}, {"shop", &node_shop, false}, {"wheel", &node_spin, false},
                          {"rating", nullptr, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MainScreen* home = openHome();
        frames(1);
        if (c.slot) *c.slot = &marker;
        isReviewRunning = c.review;
        tap(home->getSettingButton());
        tap(home->getGameTypeButton(1));
        EXPECT_TRUE(home->getOpenedPopups().empty());
        EXPECT_EQ(home->getSelectedGameType(), 0);
        // Input still being on shows two things: the taps were refused because of the open node or
        // flag and not by a lock, and a swallowed touch starts no lock of its own.
        EXPECT_TRUE(inputOn());
        if (c.slot) *c.slot = nullptr;
        isReviewRunning = false;
    }
    node_spin = nullptr;
}

TEST_F(MainScreenTest, BackKeyAsksTheHostToLeaveUnlessAPopupOrTheOverlayIsOpen) {
    engine::LogCapture log;
    MainScreen* home = openHome();
    frames(1);
    pressBack();
    EXPECT_TRUE(log.contains("Key with keycode 6 released"));
    EXPECT_EQ(host().callCount("showExitPop"), 1);

    tap(home->getSettingButton());
    node = home->getPopupLayer();  // the popup is still open
    // Ends the lock left by the settings tap, so that the open popup alone has to hold back the
    // key. The exit count staying at 1 would otherwise prove nothing about the popup.
    home->setToucheOn(0);
    pressBack();
    EXPECT_EQ(host().callCount("showExitPop"), 1);
    node = nullptr;
    frames(1);  // the upkeep sees the close

    tap(home->getMoreCoinsButton());
    node_shop = home->getShopLayer();
    home->setToucheOn(0);
    pressBack();
    EXPECT_EQ(host().callCount("showExitPop"), 1);
    node_shop = nullptr;
    frames(1);
    pressBack();
    EXPECT_EQ(host().callCount("showExitPop"), 2);
}

TEST_F(MainScreenTest, FirstVisitOpensTheChoiceAtOnceAndSkipsTheLostGameCheck) {
    // Play mode 0 marks a first visit, which opens popup 1 without any tap. It is set before
    // openHome(), as is the mark of a started game that the lost-game check would act on.
    my_info.PlayerPlayMode = 0;
    store().setBoolForKey("isStartPlay", true);
    const int losses = my_info.LodoMultiplayerLose;
    MainScreen* home = openHome();
    EXPECT_EQ(home->getOpenedPopups(), std::vector<int>{1});
    node = nullptr;
    // Leaves time for a delayed check to run. Had it run, the loss count would have gone up or the
    // mark been cleared; both must be as they were.
    seconds(1);
    EXPECT_EQ(my_info.LodoMultiplayerLose, losses);
    EXPECT_TRUE(store().getBoolForKey("isStartPlay"));
}

// A failed capture opens no share sheet and must not leave the share marked as running (no
// callback would ever clear it) nor the loading bar up.
TEST_F(MainScreenTest, ShareCapturesTheScreenAndAFailedCaptureEndsTheShare) {
    MainScreen* home = openHome();
    frames(1);
    tap(home->getShareButton());  // no renderer: the capture fails on the next frame
    EXPECT_TRUE(isShareRunning);
    EXPECT_TRUE(host().loadingBarShown());
    frames(2);
    EXPECT_FALSE(isShareRunning);
    EXPECT_FALSE(host().loadingBarShown());
    EXPECT_EQ(host().callCount("sharePhoto"), 0);

    std::unique_ptr<engine::sdl::SdlRenderer> renderer = engine::sdl::SdlRenderer::createHeadless();
    ASSERT_NE(renderer, nullptr);
    // The director is handed a plain pointer while the unique_ptr keeps ownership, so the renderer
    // has to be detached at the end of the test before it is destroyed.
    director()->setRenderer(renderer.get());
    // Keeps the share sheet open until the callback is sent by hand below. Only then can a tap be
    // made while a share is still running.
    host().setShareClosesByItself(false);
    seconds(0.6f);
    tap(home->getShareButton());
    frames(2);
    EXPECT_EQ(host().callCount("sharePhoto"), 1);
    EXPECT_TRUE(isShareRunning);
    const std::string shot = host().lastSharedFile();
    EXPECT_NE(shot.find("Saved_Image.png"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(shot));
    seconds(0.6f);
    tap(home->getShareButton());  // the sheet is still open: nothing
    frames(2);
    EXPECT_EQ(host().callCount("sharePhoto"), 1);
    host().sendNative("saveShareCallback");
    frames(1);
    EXPECT_FALSE(isShareRunning);
    director()->setRenderer(nullptr);
}

TEST_F(MainScreenTest, ThePhotoWindowShowsAnyPhotoAtItsSizeAndABrokenOneAsThePlaceholder) {
    struct Case {
        const char* what;
        std::string playerPhoto, guestPhoto;
        const char* picture;  // what the window shows
        float pixelsWide;
    };
    const std::string avatar = GameApp::getPhotoTextFromImage("avatar.png");  // 4 x 3 pixels
    const Case cases[] = {
        {"guest avatar", "", avatar, "", 4},
        {"player photo first", avatar, "bad", "", 4},
        {"broken photo", "%%% not base64", "", "Dummy_photo_0.png", 2},
        {"no photo", "", "", "profile_photo.png", 73},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        my_info.PlayerPhoto = c.playerPhoto;
        my_info.GuestPhoto = c.guestPhoto;
        MainScreen* home = openHome();
        engine::Sprite* photo = home->getPhoto();
        // A decoded photo has no file name to compare, so those cases are told apart by pixel
        // width alone: 4 for the avatar.
        if (*c.picture) {
            EXPECT_EQ(photo->getTextureFileName(), c.picture);
        }
        // The content size tells which picture was loaded, the bounding box how large it is drawn.
        // The 4-pixel avatar and the 73-pixel default must both be scaled to the same window.
        EXPECT_FLOAT_EQ(photo->getContentSize().width, c.pixelsWide);
        EXPECT_FLOAT_EQ(photo->getBoundingBox().size.width, MainScreen::kPhotoWidth);
        EXPECT_FLOAT_EQ(photo->getBoundingBox().size.height, MainScreen::kPhotoHeight);
    }
}

TEST_F(MainScreenTest, LongNamesAndCoinCountsAreFittedAndABadCountryShowsTheFirstFlag) {
    my_info.PlayerName = "A Very Long Player Name Indeed";
    my_info.Coin = 1234567890;
    // Far beyond the last flag in the splash screen's list, 193, so the screen has to fall back to
    // flag 0 instead of asking for a picture that does not exist.
    country = 500;
    MainScreen* home = openHome();
    EXPECT_LE(home->getNameLabel()->getBoundingBox().size.width, 240.5f);
    EXPECT_LE(home->getCoinLabel()->getBoundingBox().size.width, 115.5f);
    EXPECT_EQ(home->getFlag()->getTextureFileName(), "MN_Flag_0.png");
    // Its border plate stays behind it, or the flag could not be seen.
    ASSERT_EQ(home->getFlag()->getChildren().size(), 1u);
    EXPECT_LT(home->getFlag()->getChildren().front()->getLocalZOrder(), 0);
}

}  // namespace
