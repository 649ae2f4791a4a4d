// The online board's loss of connection: the overlay and its countdown, the reconnection, and
// the restore from the state last published in the room.
#include <cstdio>
#include <string>

#include "shell/CommanBridge.h"
#include "shell/GameGlobals.h"
#include "online/NetworkLogic.h"
#include "online/PlayArea_Multiplayer.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"

void PlayArea_Multiplayer::watchConnection() {
    // After its result a device follows no one and comes back for nothing.
    if (isResultShown) return;
    NetworkLogic* net = NetworkLogic::getInstance();
    const bool online = CommanBridge::getInstance()->isInternetConnected();
    const NetworkLogic::State s = net->getState();
    if (s != lastSeenState) {
        engine::log("Online board: connection state %d (was %d)", s, lastSeenState);
        lastSeenState = s;
    }
    if ((!online || s == NetworkLogic::STATE_DISCONNECTED) && !overlayShown && !isGameOver) showNetworkError();
    if (s == NetworkLogic::STATE_DISCONNECTED && online && reconnectWait >= 1.0f) {
        // One attempt a second, one toast a loss.
        reconnectWait = 0;
        net->connect();
        if (!reconnectToastShown) showMessage("Connect again when connection is broken");
        reconnectToastShown = true;
    } else if (s == NetworkLogic::STATE_CONNECTED) {
        net->setLastInput(NetworkLogic::INPUT_REJOIN);
    } else if (s == NetworkLogic::STATE_JOINED && overlayShown && online) {
        // Back in the room, with what was missed meanwhile on its way (the room replays it). Only
        // a board behind the room's published one takes that; any other keeps its own.
        const bool restored = net->publishedActCount() > actsApplied && getPlayersInformation();
        hideNetworkError();
        // The loss turned touch and the turn's time off; a restore started the turn afresh.
        if (!restored) resumeTurn();
        // The barrier flags written while the connection was going may never have reached the
        // room: this device says again where it stands.
        if (startBarrierPassed) net->setPlayerEventCompleted(localPlayerNr, true);
        writeTurnFlag(turnFlag);
    }
}

void PlayArea_Multiplayer::writeTurnFlag(bool done) {
    turnFlag = done;
    NetworkLogic::getInstance()->setPlayerEvent_nextPlayerCompleted(localPlayerNr, done);
}

void PlayArea_Multiplayer::showNetworkError() {
    engine::log("Online board: connection lost, reconnecting");
    overlayShown = true;
    networkCountdown = 30;
    lossStartTime = engine::Clock::getInstance().nowMillis();
    reconnectToastShown = false;
    reconnectWait = 1.0f;
    setToucheOff(0);
    runNetworkOverlay(true);
    if (networkLabel) networkLabel->setString("30");
    unschedule("networkCountdown");
    schedule([this](float) { countDownNetwork(); }, 1.0f, "networkCountdown");
}

void PlayArea_Multiplayer::hideNetworkError() {
    if (overlayShown) engine::log("Online board: connection overlay hidden");
    overlayShown = false;
    networkCountdown = 30;
    unschedule("networkCountdown");
    runNetworkOverlay(false);
    if (networkLabel) networkLabel->setString("30");
}

void PlayArea_Multiplayer::countDownNetwork() {
    // Wall-clock seconds since the loss, so a late callback still counts the real time.
    const int64_t gone = (engine::Clock::getInstance().nowMillis() - lossStartTime) / 1000;
    const int64_t left = 30 - gone;
    networkCountdown = left < 0 ? 0 : left > 30 ? 30 : static_cast<int>(left);
    char text[8];
    std::snprintf(text, sizeof text, "%.2d", networkCountdown);
    if (networkLabel) networkLabel->setString(text);
    if (networkCountdown >= 1) return;
    hideNetworkError();
    NetworkLogic* net = NetworkLogic::getInstance();
    net->removePlayer(localPlayerNr);
    net->disconnect();
    // A player who already has a place keeps it.
    const int placeNow = playerWinSequence[localPlayerNr];
    if (placeNow >= 1 && placeNow <= 3) {
        DisplayPopup(1);
    } else {
        showLoseReason("Internet Connection Lost!");
        DisplayPopup(2);
    }
}

void PlayArea_Multiplayer::catchUpWithRoom(float dt) {
    // A board that missed a kept act (its device was away when it was raised) finds the room's
    // published board ahead of its own, with the next act nowhere in its queue: it takes the room's.
    catchUpWait += dt;
    if (catchUpWait < 1.0f || overlayShown || isResultShown || !startBarrierPassed) return;
    NetworkLogic* net = NetworkLogic::getInstance();
    if (net->publishedActCount() <= actsApplied) return;
    for (const NetEvent& e : net->diceEvents)
        if (e.act == actsApplied + 1) return;
    catchUpWait = 0;
    engine::log("Online board: the room's board is at act %d, this one at %d; taking the room's", net->publishedActCount(),
                actsApplied);
    getPlayersInformation();
}

