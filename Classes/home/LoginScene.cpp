// The frame of the home popup layer: creation, the codes, opening and closing, the back key, the
// press feedback, the loading panel and the per-frame wait for outside results.
#include "home/LoginScene.h"

#include "shell/AdNetwork.h"
#include "shell/CommanBridge.h"
#include "shell/Database.h"
#include "shell/FacebookBridge.h"
#include "shell/GameApp.h"
#include "shell/GameGlobals.h"
#include "home/LoginSceneSupport.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/media/Audio.h"
#include "engine/nodes/Animation.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"

using namespace engine;
using namespace loginscene;

namespace {
constexpr int kPressActionTag = 0x50524553;  // the press animation of buttonClickAction
}  // namespace

int popupTypes = 0;

LoginScene* LoginScene::create() { return createAutoreleased<LoginScene>(); }

Scene* LoginScene::createScene() {
    popupTypes = kPopupNone;
    Scene* scene = Scene::create();
    if (LoginScene* layer = create()) scene->addChild(layer);
    return scene;
}

LoginScene::~LoginScene() {
    // The edit box outlives this body (children go after it); it must not call back into a
    // half-destroyed layer.
    if (nameEditBox) nameEditBox->setDelegate(nullptr);
    if (node == this) node = nullptr;
}

bool LoginScene::init() {
    if (!Layer::init()) return false;
    Audio::getInstance().stopAllEffects();

    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](KeyCode code, Event*) {
        log("Key with keycode %d released", static_cast<int>(code));
        if (code == KeyCode::KEY_BACK) closeNode();
    };
    dispatcher->addEventListenerWithSceneGraphPriority(keys, this);
    dispatcher->setEnabled(true);

    settingBackAnimation = Animation::create(Animation::numberedFiles("setting_back_part_%d.png", 1, 26), 0.2f);
    settingBackAnimation1 = Animation::create(Animation::numberedFiles("setting_back_part_1_%d.png", 1, 41), 0.2f);

    createLoddingPanel();
    createVideoConfermetionPopup();
    createFirstTimeOptionPanel();
    createRewardDonePopup();
    createPlayerStaticticPopup();
    createEditPlayerPopup();
    createSettingPanel();
    createInviteFriendPanel();
    createDR_RewardDonePopup();
    createLoseGamePopup();
    createGameUpdatePopup();

    keyBackToast = Sprite::create("KeyBackNotAllowed.png");
    if (keyBackToast) {
        keyBackToast->setPosition(designPoint(320, 30));
        keyBackToast->setScale(layoutScale());
        keyBackToast->setOpacity(0);
        addChild(keyBackToast, 9999);
    }
    return true;
}

void LoginScene::createLoddingPanel() {
    LayerColor* panel = makeContainer();
    panel->setVisible(false);
    panel->addChild(makeDimmer());
    addChild(panel, 5100);
    loddingPanel = panel;

    Sprite* background = Sprite::create("MN_Loading_bg.png");
    if (!background) return;
    background->setPosition(designPoint(320, 568));
    background->setScale(layoutScale());
    panel->addChild(background);
    const Size size = background->getContentSize();
    if (Sprite* wheel = Sprite::create("MN_Loading_0.png")) {
        wheel->setPosition(size.width / 2, size.height / 2);
        background->addChild(wheel);
        spinForever(wheel);
    }
    if (Sprite* text = Sprite::create("MN_Loading_1.png")) {
        text->setPosition(size.width / 2, -size.height / 2);
        background->addChild(text);
        loopFrames(text, "MN_Loading_%d.png", 1, 4, 0.5f);
    }
}

void LoginScene::showLoddingPanel() { loddingPanel->setVisible(true); }
void LoginScene::hideLoddingPanel() { loddingPanel->setVisible(false); }

// ---- Opening and closing --------------------------------------------------------------------------

