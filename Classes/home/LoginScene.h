// The home popup layer: one layer that builds every popup of the home screen once, keeps them
// hidden (scale 0) and shows one at a time by its code. The home screen and the coin overlay each
// own an instance; the opener stores the instance in `node` and calls showSpecificPopup(code),
// and every close runs removePanel (normally 0.2 s after the press, so the press is seen).
//
// Each instance acts only on its own popup: its back key, its per-frame wait and its closing do
// nothing unless `node` holds that instance, so the coin overlay's layer never closes or polls
// for the home screen's. Outside results (social login, rewarded videos) are polled per frame
// behind the loading panel; a video result counts only when this layer asked for the video.
//
// Builders and handlers live in LoginScene*.cpp by popup: the frame here (LoginScene.cpp),
// first-time choice and notices, coin videos and daily bonus, statistics and profile editor,
// settings, invite friends. Main thread only.
#pragma once
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Widget.h"

namespace engine {
class Animation;
class ClippingNode;
class Label;
class Menu;
class MenuItem;
class MenuItemImage;
class MenuItemSprite;
class Sprite;
namespace ui {
class Button;
class ListView;
}
}  // namespace engine

// The codes of showSpecificPopup.
enum LoginScenePopup {
    kPopupNone = -1,
    kPopupLoading = 0,
    kPopupFirstTimeOption = 1,
    kPopupEarnCoins = 2,
    kPopupEmpty = 3,
    kPopupStatistics = 4,
    kPopupEditProfile = 5,
    kPopupSettings = 6,
    kPopupInviteFriends = 7,
    kPopupDailyBonus = 8,
    kPopupLoseGame = 9,
    kPopupGameUpdate = 10,
};

// The code of the popup last opened on any instance; -1 after it closed (0 at program start).
extern int popupTypes;

class LoginScene : public engine::Layer, public engine::ui::EditBoxDelegate {
public:
    static LoginScene* create();
    static engine::Scene* createScene();
    bool init() override;
    ~LoginScene() override;
    const char* getClassName() const override { return "LoginScene"; }

    // ---- Frame ------------------------------------------------------------------------------------
    void showSpecificPopup(int code);
    void removePanel();
    void closeNode();
    void buttonClickAction(engine::Node* sprite);
    void showLoddingPanel();
    void hideLoddingPanel();
    void update(float dt) override;
    void setToucheOff(float delay);
    void setToucheOn(float);

    // The open popup of this instance (-1 when none).
    int openPopup() const { return popupType; }
    bool isWaiting() const { return isUpdateOn; }

    // ---- First-time choice, lost game, update -------------------------------------------------------
    void createFirstTimeOptionPanel();
    void menuFirstTimeOptionCallback(engine::Ref* sender);
    void createLoseGamePopup();
    void menuLoseGameCallback(engine::Ref* sender);
    void createGameUpdatePopup();
    void menuGameUpdateCallback(engine::Ref* sender);

    // ---- Coin videos and daily bonus ---------------------------------------------------------------
    void createVideoConfermetionPopup();
    void createRewardDonePopup();
    void showRewardVideoAd(int amount, bool openedDirectly);
    void menuVideoConfirmationCallback(engine::Ref* sender);
    void showRewardDonePopup(int kind);
    void menuWatchAgainCallback(engine::Ref* sender);
    void showVideoConfermetionPopup();
    void closeVideoConfermetionPopup();
    void closeRewardDonePopup();
    void createDR_RewardDonePopup();
    void showDR_RewardDonePopup(int kind);
    void menuDR_WatchAgainCallback(engine::Ref* sender);
    void showDR_RewardVideoAd(int amount, bool unused);
    void closeDR_RewardDonePopup();

