/*
 * Builds the launch scene and drives it with two one-shot timers that init() schedules:
 * Load_Spine_Data() fills the texture cache, and gotoHome() swaps the scene. The two share
 * preloadDone_, so the pictures are loaded once and the swap can't come before them. leaving_
 * records that the scene has been handed over. registerSplashScreenHooks() has to run before the
 * shell calls createFirstScene.
 */
#include "home/SplashScreen.h"

#include <chrono>

#include "shell/CommanBridge.h"
#include "shell/GameApp.h"
#include "shell/GameGlobals.h"
#include "home/MainScreen.h"
#include "shell/ShellHooks.h"
#include "home/SplashScreenPictures.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/media/Audio.h"
#include "engine/media/TextureCache.h"
#include "engine/nodes/Animation.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace {
const char* const kMusic = "bg_music.mp3";
// The pause gives the splash time to be drawn before the preload blocks the engine's thread.
constexpr float kPreloadDelay = 0.5f;
constexpr float kHomeDelay = 1.5f;
constexpr float kLoadingFrameSeconds = 0.1f;

// A point of the 640 x 1136 design spread over the visible area.
engine::Vec2 viewPoint(float x, float y) {
    // Works per axis as a fraction of screenSize: with screenSize 640 wide and a view 720 wide, x
    // = 320 gives 360.
    return {ViewResolutionSize.width * x / screenSize.width, ViewResolutionSize.height * y / screenSize.height};
}
}  // namespace

engine::Scene* SplashScreen::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    if (auto* layer = engine::createAutoreleased<SplashScreen>()) scene->addChild(layer);
    return scene;
}

bool SplashScreen::init() {
    if (!engine::Layer::init()) return false;
    const float scaleX = screenSize.width / 640, scaleY = screenSize.height / 1136;

    splashPicture_ = engine::Sprite::create("Default1.png");
    if (splashPicture_) {
        splashPicture_->setPosition(viewPoint(320, 568));
        splashPicture_->setScale(scaleX, scaleY);
        addChild(splashPicture_);
    }

    loadingAnimation_ = engine::Sprite::create("SplashScreen_Loading_1.png");
    if (loadingAnimation_) {
        loadingAnimation_->setPosition(viewPoint(340, 460));
        loadingAnimation_->setScale(scaleX, scaleY);
        addChild(loadingAnimation_);
        // Files 1 to 4 at 0.1 s each make a loop of 0.4 s.
        auto* frames = engine::Animation::create(engine::Animation::numberedFiles("SplashScreen_Loading_%d.png", 1, 4),
                                                 kLoadingFrameSeconds);
        if (auto* animate = engine::Animate::create(frames))
            loadingAnimation_->runAction(engine::RepeatForever::create(animate));
    }

    engine::Audio::getInstance().preloadBackgroundMusic(kMusic);
    scheduleOnce([this](float dt) { Load_Spine_Data(dt); }, kPreloadDelay, "Load_Spine_Data");
    scheduleOnce([this](float dt) { gotoHome(dt); }, kHomeDelay, "gotoHome");
    return true;
}

void SplashScreen::Load_Spine_Data(float) {
    if (preloadDone_) return;
    const auto start = std::chrono::steady_clock::now();
    const std::vector<std::string> names = splashPictureNames();
    // A picture that cannot be loaded is simply not cached; the cache logs it and goes on.
    preloaded_ = engine::TextureCache::getInstance()->addImages(names);
    // Set even when some pictures failed, so a missing file can't hold up gotoHome(); preloaded_
    // is then smaller than names.size().
    preloadDone_ = true;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    engine::log("Splash preload: %zu of %zu pictures in %.0f ms", preloaded_, names.size(), ms);
}

void SplashScreen::gotoHome(float) {
    if (leaving_) return;
    // The home screen expects every picture cached; never leave before the preload.
    if (!preloadDone_) Load_Spine_Data(0);

    CommanBridge* bridge = CommanBridge::getInstance();
    bridge->initSDKBox();
    bridge->loadSDKBox();

    // The music always starts; a switched-off music only has its volume at 0.
    engine::Audio::getInstance().playBackgroundMusic(kMusic, true);
    GameApp::setMusicStatus(isMusicOn);
    GameApp::setSoundStatus(isSoundOn);

    engine::Scene* home = MainScreen::createScene();
    // Without a home scene the splash stays on screen, and leaving_ is still false. The flag is
    // set only when a scene is there to replace this one.
    if (!home) return;
    leaving_ = true;
    engine::Director::getInstance()->replaceScene(home);
}

void registerSplashScreenHooks() { shellHooks().createFirstScene = [] { return SplashScreen::createScene(); }; }
