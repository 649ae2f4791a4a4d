// The online board's turns: received events, rolls, moves, the turn end and the barrier, removals.
#include <cstdio>

#include "shell/GameGlobals.h"
#include "online/NetworkLogic.h"
#include "online/PlayArea_Multiplayer.h"
#include "boards/SettingPanel.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"

namespace {
class SharedDice : public ludo::RandomSource {
public:
    int nextInt(int min, int max) override { return engine::random(min, max); }
};
}  // namespace

online::EventCheck PlayArea_Multiplayer::eventCheck() const {
    online::EventCheck check;
    check.localSeat = localPlayerNr;
    check.currentPlayer = state.currentPlayer;
    check.actsApplied = actsApplied;
    check.rollAwaited = startBarrierPassed && !isDiceRolled && !turnEnded;
    check.offered = offeredNow;
    check.moveTaken = heldMoveToken != 0 || turnEnded || (isDiceRolled && !rolling && offeredNow == 0);
    NetworkLogic* net = NetworkLogic::getInstance();
    for (int s = 1; s <= 4; ++s) {
        check.seatPlaying[s] = state.isPlayerEnable[s];
        check.seatIsMember[s] = !net->players[s].isRobot;
        check.playerLife[s] = playerLife[s];
        check.removed[s] = removedSeat[s];
    }
    // A little slack for the frame on which the authority's own timer ran out.
    check.turnOverdue = turnClock >= PlayerTimerValue - 0.1f;
    check.rollTappedByHolder = rollTappedByHolder;
    return check;
}

void PlayArea_Multiplayer::applyReceivedEvents() {
    NetworkLogic* net = NetworkLogic::getInstance();
    if (net->actsRefused > 0) {
        // The room kept nothing of an act raised here for a seat whose player it still counts as
        // present: the time-out's retry may raise it again once the room lets this device act.
        net->actsRefused = 0;
        if (claimedAct > actsApplied) claimedAct = actsApplied;
        if (claimedMove == actsApplied) claimedMove = 0;
    }
    while (!net->diceEvents.empty()) {
        const NetEvent e = net->diceEvents.front();
        if (e.act <= actsApplied) {
            // An act this board has already (a restore brought it), or none at all.
            if (e.act == 0) engine::log("Online board: dice %d for seat %d from %d without an act refused", e.value, e.seat, e.sender);
            net->diceEvents.pop_front();
            continue;
        }
        // A roll proves every device has passed the barrier before it.
        if (!startBarrierPassed) passStartBarrier();
        if (turnEnded && !isNextPlayerBarrierPassed) passTurnBarrier();
        const online::Verdict verdict = online::checkDice(eventCheck(), e.seat, e.value, e.sender, e.act, e.kind);
        if (verdict == online::Verdict::Later) break;  // it and all after it wait for this turn to end
        net->diceEvents.pop_front();
        if (verdict != online::Verdict::Apply) {
            engine::log("Online board: dice %d for seat %d from %d (act %d) refused", e.value, e.seat, e.sender, e.act);
            continue;
        }
        applyAct(e);
    }
    while (!net->cookeryEvents.empty()) {
        const NetEvent e = net->cookeryEvents.front();
        const online::Verdict verdict = online::checkMove(eventCheck(), e.seat, e.value, e.sender, e.act, e.kind);
        if (verdict == online::Verdict::Later) break;
        net->cookeryEvents.pop_front();
        if (verdict == online::Verdict::Hold) {
            heldMoveToken = e.value;
            heldMoveKind = e.kind;
        } else if (verdict == online::Verdict::Apply) {
            applyMoveAct(e.value, e.kind);
        } else {
            engine::log("Online board: move of token %d for seat %d from %d (act %d) refused", e.value, e.seat, e.sender, e.act);
        }
    }
    while (!net->lifeEvents.empty()) {
        const NetEvent e = net->lifeEvents.front();
        net->lifeEvents.pop_front();
        if (online::checkLife(eventCheck(), e.seat, e.value, e.sender) != online::Verdict::Apply) {
            engine::log("Online board: %d lives for seat %d from %d refused", e.value, e.seat, e.sender);
            continue;
        }
        playerLife[e.seat] = e.value;
        drawLives(e.seat);
    }
    while (!net->removePlayerEvents.empty()) {
        const NetEvent e = net->removePlayerEvents.front();
        net->removePlayerEvents.pop_front();
        if (online::checkRemoval(eventCheck(), e.seat) != online::Verdict::Apply) {
            engine::log("Online board: removal of seat %d refused", e.seat);
            continue;
        }
        RemovePlayer(e.seat);
    }
    while (!net->startTimerEvents.empty()) net->startTimerEvents.pop_front();
}

void PlayArea_Multiplayer::clickOnDice() { claimAct(NetworkLogic::ROLL_TAPPED, false); }

