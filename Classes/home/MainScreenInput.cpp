// The home screen's input: the button table, the touch lock, the press animation, the way to the
// setup screens, sharing by screenshot and the back key.
#include "shell/CommanBridge.h"
#include "setup/DailyReward.h"
#include "shell/GameGlobals.h"
#include "setup/LevelScreen_computer.h"
#include "setup/LevelScreen_multiplayer.h"
#include "setup/LevelScreen_online.h"
#include "home/LoginScene.h"
#include "home/MainScreen.h"
#include "home/MainScreenParts.h"
#include "setup/ShopScreen.h"
#include "engine/actions/Actions.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/media/Audio.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"

using namespace mainscreen;

namespace {

// The unlock timer is scheduled and cancelled under the first name, so both calls in setToucheOff
// have to use the same key.
const char* const kUnlockKey = "setToucheOn";
const char* const kGoToLevelKey = "goToLevel";
// Self-animating buttons (earn buttons, kinds of play) run one action at rest; icon buttons none.
constexpr size_t kAnimatedAtRest = 1;
constexpr size_t kPlainAtRest = 0;

// Tests for an exact count, so the press sequence started by buttonClickAction makes the button
// refuse taps for the 0.4 s it runs: an earn button then counts 2 against 1, an icon button 1
// against 0. A button that gains or loses a permanent action needs the other resting count.
bool atRest(const engine::Node* button, size_t restingCount) {
    return button->getNumberOfRunningActions() == restingCount;
}

bool isOnline() { return CommanBridge::getInstance()->isInternetConnected(); }

}  // namespace

// Null or parentless elements are never hit. In the handler this test has to stand before atRest,
// which uses its button unchecked.
bool MainScreen::hits(const engine::Node* element, const engine::Vec2& p) const {
    if (!element || !element->getParent()) return false;
    // A hidden button (scale 0) has a box without area; its centre point must not count as a hit,
    // or a tap on the Ludo switch would land on the hidden Snakes switch at the same place.
    const engine::Rect box = element->getBoundingBox();
    if (box.size.width <= 0 || box.size.height <= 0) return false;
    // The bounding box is expressed in the parent's space, so the world point is converted into
    // that space first.
    return box.containsPoint(element->getParent()->convertToNodeSpace(p));
}

// Sets the global node, which makes onTouchesBegan ignore touches, together with isPopupShown,
// which onKeyReleased requires as well. Without a popup layer neither is set and the code is not
// recorded, so the screen keeps taking input.
void MainScreen::openPopup(int code) {
    if (!popupLayer) return;
    node = popupLayer;
    openedPopups.push_back(code);
    popupLayer->showSpecificPopup(code);
    isPopupShown = true;
}

