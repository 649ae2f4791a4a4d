/*
 * Plays one human colour against one computer colour on the four-colour board. Both colours come
 * from the globals UserPlayerNo and ComputerPlayer when the layer is constructed, and init gives
 * the human the first roll. The turn loop itself stays in PlayArea: on the computer's turn its
 * hooks are answered with delayed calls of clickOnDice and moveCookery, otherwise they are handed
 * to the base class. When a colour completes, the score is counted and saved, and an interstitial
 * follows if the game has ended.
 */
#include "boards/PlayArea_1.h"

#include <cstdio>

#include "rules/ComputerPlayer.h"
#include "shell/Database.h"
#include "shell/GameApp.h"
#include "shell/GameGlobals.h"
#include "setup/LevelScreen_computer.h"
#include "engine/base/Random.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Scene.h"

namespace {

class SharedDice : public ludo::RandomSource {
public:
    int nextInt(int min, int max) override { return engine::random(min, max); }
};

bool validColour(int c) { return c >= 1 && c <= 4; }

}  // namespace

engine::Scene* PlayArea_1::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    if (PlayArea_1* layer = create()) scene->addChild(layer);
    return scene;
}

PlayArea_1* PlayArea_1::create() { return engine::createAutoreleased<PlayArea_1>(); }

PlayAreaSetup PlayArea_1::setupFor(int human, int computer) {
    PlayAreaSetup s;
    s.hasRemovePlayer = false;
    // Each playing colour takes one seat's values from the untouched table, written into a
    // copy: with the human on colour 3 the computer's colour 1 still reads seat 3's own values.
    int seatOfColour[ludo::kSlots] = {};
    if (validColour(human)) seatOfColour[human] = 1;
    if (validColour(computer) && computer != human) seatOfColour[computer] = 3;
    s.board = ludo::withSeats(ludo::fourColourBoard(), seatOfColour);
    return s;
}

// The base is built first, so setupFor gets the globals and not the members, which are not set
// yet. They are set here, before init, because the hooks read them.
PlayArea_1::PlayArea_1() : PlayArea(setupFor(UserPlayerNo, ComputerPlayer)) {
    humanColour = UserPlayerNo;
    computerColour = ComputerPlayer;
}

bool PlayArea_1::init() {
    if (!PlayArea::init()) return false;
    startPlayArea_1();
    return true;
}

// The human always rolls first, even when the computer's colour has the lower number.
void PlayArea_1::startPlayArea_1() {
    // With the computer on colour 1 and the human on 3, colour 1 is skipped, 2 does not play and 3
    // starts.
    int first = 1;
    for (int c = 1; c <= 4; ++c) {
        if (state.isPlayerEnable[c] && c != computerColour) {
            first = c;
            break;
        }
    }
    state.currentPlayer = first;
    state.diceValue = 1;
    char face[32];
    std::snprintf(face, sizeof face, "Dice_%d_%d.png", first, 1);
    changeImage(diceSprite, face);
    diceSprite->setTag(1);
    showTurn(first);
}

// The game-over test matters because goNextPlayer calls onTurnStarted even after the end; without
// it the computer could roll in a finished game.
bool PlayArea_1::computersTurn() const { return state.currentPlayer == computerColour && !state.isGameOver; }

void PlayArea_1::buildSeats() {
    PlayArea::buildSeats();
    // The picture turns so that the human's corner comes to the bottom left.
    if (boardSprite && validColour(humanColour)) boardSprite->setRotation(-90.0f * (humanColour - 1));
    if (humanColour == 3 || humanColour == 4) {
        for (int c : {humanColour, computerColour})
            if (validColour(c) && playerPanel[c]) playerPanel[c]->setRotation(180);
    }
    auto name = [](engine::Label* label, const std::string& text, float rotation) {
        if (!label) return;
        label->setString(text);
        label->setRotation(rotation);
        const float width = label->getContentSize().width;
        label->setScale(width > 150 ? 150 / width : 1.0f);
    };
    if (validColour(humanColour)) name(nameLabel[humanColour], Computer_Player_name, 0);
    if (validColour(computerColour)) name(nameLabel[computerColour], "Computer", 180);
}

