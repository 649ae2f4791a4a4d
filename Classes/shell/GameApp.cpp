/*
 * Runs the app's life from launch through background, foreground and resize to teardown, around
 * one owned application object. The launch is strictly ordered: services and view come first, then
 * the profile is loaded or created, then the steps that read it (names, switches, countdowns), and
 * the first scene comes last. State lives in the globals of GameGlobals and in the settings store,
 * and the steps keep the two in agreement. Social network, advertising and first scene are reached
 * through shellHooks, so an empty slot costs a log line, not the launch.
 */
#include "shell/GameApp.h"

#include <memory>

#include "shell/CommanBridge.h"
#include "shell/Database.h"
#include "shell/GameGlobals.h"
#include "shell/Layout.h"
#include "shell/ShellHooks.h"
#include "engine/media/Audio.h"
#include "engine/base/Clock.h"
#include "engine/scene/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"

namespace {

// Holds the one application. The static is made on first use, so it does not depend on the
// start-up order of other globals.
std::unique_ptr<GameApp>& applicationOwner() {
    static std::unique_ptr<GameApp> owner;
    return owner;
}

// Reads opposite to its name: true means a guest profile has already been made, and false leads to
// the first-launch branch.
const char* const kLaunchedBeforeKey = "isGameLaunchFirstTime";

}  // namespace

GameApp::GameApp() = default;

// Destroying or replacing the application also ends the audio engine.
GameApp::~GameApp() { engine::Audio::getInstance().end(); }

GameApp* GameApp::createApplication() {
    // The new object is constructed before reset deletes the old one, so on a replacement the old
    // destructor runs last.
    applicationOwner().reset(new GameApp());
    engine::log("GameApp created");
    return applicationOwner().get();
}

// Null before createApplication and after destroyApplication. The owner above keeps the object, so
// callers must not delete it.
GameApp* GameApp::getApplication() { return applicationOwner().get(); }
void GameApp::destroyApplication() { applicationOwner().reset(); }

GLContextAttrs GameApp::initGLContextAttrs() { return GLContextAttrs(); }