void MainScreen::onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event*) {
    if (isReviewRunning || node || node_shop || node_spin || touches.empty()) return;
    // Only the first touch of a batch is tested; further fingers landing in the same event are
    // dropped.
    const engine::Vec2 p = touches.front()->getLocation();
    CommanBridge* bridge = CommanBridge::getInstance();

    // An accepted tap returns at once, so the earlier test wins where boxes overlap. A button that
    // refuses does not swallow the tap, which goes on to the tests below. The rest check has to
    // come before buttonClickAction, since that adds an action and would change the count.
    if (hits(videoButton, p) && atRest(videoButton, kAnimatedAtRest)) {
        setToucheOff(kButtonLock);
        buttonClickAction(videoButton);
        // Offline, the tap still locks input and plays the press animation; the error message just
        // takes the popup's place.
        if (!isOnline()) bridge->showNetworkErrorMessage();
        else openPopup(kEarnCoinsPopup);
        return;
    }
    if (hits(spinButton, p) && atRest(spinButton, kAnimatedAtRest)) {
        setToucheOff(kButtonLock);
        buttonClickAction(spinButton);
        // The wheel's scene knows nothing of this screen: the marker only says "wheel open".
        node_spin = popupLayer ? static_cast<engine::Node*>(popupLayer) : this;
        isSpinShown = true;
        if (engine::Scene* wheel = DailyReward::createScene()) engine::Director::getInstance()->pushScene(wheel);
        return;
    }
    if (hits(inviteButton, p) && atRest(inviteButton, kPlainAtRest)) {
        setToucheOff(kButtonLock);
        buttonClickAction(inviteButton);
        if (!isOnline()) bridge->showNetworkErrorMessage();
        else openPopup(kInviteFriendsPopup);
        return;
    }
    if (hits(settingButton, p) && atRest(settingButton, kPlainAtRest)) {
        setToucheOff(kButtonLock);
        buttonClickAction(settingButton);
        openPopup(kSettingsPopup);
        return;
    }
    if (hits(moreCoinsButton, p) && atRest(moreCoinsButton, kPlainAtRest)) {
        setToucheOff(kButtonLock);
        if (!isOnline()) {
            bridge->showNetworkErrorMessage();
        } else if (shopLayer) {
            node_shop = shopLayer;
            shopLayer->showSpecificPopup(kShopListPanel);
            isShopShown = true;
        }
        return;
    }
    if (hits(snakeSwitch, p) && atRest(snakeSwitch, kPlainAtRest)) {
        setToucheOff(kButtonLock);
        showGame(2);
        return;
    }
    if (hits(ludoSwitch, p) && atRest(ludoSwitch, kPlainAtRest)) {
        setToucheOff(kButtonLock);
        showGame(1);
        return;
    }
    if (hits(rateButton, p) && atRest(rateButton, kPlainAtRest)) {
        setToucheOff(kButtonLock);
        buttonClickAction(rateButton);
        bridge->openLink(CommanBridge::storePageUrl());
        return;
    }
    if (hits(likeButton, p) && atRest(likeButton, kPlainAtRest)) {
        setToucheOff(kButtonLock);
        buttonClickAction(likeButton);
        bridge->openLink(CommanBridge::socialPageUrl());
        return;
    }
    // While a share is running this test fails and the tap goes on to the tests below.
    if (hits(shareButton, p) && atRest(shareButton, kPlainAtRest) && !isShareRunning) {
        setToucheOff(kButtonLock);
        buttonClickAction(shareButton);
        if (!isOnline()) {
            bridge->showNetworkErrorMessage();
            return;
        }
        bridge->showLoadingBar();
        const std::string path = engine::FileUtils::getInstance().getWritablePath() + kSharedScreenshot;
        // Set after the connection test, so the offline return above leaves sharing available.
        // Until it is cleared, no second capture can start.
        isShareRunning = true;
        // The completion comes on a later frame, perhaps after this screen was replaced: it
        // holds the screen until then.
        engine::RefPtr<MainScreen> self(this);
        engine::Director::getInstance()->captureScreen(
            [self](bool succeeded, const std::string& file) { self->afterCaptured(succeeded, file); }, path);
        return;
    }
    // Four elements act as one button for the statistics. They play no press animation and have no
    // rest check, so the input lock alone keeps a quick second tap out.
    if (hits(photo, p) || hits(photoFrame, p) || hits(nameLabel, p) || hits(flag, p)) {
        setToucheOff(kButtonLock);
        openPopup(kStatisticsPopup);
        return;
    }
    for (int type = 1; type <= 3; ++type) {
        engine::Sprite* button = gameTypeButton[type];
        if (!hits(button, p) || !atRest(button, kAnimatedAtRest)) continue;
        // Online is not offered for Snakes & Ladders: the badge says so and the tap does nothing.
        if (type == 3 && comingSoonBadge->getScale() != 0) continue;
        // Only type 3 needs a connection. This return comes before the lock and the press
        // animation, so the message is the tap's whole effect.
        if (type == 3 && !isOnline()) {
            bridge->showNetworkErrorMessage();
            return;
        }
        // The 1.5 s lock outlasts the 0.5 s wait for goToLevel, so no other tap can change
        // selectedGameType before it is read. The wait in turn outlasts the 0.4 s press animation,
        // which can finish before the scene changes.
        setToucheOff(kLeavingLock);
        selectedGameType = type;
        buttonClickAction(button);
        scheduleOnce([this](float dt) { goToLevel(dt); }, kGoToLevelDelay, kGoToLevelKey);
        return;
    }
}

