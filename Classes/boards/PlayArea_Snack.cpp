/*
 * Plays snakes and ladders for up to four seats, passed around on one device or against the
 * computer. The rules in snakerules decide everything and keep it in state_; this layer turns each
 * decision into sprite actions whose callbacks drive the game on. A turn runs from clickOnDice
 * through checkCookeryIsReadyForRun, moveCookery and checkCookeryEffect to goNextPlayer, with the
 * decision carried in plan_. The state jumps to the final square at the start of a move and the
 * sprites catch up. Touches are switched off through the shared event dispatcher, so a path that
 * disables them must lead to one that enables them again.
 */
#include "boards/PlayArea_Snack.h"

#include <cstdio>

#include "shell/CommanBridge.h"
#include "shell/GameGlobals.h"
#include "setup/LevelScreen_computer.h"
#include "setup/LevelScreen_multiplayer.h"
#include "boards/SettingPanel.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/media/Audio.h"
#include "engine/nodes/Animation.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "tools/board_geometry.h"

using namespace engine;
namespace geo = board_geometry::snakes;
using snakerules::kSeats;

namespace {

const char* kFont = "ARLRDBD.ttf";
// Scheduling and unscheduling use the same key, which is how a newer request replaces an older
// one.
const char* kToucheOnKey = "setToucheOn";
constexpr int kMovingZOrder = 20;

// The mean of both axis factors, for pictures that must not be distorted: on 1280 x 1136 it is (2
// + 1) / 2 = 1.5.
float layoutScale() { return (screenSize.width / 640 + screenSize.height / 1136) / 2; }
// Positions follow each axis separately, unlike layoutScale: on 1280 x 1136 the design point (320,
// 568) becomes (640, 568).
Vec2 designPoint(float x, float y) { return {x * screenSize.width / 640, y * screenSize.height / 1136}; }
Vec2 designPoint(snakerules::Point p) { return designPoint(p.x, p.y); }
Vec2 designPoint(board_geometry::BoardPoint p) { return designPoint(p.x, p.y); }

// A token's resting scale is kept as its node name, without the layout factor; 0.7 is stored as
// "0.700000".
std::string scaleText(float scale) {
    char text[32];
    std::snprintf(text, sizeof text, "%f", scale);
    return text;
}

std::string numbered(const char* pattern, int n) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, n);
    return text;
}

// Hands the engine's random source to the rules, which take their draws through this function.
snakerules::Draw engineDraw() {
    return [](int min, int max) { return engine::random(min, max); };
}

// Shrinks but never enlarges: at a limit of 150 a label 300 wide gets 0.5, one 100 wide keeps 1.
void fitLabel(Label* label, float width) {
    const float w = label->getContentSize().width;
    label->setScale(w > width ? width / w : 1.0f);
}

}  // namespace

Scene* PlayArea_Snack::createScene() {
    Scene* scene = Scene::create();
    if (!scene) return nullptr;
    if (PlayArea_Snack* layer = create()) scene->addChild(layer);
    return scene;
}

PlayArea_Snack* PlayArea_Snack::create() { return createAutoreleased<PlayArea_Snack>(); }

// Gives back the references taken with retain in init and Create_PlayArea_Snack. Null entries are
// skipped, so a board whose init stopped early can be destroyed too.
PlayArea_Snack::~PlayArea_Snack() {
    for (Sprite* token : cookerySprite)
        if (token) token->release();
    if (shineAnimation) shineAnimation->release();
    if (sparkleAnimation) sparkleAnimation->release();
}

