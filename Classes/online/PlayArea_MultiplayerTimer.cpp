// The online board's turn timer, lives and automatic play (time-outs and robots).
#include <algorithm>
#include <vector>

#include "shell/GameGlobals.h"
#include "online/NetworkLogic.h"
#include "online/PlayArea_Multiplayer.h"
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

void PlayArea_Multiplayer::startTimer() {
    isAutoPlay = false;
    isDiceRolled = false;
    runTurnTimer();
}

void PlayArea_Multiplayer::runTurnTimer() {
    overdueChecks = 0;
    autoMoveKind = NetworkLogic::ROLL_TAPPED;
    stopTimer();
    NetworkLogic* net = NetworkLogic::getInstance();
    settlePreviousPlayer();
    const int c = state.currentPlayer;
    const float T = PlayerTimerValue;
    if (net->players[c].isRobot && !isDiceRolled && !seatHasPlayer(c) && net->prvPlayerNr == localPlayerNr) {
        const int m = engine::random(60, 90);
        const float f = ((100.0f - m) * 0.75f) / m;
        scheduleOnce([this](float) { PlayAutomaticRobot(); }, f * T, "robotTurn");
        runTimerBar(c, static_cast<float>(m), f * T);
    } else {
        runTimerBar(c, 0, 0);
    }
    // Every device times the turn; a robot whose play could not happen is played without a life.
    scheduleOnce([this](float) { PlayAutomatic(); }, T, "turnTimer");
}

void PlayArea_Multiplayer::stopTimer() {
    unschedule("turnTimer");
    unschedule("robotTurn");
    for (int s = 1; s <= 4; ++s) resetTimerBar(s);
}

void PlayArea_Multiplayer::resetTimerBar(int seat) {
    engine::ProgressTimer* bar = turnTimerBar(seat);
    if (!bar) return;
    bar->stopAllActions();
    bar->setVisible(false);
    bar->getSprite()->setTexture("timer_green.png");
    bar->setPercentage(100);
}

// Only the picture of the turn's time: the callbacks scheduled by startTimer act, so the bar can
// never fire a turn twice. A robot's turn shows a pause at the moment it plays (robotPercent).
void PlayArea_Multiplayer::runTimerBar(int seat, float robotPercent, float robotSeconds) {
    engine::ProgressTimer* bar = turnTimerBar(seat);
    if (!bar) return;
    const float T = PlayerTimerValue;
    std::vector<engine::FiniteTimeAction*> steps;
    if (robotPercent > 25) {
        steps.push_back(engine::ProgressFromTo::create(robotSeconds, 100, robotPercent));
        steps.push_back(engine::ProgressFromTo::create(std::max(0.0f, 0.75f * T - robotSeconds), robotPercent, 25));
    } else {
        steps.push_back(engine::ProgressFromTo::create(0.75f * T, 100, 25));
    }
    steps.push_back(engine::CallFunc::create([bar] { bar->getSprite()->setTexture("timer_red.png"); }));
    steps.push_back(engine::ProgressFromTo::create(0.25f * T, 25, 0));
    bar->setVisible(true);
    bar->runAction(engine::Sequence::create(steps));
}

void PlayArea_Multiplayer::PlayAutomatic() {
    if (state.isGameOver || turnEnded) return;
    // A time-out under the overlay or during the roll is played once they are over.
    if (overlayShown || rolling) {
        scheduleOnce([this](float) { PlayAutomatic(); }, 0.5f, "turnTimer");
        return;
    }
    settlePreviousPlayer();
    // Whoever acts for this turn may drop out; if this device inherits it, it plays it. Devices
    // can see the room differently for a moment, so once the turn is long overdue any of them
    // plays it: the room keeps one act, and a seat is never left with nobody acting for it.
    const bool overdue = ++overdueChecks > kOverdueChecks && !isLifeFinish[localPlayerNr] && !removedSeat[localPlayerNr];
    if (!isAuthority() && !overdue) {
        scheduleOnce([this](float) { PlayAutomatic(); }, 1.0f, "turnTimer");
        return;
    }
    setToucheOff(0);
    if (!isAuthority()) engine::log("Online board: seat %d's turn is overdue; played from here", state.currentPlayer);
    if (!isDiceRolled) {
        // The life goes with the roll the room keeps, on every device at once.
        claimAct(timeOutKind(false), overdue);
    } else {
        // The life goes with the move the room keeps, the same way.
        autoMoveKind = timeOutKind(true);
        isAutoPlay = true;
        moveCookeryAutomatic();
    }
    // Tried again while nothing came of it (a roll the room kept from another, a move not offered yet).
    stopTimer();
    scheduleOnce([this](float) { PlayAutomatic(); }, 1.0f, "turnTimer");
}

int PlayArea_Multiplayer::timeOutKind(bool forMove) const {
    // One life per time-out: a turn whose roll was already played for the seat has paid with the
    // roll. A device playing an overdue turn for a seat whose player is still here charges
    // nothing: that player's own device may still be counting its time.
    const int c = state.currentPlayer;
    const bool person = !NetworkLogic::getInstance()->players[c].isRobot;
    const bool mayCharge = person && (isAuthority() || !seatHasPlayer(c)) && (!forMove || rollTappedByHolder);
    if (!mayCharge) return NetworkLogic::ROLL_TAPPED;
    return playerLife[c] <= 0 ? NetworkLogic::ROLL_LIVES_OUT : NetworkLogic::ROLL_TIMED_OUT;
}

void PlayArea_Multiplayer::PlayAutomaticRobot() {
    if (overlayShown || state.isGameOver || turnEnded) return;
    NetworkLogic* net = NetworkLogic::getInstance();
    settlePreviousPlayer();
    if (!isAuthority()) return;
    const int c = state.currentPlayer;
    drawLives(c);
    net->updateLife(c, playerLife[c]);
    if (!isDiceRolled) claimAct(NetworkLogic::ROLL_TAPPED, false);
    else moveCookeryAutomatic();
}

void PlayArea_Multiplayer::moveCookeryAutomatic() {
    if (turnEnded || offeredNow == 0) return;
    SharedDice dice;
    const int token = online::autoChoice(state, state.currentPlayer, state.diceValue, offeredNow, dice);
    if (token == 0) {
        endTurn(false);
        return;
    }
    // A choice already on its way is not put off by a later call.
    if (isScheduled("moveCookeryEvent")) return;
    scheduleOnce([this, token](float) { moveCookeryEvent(token); }, 0.5f, "moveCookeryEvent");
}

void PlayArea_Multiplayer::drawLives(int seat) {
    if (seat < 1 || seat > 4) return;
    engine::log("Online board: seat %d has %d lives", seat, playerLife[seat]);
    for (int k = 1; k <= 5; ++k) {
        if (lifeDot[seat][k]) lifeDot[seat][k]->setTexture(playerLife[seat] < k ? "dot_red.png" : "dot_green.png");
    }
}

void PlayArea_Multiplayer::showMessage(const std::string& text) {
    if (!messageBox || !messageLabel) return;
    messageLabel->setString(text);
    const float box = messageBox->getContentSize().width;
    const float width = messageLabel->getContentSize().width;
    messageLabel->setScale(width > 0.95f * box ? 0.95f * box / width : 1.0f);
    for (engine::Node* n : {static_cast<engine::Node*>(messageBox), static_cast<engine::Node*>(messageLabel)}) {
        n->stopAllActions();
        n->runAction(engine::Sequence::create(engine::FadeIn::create(0.2f), engine::DelayTime::create(1.0f),
                                              engine::FadeOut::create(0.5f)));
    }
}
