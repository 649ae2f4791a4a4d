/*
 * Shows a Ludo board and turns touches into dice rolls and token moves. init builds the picture
 * from the setup description, then the rules state is started and the dice placed at the first
 * player's seat. Input is locked through the shared event dispatcher: an accepted touch switches
 * it off, and the turn hooks switch it on again. Sprites carry part of the game state, so tags and
 * running actions are more than decoration: a dice with tag 1 may be rolled, and a token with
 * exactly one running action may be chosen.
 */
#include "boards/PlayArea.h"

#include <cstdio>

#include "shell/CommanBridge.h"
#include "shell/GameGlobals.h"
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

namespace {

// The dice draw from the game's one shared random source, so a seed replays a game.
class SharedDice : public ludo::RandomSource {
public:
    int nextInt(int min, int max) override { return engine::random(min, max); }
};

// The pattern must hold exactly one %d: "cookery_%d.png" with 2 gives "cookery_2.png". A result
// over 63 characters is cut, not written past the buffer.
std::string numbered(const char* pattern, int a) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, a);
    return text;
}

std::string numbered(const char* pattern, int a, int b) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

engine::Animation* framesAnimation(const char* pattern, int count, float delay) {
    return engine::Animation::create(engine::Animation::numberedFiles(pattern, 1, count), delay);
}

}  // namespace

engine::Scene* PlayArea::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    // If the layer can't be made, the caller still gets a scene, only an empty one.
    if (PlayArea* layer = PlayArea::create()) scene->addChild(layer);
    return scene;
}

PlayArea* PlayArea::create() { return engine::createAutoreleased<PlayArea>(); }

PlayArea::PlayArea() = default;
PlayArea::PlayArea(PlayAreaSetup s) : setup(std::move(s)) {}
PlayArea::~PlayArea() = default;

// Averages the two stretch factors against the 640 x 1136 design, so pictures keep their
// proportions. A 1280 x 1136 screen gives (2 + 1) / 2 = 1.5.
float PlayArea::layoutScale() const { return (screenSize.width / 640.0f + screenSize.height / 1136.0f) / 2.0f; }

// Positions stretch on each axis separately, unlike sizes. The design centre (320, 568) becomes
// (640, 568) on a 1280 x 1136 screen and so stays the centre.
engine::Vec2 PlayArea::design(float x, float y) const {
    return {x * screenSize.width / 640.0f, y * screenSize.height / 1136.0f};
}

engine::Vec2 PlayArea::pointOf(int colour, ludo::Place place) const {
    const ludo::Point p = setup.board.pointOf(colour, place);
    return design(p.x, p.y);
}

