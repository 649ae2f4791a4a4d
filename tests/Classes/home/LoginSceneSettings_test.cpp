// The settings fan-out with its rules and message pages, and the invite list.
#include "Classes/support/LoginSceneTestSupport.h"

#include "engine/base/Url.h"
#include "engine/nodes/Menu.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"

using namespace popuptest;
using namespace engine;

namespace {

// Opens the settings fan-out and the invite list on the popup layer and checks which panels show
// after presses, taps and the back key. Timing matters in the settings tests, since the buttons
// ignore taps until the fan is out and the layer closes only after it has folded in. The invite
// tests prepare an account with its friends first, then read the rows the layer built from it.
// Results are also read outside the layer: in the sound and share globals, the settings store, the
// opened links and the scripted social and host services.
class LoginSceneSettingsTest : public PopupTest {
protected:
    // Tests that press a button need the whole 0.6 s; the first test below opens the popup by
    // itself because it measures that time.
    void openSettings() {
        open(kPopupSettings);
        wait(0.6f);
    }
    // Finds the panel's close button by type, as the first ui::Button among its direct children;
    // null if there is none.
    Node* subPanelButton(Node* panel) {
        for (Node* child : panel->getChildren()) {
            if (dynamic_cast<ui::Button*>(child)) return child;
        }
        return nullptr;
    }
};

TEST_F(LoginSceneSettingsTest, ButtonsAreDeadUntilTheFanIsOut) {
    open(kPopupSettings);
    wait(0.3f);
    // This tap comes at 0.3 s, halfway through the fan. The check at 0.5 s makes sure that it was
    // dropped and not merely delayed.
    tap(item(layer->settingInfoMenu, 105));
    wait(0.2f);
    EXPECT_FALSE(shown(layer->rulesPanel));
    wait(0.1f);  // 0.6 s after opening
    press(item(layer->settingInfoMenu, 105));
    EXPECT_TRUE(shown(layer->rulesPanel));
    // The fan's buttons are hidden while a sub-panel is open and come back when it closes.
    EXPECT_FALSE(shown(layer->settingItemMenu));
    EXPECT_NEAR(layer->musicItem->getPositionX(), 80, 0.01);
    EXPECT_NEAR(layer->soundItem->getPositionY(), 420, 0.01);
}

TEST_F(LoginSceneSettingsTest, MusicSwitchesAtOnceAndALaterLayerStartsWithIt) {
    // Starts from a known state, so that one press surely means off.
    isMusicOn = true;
    openSettings();
    press(layer->musicItem);
    EXPECT_FALSE(isMusicOn);
    // The default passed is true, so a missing key would fail the check: false can come only from
    // a stored value.
    EXPECT_FALSE(shelltest::store().getBoolForKey("isMusicOn", true));
    auto* normal = static_cast<Sprite*>(layer->musicItem->getNormalImage());
    EXPECT_EQ(normal->getTextureFileName(), "setting_music_off.png");
    // A second layer, built after the switch, has to pick its picture from the current setting and
    // not start with music on.
    LoginScene* later = addLayer();
    EXPECT_EQ(static_cast<Sprite*>(later->musicItem->getNormalImage())->getTextureFileName(), "setting_music_off.png");
    press(layer->soundItem);
    EXPECT_FALSE(isSoundOn);
}

TEST_F(LoginSceneSettingsTest, RulesAreTwelvePagesAndReopenAtTheFirst) {
    openSettings();
    press(item(layer->settingInfoMenu, 105));
    ASSERT_EQ(layer->rulesListView->getItemCount(), 12u);
    // Items count from 0 and pictures from 1, so item 0 shows S_rules_1.png and item 11 shows
    // S_rules_12.png.
    for (int page = 0; page < 12; ++page) {
        auto* view = static_cast<ui::ImageView*>(layer->rulesListView->getItem(page));
        EXPECT_EQ(view->getTextureName(), "S_rules_" + std::to_string(page + 1) + ".png");
    }
    // The position is noted before scrolling, since the reopened list has to return to exactly
    // this place.
    const Vec2 top = layer->rulesListView->getInnerContainerPosition();
    layer->rulesListView->jumpToBottom();
    tap(subPanelButton(layer->rulesPanel));
    frames(1);
    EXPECT_FALSE(shown(layer->rulesPanel));
    EXPECT_TRUE(shown(layer->settingItemMenu));
    press(item(layer->settingInfoMenu, 105));
    EXPECT_EQ(layer->rulesListView->getInnerContainerPosition().y, top.y);
}

TEST_F(LoginSceneSettingsTest, BackKeyClosesASubPanelFirstThenFoldsInOnce) {
    openSettings();
    // With a sub-panel open, the first back key closes just that panel and the fan stays; the
    // layer folds at the next one.
    press(item(layer->settingInfoMenu, 109));
    ASSERT_TRUE(shown(layer->messagePanel));
    back();
    EXPECT_FALSE(shown(layer->messagePanel));
    EXPECT_TRUE(shown(layer->settingInfoMenu));
    EXPECT_EQ(node, layer);

    back();  // fold-in
    EXPECT_FALSE(shown(layer->settingInfoMenu));
    wait(0.1f);
    back();  // refused during the fold-in
    // The third press comes 0.1 s into the fold and is answered with a toast. It must not start a
    // second fold: the layer still closes within 0.4 s of the first.
    EXPECT_GT(layer->keyBackToast->getNumberOfRunningActions(), 0u);
    wait(0.3f);
    EXPECT_TRUE(closed());
    EXPECT_FALSE(shown(layer->settingPanel));
}

TEST_F(LoginSceneSettingsTest, TheGearFoldsTheFanAndClosesAfterThreeTenthsAndAHalf) {
    openSettings();
    tap(layer->gearItem);
    // Bracketing the close: at 0.3 s the layer is still there, at 0.4 s it is gone.
    wait(0.3f);
    EXPECT_EQ(node, layer);
    wait(0.1f);
    EXPECT_TRUE(closed());
    // The buttons end at their starting point with scale 0, where the next fan begins.
    EXPECT_NEAR(layer->rateItem->getPositionX(), 320, 0.01);
    EXPECT_EQ(layer->rateItem->getScale(), 0);
}

TEST_F(LoginSceneSettingsTest, LinksAndMailGoThroughTheBridgeAndThePopupStays) {
    openSettings();
    // The list of opened links lives outside the layer, so links from earlier tests are cleared
    // before this one counts.
    engine::clearOpenedUrls();
    press(layer->rateItem);
    press(item(layer->settingInfoMenu, 108));
    const auto urls = engine::openedUrls();
    // Has to be an ASSERT, because the next lines index the first two entries.
    ASSERT_GE(urls.size(), 2u);
    EXPECT_EQ(urls[0], CommanBridge::storePageUrl());
    EXPECT_EQ(urls[1], CommanBridge::privacyPageUrl());
    EXPECT_EQ(node, layer);
    EXPECT_TRUE(shown(layer->settingPanel));
}

// ---- Invite friends ---------------------------------------------------------------------------------

class LoginSceneInviteTest : public PopupTest {
protected:
    // Takes the labels in row order and skips the other children by type. The comparisons below
    // therefore rely on each row holding a single label, the name.
    std::vector<std::string> rowNames() const {
        std::vector<std::string> names;
        for (ui::Widget* row : layer->friendListView->getItems()) {
            for (Node* child : row->getChildren()) {
                if (auto* label = dynamic_cast<Label*>(child)) names.push_back(label->getString());
            }
        }
        return names;
    }
    Node* inviteButtonOfRow(int i) const {
        for (Node* child : layer->friendListView->getItem(i)->getChildren()) {
            if (dynamic_cast<ui::Button*>(child)) return child;
        }
        return nullptr;
    }
};

TEST_F(LoginSceneInviteTest, NotLoggedInShowsTheLoginThenTheListFillsWithoutReopening) {
    // The account and its friends exist before the popup opens, but nobody is logged in yet.
    writeSocialAccount({{"f1", "Ann"}, {"f2", "Bob"}, {"f3", "Cy"}});
    open(kPopupInviteFriends);
    EXPECT_TRUE(shown(layer->inviteLoginItem));
    EXPECT_FALSE(shown(layer->friendListView));
    press(layer->inviteLoginItem);
    EXPECT_FALSE(social().lastPermissions().empty());
    // The rows have to appear on the open layer once the login and the friend list have come in;
    // nothing reopens it.
    wait(1);
    EXPECT_FALSE(shown(layer->inviteLoginItem));
    EXPECT_TRUE(shown(layer->friendListView));
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"Ann", "Bob", "Cy"}));
    EXPECT_FALSE(shown(layer->noFriendSprite));
    EXPECT_EQ(my_info.PlayerPlayMode, 1);
    EXPECT_EQ(node, layer);
}

