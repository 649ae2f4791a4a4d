// The turn of PlayArea: the roll and its animation, the tokens offered, the move as a chain of
// steps, the landing check with captures and the walk back, the stacking of a crowded square
// and the finish of a colour. The rules decide; this file only animates and times.
#include <cstdio>
#include <vector>

#include "shell/GameGlobals.h"
#include "boards/PlayArea.h"
#include "boards/SettingPanel.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/nodes/Animation.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"

namespace {

class SharedDice : public ludo::RandomSource {
public:
    int nextInt(int min, int max) override { return engine::random(min, max); }
};

std::string diceFace(int colour, int value) {
    char text[32];
    std::snprintf(text, sizeof text, "Dice_%d_%d.png", colour, value);
    return text;
}

const char* stepSound(ludo::StepSound sound) {
    return sound == ludo::StepSound::Achievement ? "achievement.mp3" : "tools_picked.mp3";
}

}  // namespace

// The value is drawn before the animation starts, so state.diceValue already holds the result
// while the dice still spins; playDice only reveals it.
void PlayArea::clickOnDice() {
    SharedDice dice;
    ludo::rollDice(state, dice);
    playDice();
}

void PlayArea::playDice() {
    const int c = diceColour(state.currentPlayer);
    diceSprite->setTag(2);
    const float ls = layoutScale();
    std::vector<std::string> files;
    for (int frame = 1; frame <= 8; ++frame) {
        char file[32];
        std::snprintf(file, sizeof file, "Dice_Run_%d_%d.png", c, frame);
        files.push_back(file);
    }
    // Eight frames of 0.05 s last 0.4 s, as long as the pulse of 0.2 s up and 0.2 s down, so both
    // end together. When the frames cannot be created, the pulse alone carries the roll and the
    // turn still goes on.
    engine::FiniteTimeAction* frames = nullptr;
    if (auto* animation = engine::Animation::create(files, 0.05f)) {
        frames = engine::Animate::create(animation);
    }
    auto* pulse = engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.2f * ls), engine::ScaleTo::create(0.2f, ls));
    engine::FiniteTimeAction* roll = frames ? static_cast<engine::FiniteTimeAction*>(engine::Spawn::create(frames, pulse))
                                            : static_cast<engine::FiniteTimeAction*>(pulse);
    // The face is fixed now and copied into the callback. It is put up before
    // checkCookeryIsReadyForRun, which can start a move at once.
    const std::string face = diceFace(c, state.diceValue);
    diceSprite->runAction(engine::Sequence::create(roll, engine::CallFunc::create([this, face] { changeImage(diceSprite, face); }),
                                                   engine::CallFunc::create([this] { checkCookeryIsReadyForRun(); })));
}

// Passes the turn and readies the dice for the new colour. Once the game is over no next colour is
// asked for and the dice stays as it is, but onTurnStarted still runs, so overrides must cope with
// a finished game.
void PlayArea::goNextPlayer() {
    if (!state.isGameOver) {
        ludo::passTurn(state);
        const int c = state.currentPlayer;
        changeImage(diceSprite, diceFace(c, state.diceValue));
        diceSprite->setTag(1);
        showTurn(c);
    }
    onTurnStarted();
}

// Starts the endless swell between scale_cookery + 0.2 and scale_cookery - 0.2 as a single action.
// Exactly one running action is how moveCookery later recognises a pulsing token, so a second
// action on the sprite would hide it from that test.
void PlayArea::startPulse(int token) {
    engine::Sprite* sprite = cookerySprite[state.currentPlayer][token];
    const float ls = layoutScale();
    auto* beat = engine::Sequence::create(engine::ScaleTo::create(1.0f, (scale_cookery + 0.2f) * ls),
                                          engine::ScaleTo::create(1.0f, (scale_cookery - 0.2f) * ls));
    sprite->runAction(engine::RepeatForever::create(beat));
    onPulse(state.currentPlayer, token, true);
}

