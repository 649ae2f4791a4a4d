// The online board's results, quit question, back key and ways out.
#include <cstdio>

#include "shell/CommanBridge.h"
#include "shell/Database.h"
#include "shell/GameApp.h"
#include "shell/GameGlobals.h"
#include "home/MainScreen.h"
#include "online/NetworkLogic.h"
#include "online/PlayArea_Multiplayer.h"
#include "boards/SettingPanel.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/SettingsStore.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Layer.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"

namespace {

// The match's result (coins and counters, already in the profile) and the end of its
// match-in-progress mark go to disk in one write, finished before anything shows the result: a
// kill from then on keeps the prize, and a kill before it counts the abandoned match once.
void storeMatchResult() {
    engine::SettingsStore& store = engine::SettingsStore::getInstance();
    store.setBoolForKey("isStartPlay", false);
    GameApp::updatedDataSetPlayer();  // the profile and the mark, flushed once
    if (!store.waitForWrites()) engine::log("Online board: the result is not on disk yet; the next save tries again");
    Database::saveUserData();
}

}  // namespace

void PlayArea_Multiplayer::DisplayPopup(int kind) {
    if (kind == 3) {
        if (isGameOver) return;
    } else {
        if (isResultShown) return;  // one settlement per board
        settleResult(kind);
    }
    popupType = kind;
    isGameOver = true;
    if (settingPanel) settingPanel->disableAll();
    hideNetworkError();
    setToucheOff(0.4f);
    if (!popupLayer) return;
    // The dim layer 0.2 s later, and the panel springs up over 0.5 s after the same delay. Whatever
    // a closing question still had to do is dropped: this popup stays.
    popupLayer->stopAllActions();
    popupLayer->runAction(engine::Sequence::create(engine::DelayTime::create(0.2f), engine::ScaleTo::create(0, 1)));
    engine::Sprite* panel = kind == 1 ? winPopup : kind == 2 ? losePopup : quitPopup;
    for (engine::Sprite* p : {winPopup, losePopup, quitPopup}) {
        if (!p) continue;
        p->stopAllActions();
        p->setScale(0);
    }
    if (panel)
        panel->runAction(engine::Sequence::create(engine::DelayTime::create(0.2f),
                                                  engine::EaseBackIn::create(engine::ScaleTo::create(0.5f, panelScale))));
}

void PlayArea_Multiplayer::settleResult(int kind) {
    isResultShown = true;
    state.isGameOver = true;
    stopTimer();
    const int placeNow = playerWinSequence[localPlayerNr];
    if (kind == 1 && placeNow >= 1 && placeNow <= 3) {
        const int prize = online::prizeForPlace(placeNow, state.TotalNoPlayer, entryFee);
        static const char* const kPlaces[4] = {"", "1st", "2nd", "3rd"};
        char text[96];
        std::snprintf(text, sizeof text, "%s winner\nYou've won %d coins", kPlaces[placeNow], prize);
        if (winPrizeLabel) winPrizeLabel->setString(text);
        my_info.LodoMultiplayerWin += 1;
        my_info.Coin = coinsAfterGain(my_info.Coin, prize);
        engine::log("Online board: place %d pays %d coins", placeNow, prize);
    } else {
        my_info.LodoMultiplayerLose += 1;
        // The reason line when the caller gave one, else the counts.
        if (!loseReasonShown && losePopupCountBox) losePopupCountBox->setScale(1);
        engine::log("Online board: the match is lost");
    }
    const std::string wins = std::to_string(my_info.LodoMultiplayerWin), losses = std::to_string(my_info.LodoMultiplayerLose);
    for (engine::Label* label : {winPopupWinLabel, losePopupWinLabel})
        if (label) label->setString(wins);
    for (engine::Label* label : {winPopupLoseLabel, losePopupLoseLabel})
        if (label) label->setString(losses);
    storeMatchResult();
    scheduleOnce([](float) { CommanBridge::getInstance()->showFullAd(); }, 0.2f, "showAd");
    // A device with its result no longer speaks for anyone.
    writeTurnFlag(true);
}