bool GameApp::applicationDidFinishLaunching() {
    CommanBridge* bridge = CommanBridge::getInstance();
    CommanBridge::registerHostNatives();

    // 1. Social network.
    if (shellHooks().socialInit) shellHooks().socialInit();
    else engine::log("Launch: social-network bridge not present");

    // 2. Cloud: connect and ask for the published version; neither waits.
    Database::getInstance()->initSDKBox();
    Database::getInstance()->getAppVersion();

    // 3-5. View.
    layoutView();
    engine::Director* director = engine::Director::getInstance();
    // Seconds per frame. The 1.0 matters: 1 / 60 in whole numbers would be 0.
    director->setAnimationInterval(1.0 / 60);
    director->setContentScaleFactor(1.0f);
    bridge->SetFloatUserDefault("AdScaleRatio", 1.0f);

    // 6. Profile: load and synchronise, or create the guest on the first launch.
    if (bridge->GetBoolUserDefault(kLaunchedBeforeKey)) {
        // Asked before anything saves the profile: updatedDataSetPlayer writes each profile key,
        // after which a missing entry would look present.
        const std::set<std::string> lost = profileKeysLostOnLoad();
        getDataPlayer();
        // Local time of the last profile save, set by updatedDataSetPlayer. With 1000 here and
        // 2000 in the cloud, the cloud's profile is fetched; with equal times the local one is
        // pushed.
        const int64_t localSave = CommanBridge::readMillisText("offlinedataupdate");
        const int64_t cloudSave = CommanBridge::readMillisText("onlinedataupdate");
        // A store that lost entries may look newer than the cloud, yet holds defaults for them:
        // nothing is pushed until the cloud's values for them are in.
        if (!lost.empty()) Database::getInstance()->recoverLostKeys(lost, localSave < cloudSave);
        else if (localSave < cloudSave) Database::getInstance()->getPlayerData();
        else Database::saveUserData();
    } else {
        // Stores the whole guest profile before the flag below is set, so a launch broken off
        // inside it counts as a first launch again.
        firstTimeDataSetPlayer();
        bridge->SetBoolUserDefault(kLaunchedBeforeKey, true);
        bridge->SetBoolUserDefault("isMusicOn", true);
        bridge->SetBoolUserDefault("isSoundOn", true);
        bridge->SetIntUserDefault("isReviewCancle", 0);
        bridge->SetStringUserDefault("Computer_Player_name", "You");
        for (int d = 1; d <= 6; ++d) {
            // Slots run from 1 to 6 and each starts with its own colour: slot 3 is "Player 3" with
            // colour 3.
            bridge->SetStringUserDefault("Player_Name_" + std::to_string(d), "Player " + std::to_string(d));
            bridge->SetIntUserDefault("Player_Selected_Color_" + std::to_string(d), d);
        }
    }

    // 7. A review that was put off ("2") may be asked for again.
    if (bridge->GetIntUserDefault("isReviewCancle") == 2) bridge->SetIntUserDefault("isReviewCancle", 0);

    // 8. Names and colours.
    for (int d = 1; d <= 6; ++d) {
        // Both branches above end here: a first launch reads back the defaults it has just stored.
        Player_name[d] = bridge->GetStringUserDefault("Player_Name_" + std::to_string(d));
        _3_PlayerSelectedColor[d] = bridge->GetIntUserDefault("Player_Selected_Color_" + std::to_string(d));
    }
    if (!checkPlayerSelectedColors(_3_PlayerSelectedColor)) {
        engine::log("Stored player colours are not six different colours 1 to 6; defaults used");
        for (int d = 1; d <= 6; ++d) bridge->SetIntUserDefault("Player_Selected_Color_" + std::to_string(d), d);
    }
    Computer_Player_name = bridge->GetStringUserDefault("Computer_Player_name");

    // 9. Sound switches.
    isMusicOn = bridge->GetBoolUserDefault("isMusicOn");
    // Writes the same value back to the store; the call is made for the volume it sets.
    setMusicStatus(isMusicOn);
    isSoundOn = bridge->GetBoolUserDefault("isSoundOn");
    setSoundStatus(isSoundOn);

    // 10. Lobby table (rebuilt, never appended twice).
    LobbyEntryValue = {100, 500, 1000, 5000, 10000, 25000, 50000, 100000, 500000, 1000000, 5000000, 10000000};
    _4_PlLobbyWinAmountPerValue_1stPl = 2.8f;
    _4_PlLobbyWinAmountPerValue_2ndPl = 2.4f;
    _4_PlLobbyWinAmountPerValue_3rdPl = 1.9f;
    _2_PlLobbyWinAmountPerValue_1stPl = 1.9f;

    // 11-12. Countdowns that may have run out while the app was closed.
    restoreCountdowns();

    // 13. Advertising: the first interstitial waits 100 s after the launch.
    const int64_t launchSeconds = engine::Clock::getInstance().nowSeconds();
    if (shellHooks().adsCreate) shellHooks().adsCreate(launchSeconds);
    else engine::log("Launch: advertising mediation not present");

    // 14. First scene.
    openFirstScene();
    return true;
}

void GameApp::applicationScreenSizeChanged(int width, int height) {
    engine::log("Window resized to %d x %d", width, height);
    layoutView();
}

// Used by the launch and by each resize. It overwrites the layout globals from the current frame
// size, so it must run before a scene is built from them.
void GameApp::layoutView() {
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    const engine::Size frame = view->getFrameSize();
    CurscreenSize = frame;
    const LayoutResult layout = computeLayout(frame.width, frame.height);
    screenSize = engine::Size(layout.screenWidth, layout.screenHeight);
    ViewResolutionSize = engine::Size(layout.viewWidth, layout.viewHeight);
    GameLayerPositionX = layout.gameLayerPositionX;
    GameLayerPositionY = layout.gameLayerPositionY;
    BackgroundScale = layout.backgroundScale;
    LongdeviceScaleYDiff = layout.longdeviceScaleYDiff;
    // The design size is constant; the frame's shape only decides which policy applies.
    view->setDesignResolutionSize(kDesignWidth, kDesignHeight,
                                  layout.policy == LayoutPolicy::FixedWidth ? engine::ResolutionPolicy::FIXED_WIDTH
                                                                            : engine::ResolutionPolicy::FIXED_HEIGHT);
}