void PlayArea_Multiplayer::claimAct(int kind, bool overdue) {
    if ((!overdue && !isAuthority()) || isDiceRolled || turnEnded || state.isGameOver || claimedAct > actsApplied) return;
    // Drawn on a copy: the six rules of this device's draw count only if the room keeps the roll.
    SharedDice dice;
    rollDraft = state;
    const int value = ludo::rollDice(rollDraft, dice);
    const int act = actsApplied + 1;
    if (!NetworkLogic::getInstance()->playDice(state.currentPlayer, value, act, kind)) return;
    claimedAct = act;
    setToucheOff(0);
}

void PlayArea_Multiplayer::applyAct(const NetEvent& e) {
    const int c = state.currentPlayer;
    const online::ActKind charge = online::actCharge(eventCheck(), c, e.kind, false);
    actsApplied = e.act;
    actSender = e.sender;
    if (e.sender == localPlayerNr && e.act == claimedAct) {
        state.rollCount[c] = rollDraft.rollCount[c];
        state.sixCount = rollDraft.sixCount;
    }
    // Only a person's own tap leaves the choice to them; any other roll chooses by itself.
    rollTappedByHolder = e.kind == online::kTapped && e.sender == c && !NetworkLogic::getInstance()->players[c].isRobot;
    isAutoPlay = !rollTappedByHolder;
    if (chargeTimeOut(c, charge)) return;
    playReceivedDice(e.value);
}

bool PlayArea_Multiplayer::chargeTimeOut(int seat, online::ActKind charge) {
    // A turn left alone costs a life on every device at the same act; the sixth ends the match for
    // that seat instead of the roll or move. True when the seat is out.
    if (charge == online::kTapped) return false;
    if (playerLife[seat] >= 0) playerLife[seat] -= 1;
    drawLives(seat);
    if (charge == online::kLivesOut || playerLife[seat] < 0) {
        livesRanOut(seat);
        return true;
    }
    if (seat == localPlayerNr) showMessage("You run out time.");
    return false;
}

void PlayArea_Multiplayer::livesRanOut(int seat) {
    isLifeFinish[seat] = true;
    stopTimer();
    if (seat == localPlayerNr) {
        // Only this device may tell the room its seat is out while it is here.
        NetworkLogic::getInstance()->setSeatStanding(seat, playerLife[seat], true, false);
        showLoseReason("All Automoves Exhausted!");
        DisplayPopup(2);
    } else {
        RemovePlayer(seat);
    }
}

void PlayArea_Multiplayer::playReceivedDice(int value) {
    state.diceValue = value;
    // Every device keeps the six rules of the roller.
    if (value == 6) state.isOneTimeGoOut[state.currentPlayer] = true;
    isTurnAdvancedHere = false;
    isNextPlayerBarrierPassed = false;
    writeTurnFlag(false);
    isDiceRolled = true;
    rolling = true;
    offeredNow = 0;
    heldMoveToken = 0;
    localChoiceOpen = false;
    setToucheOff(0);
    playSound("Dice.mp3");
    playDice();
}

void PlayArea_Multiplayer::onChoiceOffered(int offeredTokens) {
    rolling = false;
    offeredNow = offeredTokens;
    if (heldMoveToken) {
        const int token = heldMoveToken;
        heldMoveToken = 0;
        if (offeredNow & (1 << token)) return applyMoveAct(token, heldMoveKind);
        engine::log("Online board: held move of token %d is not offered here", token);
    }
    // The device whose roll the room kept chooses; the others wait for its move.
    if (actSender != localPlayerNr) return;
    if (isAutoPlay) {
        if (NetworkLogic::getInstance()->players[state.currentPlayer].isRobot) {
            scheduleOnce([this](float) { moveCookeryAutomatic(); }, engine::Random::getInstance().nextFloat(0, 0.2f), "robotChoice");
        } else {
            moveCookeryAutomatic();
        }
        return;
    }
    if (localPlayerNr == state.currentPlayer) {
        localChoiceOpen = true;
        setToucheOn();
    }
}

void PlayArea_Multiplayer::moveCookery(int token) {
    // A single movable token moves on every device by itself; a chosen one goes to the room first.
    if (turnEnded) return;
    if (!localChoiceOpen) return applyMove(token);
    localChoiceOpen = false;
    setToucheOff(0);
    autoMoveKind = NetworkLogic::ROLL_TAPPED;
    claimMove(token);
}

void PlayArea_Multiplayer::claimMove(int token) {
    if (turnEnded || !(offeredNow & (1 << token)) || claimedMove == actsApplied) return;
    if (NetworkLogic::getInstance()->moveCookery(state.currentPlayer, token, actsApplied, autoMoveKind)) claimedMove = actsApplied;
}