bool PlayArea_Snack::init() {
    if (!LayerColor::initWithColor(Color4B(255, 255, 255, 255))) return false;
    auto* touches = EventListenerTouchAllAtOnce::create();
    touches->onTouchesBegan = [this](const std::vector<Touch*>& t, Event* e) { onTouchesBegan(t, e); };
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](KeyCode key, Event* e) { onKeyReleased(key, e); };
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithSceneGraphPriority(touches, this);
    dispatcher->addEventListenerWithSceneGraphPriority(keys, this);
    // The switch belongs to the Director's dispatcher and outlives a scene. Leaving through the
    // result popup turns it off, so a new board has to turn it on.
    setInput(true);

    shineAnimation = Animation::create(Animation::numberedFiles("setting_back_part_%d.png", 1, 26), 0.2f);
    sparkleAnimation = Animation::create(Animation::numberedFiles("cookery_star_%d.png", 1, 3), 0.1f);
    // Without these animations the board is not created; the token code passes sparkleAnimation on
    // without checking it.
    if (!shineAnimation || !sparkleAnimation) return false;
    // create returns autoreleased objects, which would be gone after the current frame if these
    // plain pointers did not hold a reference.
    shineAnimation->retain();
    sparkleAnimation->retain();

    if (Sprite* background = Sprite::create(numbered("MN_bg_%d.png", GameMode))) {
        background->setPosition(ViewResolutionSize.width / 2, ViewResolutionSize.height / 2);
        background->setScale(BackgroundScale);
        // Over the layer's own white fill, as on the Ludo boards.
        addChild(background);
    }
    // Copied before play begins, so the seats the board was opened with stay known.
    for (int c = 1; c <= kSeats; ++c) savedPlayerEnable[c] = isPlayerEnable[c];
    Create_PlayArea_Snack();
    CreatePopup();
    // The finishing celebration of the Ludo boards exists here too, stopped: this board never
    // starts it.
    for (const char* plist : {"color_star_particle.plist", "fullscreen_star.plist"}) {
        if (ParticleSystem* particles = ParticleSystem::create(plist)) {
            particles->stopSystem();
            particles->setPosition(ViewResolutionSize.width / 2, ViewResolutionSize.height / 2);
            addChild(particles, 150);
        }
    }
    Audio& audio = Audio::getInstance();
    audio.preloadEffect("Change_Sound.mp3");
    audio.preloadEffect("Button_Click.mp3");
    audio.preloadEffect("tools_picked.mp3");

    settingPanel = SettingPanel::create();
    if (settingPanel) {
        // The negative x puts the panel's origin beyond the left edge of the screen.
        settingPanel->setPosition(-340 * ViewResolutionSize.width / screenSize.width,
                                  580 * ViewResolutionSize.height / screenSize.height);
        addChild(settingPanel, 100);
    }
    return true;
}

// In pass-and-play every seat is a human's; against the computer all but ComputerPlayer.
bool PlayArea_Snack::isHumanTurn() const { return !vsComputer || state_.currentPlayer != ComputerPlayer; }

