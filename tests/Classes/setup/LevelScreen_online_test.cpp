// The online setup screen and the coin overlay it opens: seats, colour, fee table ends, prize
// preview, and the not-enough-coins road through the overlay's panel codes.
#include "Classes/support/SetupTestSupport.h"

#include <cstdio>

#include "setup/LevelScreen_online.h"
#include "setup/ShopScreen.h"
#include "engine/nodes/MenuItem.h"

using namespace setuptest;

namespace {

// Follows the online setup from its choices to either the waiting room or the coin overlay. Screen
// and overlay share the globals node_shop, which names the open overlay, and popupTypes1, which
// holds the code of the panel on show.
class LevelScreenOnlineTest : public SetupTest {
protected:
    LevelScreen_online* openScreen() {
        open(LevelScreen_online::createScene());
        return running<LevelScreen_online>();
    }
    // The picture is a child of the menu item, and the enabled state belongs to the item, hence
    // the step to the parent. Answers null when the picture is not found or sits in something
    // else.
    engine::MenuItem* feeItem(const char* picture) {
        engine::Node* image = find(picture, 0, false);
        return image ? dynamic_cast<engine::MenuItem*>(image->getParent()) : nullptr;
    }
    void tapFee(const char* picture) {
        tapOn(picture);
        // Waits out the press, so that the next tap in a row is delivered too.
        seconds(0.45f);
    }
};

// The preview is the fee times 1.9 for two seats and 2.8 for four: 500 gives 950 and 1400. The
// largest, 28000000, is beyond the range where a float holds every whole number, so the printed
// digits are compared.
TEST_F(LevelScreenOnlineTest, PrizePreviewInSinglePrecisionForEveryFee) {
    const char* twoSeats[] = {"190", "950", "1900", "9500", "19000", "47500", "95000", "190000", "950000", "1900000", "9500000", "19000000"};
    const char* fourSeats[] = {"280", "1400", "2800", "14000", "28000", "70000", "140000", "280000", "1400000", "2800000", "14000000", "28000000"};
    ASSERT_EQ(LobbyEntryValue.size(), 12u);
    for (int i = 0; i < 12; ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "%.0f", double(lobbyPrizePreview(i, 2)));
        EXPECT_STREQ(text, twoSeats[i]) << i;
        std::snprintf(text, sizeof text, "%.0f", double(lobbyPrizePreview(i, 4)));
        EXPECT_STREQ(text, fourSeats[i]) << i;
    }
    // A step past either end keeps the index where it is, so it can be used on the table
    // unchecked.
    EXPECT_EQ(steppedLobbyIndex(0, -1), 0);
    EXPECT_EQ(steppedLobbyIndex(11, 1), 11);
    EXPECT_EQ(steppedLobbyIndex(5, 1), 6);
}

TEST_F(LevelScreenOnlineTest, SeatCountsLeftByOtherGamesBecomeTwoOrFour) {
    // Three drops to two, and anything above four drops to four.
    const int cases[][2] = {{2, 2}, {3, 2}, {4, 4}, {5, 4}, {6, 4}};
    for (const auto& c : cases) {
        TotalNoPlayer = c[0];
        openScreen();
        EXPECT_EQ(GameType, 3);
        EXPECT_EQ(TotalNoPlayer, c[1]) << c[0];
        EXPECT_TRUE(shows("button_" + std::to_string(c[1]) + "player1.png"));
        EXPECT_FALSE(shows("button_3player.png"));  // online rooms hold two or four
    }
}

TEST_F(LevelScreenOnlineTest, FeeButtonsStopAtBothEndsOfTheTable) {
    openScreen();
    EXPECT_TRUE(shows("Entry:100"));
    EXPECT_TRUE(shows("190"));
    EXPECT_FALSE(feeItem("lobby_minus.png")->isEnabled());
    tapFee("lobby_minus.png");
    EXPECT_EQ(LobbyEntryIndex, 0);
    tapFee("lobby_pluse.png");
    EXPECT_TRUE(shows("Entry:500"));
    EXPECT_TRUE(shows("950"));
    tapOn("button_4player.png");  // four seats: the four-seat multiplier
    EXPECT_EQ(TotalNoPlayer, 4);
    EXPECT_TRUE(shows("Entry:500"));
    EXPECT_TRUE(shows("1400"));
    // The index is 1 here, so ten taps reach 11 and the last two press against the stop.
    for (int i = 0; i < 12; ++i) tapFee("lobby_pluse.png");
    EXPECT_EQ(LobbyEntryIndex, 11);
    EXPECT_FALSE(feeItem("lobby_pluse.png")->isEnabled());
    EXPECT_TRUE(feeItem("lobby_minus.png")->isEnabled());
    EXPECT_TRUE(shows("Entry:10000000"));
    EXPECT_TRUE(shows("28000000"));

    // The choices outlive the screen.
    tapOn("LV_C_Color1_3.png");
    EXPECT_EQ(multiPlayerSelectedColor, 3);
    openScreen();
    EXPECT_TRUE(shows("Entry:10000000"));
    EXPECT_TRUE(shows("LV_C_Color2_3.png"));
    EXPECT_FALSE(shows("LV_C_Color1_3.png"));
}