void PlayArea::checkCookeryIsReadyForRun() {
    const int c = state.currentPlayer;
    const int d = state.diceValue;
    const int offered = ludo::offerTokens(state, d);
    int count = 0;
    int only = 0;
    for (int k = 1; k <= ludo::kTokens; ++k) {
        // Token k is bit k of the mask: tokens 1 and 3 give binary 1010, that is 10. Bit 0 is not
        // read.
        if (!(offered & (1 << k))) continue;
        engine::Sprite* sprite = cookerySprite[c][k];
        // A sprite that still has an action running is neither pulsed nor counted; the pulse would
        // otherwise come on top of that action.
        if (sprite->getNumberOfRunningActions() != 0) continue;
        startPulse(k);
        const int position = state.cookery_current[c][k];
        if (position > 0) sprite->setLocalZOrder(setup.board.squareZOrder[position]);
        ++count;
        only = k;
    }
    if (count == 0) {
        diceSprite->runAction(engine::Sequence::create(engine::DelayTime::create(0.3f),
                                                       engine::CallFunc::create([this] { goNextPlayer(); })));
    } else if (count == 1) {
        moveCookery(only);
    } else {
        onChoiceOffered(offered);
    }
}

void PlayArea::moveCookery(int token) {
    const int c = state.currentPlayer;
    const int d = state.diceValue;
    const ludo::MovePlan plan = ludo::planMove(setup.board, state, c, token, d);
    // A refused move changes neither the state nor the sprites; input comes back on so that
    // another token can be picked.
    if (!plan.valid) {
        engine::log("PlayArea: token %d of colour %d cannot move %d", token, c, d);
        setToucheOn();
        return;
    }
    setToucheOff(0);
    for (int k = 1; k <= ludo::kTokens; ++k) {
        if (cookerySprite[c][k]->getNumberOfRunningActions() != 1) continue;
        restToken(c, k);
        onPulse(c, k, false);
    }
    engine::Sprite* sprite = cookerySprite[c][token];
    // A token leaving a crowded square may have been shrunk by checkCookeryPosition, so its full
    // size is written back, in its name as well as on screen.
    writeRestingScale(sprite, scale_cookery);
    sprite->setScale(scale_cookery * layoutScale());

    // The move is decided: every value is written now, the sprites follow.
    ludo::applyMove(state, plan);
    sprite->setTag(plan.toTag);
    syncGlobals();
    // Kept because the callbacks of the animation run after this method has returned:
    // checkCookeryEffect and moveBackCookery read the move and its captures from here.
    lastPlan = plan;

    if (plan.kind == ludo::MoveCase::Entry) {
        sprite->setLocalZOrder(20);
        const engine::Vec2 target = pointOf(c, plan.rest);
        const int restZ = setup.board.zOrderOf(c, plan.rest);
        // Entering takes a pause and a slide of dice_speed each, hence the 2 * dice_speed for the
        // input. Effect code 1 gives another throw, unless the landing captured something; then
        // the walk back gives it.
        sprite->runAction(engine::Sequence::create(
            engine::DelayTime::create(dice_speed), engine::MoveTo::create(dice_speed, target),
            engine::CallFunc::create([this, token] { checkCookeryEffect(token, 1); }),
            engine::CallFunc::create([this] { playSound("tools_picked.mp3"); }),
            engine::CallFunc::create([this, sprite, restZ] { changeZOrder(sprite, restZ); })));
        setToucheOff(2 * dice_speed);
    } else if (plan.kind == ludo::MoveCase::Track) {
        runTrackMove(plan);
    } else {
        runColumnMove(plan);
    }
    // Tokens left behind spread out again for their new count.
    if (plan.fromPosition > 0) checkCookeryPosition(plan.fromPosition);
}