// Lays out the whole board and ends by starting the game. Seat places come first because panels,
// names and dice read them, and the token sprites must exist before startPlayArea_Snack shows
// those that play.
void PlayArea_Snack::Create_PlayArea_Snack() {
    isGameOver = false;
    boardLayer = Layer::create();
    boardLayer->setPosition(GameLayerPositionX, GameLayerPositionY);
    addChild(boardLayer);

    // The geometry tables count from 0, the seats from 1.
    for (int c = 1; c <= kSeats; ++c) {
        dicePos[c] = designPoint(geo::kDice[c - 1]);
        panelPos[c] = designPoint(geo::kPanel[c - 1]);
        namePos[c] = designPoint(geo::kName[c - 1]);
    }
    // Against the computer both sit at the bottom: the human left, the computer right.
    // Seats outside 1..4 (or one seat for both) cannot be played against the computer.
    vsComputer = isComputerEnable && UserPlayerNo >= 1 && UserPlayerNo <= kSeats && ComputerPlayer >= 1 &&
                 ComputerPlayer <= kSeats && UserPlayerNo != ComputerPlayer;
    if (isComputerEnable && !vsComputer)
        engine::log("PlayArea_Snack: seats %d and %d cannot play against each other; played as pass-and-play",
                    UserPlayerNo, ComputerPlayer);
    // Overwrites the places set above for the two seats in play. A human on seat 3 against a
    // computer on seat 1 gets entry 0 for seat 3 and entry 3 for seat 1.
    if (vsComputer) {
        dicePos[UserPlayerNo] = designPoint(geo::kDice[0]);
        panelPos[UserPlayerNo] = designPoint(geo::kPanel[0]);
        namePos[UserPlayerNo] = designPoint(geo::kName[0]);
        dicePos[ComputerPlayer] = designPoint(geo::kDice[3]);
        panelPos[ComputerPlayer] = designPoint(geo::kPanel[3]);
        namePos[ComputerPlayer] = designPoint(geo::kName[3]);
    }
    const float scale = layoutScale();
    for (int c = 1; c <= kSeats; ++c) {
        playerPanel[c] = Sprite::create(numbered("PA_Panel_%d.png", c));
        if (!playerPanel[c]) continue;
        playerPanel[c]->setPosition(panelPos[c]);
        playerPanel[c]->setScale(scale);
        playerPanel[c]->setVisible(isPlayerEnable[c]);
        // A panel drawn for the other side of the board is mirrored when its seat moves across.
        const bool mirrored = vsComputer && ((c == ComputerPlayer && c <= 2) || (c == UserPlayerNo && c >= 3));
        // With the human on seat 3 and the computer on seat 1 both panels are flipped; with the
        // human on 1 and the computer on 3 neither is.
        playerPanel[c]->setFlippedX(mirrored);
        boardLayer->addChild(playerPanel[c]);
    }

    boardSprite = Sprite::create(numbered("PA_GameBoard_Snack_%d.png", 1));
    if (boardSprite) {
        boardSprite->setPosition(designPoint(320, 568));
        boardSprite->setScale(screenSize.width / 640, screenSize.height / 1136);
        boardLayer->addChild(boardSprite);
    }

    for (int c = 1; c <= kSeats; ++c) {
        std::string name = Player_name_color_wice[c];
        if (vsComputer && c == ComputerPlayer) name = "Computer";
        if (vsComputer && c == UserPlayerNo) name = Computer_Player_name;
        nameLabel[c] = Label::createWithTTF(name, kFont, 32);
        if (!nameLabel[c]) continue;
        nameLabel[c]->setTextColor(Color4B(0, 0, 0, 255));
        nameLabel[c]->enableGlow(Color4B(255, 255, 255, 255));
        nameLabel[c]->setPosition(namePos[c]);
        fitLabel(nameLabel[c], 150);
        nameLabel[c]->setVisible(isPlayerEnable[c]);
        // The general rule comes first and the computer-mode lines below override it: a human on
        // seat 3 is turned by 180 here and back to 0 afterwards.
        if (c == 2 || c == 3) nameLabel[c]->setRotation(180);
        // The computer's label stays turned over although it sits at the bottom; the human's
        // is upright.
        if (vsComputer && c == ComputerPlayer) nameLabel[c]->setRotation(180);
        if (vsComputer && c == UserPlayerNo) nameLabel[c]->setRotation(0);
        boardLayer->addChild(nameLabel[c]);
    }

    // One array holds both kinds of place: entries 1 to 4 are the waiting places, and board square
    // s is entry 10 + s, so square 1 is entry 11. Code that looks up a square must add the 10.
    for (int c = 1; c <= kSeats; ++c) squarePos[c] = designPoint(geo::kWaiting[c - 1]);
    for (int s = 1; s <= snakerules::kLastSquare; ++s) {
        squarePos[10 + s] = designPoint(snakerules::squareCentre(s));
        squareZOrder[s] = snakerules::squareZOrder(s);
    }

    for (int c = 1; c <= kSeats; ++c) {
        Sprite* token = Sprite::create(numbered("cookery_%d.png", c));
        if (!token) token = Sprite::create();  // a picture that failed to load: the seat still plays
        // Held for the destructor's release, independent of the board layer's own reference.
        token->retain();
        cookerySprite[c] = token;
        token->setVisible(false);
        // The anchor lies near the token's foot, so the foot stays on its square while the scale
        // changes.
        token->setAnchorPoint(Vec2(0.5f, 0.22f));
        token->setPosition(squarePos[c]);
        token->setScale(0.7f * scale_cookery * scale);  // tokens wait at 70 % size
        // The name already holds the full size, although the token waits at 70 % of it.
        token->setName(scaleText(scale_cookery));
        if (Sprite* star = Sprite::create("cookery_star_1.png")) {
            star->setPosition(14, 42);
            // markReady and stopReady look the star up by this tag.
            star->setTag(1);
            star->setVisible(false);
            star->setName("cookeryStar");
            // The twinkling runs all the time; becoming movable merely makes the star visible.
            star->runAction(RepeatForever::create(Animate::create(sparkleAnimation)));
            token->addChild(star);
        }
        boardLayer->addChild(token, 12);
    }
    startPlayArea_Snack();
}