bool PlayArea::init() {
    if (!engine::LayerColor::initWithColor(engine::Color4B(255, 255, 255, 255))) return false;
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    auto* touches = engine::EventListenerTouchAllAtOnce::create();
    touches->onTouchesBegan = [this](const std::vector<engine::Touch*>& t, engine::Event* e) { onTouchesBegan(t, e); };
    dispatcher->addEventListenerWithSceneGraphPriority(touches, this);
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode key, engine::Event* e) { onKeyReleased(key, e); };
    dispatcher->addEventListenerWithSceneGraphPriority(keys, this);
    // The dispatcher is shared through the Director, and a board left while its touches were off
    // would otherwise pass that lock on to this one.
    dispatcher->setEnabled(true);

    shineAnimation = framesAnimation("setting_back_part_%d.png", 26, 0.2f);
    longShineAnimation = framesAnimation("setting_back_part_1_%d.png", 41, 0.2f);

    if (auto* background = engine::Sprite::create(numbered("MN_bg_%d.png", GameMode))) {
        background->setPosition(ViewResolutionSize.width / 2, ViewResolutionSize.height / 2);
        background->setScale(BackgroundScale);
        addChild(background);
    }

    // The seat count must match the colours that play, or the game could never end.
    int playing = 0;
    for (int c = 1; c <= setup.board.colours; ++c) playing += isPlayerEnable[c];
    // With TotalNoPlayer at 4 but only three flags set, playing is 3 and the global is lowered to
    // 3.
    if (playing != TotalNoPlayer) {
        engine::log("PlayArea: %d seats for %d playing colours; playing with %d", TotalNoPlayer, playing, playing);
        TotalNoPlayer = playing;
    }
    // Copied after the correction above and before play starts, because syncGlobals later writes
    // the running match over the same globals.
    for (int c = 1; c < ludo::kSlots; ++c) savedPlayerEnable[c] = isPlayerEnable[c];
    savedTotalNoPlayer = TotalNoPlayer;

    Create_PlayArea();
    CreatePopup();
    if (setup.hasRemovePlayer) CreateRemovePlayerPopup();

    // Kept stopped for the finishing celebration.
    starBurst = engine::ParticleSystem::create("color_star_particle.plist");
    fullscreenStars = engine::ParticleSystem::create("fullscreen_star.plist");
    for (engine::ParticleSystem* particles : {starBurst, fullscreenStars}) {
        if (!particles) continue;
        particles->stopSystem();
        particles->setPosition(ViewResolutionSize.width / 2, ViewResolutionSize.height / 2);
        // Order 150 lies above the settings panel at 100 and the remove button at 10.
        addChild(particles, 150);
    }

    engine::Audio& audio = engine::Audio::getInstance();
    for (const char* effect : {"Change_Sound.mp3", "Button_Click.mp3", "tools_picked.mp3"}) audio.preloadEffect(effect);

    settingPanel = SettingPanel::create();
    if (settingPanel) {
        // The negative x places the panel's position left of this layer's origin.
        settingPanel->setPosition(-340 * ViewResolutionSize.width / screenSize.width,
                                  580 * ViewResolutionSize.height / screenSize.height);
        addChild(settingPanel, 100);
    }

    if (setup.hasRemovePlayer) {
        // Without hasRemovePlayer, or without the picture, the button stays unset, which is why
        // touchBoard tests it before use.
        removePlayerButton = engine::Sprite::create("removeplayer_btn.png");
        if (removePlayerButton) {
            removePlayerButton->setPosition(590 * ViewResolutionSize.width / screenSize.width,
                                            1086 * ViewResolutionSize.height / screenSize.height - LongdeviceScaleYDiff);
            removePlayerButton->setScale(0.8f * layoutScale());
            runShine(removePlayerButton, "setting_back_part_1.png", shineAnimation.get(), 1.0f);
            addChild(removePlayerButton, 10);
            updateRemoveButton();
        }
    }
    return true;
}

// The shine is a child of the button, so it moves, scales and hides with it, and order -1 draws it
// behind the button's own picture. If the picture or animation is missing, the button simply stays
// plain.
void PlayArea::runShine(engine::Node* button, const std::string& picture, engine::Animation* animation, float scale) {
    engine::Sprite* shine = engine::Sprite::create(picture);
    if (!shine || !animation) return;
    shine->setPosition(button->getContentSize().width / 2, button->getContentSize().height / 2);
    shine->setScale(scale);
    button->addChild(shine, -1);
    if (engine::Animate* animate = engine::Animate::create(animation)) shine->runAction(engine::RepeatForever::create(animate));
}

// The order counts: the seats, marks and tokens need boardLayer as their parent, and startPlayArea
// uses the token sprites without a null check, so buildTokens has to run first.
void PlayArea::Create_PlayArea() {
    state.isGameOver = false;
    boardLayer = engine::Layer::create();
    boardLayer->setPosition(GameLayerPositionX, GameLayerPositionY);
    addChild(boardLayer);

    buildSeats();

    // An empty pattern ends the loop at once, so such a board has no marks and every removedMark
    // used here stays as it was.
    for (int c = 1; c <= setup.board.colours && !setup.removedMarkPattern.empty(); ++c) {
        removedMark[c] = engine::Sprite::create(numbered(setup.removedMarkPattern.c_str(), c));
        if (!removedMark[c]) continue;
        removedMark[c]->setPosition(design(320, 568));
        removedMark[c]->setScale(layoutScale());
        removedMark[c]->setVisible(false);
        boardLayer->addChild(removedMark[c], 0);
    }
    buildTokens();
    startPlayArea();
}