void LoginScene::showSpecificPopup(int code) {
    popupType = code;
    popupTypes = code;
    setScale(1);
    switch (code) {
        case kPopupLoading: showLoddingPanel(); break;
        case kPopupFirstTimeOption: firstTimeOptionPanel->setScale(1); break;
        case kPopupEarnCoins:
            videoAdMode = 1;
            showRewardVideoAd(earnCoinForVideoShow, true);
            break;
        case kPopupStatistics: showPlayerStaticticPopup(false); break;
        case kPopupEditProfile: showEditPlayerPopup(false); break;
        case kPopupSettings: showSettingPanel(); break;
        case kPopupInviteFriends: showInviteFriendPanel(); break;
        case kPopupDailyBonus: showDR_RewardDonePopup(1); break;
        case kPopupLoseGame: loseGamePopup->setScale(1); break;
        case kPopupGameUpdate: gameUpdatePopup->setScale(1); break;
        default: break;  // 3 and unknown codes: the layer shown empty
    }
    isCloseAllowed = true;
}

void LoginScene::removePanel() {
    switchUpdate(false);
    for (Node* container : {firstTimeOptionPanel, videoConfermetionPopup, rewardDonePopup, dr_RewardDonePopup,
                            editPlayerPopup, playerStaticticPopup, settingPanel, inviteFriendPanel, loseGamePopup,
                            gameUpdatePopup}) {
        if (container) container->setScale(0);
    }
    // Nothing waits once the layer is closed: no spinner left behind, no late result acted on.
    hideLoddingPanel();
    endSocialLoginWait();
    isVideoRequested = false;
    unschedule("friendWatch");
    if (editingLabel) EndEditBox();
    popupType = kPopupNone;
    popupTypes = kPopupNone;
    if (node == this) node = nullptr;
    setScale(0);
}

void LoginScene::scheduleRemovePanel() {
    // Keyed: a second close during the press animation replaces the pending one.
    scheduleOnce([this](float) { removePanel(); }, 0.2f, "removePanel");
}

void LoginScene::closeNode() {
    // Another layer's popup (or none) is open: this layer's key is not the one to answer.
    if (node != this) return;
    log("Key back check popuptype : %d isCloseAllowed %d", popupType, isCloseAllowed ? 1 : 0);
    if (isSocialLoginPending) {
        // Backing out of the social login's wait gives it up; the first-time choice stays.
        endSocialLoginWait();
        if (popupType == kPopupFirstTimeOption) return;
    }
    if (popupType == kPopupFirstTimeOption || !isCloseAllowed) {
        if (keyBackToast) {
            keyBackToast->stopAllActions();
            keyBackToast->runAction(
                Sequence::create(FadeIn::create(0.1f), DelayTime::create(1.5f), FadeOut::create(0.5f)));
        }
        return;
    }
    if (popupType == kPopupEditProfile) {
        if (editingLabel) EndEditBox();
        editPlayerPopup->setScale(0);
        popupType = kPopupStatistics;
        popupTypes = kPopupStatistics;
        showPlayerStaticticPopup(false);
        return;
    }
    if (popupType == kPopupSettings) {
        if (messagePanel->getScale() > 0) {
            messagePanel->setScale(0);
        } else if (rulesPanel->getScale() > 0) {
            rulesPanel->setScale(0);
        } else {
            closeSettingPanel();
            return;
        }
        settingItemMenu->setScale(layoutScale());
        settingInfoMenu->setScale(layoutScale());
        return;
    }
    switchUpdate(false);
    scheduleRemovePanel();
}

void LoginScene::buttonClickAction(Node* sprite) {
    if (!sprite) return;
    Audio::getInstance().playEffect("Button_Click.mp3", false, 1.0f, 0.0f, 1.0f);
    // A press during the animation still acts, but starting a second animation from the grown
    // size would leave the button that much larger for good.
    if (sprite->getActionByTag(kPressActionTag)) return;
    const float sx = sprite->getScaleX(), sy = sprite->getScaleY();
    Action* press = Sequence::create(ScaleTo::create(0.2f, sx * 1.1f, sy * 1.1f), ScaleTo::create(0.2f, sx, sy));
    press->setTag(kPressActionTag);
    sprite->runAction(press);
}