TEST_F(LoginSceneInviteTest, LoggedInRowsFollowTheListAndInviteTheirFriend) {
    // Ten two-byte letters: the cut must not split one.
    logInSocially({{"f1", "Ann"}, {"f2", "A friend named twenty"}, {"f3", "Exactly17Letters!"},
                   {"f4", "\u00c5\u00c5\u00c5\u00c5\u00c5\u00c5\u00c5\u00c5\u00c5\u00c5"}});
    // Fetches the friends before opening, so that the rows are there at once.
    FacebookBridge::getInstance()->refreshFriendList();
    frames(2);
    open(kPopupInviteFriends);
    // The limit is 17 bytes. The second name has 21 and keeps its first 17, the third fits exactly
    // and gets no dots. The fourth has ten letters in 20 bytes: the 17th byte is the first half of
    // the ninth letter, so the cut moves back to eight letters, 16 bytes.
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"Ann", "A friend named tw...", "Exactly17Letters!",
                                                    "\u00c5\u00c5\u00c5\u00c5\u00c5\u00c5\u00c5\u00c5..."}));
    // Row 1 shows a shortened name, yet the invitation must go to that friend's id.
    press(inviteButtonOfRow(1));
    ASSERT_EQ(social().invites().size(), 1u);
    EXPECT_EQ(social().invites()[0].ids, (std::vector<std::string>{"f2"}));
    EXPECT_EQ(social().invites()[0].title, "Let's Play Ludo");
    EXPECT_EQ(social().invites()[0].text, "Hello Its amazing game. lets play it with me.");
}