// Needs the profile in place, since it tests avalableNoOfChanceToViewVideo and isSpinEnable. A
// stored time of 0 means no countdown.
void GameApp::restoreCountdowns() {
    CommanBridge* bridge = CommanBridge::getInstance();
    const int64_t now = bridge->getCurrentTime();

    nextRewardAdSeconds = CommanBridge::readMillisText("nextRewardAdSeconds");
    nextRewardAdTime = CommanBridge::readMillisText("nextRewardAdTime");
    // Refills only when no chance is left and the end time is reached: an end of 5000 counts as
    // over at 5000, not at 4999.
    if (nextRewardAdSeconds != 0 && nextRewardAdTime != 0 && avalableNoOfChanceToViewVideo < 1 &&
        now >= nextRewardAdTime) {
        bridge->stopRewardAdTimer();
        bridge->SetIntUserDefault("avalableNoOfChanceToViewVideo", firstTimeAvalableNoOfChanceToViewVideo);
        // Read back from the store, so the global and the saved value agree.
        avalableNoOfChanceToViewVideo = bridge->GetIntUserDefault("avalableNoOfChanceToViewVideo");
        engine::log("Video Chance : %d", avalableNoOfChanceToViewVideo);
    }

    nextSpinSeconds = CommanBridge::readMillisText("nextSpinSeconds");
    nextSpinTime = CommanBridge::readMillisText("nextSpinTime");
    if (!isSpinEnable && (nextSpinSeconds == 0 || nextSpinTime == 0)) {
        // Nothing would ever bring such a spin back: a kill cut its saves short.
        engine::log("Spin disabled with no countdown stored; the spin is enabled again");
        isSpinEnable = true;
        bridge->SetBoolUserDefault("isSpinEnable", true);
    }
    // With an end time of 10000, a launch at 9000 marks the countdown as started and leaves the
    // spin disabled; a launch at 10000 stops the timer and enables the spin.
    if (nextSpinSeconds != 0 && nextSpinTime != 0 && !isSpinEnable) {
        isSpinTimerStart = true;
        if (now >= nextSpinTime) {
            bridge->stopSpinTimer();
            isSpinEnable = true;
            bridge->SetBoolUserDefault("isSpinEnable", true);
        }
    }
}

// Falls back to an empty scene when the hook is empty or returns null; if that fails too, nothing
// is opened.
void GameApp::openFirstScene() {
    engine::Scene* scene = nullptr;
    if (shellHooks().createFirstScene) scene = shellHooks().createFirstScene();
    if (!scene) {
        engine::log("Launch: no first screen registered; an empty scene runs");
        scene = engine::Scene::create();
    }
    if (!scene) return;
    engine::Director* director = engine::Director::getInstance();
    // runWithScene is kept for a director that has no running scene yet.
    if (director->getRunningScene()) director->replaceScene(scene);
    else director->runWithScene(scene);
}

// Lowers the volumes without touching isMusicOn or the store, so the return to the foreground can
// still tell what the player chose.
void GameApp::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
    CommanBridge::applyVolumes(muted_music_volume, muted_effect_volume);
}

void GameApp::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    // Both volumes follow the music switch, as after an advertisement.
    if (isMusicOn) CommanBridge::applyVolumes(bg_sound_volume, effect_sound_volume);
}

// Updates the global, the store and the volume together. Music is neither started nor stopped,
// only made audible or muted.
void GameApp::setMusicStatus(bool on) {
    isMusicOn = on;
    CommanBridge::getInstance()->SetBoolUserDefault("isMusicOn", on);
    engine::Audio::getInstance().setBackgroundMusicVolume(on ? bg_sound_volume : muted_music_volume);
}

void GameApp::setSoundStatus(bool on) {
    isSoundOn = on;
    CommanBridge::getInstance()->SetBoolUserDefault("isSoundOn", on);
    engine::Audio::getInstance().setEffectsVolume(on ? effect_sound_volume : muted_effect_volume);
}