void PlayArea_Snack::startPlayArea_Snack() {
    bool playing[snakerules::kSlots] = {};
    for (int c = 1; c <= kSeats; ++c) playing[c] = isPlayerEnable[c];
    // Seat 0 tells the rules that no computer plays. This call must come before the dice is
    // placed, since it decides who begins.
    snakerules::startGame(state_, playing, vsComputer ? ComputerPlayer : 0, engineDraw());
    for (int c = 1; c <= kSeats; ++c) {
        if (!playing[c] || !cookerySprite[c]) continue;
        cookerySprite[c]->setVisible(true);
        // A tag above 0 makes checkCookeryIsReadyForRun refuse to walk the token, so 0 means free
        // to move.
        cookerySprite[c]->setTag(0);
    }
    diceSprite = Sprite::create("Dice_1.png");
    if (!diceSprite) diceSprite = Sprite::create();
    diceSprite->setPosition(dicePos[state_.currentPlayer]);
    diceSprite->setScale(layoutScale());
    // Tag 1 means the dice waits for a roll; clickOnDice changes it to 2 and goNextPlayer sets it
    // back.
    diceSprite->setTag(1);
    boardLayer->addChild(diceSprite);
}

void PlayArea_Snack::setInput(bool on) { Director::getInstance()->getEventDispatcher()->setEnabled(on); }

void PlayArea_Snack::setToucheOn(float) { setInput(true); }

// Replaces a pending switch-on, so the latest delay counts and input is not returned early by an
// older request.
void PlayArea_Snack::scheduleToucheOn(float delay) {
    unschedule(kToucheOnKey);
    scheduleOnce([this](float dt) { setToucheOn(dt); }, delay, kToucheOnKey);
}

// The bounding box is in the parent's coordinates, so the touch is converted into the parent's
// space and not the node's own.
bool PlayArea_Snack::hits(Node* target, const Vec2& world) const {
    if (!target || !target->getParent() || !target->isShownOnScreen()) return false;
    return target->getBoundingBox().containsPoint(target->getParent()->convertToNodeSpace(world));
}

// ---- Dice and turns ----------------------------------------------------------------------------

void PlayArea_Snack::clickOnDice() {
    // A dice with tag 2 ignores taps, so one turn cannot roll twice.
    diceSprite->setTag(2);
    playSound("Dice.mp3");
    // The value is fixed before the animation begins; the rolling pictures are for show, and the
    // matching face is set when they end.
    snakerules::rollDice(state_, engineDraw());
    const float scale = layoutScale();
    Animation* rolling = Animation::create(Animation::numberedFiles("Dice_Run_%d.png", 1, 8), 0.05f);
    // Both halves make 0.4 seconds, as long as the eight rolling frames at 0.05 each.
    FiniteTimeAction* pulse = Sequence::create(ScaleTo::create(0.2f, 1.2f * scale), ScaleTo::create(0.2f, scale));
    // If the rolling pictures are missing the pulse runs alone, so the callbacks after it still
    // carry the turn on.
    FiniteTimeAction* show = rolling ? static_cast<FiniteTimeAction*>(Spawn::create(Animate::create(rolling), pulse)) : pulse;
    diceSprite->runAction(Sequence::create(
        show, CallFunc::create([this] { changeImage(diceSprite, numbered("Dice_%d.png", state_.diceValue)); }),
        CallFunc::create([this] { checkCookeryIsReadyForRun(); })));
}

void PlayArea_Snack::goNextPlayer() {
    // After the end no seat is chosen and nothing is rolled, but input comes back so that the
    // result popup can be used.
    if (isGameOver) {
        setInput(true);
        return;
    }
    state_.currentPlayer = snakerules::nextSeat(state_, state_.currentPlayer);
    changeImage(diceSprite, numbered("Dice_%d.png", state_.diceValue));
    diceSprite->setPosition(dicePos[state_.currentPlayer]);
    // Makes the dice ready for the next roll; without it a tap would be ignored.
    diceSprite->setTag(1);
    if (!isHumanTurn()) {
        // The computer rolls through the same method as a tap, half a second later, and input is
        // not switched on here for its turn.
        scheduleOnce([this](float) { clickOnDice(); }, 0.5f, "clickOnDice");
        return;
    }
    setInput(true);
}