void PlayArea::buildSeats() {
    const ludo::BoardDescription& b = setup.board;
    for (int c = 1; c <= b.colours; ++c) {
        playerPanel[c] = engine::Sprite::create(numbered("PA_Panel_%d.png", c));
        if (!playerPanel[c]) continue;
        playerPanel[c]->setPosition(design(b.panelPos[c].x, b.panelPos[c].y));
        playerPanel[c]->setScale(layoutScale());
        // Panels are made for all colours of the board and merely hidden for those that don't
        // play, so an index by colour works for either.
        playerPanel[c]->setVisible(isPlayerEnable[c]);
        boardLayer->addChild(playerPanel[c]);
    }
    boardSprite = engine::Sprite::create(setup.boardPicture);
    if (boardSprite) {
        boardSprite->setPosition(design(320, 568));
        boardSprite->setScale(layoutScale());
        boardLayer->addChild(boardSprite);
    }
    for (int c = 1; c <= b.colours; ++c) {
        // Names are shown as they are typed: the text is never a format.
        nameLabel[c] = engine::Label::createWithTTF(Player_name_color_wice[c], "ARLRDBD.ttf", 32);
        if (!nameLabel[c]) continue;
        nameLabel[c]->setTextColor(engine::Color4B(0, 0, 0, 255));
        nameLabel[c]->enableGlow(engine::Color4B(255, 255, 255, 255));
        nameLabel[c]->setPosition(design(b.namePos[c].x, b.namePos[c].y));
        const float width = nameLabel[c]->getContentSize().width;
        // Long names shrink to 150 units: a label 300 wide gets scale 0.5, one 100 wide keeps 1.
        nameLabel[c]->setScale(width > 150 ? 150 / width : 1.0f);
        nameLabel[c]->setVisible(isPlayerEnable[c]);
        // The half turn makes these two names readable from the opposite edge of the device.
        if (c == 2 || c == 3) nameLabel[c]->setRotation(180);
        boardLayer->addChild(nameLabel[c], 2);
    }
}

void PlayArea::buildTokens() {
    const ludo::BoardDescription& b = setup.board;
    for (int c = 1; c <= b.colours; ++c) {
        for (int k = 1; k <= ludo::kTokens; ++k) {
            engine::Sprite* token = engine::Sprite::create(numbered("cookery_%d.png", c));
            // An empty sprite stands in for a missing picture, so the array has no null entries
            // for startPlayArea to trip over.
            if (!token) token = engine::Sprite::create();
            token->setVisible(false);
            // The point at 22 % of the height sits on the square, and scaling a token keeps that
            // point in place.
            token->setAnchorPoint(engine::Vec2(0.5f, 0.22f));
            token->setPosition(pointOf(c, {ludo::Place::Base, static_cast<int8_t>(k)}));
            // The name keeps the scale without layoutScale, because restToken multiplies by it
            // again; storing the product would apply it twice.
            writeRestingScale(token, scale_cookery);
            token->setScale(scale_cookery * layoutScale());
            token->setTag(0);
            boardLayer->addChild(token, b.baseZOrder[k]);
            cookerySprite[c][k] = token;
        }
    }
}

void PlayArea::startPlayArea() {
    SharedDice dice;
    bool playing[ludo::kSlots] = {};
    for (int c = 1; c <= setup.board.colours; ++c) playing[c] = isPlayerEnable[c];
    ludo::startGame(state, setup.board, playing, TotalNoPlayer, dice);
    // Set after startGame, so firstPlayer's answer stands over whatever seat startGame left there.
    state.currentPlayer = firstPlayer();
    for (int c = 1; c <= setup.board.colours; ++c) {
        // From here on the rules state decides who plays, not the global flags it was started
        // from.
        if (!state.isPlayerEnable[c]) continue;
        for (int k = 1; k <= ludo::kTokens; ++k) {
            cookerySprite[c][k]->setVisible(true);
            cookerySprite[c][k]->setTag(0);
        }
    }
    const int c = state.currentPlayer;
    diceSprite = engine::Sprite::create(numbered("Dice_%d_%d.png", c, 1));
    // The fallback sprite keeps the lines below from using a null pointer when the picture is
    // missing.
    if (!diceSprite) diceSprite = engine::Sprite::create();
    diceSprite->setPosition(design(setup.board.dicePos[c].x, setup.board.dicePos[c].y));
    diceSprite->setScale(layoutScale());
    // touchBoard accepts a roll only while this tag is 1.
    diceSprite->setTag(1);
    boardLayer->addChild(diceSprite, 30);
    showTurn(c);
}

// ---- Input ------------------------------------------------------------------------------------

bool PlayArea::hits(engine::Node* node, const engine::Vec2& world) {
    if (!node || !node->isShownOnScreen() || !node->getParent()) return false;
    const engine::Vec2 local = node->getParent()->convertToNodeSpace(world);
    return node->getBoundingBox().containsPoint(local);
}