TEST_F(LevelScreenOnlineTest, EnoughCoinsOpenTheWaitingRoomOnlyWhenOnline) {
    // The fee itself must be enough; the next test but one coin lower takes the other road.
    my_info.Coin = 100;  // exactly the fee
    host().setConnected(false);
    openScreen();
    tapOn("LV_Play.png");
    // Longer than the half-second scene change, so a wrongly started one would have shown by now,
    // and the lock is off for the next tap.
    seconds(0.6f);
    EXPECT_EQ(host().callCount("showNetworkErrorMessage"), 1);
    EXPECT_EQ(runningScreen(), "LevelScreen_online");
    host().setConnected(true);
    tapOn("LV_Play.png");
    tapOn("LV_Play.png");  // locked: not delivered
    seconds(0.45f);
    EXPECT_EQ(runningScreen(), "LevelScreen_online");
    seconds(0.1f);
    EXPECT_EQ(runningScreen(), "PlayerJoin_online");
}

TEST_F(LevelScreenOnlineTest, TooFewCoinsRoadThroughTheOverlayAndTheFeeMenuStaysStill) {
    my_info.Coin = 99;
    LevelScreen_online* screen = openScreen();
    ShopScreen* overlay = screen->getShopOverlay();
    ASSERT_NE(overlay, nullptr);
    tapOn("LV_Play.png");
    EXPECT_EQ(node_shop, overlay);
    EXPECT_EQ(popupTypes1, SHOP_NOT_ENOUGH_COINS);
    EXPECT_TRUE(shows("NEC_Popup.png"));
    seconds(0.5f);

    // The fee menu lies under the popup: a tap there must not move the fee.
    engine::MenuItem* plus = feeItem("lobby_pluse.png");
    // Taps the place on the screen, as a finger would, so whatever lies on top gets the touch
    // first.
    tapAt(centreOf(plus));
    seconds(0.45f);
    EXPECT_EQ(LobbyEntryIndex, 0);
    // Nor do the screen's own buttons answer.
    tapOn("LV_C_Color1_2.png");
    EXPECT_EQ(multiPlayerSelectedColor, 1);

    tapOn("NEC_getmorecoin.png");
    // This code differs from SHOP_LIST so that the list knows its way back: from here both back
    // routes lead to the popup instead of closing the overlay.
    EXPECT_EQ(popupTypes1, SHOP_LIST_FROM_POPUP);
    EXPECT_TRUE(shows("shop_popup.png"));
    EXPECT_FALSE(shows("NEC_Popup.png"));
    seconds(0.45f);
    tapOn("UI_back.png");  // the list's back button returns to the popup
    EXPECT_EQ(popupTypes1, SHOP_NOT_ENOUGH_COINS);
    EXPECT_TRUE(shows("NEC_Popup.png"));
    EXPECT_FALSE(shows("shop_popup.png"));
    seconds(0.45f);
    tapOn("NEC_getmorecoin.png");
    seconds(0.45f);
    backKey();  // and so does the back key
    EXPECT_EQ(popupTypes1, SHOP_NOT_ENOUGH_COINS);
    EXPECT_TRUE(shows("NEC_Popup.png"));
    // The same key press also reaches the screen, whose scene change takes effect with the next
    // frame, so the overlay has to be checked before that.
    EXPECT_EQ(runningScreen(), "LevelScreen_online");
    frames(1);
    EXPECT_EQ(runningScreen(), "MainScreen");  // the screen's own back key leaves at once
}

TEST_F(LevelScreenOnlineTest, OverlayBackKeyHidesAfterAFifthOfASecondAndButtonsHideAtOnce) {
    my_info.Coin = 0;
    LevelScreen_online* screen = openScreen();
    ShopScreen* overlay = screen->getShopOverlay();
    // Does by hand what Play does when coins are short: the overlay is named in node_shop first,
    // then told which panel to show.
    node_shop = overlay;
    overlay->showSpecificPopup(SHOP_NOT_ENOUGH_COINS);
    // Called on the overlay directly, because a key sent through backKey() would also make the
    // screen leave.
    overlay->onKeyReleased(engine::KeyCode::KEY_BACK, nullptr);
    // Still open at 0.15 seconds and closed at 0.25, which brackets the delay of 0.2.
    seconds(0.15f);
    EXPECT_EQ(node_shop, overlay);
    seconds(0.1f);
    EXPECT_EQ(node_shop, nullptr);
    EXPECT_EQ(popupTypes1, SHOP_NONE);
    EXPECT_FALSE(shows("NEC_Popup.png"));

    node_shop = overlay;
    overlay->showSpecificPopup(SHOP_NOT_ENOUGH_COINS);
    tapOn("NEC_playotherroom.png");
    EXPECT_EQ(node_shop, nullptr);
    EXPECT_EQ(popupTypes1, SHOP_NONE);
    EXPECT_FALSE(shows("NEC_Popup.png"));
    // The screen's buttons answer only after the lock from the last tap has run out.
    seconds(0.5f);
    tapOn("LV_C_Color1_2.png");  // the screen answers again
    EXPECT_EQ(multiPlayerSelectedColor, 2);
}

TEST_F(LevelScreenOnlineTest, VideoRowOpensTheOverlaysOwnEarnCoinsPopupAndTheBadgeFollows) {
    LevelScreen_online* screen = openScreen();
    ShopScreen* overlay = screen->getShopOverlay();
    node_shop = overlay;
    overlay->showSpecificPopup(SHOP_LIST);
    EXPECT_TRUE(shows(std::to_string(avalableNoOfChanceToViewVideo)));
    engine::Node* watch = find("shop_coin_price1.png");
    ASSERT_NE(watch, nullptr);
    tap(watch);
    frames(1);
    // Nothing tells the overlay about this change; the badge is right one frame later only because
    // it reads the count as frames pass.
    avalableNoOfChanceToViewVideo = 3;
    frames(1);
    EXPECT_TRUE(shows("3"));
}

}  // namespace