bool PlayArea_Multiplayer::getPlayersInformation() {
    engine::log("Get Player Info Start");
    NetworkLogic* net = NetworkLogic::getInstance();
    const int oldCurrent = net->currentPlayerNr;
    const int oldPrevious = net->prvPlayerNr;
    const int oldActCount = net->actCount;
    const std::vector<PlayerPlayInfo> records = net->getPlayersPlayInformation();
    // What this board's applied acts settled, which the room's board must keep. A person still in
    // the room keeps the lives and place its acts gave it here; only this device's own seat, back
    // from a loss of connection (its turns were played for it meanwhile), takes them from the room.
    online::AppliedBoard applied;
    for (int s = 1; s <= 4; ++s) {
        for (int k = 1; k <= ludo::kTokens; ++k) applied.tag[s][k] = state.cookery_tag[s][k];
        applied.place[s] = removedSeat[s] ? 0 : playerWinSequence[s];
        applied.livesOut[s] = isLifeFinish[s] && !removedSeat[s];
        const bool here = s == localPlayerNr ? !overlayShown : !net->isPlayerInActive(s);
        applied.present[s] = startPlayerEnable[s] && !removedSeat[s] && !net->players[s].isRobot && here;
        applied.lives[s] = playerLife[s];
        applied.playing[s] = state.isPlayerEnable[s];
    }
    std::string why;
    if (net->localPlayerNr != localPlayerNr) why = "the local seat changed";
    else if (net->actCount < actsApplied) why = "it is behind this board";
    else online::checkRestore(records, net->currentPlayerNr, net->prvPlayerNr, startPlayerEnable, &applied, &why);
    if (!why.empty()) {
        engine::log("Online board: the room's state is refused (%s); the board stays as it is", why.c_str());
        net->currentPlayerNr = oldCurrent;
        net->prvPlayerNr = oldPrevious;
        net->actCount = oldActCount;
        return false;
    }
    engine::log("Get Player Info End");
    updatePlayAreaInformation(records);
    return true;
}

void PlayArea_Multiplayer::updatePlayAreaInformation(const std::vector<PlayerPlayInfo>& records) {
    NetworkLogic* net = NetworkLogic::getInstance();
    // Nothing of the old turn may act on the restored one.
    stopTimer();
    for (const char* key : {"moveCookeryEvent", "robotChoice", "matchEnd"}) unschedule(key);
    if (diceSprite) diceSprite->stopAllActions();
    isNextPlayerBarrierPassed = false;
    isTurnAdvancedHere = false;
    isDiceRolled = false;
    turnEnded = false;
    rolling = false;
    offeredNow = 0;
    heldMoveToken = 0;
    localChoiceOpen = false;
    startBarrierPassed = true;
    actsApplied = net->actCount;
    claimedAct = claimedMove = actSender = 0;
    // This device stands at the start of the restored turn: whoever still waits at the barrier
    // before it must not wait for this device.
    writeTurnFlag(true);

    // The room's board first, then the removals missed while away (they come back from the
    // tokens' removed tag), so a removal never acts on the old board.
    bool missedRemoval[5] = {};
    for (int s = 1; s <= 4; ++s) {
        const PlayerPlayInfo& r = records[s];
        missedRemoval[s] = startPlayerEnable[s] && !removedSeat[s] && r.cookery_tag[1] == ludo::kRemovedTag && s != localPlayerNr;
    }
    bool copy[5] = {};
    for (int s = 1; s <= 4; ++s) copy[s] = startPlayerEnable[s] && !removedSeat[s] && !missedRemoval[s];
    online::applyRestore(state, records, net->currentPlayerNr, copy);
    for (int s = 1; s <= 4; ++s) {
        if (!copy[s]) continue;
        const PlayerPlayInfo& r = records[s];
        int home = 0;
        for (int k = 1; k <= ludo::kTokens; ++k) {
            engine::Sprite* sprite = cookerySprite[s][k];
            sprite->stopAllActions();
            sprite->setTag(r.cookery_tag[k]);
            writeRestingScale(sprite, scale_cookery);
            sprite->setScale(scale_cookery * layoutScale());
            ludo::Place where{ludo::Place::Base, static_cast<int8_t>(k)};
            if (r.cookery_current[k] > 0) where = {ludo::Place::Track, static_cast<int8_t>(r.cookery_current[k])};
            else if (r.cookery_tag[k] == ludo::kHomeTag) where = {ludo::Place::Finish, static_cast<int8_t>(++home)};
            else if (r.cookery_current[k] == ludo::kInColumn) where = {ludo::Place::Column, static_cast<int8_t>(r.cookery_tag[k])};
            sprite->setPosition(pointOf(s, where));
            sprite->setLocalZOrder(setup.board.zOrderOf(s, where));
        }
        playerWinSequence[s] = r.playerWinSequence;
        if (s != localPlayerNr || r.playerLife < playerLife[s]) playerLife[s] = r.playerLife;
        isLifeFinish[s] = r.isLifeFinish;
        drawLives(s);
    }
    restoring = true;
    for (int s = 1; s <= 4; ++s)
        if (missedRemoval[s]) RemovePlayer(s);
    restoring = false;
    restoreCrowns();
    for (int square = 1; square <= 52; ++square) checkCookeryPosition(square);
    syncGlobals();
    if (isResultShown) return;  // a removal left this seat the last one

    if (isLifeFinish[localPlayerNr]) {
        showLoseReason("All Automoves Exhausted!");
        DisplayPopup(2);
        return;
    }
    if (playingSeats() <= 1) {
        checkMatchEnd(false);
        return;
    }
    goNextPlayerEvent();
}