namespace {

// One step: a move and a hop at once, then the step's sound.
engine::FiniteTimeAction* step(PlayArea* area, const engine::Vec2& target, float ls, const char* sound,
                               float restScale = scale_cookery) {
    // Two halves of dice_speed make the hop as long as the slide, so they finish together and the
    // sound falls on the landing. restScale is the size the token keeps after the hop.
    auto* hop = engine::Sequence::create(engine::ScaleTo::create(dice_speed / 2, (scale_cookery + 0.2f) * ls),
                                         engine::ScaleTo::create(dice_speed / 2, restScale * ls));
    const std::string effect = sound;
    return engine::Sequence::create(engine::Spawn::create(engine::MoveTo::create(dice_speed, target), hop),
                                    engine::CallFunc::create([area, effect] { area->playSound(effect); }));
}

}  // namespace

void PlayArea::runTrackMove(const ludo::MovePlan& plan) {
    const int c = plan.colour;
    engine::Sprite* sprite = cookerySprite[c][plan.token];
    sprite->setLocalZOrder(20);
    std::vector<engine::FiniteTimeAction*> chain;
    chain.push_back(engine::DelayTime::create(dice_speed));
    for (int i = 0; i < plan.stepCount; ++i) {
        chain.push_back(step(this, pointOf(c, plan.steps[i].place), layoutScale(), stepSound(plan.steps[i].sound)));
    }
    // The landing check runs on the token's own chain, after its last step and sound, at
    // (d + 1) steps; it may stop the chain (stacking), and the z-order call still follows.
    const int token = plan.token;
    // A 6 keeps the turn (code 1), any other value passes it on (code 2); checkCookeryEffect looks
    // at the code only when nothing was captured.
    const int code = plan.dice == 6 ? 1 : 2;
    const int restZ = setup.board.zOrderOf(c, plan.rest);
    chain.push_back(engine::CallFunc::create([this, token, code] { checkCookeryEffect(token, code); }));
    chain.push_back(engine::CallFunc::create([this, sprite, restZ] { changeZOrder(sprite, restZ); }));
    sprite->runAction(engine::Sequence::create(chain));
}

// Makes no landing check: the rules have already settled what follows in plan.after. The follow-up
// is timed on the dice sprite, apart from the token's own chain, so it depends on the computed end
// time and not on the last step's callback.
void PlayArea::runColumnMove(const ludo::MovePlan& plan) {
    const int c = plan.colour;
    const int d = plan.dice;
    engine::Sprite* sprite = cookerySprite[c][plan.token];
    sprite->setLocalZOrder(20);
    std::vector<engine::FiniteTimeAction*> chain;
    chain.push_back(engine::DelayTime::create(dice_speed));
    for (int i = 0; i < plan.stepCount; ++i) {
        chain.push_back(step(this, pointOf(c, plan.steps[i].place), layoutScale(), stepSound(plan.steps[i].sound),
                             plan.steps[i].place.kind == ludo::Place::Finish ? finishedTokenScale() : scale_cookery));
    }
    sprite->runAction(engine::Sequence::create(chain));

    // The chain lasts one pause plus the steps, and one more dice_speed is left before the turn
    // goes on. With a dice of 3 and three steps the token rests at 4 * dice_speed and the
    // follow-up comes at 5 * dice_speed.
    const float end = (d + 2) * dice_speed;
    const int restZ = setup.board.zOrderOf(c, plan.rest);
    engine::CallFunc* then = nullptr;
    if (plan.after == ludo::AfterMove::ColourCompletes) {
        completeColour(plan);
        then = engine::CallFunc::create([this] { goNextPlayer(); });
    } else if (plan.after == ludo::AfterMove::RollAgain) {
        then = engine::CallFunc::create([this] { onRollAgain(); });
    } else {
        then = engine::CallFunc::create([this] { goNextPlayer(); });
    }
    diceSprite->runAction(engine::Sequence::create(engine::DelayTime::create(end), then,
                                                   engine::CallFunc::create([this, sprite, restZ] { changeZOrder(sprite, restZ); })));
    setToucheOff(end);
}