void PlayArea_Multiplayer::applyMoveAct(int token, int kind) {
    if (chargeTimeOut(state.currentPlayer, online::actCharge(eventCheck(), state.currentPlayer, kind, true))) return;
    applyMove(token);
}

void PlayArea_Multiplayer::applyMove(int token) {
    if (turnEnded) return;
    localChoiceOpen = false;
    rolling = false;
    offeredNow = 0;
    unschedule("moveCookeryEvent");
    stopTimer();
    PlayArea::moveCookery(token);
}

void PlayArea_Multiplayer::moveCookeryEvent(int token) { claimMove(token); }

void PlayArea_Multiplayer::goNextPlayer() { endTurn(false); }
void PlayArea_Multiplayer::onRollAgain() { endTurn(true); }

void PlayArea_Multiplayer::endTurn(bool rollAgain) {
    // One turn end per turn: a capture of several tokens or a late chain cannot end it again.
    if (turnEnded || !startBarrierPassed) return;
    turnEnded = true;
    rolling = false;
    offeredNow = 0;
    localChoiceOpen = false;
    stopTimer();
    NetworkLogic* net = NetworkLogic::getInstance();
    engine::log("goNextPlayer Call Cur Player : %d , playerNr : %d , Prv playerNr : %d", state.currentPlayer, localPlayerNr,
                net->prvPlayerNr);
    settlePreviousPlayer();
    pendingRollAgain = rollAgain;
    if (isAuthority() && !restoring) {
        isTurnAdvancedHere = true;
        if (seatHasPlayer(state.currentPlayer)) net->prvPlayerNr = state.currentPlayer;
        advanceSeat(rollAgain);
        publishBoard();
    }
    writeTurnFlag(true);
}

void PlayArea_Multiplayer::advanceSeat(bool rollAgain) {
    if (rollAgain && state.isPlayerEnable[state.currentPlayer]) return;
    ludo::passTurn(state);
    NetworkLogic::getInstance()->currentPlayerNr = state.currentPlayer;
}

void PlayArea_Multiplayer::passTurnBarrier() {
    isNextPlayerBarrierPassed = true;
    if (!isTurnAdvancedHere) {
        NetworkLogic* net = NetworkLogic::getInstance();
        settlePreviousPlayer();
        if (seatHasPlayer(state.currentPlayer)) net->prvPlayerNr = state.currentPlayer;
        advanceSeat(pendingRollAgain);
    }
    goNextPlayerEvent();
}

void PlayArea_Multiplayer::goNextPlayerEvent() {
    if (state.isGameOver) return;
    engine::log("goNextPlayerEvent Call");
    logBoard();
    turnEnded = false;
    startTurn();
}

void PlayArea_Multiplayer::startTurn() {
    isDiceRolled = false;
    isAutoPlay = false;
    rollTappedByHolder = false;
    turnClock = 0;
    const int c = state.currentPlayer;
    if (diceSprite) {
        diceSprite->stopAllActions();
        diceSprite->setTexture(numbered_dice(colours.seatColor[c], state.diceValue));
        showTurn(c);
        diceSprite->setTag(1);
    }
    startTimer();
    if (localPlayerNr == c && !isGameOver) setToucheOn();
}

void PlayArea_Multiplayer::resumeTurn() {
    // Back from a short loss with nothing missed: the turn goes on with its full time, and what
    // this device raised meanwhile may be raised again (the room keeps one act per number).
    if (!startBarrierPassed || turnEnded || state.isGameOver || isGameOver || isResultShown) return;
    claimedAct = actsApplied;
    claimedMove = 0;
    engine::log("Online board: the turn of seat %d goes on", state.currentPlayer);
    if (!isDiceRolled) {
        startTurn();
        return;
    }
    // Rolled already: the choice (or the wait for it) gets its time again.
    turnClock = 0;
    runTurnTimer();
    if (localChoiceOpen) setToucheOn();
}

void PlayArea_Multiplayer::settlePreviousPlayer() {
    // The device acting for seats nobody holds is one still playing here: not one whose seat
    // ran out of lives, was removed or finished, though it may still be in the room.
    NetworkLogic* net = NetworkLogic::getInstance();
    net->setPreviousPlayer();
    if (seatHasPlayer(net->prvPlayerNr)) return;
    const int from = net->prvPlayerNr >= 1 && net->prvPlayerNr <= 4 ? net->prvPlayerNr : 4;
    for (int step = 1; step <= 4; ++step) {
        const int s = (from - 1 + step) % 4 + 1;
        if (!seatHasPlayer(s)) continue;
        engine::log("PreviousPlayer Updated");
        net->prvPlayerNr = s;
        return;
    }
}

std::string PlayArea_Multiplayer::numbered_dice(int colour, int value) {
    char text[32];
    std::snprintf(text, sizeof text, "Dice_%d_%d.png", colour, value);
    return text;
}