// ---- Moves ---------------------------------------------------------------------------------------

void PlayArea_Snack::markReady(Sprite* token) {
    const float scale = layoutScale();
    token->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(1.0f, (scale_cookery + 0.2f) * scale),
                                                            ScaleTo::create(1.0f, (scale_cookery - 0.2f) * scale))));
    if (Node* star = token->getChildByTag(1)) star->setVisible(true);
}

// Acts when exactly one action is running, which is taken to be the pulse; otherwise the token is
// left alone. Setting the full scale here is also what brings an entering token up from its
// waiting 70 %.
void PlayArea_Snack::stopReady(Sprite* token) {
    if (token->getNumberOfRunningActions() != 1) return;
    token->stopAllActions();
    if (Node* star = token->getChildByTag(1)) star->setVisible(false);
    token->setName(scaleText(scale_cookery));
    token->setScale(scale_cookery * layoutScale());
}

void PlayArea_Snack::checkCookeryIsReadyForRun() {
    const int c = state_.currentPlayer;
    Sprite* token = cookerySprite[c];
    snakerules::TurnPlan plan = snakerules::planTurn(state_);
    // A token still finishing an earlier animation is not moved again.
    if (plan.kind == snakerules::TurnKind::Walk && (token->getTag() > 0 || token->getNumberOfRunningActions() > 0))
        plan.kind = snakerules::TurnKind::Lost;
    if (plan.kind == snakerules::TurnKind::Lost) {
        // The pause leaves time to read the dice before it moves to the next seat.
        diceSprite->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([this] { goNextPlayer(); })));
        return;
    }
    markReady(token);
    if (plan.kind == snakerules::TurnKind::Walk) token->setLocalZOrder(squareZOrder[plan.from]);
    // Stored before moveCookery, which reads it at once. checkCookeryEffect needs it later, when
    // state_ already shows the final square and the path can no longer be derived from it.
    plan_ = plan;
    moveCookery(1);
}

void PlayArea_Snack::moveCookery(int) {
    setInput(false);
    const int c = state_.currentPlayer;
    Sprite* token = cookerySprite[c];
    stopReady(token);
    const snakerules::TurnPlan plan = plan_;
    // A plan made for another seat, or a lost turn, must not move the current token.
    if (plan.seat != c || plan.kind == snakerules::TurnKind::Lost) return;
    snakerules::applyTurn(state_, plan);  // the final square is known now; the sprite catches up
    const float ds = dice_speed;
    token->setLocalZOrder(kMovingZOrder);
    if (plan.kind == snakerules::TurnKind::Enter) {
        token->runAction(Sequence::create(
            DelayTime::create(ds), MoveTo::create(ds, squarePos[10 + 1]),
            CallFunc::create([this] { checkCookeryEffect(1, 2); }),
            CallFunc::create([this] { playSound("tools_picked.mp3"); }),
            CallFunc::create([this, token] { changeZOrder(token, squareZOrder[1]); }),
            CallFunc::create([this] { checkCookeryPosition(1); })));
        setInput(false);
        // The same length as the entering move: one dice_speed of waiting and one of sliding.
        scheduleToucheOn(2 * ds);
        return;
    }
    const float scale = layoutScale();
    std::vector<FiniteTimeAction*> steps;
    // state_ already has the token on its final square, so this spreads out the tokens that remain
    // on the square it leaves.
    steps.push_back(CallFunc::create([this, from = plan.from] { checkCookeryPosition(from); }));
    steps.push_back(DelayTime::create(ds));
    // One step per square: from 5 to a landing on 9 the token visits 6, 7, 8 and 9, taking four
    // times dice_speed.
    for (int s = plan.from + 1; s <= plan.landing; ++s) {
        steps.push_back(Spawn::create(MoveTo::create(ds, squarePos[10 + s]),
                                      Sequence::create(ScaleTo::create(ds / 2, (scale_cookery + 0.2f) * scale),
                                                       ScaleTo::create(ds / 2, scale_cookery * scale))));
        steps.push_back(CallFunc::create([this] { playSound("tools_picked.mp3"); }));
    }
    const int landing = plan.landing;
    // The effect starts before the landing square is laid out. After a ladder or snake the state
    // places the token at the other end, so the layout of the landing square does not pick it up
    // and stop the ride.
    steps.push_back(CallFunc::create([this] { checkCookeryEffect(1, 2); }));
    steps.push_back(CallFunc::create([this, token, landing] { changeZOrder(token, squareZOrder[landing]); }));
    steps.push_back(CallFunc::create([this, landing] { checkCookeryPosition(landing); }));
    token->runAction(Sequence::create(steps));
}