void PlayArea_Multiplayer::onBoardTouch(const std::vector<engine::Touch*>& touches) {
    if (touches.empty() || isReviewRunning || !boardUsable) return;
    const engine::Vec2 world = touches.back()->getLocation();
    if (touchStatistics(world)) return;
    if (isGameOver) {
        touchPopups(world);
    } else if (!overlayShown && hits(backButton, world)) {
        DisplayPopup(3);  // the way out for a player without a back key
    }
}

void PlayArea_Multiplayer::touchPopups(const engine::Vec2& world) {
    engine::Sprite* home = popupHome();
    engine::Sprite* shareButton = popupShare();
    if ((popupType == 1 || popupType == 2) && hits(home, world) && idle(home)) {
        buttonClickAction(home);
        leaveMatch();
        return;
    }
    // A share already running refuses the tap; a failed capture gives it back (PlayArea::afterCaptured).
    if ((popupType == 1 || popupType == 2) && hits(shareButton, world) && idle(shareButton) && !isShareRunning) {
        buttonClickAction(shareButton);
        share();
        return;
    }
    if (popupType != 3) return;
    if (hits(quitYes, world) && !quitAnswered) {
        quitAnswered = true;  // one answer, whatever taps follow
        if (!isResultShown) {
            isResultShown = true;
            my_info.LodoMultiplayerLose += 1;
            storeMatchResult();
        }
        leaveMatch();
    } else if (hits(quitNo, world) && !quitAnswered) {
        closeQuestion(true);
    }
}

void PlayArea_Multiplayer::closeQuestion(bool animated) {
    popupType = 0;
    if (settingPanel) settingPanel->enableAll();
    if (localPlayerNr == state.currentPlayer) setToucheOn();
    if (quitPopup) {
        quitPopup->stopAllActions();
        quitPopup->runAction(engine::Sequence::create(
            engine::DelayTime::create(0.2f), engine::EaseBackIn::create(engine::ScaleTo::create(animated ? 0.5f : 0, 0))));
    }
    if (!popupLayer || !animated) {
        if (popupLayer) popupLayer->setScale(0);
        isGameOver = false;
        return;
    }
    // "No": the board stays behind the dim layer until the panel has gone.
    popupLayer->stopAllActions();
    popupLayer->runAction(engine::Sequence::create(engine::DelayTime::create(0.7f), engine::ScaleTo::create(0, 0),
                                                   engine::CallFunc::create([this] { isGameOver = false; })));
}

void PlayArea_Multiplayer::onKeyReleased(engine::KeyCode key, engine::Event*) {
    engine::log("Key with keycode %d released", static_cast<int>(key));
    if (key != engine::KeyCode::KEY_BACK || !boardUsable) return;
    if (isReviewRunning) {
        CommanBridge::getInstance()->Remove_ReviewPopUP();
        return;
    }
    if (popupType == 3) {
        // While the panel still moves, the key does nothing.
        if (!quitAnswered && idle(quitPopup)) closeQuestion(false);
        return;
    }
    if (statisticsShown()) {
        closeStatistics();
        return;
    }
    // The back key asks, as the back button does; a result or the overlay keeps it out.
    if (!isGameOver && !overlayShown) DisplayPopup(3);
}

void PlayArea_Multiplayer::leaveMatch() {
    unscheduleUpdate();
    stopTimer();
    NetworkLogic* net = NetworkLogic::getInstance();
    net->opLeaveRoom();
    net->opLeaveLobby();
    net->disconnect();
    TotalNoPlayer = startPlayerCount;
    for (int s = 1; s <= 4; ++s) isPlayerEnable[s] = startPlayerEnable[s];
    setToucheOff(0);
    scheduleOnce([](float) { engine::Director::getInstance()->replaceScene(MainScreen::createScene()); }, 0.5f, "goToLevel");
}