// Runs at the end of an Entry or Track animation. A capture takes precedence over the code: the
// captured tokens are sent home and the method returns, since the turn goes on only when the first
// of them has reached its base.
void PlayArea::checkCookeryEffect(int token, int code) {
    const ludo::MovePlan& plan = lastPlan;
    if (plan.captureCount > 0 && plan.token == token) {
        for (int i = 0; i < plan.captureCount; ++i) moveBackCookery(plan.captures[i].token, plan.captures[i].colour, i);
        return;
    }
    const int c = plan.colour;
    const int position = state.cookery_current[c][token];
    if (position > 0 && state.cookery_tag[c][token] <= 0) checkCookeryPosition(position);
    if (code == 1) onRollAgain();
    else goNextPlayer();
}

// The state has already put the captured token back, so the way home comes from its Capture record
// in lastPlan; a token without a record there is left alone.
void PlayArea::moveBackCookery(int token, int colour, int order) {
    engine::Sprite* sprite = cookerySprite[colour][token];
    const ludo::MovePlan& plan = lastPlan;
    const ludo::Capture* caught = nullptr;
    for (int i = 0; i < plan.captureCount; ++i) {
        if (plan.captures[i].colour == colour && plan.captures[i].token == token) caught = &plan.captures[i];
    }
    if (!sprite || !caught) return;
    playSound("cookeryback.m4a");
    sprite->stopAllActions();
    sprite->setLocalZOrder(50);
    writeRestingScale(sprite, scale_cookery);
    sprite->setScale(scale_cookery * layoutScale());
    sprite->setTag(0);

    const float quarter = dice_speed / 4;
    const int m = caught->squares;
    std::vector<engine::FiniteTimeAction*> chain;
    chain.push_back(engine::DelayTime::create(quarter));
    // Each square takes a quarter of dice_speed, four times as fast as a forward step. For m = 8
    // the token makes eight moves here and a ninth into its base spot.
    for (int j = 1; j <= m; ++j) {
        const int square = ludo::walkBackSquare(setup.board, *caught, j);
        chain.push_back(engine::MoveTo::create(quarter, pointOf(colour, {ludo::Place::Track, static_cast<int8_t>(square)})));
    }
    chain.push_back(engine::MoveTo::create(quarter, pointOf(colour, {ludo::Place::Base, static_cast<int8_t>(token)})));
    // Several tokens walk back side by side; only the first gives the capturer its roll.
    if (order == 0) chain.push_back(engine::CallFunc::create([this] { onRollAgain(); }));
    const int baseZ = setup.board.baseZOrder[token];
    chain.push_back(engine::CallFunc::create([this, sprite, baseZ] { changeZOrder(sprite, baseZ); }));
    sprite->runAction(engine::Sequence::create(chain));
    setToucheOff((m + 1) * quarter);
}

// Lays out the tokens of one track square for their current number. It reads the state, not the
// sprites, so moveCookery calls it for the old square only after applyMove; earlier, the leaving
// token would still be found there and have its actions stopped.
void PlayArea::checkCookeryPosition(int square) {
    ludo::TokenRef found[ludo::kMaxColours * ludo::kTokens];
    const int count = ludo::tokensOnSquare(state, square, found);
    const engine::Vec2 centre = pointOf(1, {ludo::Place::Track, static_cast<int8_t>(square)});
    const float ls = layoutScale();
    for (int i = 0; i < count; ++i) {
        engine::Sprite* sprite = cookerySprite[found[i].colour][found[i].token];
        const ludo::StackSlot slot = ludo::stackSlot(setup.board, count, i + 1);
        sprite->stopAllActions();
        // Offsets are in units of a 640 x 1136 design: an x offset of 10 becomes 20 on a screen
        // 1280 wide. Positions start from the centre each time, so repeated calls do not drift.
        sprite->setPosition(centre + engine::Vec2(slot.offset.x * screenSize.width / 640.0f,
                                                  slot.offset.y * screenSize.height / 1136.0f));
        writeRestingScale(sprite, scale_cookery - slot.reduction);
        sprite->setScale((scale_cookery - slot.reduction) * ls);
        sprite->setLocalZOrder(setup.board.squareZOrder[square]);
    }
}