void PlayArea_1::scheduleComputerRoll(float delay) {
    scheduleOnce(
        [this](float) {
            // Asked again when the delay is over, as the turn or the game may have ended
            // meanwhile.
            if (!computersTurn()) return;
            diceSprite->setTag(1);
            setToucheOff(0);
            playSound("Dice.mp3");
            clickOnDice();
        },
        delay, "clickOnDice");
}

void PlayArea_1::onTurnStarted() {
    if (computersTurn()) {
        scheduleComputerRoll(0.3f);  // input stays as it is: nothing of the board answers now
        return;
    }
    PlayArea::onTurnStarted();
}

// Reached only with two or more movable tokens, since checkCookeryIsReadyForRun moves a single one
// by itself.
void PlayArea_1::onChoiceOffered(int offeredTokens) {
    if (!computersTurn()) {
        PlayArea::onChoiceOffered(offeredTokens);
        return;
    }
    // Only the tokens that pulse count as movable.
    int pulsing = 0;
    for (int k = 1; k <= ludo::kTokens; ++k) {
        engine::Sprite* token = cookerySprite[computerColour][k];
        if ((offeredTokens & (1 << k)) && token && token->getNumberOfRunningActions() == 1) pulsing |= 1 << k;
    }
    SharedDice dice;
    // The opponent is passed as a bit mask too: human colour 3 gives 1 << 3, that is 8. If no
    // token is seen pulsing, the full offer is used so that there is still something to choose
    // from.
    const int chosen =
        computer::chooseCookery(state, computerColour, 1 << humanColour, state.diceValue, pulsing ? pulsing : offeredTokens, dice);
    if (chosen == 0) return;
    scheduleOnce([this, chosen](float) { moveCookery(chosen); }, 0.5f, "moveCookery");
}

void PlayArea_1::onRollAgain() {
    if (!computersTurn()) {
        PlayArea::onRollAgain();
        return;
    }
    diceSprite->setTag(1);
    const ludo::MovePlan& plan = currentPlan();
    // The wait depends on what has already passed: a column move rolls again only at (d + 2) *
    // dice_speed, so it needs no further pause, while an entry or a 6 on the track adds 0.1 s.
    if (plan.captureCount > 0) scheduleComputerRoll(0.3f);  // once its captures are back in base
    else if (plan.kind == ludo::MoveCase::Column || plan.kind == ludo::MoveCase::LastSquare) scheduleComputerRoll(0);
    else scheduleComputerRoll(0.1f);
}

bool PlayArea_1::boardTakesTouches() const { return state.currentPlayer != computerColour; }

std::string PlayArea_1::resultName(int colour) const {
    return colour == computerColour ? std::string("Computer") : Computer_Player_name;
}

void PlayArea_1::onColourCompleted(const ludo::MovePlan& plan) {
    // completeColour has put up the crown just before, so its light, made at 0.7 after a
    // LastSquare move, can be set to full size here.
    if (engine::Sprite* crown = crownSprite[plan.colour]) {
        for (engine::Node* light : crown->getChildren()) light->setScale(1);
    }
    // Counted from the human's side: the computer's finish adds a loss, the human's a win. The
    // counters change before the save below.
    if (plan.colour == computerColour) my_info.LodoComputerLose += 1;
    else if (plan.colour == humanColour) my_info.LodoComputerWin += 1;
    GameApp::updatedDataSetPlayer();
    Database::saveUserData();
    // One interstitial when the game ends, shortly after the result popup opens.
    if (plan.gameEnds) scheduleOnce([this](float) { showAd(); }, 11 * dice_speed + 0.5f, "showAd");
}

engine::Scene* PlayArea_1::createSetupScene() const { return LevelScreen_computer::createScene(); }
engine::Scene* PlayArea_1::createRetryScene() const { return PlayArea_1::createScene(); }
