// The home screen's upkeep: the strip redrawn after a popup, the overlay or the wheel closed and
// after cloud data arrived, the coin-video and spin countdowns, and the checks that raise the
// lost-game and daily-bonus popups once per visit. All on the engine's thread, from its
// scheduler; the countdowns read the injectable clock through CommanBridge.
#include "shell/CommanBridge.h"
#include "shell/Database.h"
#include "shell/GameApp.h"
#include "shell/GameGlobals.h"
#include "home/MainScreen.h"
#include "home/MainScreenParts.h"
#include "engine/base/Log.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"

using namespace mainscreen;

namespace {

const char* const kPublishedVersion = "1.0.3";
constexpr float kCountBadgeScale = 0.5f;

// Labels are measured with the font on every change: only change what differs.
void setText(engine::Label* label, const std::string& text) {
    if (label && label->getString() != text) label->setString(text);
}

std::string coinsForVideoText() { return "+" + std::to_string(earnCoinForVideoShow) + " Coins"; }

bool inputLocked() { return !engine::Director::getInstance()->getEventDispatcher()->isEnabled(); }

}  // namespace

void MainScreen::update(float) {
    if (!node && isPopupShown) {
        isPopupShown = false;
        updatePlayerData();
        if (!my_info.FBUserId.empty()) {
            // The cloud record must not overwrite what this device saved after its last
            // successful push (coins won offline): push those first, pull only when none.
            const int64_t localSave = CommanBridge::readMillisText("offlinedataupdate");
            const int64_t cloudSave = CommanBridge::readMillisText("onlinedataupdate");
            if (localSave > cloudSave) Database::saveUserData();
            else Database::getInstance()->retriveUserDataFromFBUserId(my_info.FBUserId);
        }
    } else if (!node_shop && isShopShown) {
        isShopShown = false;
        updatePlayerData();
    } else if (!node_spin && isSpinShown) {
        isSpinShown = false;
        updatePlayerData();
    }

    if (is_my_data_update) {
        is_my_data_update = false;
        updatePlayerData();
    }

    CommanBridge* bridge = CommanBridge::getInstance();
    const int64_t now = bridge->getCurrentTime();

    if (nextRewardAdSeconds != 0 && nextRewardAdTime != 0 && avalableNoOfChanceToViewVideo < 1) {
        if (now >= nextRewardAdTime) {
            bridge->stopRewardAdTimer();
            // A refill gives the full allowance again, whatever was left before.
            avalableNoOfChanceToViewVideo = firstTimeAvalableNoOfChanceToViewVideo;
            countBadge->setScale(kCountBadgeScale);
            setText(videoLabel, coinsForVideoText());
            bridge->SetIntUserDefault("avalableNoOfChanceToViewVideo", avalableNoOfChanceToViewVideo);
            avalableNoOfChanceToViewVideo = bridge->GetIntUserDefault("avalableNoOfChanceToViewVideo");
            fitLabel(videoLabel, kVideoLabelWidth);
            updatePlayerData();
        } else {
            showVideoCountdown(nextRewardAdTime - now);
        }
    } else if (avalableNoOfChanceToViewVideo >= 1) {
        showVideosLeft();
    }

    if (nextSpinSeconds != 0 && nextSpinTime != 0 && !isSpinEnable) {
        if (now >= nextSpinTime) {
            bridge->stopSpinTimer();
            spinLabelPanel->setScale(0);
            isSpinEnable = true;
            bridge->SetBoolUserDefault("isSpinEnable", true);
        } else {
            spinLabelPanel->setScale(designScale());
            setText(spinLabel, "Next " + bridge->getSecondsToHoures(nextSpinTime - now));
            fitLabel(spinLabel, kSpinLabelWidth);
        }
    } else if (isSpinEnable) {
        spinLabelPanel->setScale(0);
    }
}

void MainScreen::showVideoCountdown(int64_t remaining) {
    if (remaining < 0) remaining = 0;
    countBadge->setScale(0);
    setText(videoLabel, "Next " + CommanBridge::getInstance()->getSecondsToHoures(remaining));
    fitLabel(videoLabel, kVideoLabelWidth);
}

void MainScreen::showVideosLeft() {
    countBadge->setScale(kCountBadgeScale);
    setText(videoLabel, coinsForVideoText());
    setText(countLabel, std::to_string(avalableNoOfChanceToViewVideo));
    fitLabel(videoLabel, kVideoLabelWidth);
}

void MainScreen::updatePlayerData() {
    if (!my_info.PlayerPhoto.empty()) showPhoto(my_info.PlayerPhoto);
    else if (!my_info.GuestPhoto.empty()) showPhoto(my_info.GuestPhoto);

    setText(coinLabel, std::to_string(my_info.Coin));
    fitLabel(coinLabel, kCoinLabelWidth);
    setText(nameLabel, my_info.PlayerName);
    fitLabel(nameLabel, kNameLabelWidth);

    setText(countLabel, std::to_string(avalableNoOfChanceToViewVideo));
    if (avalableNoOfChanceToViewVideo < 1) {
        // The full length; the countdown step puts the time left in its place in the same frame.
        countBadge->setScale(0);
        setText(videoLabel, "Next " + CommanBridge::getInstance()->getSecondsToHoures(nextRewardAdSeconds));
    } else {
        countBadge->setScale(kCountBadgeScale);
        setText(videoLabel, coinsForVideoText());
    }
    fitLabel(videoLabel, kVideoLabelWidth);

    flag->setTexture(flagPicture(country));
}

void MainScreen::checkLoseGame(float) {
    if (node || isPopupShown || inputLocked()) return;
    CommanBridge* bridge = CommanBridge::getInstance();
    if (!bridge->GetBoolUserDefault(kStartPlayKey)) {
        unschedule(&MainScreen::checkLoseGame);
        return;
    }
    // The last online match ended without a result (the app was closed during it): a loss.
    my_info.LodoMultiplayerLose += 1;
    GameApp::updatedDataSetPlayer();
    Database::saveUserData();
    bridge->SetBoolUserDefault(kStartPlayKey, false);
    unschedule(&MainScreen::checkLoseGame);
    openPopup(kLostGamePopup);
}

void MainScreen::checkDailyReward(float) {
    if (node || isPopupShown || inputLocked()) return;
    if (CommanBridge::getInstance()->isTimeToGetReward()) openPopup(kDailyBonusPopup);
    unschedule(&MainScreen::checkDailyReward);
}

void MainScreen::checkVersionCode(float) {
    if (node || isPopupShown || inputLocked() || CurVersion.empty()) return;
    const bool outdated = CommanBridge::getInstance()->GetStringUserDefault("AppVersion") != kPublishedVersion;
    unschedule(&MainScreen::checkVersionCode);
    if (outdated) openPopup(kGameUpdatePopup);
}