void LoginScene::setToucheOff(float delay) {
    Director::getInstance()->getEventDispatcher()->setEnabled(false);
    unschedule("setToucheOn");
    if (delay > 0) scheduleOnce([this](float dt) { setToucheOn(dt); }, delay, "setToucheOn");
}

void LoginScene::setToucheOn(float) { Director::getInstance()->getEventDispatcher()->setEnabled(true); }

// ---- The per-frame wait ---------------------------------------------------------------------------

void LoginScene::switchUpdate(bool on) {
    if (on == isUpdateOn) return;
    isUpdateOn = on;
    if (on) scheduleUpdate();
    else unscheduleUpdate();
}

void LoginScene::update(float) {
    switch (popupType) {
        case kPopupFirstTimeOption:
        case kPopupEditProfile:
            if (pollSocialLogin()) completeSocialLogin();
            break;
        case kPopupInviteFriends:
            if (pollSocialLogin()) {
                finishSocialLogin();
                fbloginCompleteInviteFriend();
            }
            break;
        case kPopupDailyBonus: pollDailyBonusVideo(); break;
        case kPopupEarnCoins: pollCoinVideo(); break;
        default: break;
    }
}

void LoginScene::startSocialLogin() {
    if (!CommanBridge::getInstance()->isInternetConnected()) {
        CommanBridge::getInstance()->showNetworkErrorMessage();
        return;
    }
    FacebookBridge::login();
    isSocialLoginPending = true;
    isFbInfoRequested = false;
    showLoddingPanel();
    switchUpdate(true);
}

void LoginScene::endSocialLoginWait() {
    if (!isSocialLoginPending) return;
    isSocialLoginPending = false;
    isFbInfoRequested = false;
    hideLoddingPanel();
    if (popupType != kPopupEarnCoins && popupType != kPopupDailyBonus) switchUpdate(false);
}

bool LoginScene::pollSocialLogin() {
    if (!isSocialLoginPending) return false;
    FacebookBridge* social = FacebookBridge::getInstance();
    const bool loggedIn = social->isLogin();
    if (loggedIn && !isFbInfoRequested) {
        isFbInfoRequested = true;
        // The bridge counts the profile answers; the profile's id stays as it is until a valid
        // answer replaces it, so nothing can save an empty id meanwhile.
        profileAnswersAppliedAtRequest = social->profileAnswersApplied;
        profileAnswersRefusedAtRequest = social->profileAnswersRefused;
        social->getUserInformation("me");
        social->refreshFriendList();
    } else if (!loggedIn && (isFbInfoRequested || FacebookBridge::isLoginFailed())) {
        // Logged out meanwhile, failed or cancelled: the wait ends and the popup stays usable.
        endSocialLoginWait();
        return false;
    }
    if (isFbInfoRequested && social->profileAnswersRefused != profileAnswersRefusedAtRequest) {
        // An answer that names no user is a failed login, not an identity.
        log("Social login failed: the profile answer names no user");
        social->logout();
        endSocialLoginWait();
        return false;
    }
    return isFbInfoRequested && social->profileAnswersApplied != profileAnswersAppliedAtRequest;
}

void LoginScene::finishSocialLogin() {
    switchUpdate(false);
    isSocialLoginPending = false;
    isFbInfoRequested = false;
    my_info.PlayerPlayMode = 1;
    hideLoddingPanel();
    GameApp::updatedDataSetPlayer();
    Database::saveUserData();
}

void LoginScene::completeSocialLogin() {
    finishSocialLogin();
    editPlayerPopup->setScale(0);
    firstTimeOptionPanel->setScale(0);
    scheduleRemovePanel();
}