    // ---- Statistics and profile editor --------------------------------------------------------------
    void createPlayerStaticticPopup();
    void showPlayerStaticticPopup(bool unused);
    void menuPlayerStaticticCallback(engine::Ref* sender);
    void Mask_Sprite(const std::string& windowPicture, const std::string& panelPicture, const engine::Vec2& windowPosition,
                     const engine::Vec2& panelPosition, bool inverted);
    void createEditPlayerPopup();
    void showEditPlayerPopup(bool unused);
    void menuEditProfileCallback(engine::Ref* sender);
    void pictureSelectedCallback(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void countrySelected(int index);
    void showCountryList(bool open);
    void StartEditBox();
    void EndEditBox();
    void editBoxEditingDidBegin(engine::ui::EditBox*) override {}
    void editBoxEditingDidEnd(engine::ui::EditBox*) override;
    void editBoxTextChanged(engine::ui::EditBox*, const std::string& text) override;
    void editBoxReturn(engine::ui::EditBox*) override {}

    // ---- Settings -----------------------------------------------------------------------------------
    void createSettingPanel();
    void showSettingPanel();
    void closeSettingPanel();
    void removeSettingPanel();
    void menuSettingPanelCallback(engine::Ref* sender);

    // ---- Invite friends -----------------------------------------------------------------------------
    void createInviteFriendPanel();
    void showInviteFriendPanel();
    void fbloginCompleteInviteFriend();
    void updateInviteFriendList();
    void menuIFPanelCallback(engine::Ref* sender);
    void inviteFriendCallback(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    // ---- State (the popups' members; read by tests) ---------------------------------------------------
    int popupType = kPopupNone;
    bool isCloseAllowed = false;
    bool isUpdateOn = false;
    engine::Node* loddingPanel = nullptr;
    engine::Sprite* keyBackToast = nullptr;
    engine::Node *firstTimeOptionPanel = nullptr, *videoConfermetionPopup = nullptr, *rewardDonePopup = nullptr,
                 *dr_RewardDonePopup = nullptr, *playerStaticticPopup = nullptr, *editPlayerPopup = nullptr,
                 *settingPanel = nullptr, *inviteFriendPanel = nullptr, *loseGamePopup = nullptr,
                 *gameUpdatePopup = nullptr;
    engine::RefPtr<engine::Animation> settingBackAnimation, settingBackAnimation1;

    // Social login wait (first-time choice, profile editor, invite popup).
    bool isFbInfoRequested = false;
    uint64_t profileAnswersAppliedAtRequest = 0;
    uint64_t profileAnswersRefusedAtRequest = 0;
    bool isSocialLoginPending = false;

    // Coin videos.
    bool isOpenedDirectly = false;
    std::string videoConfirmText;
    int videoCoinAmount = 0, lastVideoCoinAmount = 0, videoAdMode = 0;
    // The earn-coins popup shows the refill countdown (no video left) and waits for its end.
    bool isRefillAwaited = false;
    bool isVideoRequested = false;  // this layer asked for the rewarded video now awaited
    engine::Label* videoConfirmLabel = nullptr;
    engine::Label *rewardCoinsLabel = nullptr, *rewardMessageLabel = nullptr, *rewardBadgeLabel = nullptr,
                  *watchAgainLabel = nullptr, *countdownLabel = nullptr;
    engine::Sprite *rewardCoin = nullptr, *waitingCoin = nullptr, *countdownPlate = nullptr;
    engine::MenuItemImage *watchAgainItem = nullptr, *reduceItem = nullptr;

    // Daily bonus.
    int currentRewardDay = 0, dailyBonusCoin = 0;
    engine::Label *drDayLabel = nullptr, *drRewardLabel = nullptr, *drNextDayLabel = nullptr;
    engine::MenuItemImage* drDoubleUpItem = nullptr;

    // Statistics.
    engine::Sprite *statisticPhoto = nullptr, *statisticFlag = nullptr;
    engine::Label *statisticNameLabel = nullptr, *statisticCoinLabel = nullptr;
    engine::Label *ludoComputerWinLabel = nullptr, *ludoComputerLoseLabel = nullptr, *ludoMultiplayerWinLabel = nullptr,
                  *ludoMultiplayerLoseLabel = nullptr, *snakeComputerWinLabel = nullptr, *snakeComputerLoseLabel = nullptr;
    engine::MenuItemImage *statisticBackItem = nullptr, *statisticEditItem = nullptr;
    engine::RefPtr<engine::ClippingNode> maskClipNode;

    // Profile editor.
    int selectedCountry = 0;
    std::string selectedAvatarPhoto;
    engine::Sprite *countryPanel = nullptr, *avatarPanel = nullptr, *editPhoto = nullptr, *editPhotoBack = nullptr;
    engine::ui::ListView *countryListView = nullptr, *avatarListView = nullptr;
    engine::ui::Button *nameButton = nullptr, *editOkButton = nullptr;
    engine::Label* nameLabel = nullptr;
    engine::Label* editingLabel = nullptr;
    engine::Sprite* nameHint = nullptr;
    engine::ui::EditBox* nameEditBox = nullptr;
    engine::MenuItemImage *saveItem = nullptr, *countryItem = nullptr, *loginItem = nullptr, *logoutItem = nullptr,
                          *editBackItem = nullptr;

    // Settings.
    engine::LayerColor* settingOverlay = nullptr;
    engine::Sprite* settingBackdrop = nullptr;  // the panel the settings buttons sit on
    engine::Menu *settingItemMenu = nullptr, *settingInfoMenu = nullptr;
    engine::MenuItemImage *rateItem = nullptr, *moreGamesItem = nullptr, *musicItem = nullptr, *soundItem = nullptr,
                          *gearItem = nullptr;
    engine::Node *messagePanel = nullptr, *rulesPanel = nullptr;
    engine::ui::ListView* rulesListView = nullptr;

    // Invite friends.
    engine::ui::ListView* friendListView = nullptr;
    engine::Sprite* noFriendSprite = nullptr;
    engine::MenuItemImage *shareItem = nullptr, *inviteLoginItem = nullptr, *inviteCloseItem = nullptr;
    std::string shownFriends;  // what the rows show now, to rebuild them when the list changes

private:
    void createLoddingPanel();
    void switchUpdate(bool on);
    void scheduleRemovePanel();
    // Social login shared by the first-time choice, the profile editor and the invite popup.
    void startSocialLogin();
    void endSocialLoginWait();
    // True once the social profile answer has arrived (the step then completes the login).
    bool pollSocialLogin();
    // The profile arrived: the wait ends and the player plays with the social account.
    void finishSocialLogin();
    void completeSocialLogin();
    // The result of the video this layer asked for, consumed: 1 earned, 2 failed; 0 while
    // waiting or when nothing was asked.
    int takeVideoResult();
    void dropVideoRequest();
    void pollCoinVideo();
    void pollDailyBonusVideo();
    void refillCoinVideos(int coinAmountAfter);
    void watchFriendList(float);
    std::string friendsSignature() const;
};