void MainScreen::onTouchesMoved(const std::vector<engine::Touch*>&, engine::Event*) {}
void MainScreen::onTouchesEnded(const std::vector<engine::Touch*>&, engine::Event*) {}

// On success isShareRunning stays set and the loading bar is not hidden here; only the failure
// branch ends both itself.
void MainScreen::afterCaptured(bool succeeded, const std::string& path) {
    if (!succeeded) {
        // Nothing will close a share sheet that never opened: end the share here.
        engine::log("Screen capture to %s failed; nothing shared", path.c_str());
        isShareRunning = false;
        CommanBridge::getInstance()->hideLoadingBar();
        return;
    }
    engine::log(" screen shot%s", path.c_str());
    CommanBridge::getInstance()->openShareSheet(path.c_str());
}

// The rating popup is asked first and takes the key whatever else is open. For the others both the
// global pointer and this screen's own flag must be set; if either is clear, the key brings up the
// exit dialog.
void MainScreen::onKeyReleased(engine::KeyCode keyCode, engine::Event*) {
    engine::log("Key with keycode %d released", static_cast<int>(keyCode));
    if (keyCode != engine::KeyCode::KEY_BACK) return;
    if (isReviewRunning) {
        CommanBridge::getInstance()->Remove_ReviewPopUP();
        return;
    }
    // An open popup, overlay or wheel answers the key itself.
    if ((node && isPopupShown) || (node_shop && isShopShown) || (node_spin && isSpinShown)) return;
    CommanBridge::getInstance()->showExitDialog();
}

// Cancelling the pending unlock makes the latest call decide. If a 0.5 s lock is followed 0.3 s
// later by a 1.5 s one, input returns at 1.8 s, not at 0.5 s. With a delay of 0 the old unlock is
// cancelled too, so input stays off until setToucheOn is called.
void MainScreen::setToucheOff(float delay) {
    engine::Director::getInstance()->getEventDispatcher()->setEnabled(false);
    unschedule(kUnlockKey);
    if (delay > 0) scheduleOnce([this](float dt) { setToucheOn(dt); }, delay, kUnlockKey);
}

void MainScreen::setToucheOn(float) { engine::Director::getInstance()->getEventDispatcher()->setEnabled(true); }

// Takes the current scale as the resting one: 0.8 grows to 0.88 and returns to 0.8. Called in
// mid-press it would settle on an enlarged size, which is why its callers here check atRest first.
void MainScreen::buttonClickAction(engine::Sprite* sprite) {
    if (!sprite) return;
    engine::Audio::getInstance().playEffect(kClickSound);
    const float sx = sprite->getScaleX(), sy = sprite->getScaleY();
    sprite->runAction(engine::Sequence::create(engine::ScaleTo::create(0.2f, sx * 1.1f, sy * 1.1f),
                                               engine::ScaleTo::create(0.2f, sx, sy)));
}

// Runs from the timer, so the choice arrives through selectedGameType. The field's initial 0
// matches no case, and a scene that could not be created leaves this screen in place.
void MainScreen::goToLevel(float) {
    engine::Scene* next = nullptr;
    switch (selectedGameType) {
        case 1: next = LevelScreen_computer::createScene(); break;
        case 2: next = LevelScreen_multiplayer::createScene(); break;
        case 3: next = LevelScreen_online::createScene(); break;
        default: return;
    }
    if (next) engine::Director::getInstance()->replaceScene(next);
}