// Plays what the landing square does and passes the turn on. The first argument is ignored, and
// `code` matters for a plain square, where 2 means go on to the next player.
void PlayArea_Snack::checkCookeryEffect(int, int code) {
    const snakerules::TurnPlan plan = plan_;
    const int c = plan.seat;
    Sprite* token = cookerySprite[c];
    const float ds = dice_speed;
    const float scale = layoutScale();
    switch (plan.effect) {
        case snakerules::Landing::Ladder: {
            const snakerules::Ladder& l = snakerules::ladder(plan.effectIndex);
            token->setLocalZOrder(kMovingZOrder);
            // One hop lasts dice_speed and is repeated l.hops times, which equals the length of
            // the jump: at 0.2 and three hops both take 0.6 seconds.
            FiniteTimeAction* hop = Sequence::create(ScaleTo::create(ds / 2, (scale_cookery + 0.2f) * scale),
                                                     ScaleTo::create(ds / 2, scale_cookery * scale));
            token->runAction(Sequence::create(
                MoveTo::create(0.1f, designPoint(l.footPoint)),
                Spawn::create(JumpTo::create(ds * l.hops, designPoint(l.topPoint), 5, l.hops),
                              CallFunc::create([this] { playSound("Button_Click.mp3"); }),
                              Repeat::create(hop, static_cast<unsigned>(l.hops))),
                CallFunc::create([this] { playSound("tools_picked.mp3"); }),
                CallFunc::create([this, top = l.top] { checkCookeryPosition(top); }),
                CallFunc::create([this] { goNextPlayer(); })));
            break;
        }
        case snakerules::Landing::Snake: {
            const snakerules::Snake& s = snakerules::snake(plan.effectIndex);
            std::vector<FiniteTimeAction*> slide;
            slide.push_back(CallFunc::create([this] { playSound("cookeryback.m4a"); }));
            // Each point of the path takes 0.1 seconds, so the slide lasts as long as the snake
            // has points: eight points take 0.8.
            for (int p = 0; p < s.pointCount; ++p) slide.push_back(MoveTo::create(0.1f, designPoint(s.path[p])));
            // Lays out the tail's square before the turn passes, so the token shares it properly
            // with tokens already there.
            slide.push_back(CallFunc::create([this, tail = s.tail] { checkCookeryPosition(tail); }));
            slide.push_back(CallFunc::create([this] { goNextPlayer(); }));
            token->runAction(Sequence::create(slide));
            token->setLocalZOrder(kMovingZOrder);
            break;
        }
        case snakerules::Landing::Win:
            // This case does not call goNextPlayer, so no further turn is started from here.
            winGame(c);
            break;
        case snakerules::Landing::Plain:
            // The wait runs on the layer and not on the token, because checkCookeryPosition
            // follows in the caller and stops the actions of tokens on the landing square.
            if (code == 2) runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([this] { goNextPlayer(); })));
            break;
    }
}

// Arranges all tokens that state_ places on one square, in seat order. It stops their actions, so
// it must not be called for a square whose token is still meant to be moving.
void PlayArea_Snack::checkCookeryPosition(int square) {
    // Values outside the board, such as that of a token not yet on it, are ignored, so callers may
    // pass an old position unchecked.
    if (square < 1 || square > snakerules::kLastSquare) return;
    int seats[kSeats];
    int n = 0;
    for (int c = 1; c <= kSeats; ++c)
        if (state_.cookery_current[c] == square && cookerySprite[c]) seats[n++] = c;
    const float scale = layoutScale();
    for (int i = 0; i < n; ++i) {
        Sprite* token = cookerySprite[seats[i]];
        // Slots count from 1 and depend on how many share the square: with two tokens the calls
        // are (2, 1) and (2, 2).
        const snakerules::StackSlot slot = snakerules::stackSlot(n, i + 1);
        const float resting = scale_cookery - slot.reduction;
        token->setName(scaleText(resting));
        token->stopAllActions();
        token->setScale(resting * scale);
        token->setLocalZOrder(squareZOrder[square]);
        token->setPosition(squarePos[10 + square] + designPoint(slot.offset));
    }
}