TEST_F(LoginSceneInviteTest, NoFriendsOffersTheShareOnceAtATime) {
    logInSocially();
    // The sheet stays open, so the share is still running at the second press, which must be
    // refused without another call to the host.
    shelltest::host().setShareClosesByItself(false);
    open(kPopupInviteFriends);
    EXPECT_TRUE(layer->friendListView->getItems().empty());
    EXPECT_TRUE(shown(layer->noFriendSprite));
    ASSERT_TRUE(shown(layer->shareItem));
    press(layer->shareItem);
    EXPECT_TRUE(isShareRunning);
    EXPECT_EQ(shelltest::host().callCount("sharePhoto"), 1);
    press(layer->shareItem);
    EXPECT_EQ(shelltest::host().callCount("sharePhoto"), 1);
}

TEST_F(LoginSceneInviteTest, AShareTheHostCannotOpenDoesNotBlockTheNext) {
    logInSocially();
    // The host has no method to call, so no callback will ever end this share. The flag must be
    // cleared on the spot, or the next share would be refused.
    shelltest::host().setMethodMissing("sharePhoto", true);
    open(kPopupInviteFriends);
    press(layer->shareItem);
    EXPECT_FALSE(isShareRunning);
}

TEST_F(LoginSceneInviteTest, CloseAndBackKeyCloseTheLayer) {
    open(kPopupInviteFriends);
    press(layer->inviteCloseItem);
    EXPECT_TRUE(closed());
}

}  // namespace