// A null node counts as busy, so callers leave it alone.
bool PlayArea::idle(engine::Node* node) { return node && node->getNumberOfRunningActions() == 0; }

void PlayArea::onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event*) {
    if (touches.empty() || isReviewRunning || leaving) return;
    // Of several fingers landing together only the last one counts. An open remove popup takes the
    // touch before the result popup, and that one before the board.
    const engine::Vec2 world = touches.back()->getLocation();
    if (confirmStageOpen || colourStageOpen) return touchRemovePopup(world);
    if (resultShown) return touchResultPopup(world);
    touchBoard(world);
}

// The dice comes first, then the remove button, then the current player's tokens, and the first
// hit ends the search. Each branch locks the input before it acts, so a second touch can't start
// another step during the animation.
void PlayArea::touchBoard(const engine::Vec2& world) {
    if (!boardTakesTouches()) return;
    if (state.isPlayerEnable[state.currentPlayer] && hits(diceSprite, world) && idle(diceSprite) && diceSprite->getTag() == 1) {
        setToucheOff(0);
        playSound("Dice.mp3");
        clickOnDice();
        return;
    }
    if (removePlayerButton && hits(removePlayerButton, world) && idle(removePlayerButton)) {
        setToucheOff(0);
        buttonClickAction(removePlayerButton);
        DisplayRemovePlayerPopup(1, 0);
        return;
    }
    const int c = state.currentPlayer;
    for (int k = 1; k <= ludo::kTokens; ++k) {
        engine::Sprite* token = cookerySprite[c][k];
        // One running action marks a token as on offer; a resting token has none. Adding a second
        // action to an offered token would make it stop answering touches.
        if (token && token->getNumberOfRunningActions() == 1 && hits(token, world)) {
            setToucheOff(0);
            moveCookery(k);
            return;
        }
    }
}

void PlayArea::onKeyReleased(engine::KeyCode key, engine::Event*) {
    // Back closes the topmost thing first: the review popup, then a stage of the remove popup, and
    // only then does it leave the board.
    if (key != engine::KeyCode::KEY_BACK || leaving) return;
    if (isReviewRunning) {
        CommanBridge::getInstance()->Remove_ReviewPopUP();
        return;
    }
    if (confirmStageOpen || colourStageOpen) {
        // A stage closes only once its popup has settled; a key during the animation does nothing.
        if (idle(removeLayer) && idle(colourPanel) && idle(confirmPanel)) CloseRemovePlayerPopup(confirmStageOpen ? 2 : 1);
        return;
    }
    leaveTo(createSetupScene());
}

void PlayArea::leaveTo(engine::Scene* scene) {
    // The flag is set only once there is a scene to go to, so a failed factory leaves the board
    // playable. After that it blocks touches, keys and a second replaceScene.
    if (!scene || leaving) return;
    leaving = true;
    engine::Director::getInstance()->replaceScene(scene);
}

void PlayArea::setToucheOn(float) {
    // Drops a pending timer, which could otherwise end a later lock too early.
    unschedule("setToucheOn");
    engine::Director::getInstance()->getEventDispatcher()->setEnabled(true);
}

// Locks the whole shared dispatcher, not just this board's listeners. With a delay of 0 no timer
// is set, and the input stays off until something calls setToucheOn.
void PlayArea::setToucheOff(float delay) {
    engine::Director::getInstance()->getEventDispatcher()->setEnabled(false);
    unschedule("setToucheOn");
    if (delay > 0) scheduleOnce([this](float) { setToucheOn(); }, delay, "setToucheOn");
}

// ---- Small steps -----------------------------------------------------------------------------

void PlayArea::changeImage(engine::Sprite* sprite, const std::string& file) {
    if (sprite) sprite->setTexture(file);
}
void PlayArea::changeZOrder(engine::Node* sprite, int z) {
    if (sprite) sprite->setLocalZOrder(z);
}
void PlayArea::changeTag(engine::Node* sprite, int tag) {
    if (sprite) sprite->setTag(tag);
}
void PlayArea::playSound(const std::string& file) { engine::Audio::getInstance().playEffect(file); }