// Puts a token directly on a square without a roll; a ladder or snake there is not followed. Both
// squares are laid out after the state has changed, so the old one closes its gap and the new one
// makes room.
void PlayArea_Snack::placeCookery(int seat, int square) {
    if (seat < 1 || seat > kSeats || square < 1 || square > snakerules::kLastSquare || !cookerySprite[seat]) return;
    const int old = state_.cookery_current[seat];
    state_.cookery_current[seat] = square;
    state_.isOneTimeGoOut[seat] = true;
    checkCookeryPosition(old);
    checkCookeryPosition(square);
}

// ---- Small delayed calls ---------------------------------------------------------------------------

void PlayArea_Snack::changeImage(Sprite* sprite, const std::string& file) {
    if (sprite) sprite->setTexture(file);
}

void PlayArea_Snack::changeZOrder(Node* sprite, int z) {
    if (sprite) sprite->setLocalZOrder(z);
}

void PlayArea_Snack::playSound(const std::string& file) { Audio::getInstance().playEffect(file); }

// Grows the button by a tenth and returns it to the scale it had at the call. Called in
// mid-animation it would take the enlarged size as the resting one, which is why the touch code
// first checks that no action is running.
void PlayArea_Snack::buttonClickAction(Node* sprite) {
    playSound("Button_Click.mp3");
    const float sx = sprite->getScaleX(), sy = sprite->getScaleY();
    sprite->runAction(Sequence::create(ScaleTo::create(0.2f, sx * 1.1f, sy * 1.1f), ScaleTo::create(0.2f, sx, sy)));
}

// ---- Input ---------------------------------------------------------------------------------------

void PlayArea_Snack::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty() || isReviewRunning) return;
    // When several fingers come down together, the last touch in the list decides.
    const Vec2 world = touches.back()->getLocation();
    if (resultShown) {
        const bool idle = resultPanel && resultPanel->getNumberOfRunningActions() == 0;
        auto leaveBy = [this](Sprite* button, int action) {
            popupAction = action;
            // Input goes off first, so no other button can be pressed in the half second before
            // the scene changes; that is a little longer than the 0.4 seconds of the button's
            // animation.
            setInput(false);
            buttonClickAction(button);
            unschedule("goToLevel");
            scheduleOnce([this](float dt) { goToLevel(dt); }, 0.5f, "goToLevel");
        };
        // While the panel is still growing, taps are dropped and do not fall through to the dice.
        if (!idle) return;
        if (hits(homeButton, world) && homeButton->getNumberOfRunningActions() == 0) leaveBy(homeButton, 1);
        else if (hits(retryButton, world) && retryButton->getNumberOfRunningActions() == 0) leaveBy(retryButton, 2);
        else if (hits(shareButton, world) && shareButton->getNumberOfRunningActions() == 0 && !isShareRunning) {
            buttonClickAction(shareButton);
            share();
        }
        return;
    }
    // All four conditions are needed: the turn is a human's, the dice was hit, its animation is
    // over and it has not been rolled this turn.
    if (isHumanTurn() && hits(diceSprite, world) && diceSprite->getNumberOfRunningActions() == 0 &&
        diceSprite->getTag() == 1) {
        setInput(false);
        clickOnDice();
    }
}

void PlayArea_Snack::onKeyReleased(KeyCode key, Event*) {
    engine::log("Key with keycode %d released", static_cast<int>(key));
    if (key != KeyCode::KEY_BACK) return;
    // With the review popup open the back key closes just that popup and stays on the board.
    if (isReviewRunning) {
        CommanBridge::getInstance()->Remove_ReviewPopUP();
        return;
    }
    Scene* next = isComputerEnable ? LevelScreen_computer::createScene() : LevelScreen_multiplayer::createScene();
    // If the setup scene could not be created the board simply stays.
    if (next) Director::getInstance()->replaceScene(next);
}
