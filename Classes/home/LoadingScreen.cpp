/*
 * Shows a picture with a looping animation, asks for an advertisement and then moves on to another
 * scene. createScene stores the target in the global sceneName, init starts two timers, and
 * gotoHome reads the target when the second one fires. The target therefore has to stay unchanged
 * for that second, since the layer keeps no copy of its own.
 */
#include "home/LoadingScreen.h"

#include "shell/CommanBridge.h"
#include "shell/GameGlobals.h"
#include "setup/LevelScreen_computer.h"
#include "home/MainScreen.h"
#include "boards/PlayArea.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/nodes/Animation.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

int sceneName = 0;

namespace {
constexpr int kHomeTarget = 1;
constexpr int kBoardTarget = 3;
constexpr int kBackTarget = 4;
constexpr float kAdDelay = 0.5f;
constexpr float kLeaveDelay = 1.0f;

engine::Vec2 viewPoint(float x, float y) {
    // Scales a point given in screenSize units to the view: half of screenSize becomes half of
    // ViewResolutionSize on each axis.
    return {ViewResolutionSize.width * x / screenSize.width, ViewResolutionSize.height * y / screenSize.height};
}
}  // namespace

engine::Scene* LoadingScreen::createScene(int target) {
    sceneName = target;
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    if (auto* layer = engine::createAutoreleased<LoadingScreen>()) scene->addChild(layer);
    return scene;
}

bool LoadingScreen::init() {
    if (!engine::Layer::init()) return false;
    // The axes are scaled separately, so the pictures stretch to the screen's shape instead of
    // keeping their proportions.
    const float scaleX = screenSize.width / 640, scaleY = screenSize.height / 1136;
    if (engine::Sprite* picture = engine::Sprite::create("Default1.png")) {
        picture->setPosition(viewPoint(320, 568));
        picture->setScale(scaleX, scaleY);
        addChild(picture);
    }
    if (engine::Sprite* loading = engine::Sprite::create("SplashScreen_Loading_1.png")) {
        loading->setPosition(viewPoint(340, 460));
        loading->setScale(scaleX, scaleY);
        addChild(loading);
        auto* frames =
            engine::Animation::create(engine::Animation::numberedFiles("SplashScreen_Loading_%d.png", 1, 4), 0.1f);
        if (auto* animate = engine::Animate::create(frames)) loading->runAction(engine::RepeatForever::create(animate));
    }
    // Both timers count from init, so the advertisement is requested half a second before the
    // scene is left, and leaving does not wait for it.
    scheduleOnce([this](float) { showAd(); }, kAdDelay, "showAd");
    scheduleOnce([this](float) { gotoHome(); }, kLeaveDelay, "gotoHome");
    return true;
}

void LoadingScreen::showAd() { CommanBridge::getInstance()->showFullAd(); }

void LoadingScreen::gotoHome() {
    engine::Director* director = engine::Director::getInstance();
    // Going back pops this scene, which uncovers the one below with its state intact; the other
    // targets replace this scene with a new one.
    if (sceneName == kBackTarget) {
        // Popping the only scene would end the game; with nothing below, home is the way back.
        if (director->getSceneCount() > 1) {
            director->popScene();
            return;
        }
        engine::log("Loading screen: nothing to go back to; going home");
    }
    engine::Scene* next = nullptr;
    if (sceneName == kHomeTarget || sceneName == kBackTarget) next = MainScreen::createScene();
    else if (sceneName == kBoardTarget) next = PlayArea::createScene();
    else next = LevelScreen_computer::createScene();
    // If the next scene could not be created, this one stays on screen.
    if (next) director->replaceScene(next);
}
