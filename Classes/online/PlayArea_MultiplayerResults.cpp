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
#include "engine/nodes/Label.h"
#include "engine/scene/Layer.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"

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
    popupLayer->setScale(1);
    engine::Sprite* panel = kind == 1 ? winPopup : kind == 2 ? losePopup : quitPopup;
    for (engine::Sprite* p : {winPopup, losePopup, quitPopup})
        if (p) p->setScale(p == panel ? panelScale : 0.0f);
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
    GameApp::updatedDataSetPlayer();
    Database::saveUserData();
    CommanBridge::getInstance()->SetBoolUserDefault("isStartPlay", false);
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
            GameApp::updatedDataSetPlayer();
            Database::saveUserData();
            CommanBridge::getInstance()->SetBoolUserDefault("isStartPlay", false);
        }
        leaveMatch();
    } else if (hits(quitNo, world) && !quitAnswered) {
        closeQuestion();
    }
}

void PlayArea_Multiplayer::closeQuestion() {
    popupType = 0;
    isGameOver = false;
    if (popupLayer) popupLayer->setScale(0);
    if (quitPopup) quitPopup->setScale(0);
    if (settingPanel) settingPanel->enableAll();
    if (localPlayerNr == state.currentPlayer) setToucheOn();
}

void PlayArea_Multiplayer::onKeyReleased(engine::KeyCode key, engine::Event*) {
    engine::log("Key with keycode %d released", static_cast<int>(key));
    if (key != engine::KeyCode::KEY_BACK || !boardUsable) return;
    if (isReviewRunning) {
        CommanBridge::getInstance()->Remove_ReviewPopUP();
        return;
    }
    if (popupType == 3) {
        if (!quitAnswered) closeQuestion();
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