// Grows the button by a tenth and back within 0.4 seconds, for example 0.8 to 0.88 to 0.8. The
// scale is read at the call, so starting it on a button that is still growing would leave it too
// large; touchBoard checks idle first.
void PlayArea::buttonClickAction(engine::Node* sprite) {
    if (!sprite) return;
    playSound("Button_Click.mp3");
    const float scale = sprite->getScale();
    sprite->runAction(engine::Sequence::create(engine::ScaleTo::create(0.2f, scale + scale / 10),
                                               engine::ScaleTo::create(0.2f, scale)));
}

// Pulses without end until the actions are stopped. The whole loop counts as a single running
// action, which fits the test in touchBoard.
void PlayArea::buttonSelectionAction(engine::Node* sprite) {
    if (!sprite) return;
    const float scale = sprite->getScale();
    sprite->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::ScaleTo::create(0.2f, scale + scale / 10), engine::ScaleTo::create(0.2f, scale))));
}

void PlayArea::ShowAd(float) {
    // The timer key "ShowAd" differs from "showAd" in onColourCompleted, so the two are separate
    // timers.
    scheduleOnce([this](float) { showAd(); }, 0.2f, "ShowAd");
}

void PlayArea::startTollCompletePart(float) {
    // The seat is read when this runs, so the turn must not have passed on yet or the stars appear
    // at another colour's crown.
    const ludo::Point crown = setup.board.crownPos[state.currentPlayer];
    playToolCompleteParticle(design(crown.x, crown.y));
}

void PlayArea::playToolCompleteParticle(engine::Vec2 where) {
    if (starBurst) {
        starBurst->setPosition(where);
        starBurst->resetSystem();
    }
    playSound("Change_Sound.mp3");
    // About one call in four adds a cheer, picked evenly from the list.
    if (engine::random(1, 4) == 1) {
        static const char* const kCheers[] = {"cool.mp3", "ohwow.mp3", "pretty.mp3", "wow.mp3"};
        playSound(kCheers[engine::random(0, 3)]);
    }
}

// The sprite's name serves as storage: 0.5 is kept as "0.500000". Giving a token any other name
// would lose its resting scale.
void PlayArea::writeRestingScale(engine::Node* sprite, float scale) {
    char text[32];
    std::snprintf(text, sizeof text, "%f", scale);
    sprite->setName(text);
}

void PlayArea::restToken(int colour, int token) {
    engine::Sprite* sprite = cookerySprite[colour][token];
    if (!sprite) return;
    sprite->stopAllActions();
    // A name that doesn't start with a number reads as 0 and would shrink the token to nothing, so
    // writeRestingScale has to come before this. Stopping the actions above also ends the token's
    // offer to touches.
    sprite->setScale(std::strtof(sprite->getName().c_str(), nullptr) * layoutScale());
}

// Copies one way, from the rules state to the globals, and only for the colours this board has;
// higher slots keep their values.
void PlayArea::syncGlobals() {
    for (int c = 1; c <= setup.board.colours; ++c) isPlayerEnable[c] = state.isPlayerEnable[c];
    TotalNoPlayer = state.TotalNoPlayer;
}

// ---- Hooks -----------------------------------------------------------------------------------

void PlayArea::showTurn(int colour) {
    if (!diceSprite) return;
    diceSprite->setPosition(design(setup.board.dicePos[colour].x, setup.board.dicePos[colour].y));
}

// Ends the lock that touchBoard set when it accepted the last touch.
void PlayArea::onTurnStarted() { setToucheOn(); }

void PlayArea::onChoiceOffered(int) { setToucheOn(); }

void PlayArea::onRollAgain() {
    // The tag has to be back at 1, or touches would be on while the dice still refuses them.
    if (diceSprite) diceSprite->setTag(1);
    setToucheOn();
}

std::string PlayArea::resultName(int colour) const { return Player_name_color_wice[colour]; }

void PlayArea::onColourCompleted(const ludo::MovePlan& plan) {
    // One interstitial for every colour that finishes, once its crown is up.
    const float delay = (plan.dice + 2) * dice_speed + 0.2f;
    scheduleOnce([this](float) { showAd(); }, delay, "showAd");
}

engine::Scene* PlayArea::createSetupScene() const { return LevelScreen_multiplayer::createScene(); }
// Goes through the static factory, so the new board is built with the default setup and not with a
// copy of this one's.
engine::Scene* PlayArea::createRetryScene() const { return PlayArea::createScene(); }