void PlayArea::updateRemoveButton() {
    if (!removePlayerButton) return;
    // With four colours and one finished, 3 are left and the button stays; after the second, 2 are
    // left and it shrinks to nothing.
    if (state.TotalNoPlayer - state.finishedPlayers < 3) removePlayerButton->setScale(0);
}

// Called while the token is only setting out, but after applyMove, so the state it reads already
// includes this finish.
void PlayArea::completeColour(const ludo::MovePlan& plan) {
    const int c = plan.colour;
    const int d = plan.dice;
    const float end = (d + 2) * dice_speed;
    updateRemoveButton();

    // The crown goes up before onColourCompleted because an override may look it up in
    // crownSprite, as PlayArea_1 does. It stays hidden until 0.2 s after the follow-up time: for a
    // dice of 2, until 4 * dice_speed + 0.2 s.
    if (engine::Sprite* crown = showCrown(c, plan.finishingPlace, plan.kind == ludo::MoveCase::LastSquare ? 0.7f : 1.0f)) {
        crown->setVisible(false);
        crown->runAction(engine::Sequence::create(engine::DelayTime::create(end + 0.2f), engine::Show::create()));
    }
    onColourCompleted(plan);
    writeResultRow(plan.finishingPlace, c);
    if (plan.gameEnds) {
        setToucheOff(end);
        // The colour left over gets the row after the finisher: with finishing place 3 it is row
        // 4. Both rows are filled before the popup is displayed.
        if (plan.lastColour != 0) writeResultRow(plan.finishingPlace + 1, plan.lastColour);
        DisplayPopup();
    }
}

engine::Sprite* PlayArea::showCrown(int colour, int place, float lightScale) {
    if (colour < 1 || colour >= ludo::kSlots || place < 1 || place >= ludo::kSlots || !boardLayer) return nullptr;
    // The old crown goes before the new picture is loaded, so a colour has at most one crown and,
    // when loading fails, none.
    hideCrown(colour);
    char picture[32];
    std::snprintf(picture, sizeof picture, "_sp_taj_%d.png", place);
    engine::Sprite* crown = engine::Sprite::create(picture);
    if (!crown) return nullptr;
    crown->setPosition(design(setup.board.crownPos[colour].x, setup.board.crownPos[colour].y));
    crown->setScale(layoutScale());
    // Upright on a board that is turned for its player, like the tokens.
    crown->setRotation(-boardLayer->getRotation());
    if (auto* light = engine::Sprite::create("star_lighting.png")) {
        light->setPosition(crown->getContentSize().width / 2, crown->getContentSize().height / 2);
        light->setScale(lightScale);
        light->runAction(engine::RepeatForever::create(engine::RotateBy::create(0.1f, 10)));
        crown->addChild(light, -1);
    }
    boardLayer->addChild(crown, 40);
    crownSprite[colour] = crown;
    return crown;
}

void PlayArea::hideCrown(int colour) {
    if (colour < 1 || colour >= ludo::kSlots || !crownSprite[colour]) return;
    // Removed, not hidden: its star light would turn for ever behind nothing.
    crownSprite[colour]->removeFromParentAndCleanup(true);
    crownSprite[colour] = nullptr;
}

void PlayArea::writeResultRow(int row, int colour) {
    if (row < 1 || row >= ludo::kSlots) return;
    if (rankName[row]) {
        rankName[row]->setString(resultName(colour));
        const float width = rankName[row]->getContentSize().width;
        // A name 250 wide is scaled to 0.8 so that it fits into 200; a shorter one is set back to
        // 1.
        rankName[row]->setScale(width > 200 ? 200 / width : 1.0f);
    }
    char token[32];
    std::snprintf(token, sizeof token, "cookery_%d.png", colour);
    if (rankToken[row]) rankToken[row]->setTexture(token);
}

float PlayArea::finishedTokenScale() const { return scale_cookery; }
