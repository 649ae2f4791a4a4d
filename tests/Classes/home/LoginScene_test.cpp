// The home popup layer's frame and its first popups: the first-time choice with the social login
// wait, the back-key rules of each code, one instance per owner, and the two notices.
#include "Classes/support/LoginSceneTestSupport.h"

#include "engine/base/Url.h"
#include "engine/nodes/Animation.h"
#include "engine/nodes/ClippingNode.h"

using namespace popuptest;
using namespace engine;

namespace {

// Each test opens a popup by its code on one layer, presses menu items or the back key, lets time
// run, then checks what is shown and what reached my_info, the store or the opened links. The
// global node names the layer that owns the open popup: it equals that layer while the popup is up
// and is null once it has closed. Social tests script the outcome and delay of an answer before
// the button is pressed, and their waits are measured against that delay, so changing one means
// changing the other.
class LoginSceneTest : public PopupTest {};

TEST_F(LoginSceneTest, GuestChoiceStoresTheGuestAndClosesTheLayer) {
    my_info.PlayerPlayMode = 0;
    my_info.PlayerName = "";
    open(kPopupFirstTimeOption);
    ASSERT_TRUE(shown(layer->firstTimeOptionPanel));

    // Tags are unique only within one panel. In the first-time choice 102 is the guest button and
    // 101 the social one, while 101 is the way to the editor on the statistics popup and the store
    // button on the update notice.
    press(item(layer->firstTimeOptionPanel, 102));
    EXPECT_EQ(my_info.PlayerPlayMode, 2);
    EXPECT_EQ(my_info.PlayerName, "Guest0042");
    EXPECT_EQ(shelltest::store().getIntegerForKey("PlayerPlayMode"), 2);
    EXPECT_TRUE(closed());
    EXPECT_EQ(popupTypes, kPopupNone);
    // The cloud profile of this device is pulled, or registered when there is none.
    EXPECT_TRUE(testsupport::framesUntil([] { return !my_info.UserId.empty(); }));
}

TEST_F(LoginSceneTest, TheFirstTimeChoiceCannotBeLeftWithTheBackKey) {
    my_info.PlayerPlayMode = 0;
    open(kPopupFirstTimeOption);
    back();
    // A running action on the toast is the visible answer to the refused key; the opacity check at
    // the end makes sure it fades out again.
    EXPECT_GT(layer->keyBackToast->getNumberOfRunningActions(), 0u);
    // Longer than the 0.2 s a permitted close takes, so a close that was wrongly scheduled would
    // already have cleared node here.
    wait(0.5f);
    EXPECT_EQ(node, layer);
    EXPECT_TRUE(shown(layer->firstTimeOptionPanel));
    wait(2);
    EXPECT_EQ(layer->keyBackToast->getOpacity(), 0);
}

TEST_F(LoginSceneTest, SocialChoiceOfflineStartsNothing) {
    shelltest::host().setConnected(false);
    open(kPopupFirstTimeOption);
    press(item(layer->firstTimeOptionPanel, 101));
    // No permissions recorded means the social login was never requested, so there is no answer
    // that could arrive later and no wait to end.
    EXPECT_TRUE(social().lastPermissions().empty());
    EXPECT_FALSE(layer->loddingPanel->isVisible());
    EXPECT_FALSE(layer->isWaiting());
    EXPECT_GE(shelltest::host().callCount("showNetworkErrorMessage"), 1);
}

// A guest with an avatar already has a photo: the login must still wait for the social profile.
TEST_F(LoginSceneTest, SocialLoginCompletesOnTheProfileAnswerNotOnAPhotoAlreadySet) {
    my_info.PlayerPlayMode = 0;
    my_info.PlayerPhoto = GameApp::getPhotoTextFromImage("Charcter_use_3.png");
    ASSERT_FALSE(my_info.PlayerPhoto.empty());
    writeSocialAccount();
    // The profile answer comes 1 s after it is asked for. The checks at 0.5 s must still find the
    // wait running, and those at about 1.5 s must find it finished.
    social().scriptApi(platform::social::SocialOutcome::Success, 1.0f);
    open(kPopupFirstTimeOption);
    tap(item(layer->firstTimeOptionPanel, 101));
    wait(0.5f);
    EXPECT_TRUE(layer->loddingPanel->isVisible());
    EXPECT_EQ(node, layer);
    EXPECT_EQ(my_info.PlayerPlayMode, 0);

    wait(1.0f);
    EXPECT_EQ(my_info.FBUserId, "fb-777");
    EXPECT_EQ(my_info.PlayerName, "Social Sam");
    EXPECT_EQ(my_info.PlayerPlayMode, 1);
    EXPECT_FALSE(layer->loddingPanel->isVisible());
    // The loading panel is checked as soon as the answer is in; the layer gets 0.3 s more because
    // its close is delayed.
    wait(0.3f);
    EXPECT_TRUE(closed());
    EXPECT_EQ(shelltest::store().getStringForKey("FBUserId"), "fb-777");
}

TEST_F(LoginSceneTest, AProfileAnswerWithoutAnIdFailsTheLoginAndTheStoredIdStays) {
    my_info.FBUserId = "fb-old";
    // Puts the old id in the store as well, so the later checks can tell an id that was kept from
    // one overwritten with an empty value.
    GameApp::updatedDataSetPlayer();
    writeSocialAccount();
    social().scriptApi(platform::social::SocialOutcome::Success, 1.0f);
    // The request itself still succeeds and only the id is absent, so a successful call alone must
    // not count as a login.
    social().scriptApiAnswer(R"({"name": "Nobody"})");
    open(kPopupFirstTimeOption);
    tap(item(layer->firstTimeOptionPanel, 101));
    wait(0.5f);
    ASSERT_TRUE(layer->isWaiting());
    EXPECT_EQ(my_info.FBUserId, "fb-old");  // kept while the answer is on its way

    wait(1.0f);
    EXPECT_FALSE(layer->isWaiting());
    EXPECT_FALSE(layer->loddingPanel->isVisible());
    EXPECT_TRUE(shown(layer->firstTimeOptionPanel));
    EXPECT_NE(my_info.PlayerPlayMode, 1);
    EXPECT_EQ(my_info.FBUserId, "fb-old");
    EXPECT_EQ(shelltest::store().getStringForKey("FBUserId"), "fb-old");

    // Nothing is scripted again: the altered answer and its delay served one request, and this one
    // reads the account written at the start of the test.
    press(item(layer->firstTimeOptionPanel, 101));  // a valid answer then completes the login
    wait(0.5f);
    EXPECT_EQ(my_info.PlayerPlayMode, 1);
    EXPECT_EQ(my_info.FBUserId, "fb-777");
    EXPECT_TRUE(closed());
}

TEST_F(LoginSceneTest, AFailedLoginEndsTheWaitAndALaterOneStillCompletes) {
    writeSocialAccount();
    // The failure applies to one login. The second press below meets no script and succeeds with
    // the written account, which shows that the failed attempt left no state blocking it.
    social().scriptLogin(platform::social::SocialOutcome::Failure);
    open(kPopupFirstTimeOption);
    press(item(layer->firstTimeOptionPanel, 101));
    EXPECT_FALSE(layer->loddingPanel->isVisible());
    EXPECT_FALSE(layer->isWaiting());
    EXPECT_TRUE(shown(layer->firstTimeOptionPanel));

    press(item(layer->firstTimeOptionPanel, 101));
    wait(0.5f);
    EXPECT_EQ(my_info.PlayerPlayMode, 1);
    EXPECT_TRUE(closed());
}

TEST_F(LoginSceneTest, TheBackKeyGivesUpTheSocialWaitAndTheChoiceStays) {
    writeSocialAccount();
    // The login answers after 5 s. The back key comes at 0.5 s and the later 6 s wait runs past
    // the answer, so a wait that was only hidden and not cancelled would set the play mode to 1.
    social().scriptLogin(platform::social::SocialOutcome::Success, 5.0f);
    open(kPopupFirstTimeOption);
    tap(item(layer->firstTimeOptionPanel, 101));
    wait(0.5f);
    ASSERT_TRUE(layer->loddingPanel->isVisible());
    back();
    EXPECT_FALSE(layer->loddingPanel->isVisible());
    EXPECT_FALSE(layer->isWaiting());
    EXPECT_TRUE(shown(layer->firstTimeOptionPanel));
    wait(6);  // the login that arrives now completes nothing
    EXPECT_NE(my_info.PlayerPlayMode, 1);
    EXPECT_EQ(node, layer);
}

TEST_F(LoginSceneTest, ClosingTheLayerHidesTheLoadingPanel) {
    writeSocialAccount();
    social().scriptLogin(platform::social::SocialOutcome::Success, 5.0f);
    open(kPopupFirstTimeOption);
    tap(item(layer->firstTimeOptionPanel, 101));
    wait(0.5f);
    ASSERT_TRUE(layer->loddingPanel->isVisible());
    // The guest button is pressed while the social login is still pending, so the layer closes
    // with the loading panel up and has to take the panel down itself.
    press(item(layer->firstTimeOptionPanel, 102));
    EXPECT_TRUE(closed());
    EXPECT_FALSE(layer->loddingPanel->isVisible());
}

// Codes whose back key closes the whole layer 0.2 s later.
TEST_F(LoginSceneTest, BackKeyClosesTheLayerOnCodesThatAllowIt) {
    serveVideos();
    for (int code : {kPopupEarnCoins, kPopupEmpty, kPopupStatistics, kPopupInviteFriends, kPopupDailyBonus,
                     kPopupLoseGame, kPopupGameUpdate}) {
        SCOPED_TRACE(code);
        open(code);
        back();
        // The key only schedules the close, so the layer still owns the popup at this point; the
        // 0.3 s that follow cover the delay.
        EXPECT_EQ(node, layer);
        wait(0.3f);
        EXPECT_TRUE(closed());
    }
}

TEST_F(LoginSceneTest, BackKeyLeadsFromTheEditorToTheStatisticsThenCloses) {
    open(kPopupStatistics);
    press(item(layer->playerStaticticPopup, 101));
    ASSERT_EQ(layer->openPopup(), kPopupEditProfile);
    // Unlike a close, the step back to the statistics happens at once, so no wait stands before
    // the checks.
    back();
    EXPECT_EQ(layer->openPopup(), kPopupStatistics);
    EXPECT_TRUE(shown(layer->playerStaticticPopup));
    EXPECT_FALSE(shown(layer->editPlayerPopup));
    back();
    wait(0.3f);
    EXPECT_TRUE(closed());
}

TEST_F(LoginSceneTest, EachLayerAnswersOnlyForItsOwnPopup) {
    serveVideos();
    LoginScene* overlay = addLayer();
    open(kPopupStatistics, overlay);
    // The home screen's layer hears the same key but its popup is not the open one.
    layer->isCloseAllowed = true;
    back();
    wait(0.3f);
    EXPECT_EQ(node, nullptr);
    EXPECT_EQ(overlay->openPopup(), kPopupNone);
    EXPECT_EQ(layer->getScale(), 1);  // never opened, never closed by the other's key

    open(kPopupStatistics);
    // The overlay has no popup open now and node belongs to the other layer. A close that cleared
    // node without checking its owner would shut the statistics here.
    overlay->closeNode();
    wait(0.3f);
    EXPECT_EQ(node, layer);
    EXPECT_EQ(layer->openPopup(), kPopupStatistics);
}

TEST_F(LoginSceneTest, AnEmptyLayerAndUnknownCodesShowNothingAndTheBackKeyClosesThem) {
    // 42 is a code without a popup. It must behave like the empty one: the layer opens and can be
    // left, but no container appears.
    for (int code : {int(kPopupEmpty), 42}) {
        open(code);
        for (Node* container : {layer->firstTimeOptionPanel, layer->videoConfermetionPopup, layer->rewardDonePopup,
                                layer->dr_RewardDonePopup, layer->playerStaticticPopup, layer->editPlayerPopup,
                                layer->settingPanel, layer->inviteFriendPanel, layer->loseGamePopup,
                                layer->gameUpdatePopup}) {
            EXPECT_FALSE(shown(container));
        }
        back();
        wait(0.3f);
        EXPECT_TRUE(closed());
    }
}

TEST_F(LoginSceneTest, TwoQuickTapsOnTheLostGameCloseRunItOnce) {
    open(kPopupLoseGame);
    MenuItem* close = item(layer->loseGamePopup, 100);
    tap(close);
    wait(0.1f);
    // A new popup opened right after the close must not be shut by a second, ignored tap.
    tap(close);
    // The first tap's close is done by about 0.25 s. Had the second tap at 0.1 s scheduled its own
    // 0.2 s close, it would fire at about 0.3 s and shut the statistics opened below.
    wait(0.15f);
    EXPECT_TRUE(closed());
    open(kPopupStatistics);
    wait(0.3f);
    EXPECT_EQ(layer->openPopup(), kPopupStatistics);
}

TEST_F(LoginSceneTest, UpdateNoticeShowsTheStoredVersionAndItsNowButtonOpensTheStore) {
    // A layer must also build its notice when no version is stored.
    shelltest::store().setStringForKey("AppVersion", "");
    EXPECT_NE(addLayer()->gameUpdatePopup, nullptr);
    // The version is stored before the fresh layer is made and the label is read without opening
    // the popup, so the text has to be set while the layer is built.
    CommanBridge::getInstance()->SetStringUserDefault("AppVersion", "1.0.7");
    LoginScene* fresh = addLayer();
    bool found = false;
    for (Node* child : fresh->gameUpdatePopup->getChildren()) {
        if (auto* label = dynamic_cast<Label*>(child)) {
            found = label->getString() == "This is old version!\n-v1.0.7 Released,\nplease update to newer\nversion!";
        }
    }
    EXPECT_TRUE(found);

    open(kPopupGameUpdate);
    press(item(layer->gameUpdatePopup, 101));
    EXPECT_TRUE(closed());
    ASSERT_FALSE(engine::openedUrls().empty());
    EXPECT_EQ(engine::openedUrls().back(), CommanBridge::storePageUrl());
}

TEST_F(LoginSceneTest, RetainedAnimationsAndTheClipGoWithTheLayer) {
    // These references keep the objects alive after the layer is gone. A count of 1 at the end
    // means the test is the last holder; a retain the layer never released, or an object shared
    // with the next layer, would show as 2 or more.
    engine::RefPtr<engine::Animation> shine = layer->settingBackAnimation;
    engine::RefPtr<engine::Animation> wideShine = layer->settingBackAnimation1;
    engine::RefPtr<engine::ClippingNode> clip = layer->maskClipNode;
    ASSERT_TRUE(shine && wideShine && clip);
    layer->removeFromParent();
    layer = addLayer();  // the next home visit builds its own
    frames(2);
    EXPECT_EQ(shine->getReferenceCount(), 1u);
    EXPECT_EQ(wideShine->getReferenceCount(), 1u);
    EXPECT_EQ(clip->getReferenceCount(), 1u);
}

TEST_F(LoginSceneTest, PrivacyLinkOpensThePrivacyPageAndTheChoiceStays) {
    open(kPopupFirstTimeOption);
    Node* privacy = nullptr;
    // The link is found by its type, at any depth of the panel. The lambda is held in a
    // std::function captured by reference because it calls itself.
    std::function<void(Node*)> findLabelItem = [&](Node* n) {
        for (Node* c : n->getChildren()) {
            if (dynamic_cast<MenuItemLabel*>(c)) privacy = c;
            findLabelItem(c);
        }
    };
    findLabelItem(layer->firstTimeOptionPanel);
    press(privacy);
    ASSERT_FALSE(engine::openedUrls().empty());
    EXPECT_EQ(engine::openedUrls().back(), CommanBridge::privacyPageUrl());
    EXPECT_TRUE(shown(layer->firstTimeOptionPanel));
}

}  // namespace

namespace {

// The choice has no guard against quick presses: each press acts, but the button keeps its size.
TEST_F(LoginSceneTest, QuickPressesOnTheSocialButtonLeaveItAtItsOwnSize) {
    open(kPopupFirstTimeOption);
    MenuItem* social = item(layer->firstTimeOptionPanel, 101);
    // Read before the first tap. The second tap lands 0.1 s later, while the press effect may
    // still be running; an effect that took the current scale as its base would leave the button
    // at a different size after the 0.6 s.
    const float size = social->getScaleX();
    tap(social);
    wait(0.1f);
    tap(social);
    wait(0.6f);
    EXPECT_FLOAT_EQ(social->getScaleX(), size);
    EXPECT_FLOAT_EQ(social->getScaleY(), size);
}

}  // namespace