bool PlayArea_Multiplayer::boardTakesTouches() const {
    return boardUsable && startBarrierPassed && !isGameOver && !overlayShown && !statisticsShown() && claimedAct <= actsApplied &&
           localPlayerNr == state.currentPlayer &&
           !turnEnded && (!isDiceRolled || localChoiceOpen);
}

int PlayArea_Multiplayer::playingSeats() const {
    int n = 0;
    for (int s = 1; s <= 4; ++s) n += state.isPlayerEnable[s];
    return n;
}

void PlayArea_Multiplayer::onColourCompleted(const ludo::MovePlan& plan) {
    if (plan.colour >= 1 && plan.colour <= 4) playerWinSequence[plan.colour] = plan.finishingPlace;
    if (plan.gameEnds && plan.lastColour >= 1 && plan.lastColour <= 4 && playerWinSequence[plan.lastColour] == 0) {
        // The one left playing has no place: it lost.
    }
}

void PlayArea_Multiplayer::DisplayPopup() {
    // The rules ended the game when the last move was planned; the result opens once its
    // token is home, and the local seat's place decides which.
    state.isGameOver = true;
    stopTimer();
    const float end = (state.diceValue + 2) * dice_speed + 0.1f;
    scheduleOnce([this](float) { checkMatchEnd(false); }, end, "matchEnd");
}

void PlayArea_Multiplayer::checkMatchEnd(bool byRemoval) {
    if (isResultShown || playingSeats() > 1) return;
    state.isGameOver = true;
    stopTimer();
    const int me = localPlayerNr;
    // The last seat left by removals takes the next place; the last one still racing has none.
    if (byRemoval && playerWinSequence[me] == 0 && state.isPlayerEnable[me] && !isLifeFinish[me] && !removedSeat[me]) {
        playerWinSequence[me] = state.finishedPlayers + 1;
    }
    if (playerWinSequence[me] >= 1 && playerWinSequence[me] <= 3) DisplayPopup(1);
    else DisplayPopup(2);
}

void PlayArea_Multiplayer::RemovePlayer(int seat) {
    if (seat < 1 || seat > 4 || removedSeat[seat]) return;
    const bool hadTurn = seat == state.currentPlayer;
    int squares[ludo::kTokens] = {};
    for (int k = 1; k <= ludo::kTokens; ++k) squares[k - 1] = state.cookery_current[seat][k];
    if (!ludo::removeColour(state, seat)) return;
    removedSeat[seat] = true;
    syncGlobals();
    for (int square : squares)
        if (square > 0) checkCookeryPosition(square);
    for (int k = 1; k <= ludo::kTokens; ++k) {
        cookerySprite[seat][k]->stopAllActions();
        cookerySprite[seat][k]->setVisible(false);
        cookerySprite[seat][k]->setTag(ludo::kRemovedTag);
    }
    if (removedMark[seat]) removedMark[seat]->setVisible(true);
    if (nameLabel[seat]) nameLabel[seat]->setScale(0);
    if (playerPanel[seat]) playerPanel[seat]->setScale(0);
    for (int k = 1; k <= 5; ++k)
        if (lifeDot[seat][k]) lifeDot[seat][k]->setVisible(false);
    engine::log("Online board: seat %d removed, %d left", seat, state.TotalNoPlayer);
    if (playingSeats() <= 1) {
        checkMatchEnd(true);
    } else if (restoring) {
        // The restore sets the current seat itself and publishes nothing.
    } else if (hadTurn && turnEnded) {
        // Its turn already ended: whatever it earned, the seat after it plays next.
        pendingRollAgain = false;
        if (isTurnAdvancedHere && state.currentPlayer == seat) {
            advanceSeat(false);
            publishBoard();
        }
    } else if (hadTurn) {
        // The seat's pending plays go with it; its turn ends once.
        unschedule("moveCookeryEvent");
        unschedule("robotChoice");
        if (diceSprite) diceSprite->stopAllActions();
        isNextPlayerBarrierPassed = false;
        isTurnAdvancedHere = false;
        turnEnded = false;
        endTurn(false);
    }
    setToucheOff(0.7f);
    if (settingPanel) settingPanel->enableAll();
}

void PlayArea_Multiplayer::logBoard() {
    // One line per turn start in the seats' own numbering, the same text on every device
    // that agrees on the board, with the room's count of acts applied before it.
    std::string text;
    for (int s = 1; s <= 4; ++s) {
        text += s == 1 ? "" : " |";
        for (int k = 1; k <= ludo::kTokens; ++k)
            text += " " + std::to_string(state.cookery_current[s][k]) + "/" + std::to_string(state.cookery_tag[s][k]);
    }
    ++turnNumber;
    engine::log("Online board turn %d act %d seat %d:%s", turnNumber, actsApplied, state.currentPlayer, text.c_str());
}
