// A fresh process for advertising tests: its own settings file, the virtual clock, a running
// scene, a 1080 x 1920 screen, host and plug-ins as a phone would have them after start-up
// (nothing ready unless a test says so), and no advertising service until service() makes it.
#pragma once
#include "engine/support/Frames.h"
#include <gtest/gtest.h>

#include "shell/AdNetwork.h"
#include "shell/CommanBridge.h"
#include "shell/GameGlobals.h"
#include "shell/ShellHooks.h"
#include "engine/media/Audio.h"
#include "engine/base/Clock.h"
#include "engine/scene/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/MessageBox.h"
#include "engine/scene/Scene.h"
#include "engine/base/SettingsStore.h"
#include "engine/support/TempDir.h"
#include "platform/ads/AdMobPlugin.h"
#include "platform/ads/UnityAdsPlugin.h"
#include "platform/host/HostActivity.h"
#include "platform/push/PushPlugin.h"

namespace adtest {

constexpr int64_t kLaunchMillis = 1710504000000;  // 15 March 2024 12:00 UTC

inline platform::host::HostActivity& host() { return platform::host::HostActivity::getInstance(); }
inline engine::SettingsStore& store() { return engine::SettingsStore::getInstance(); }
inline platform::ads::AdMobPlugin& admob() { return platform::ads::AdMobPlugin::getInstance(); }
inline platform::ads::UnityAdsPlugin& unity() { return platform::ads::UnityAdsPlugin::getInstance(); }

using testsupport::frames;

inline engine::Scene* runningScene() { return engine::Director::getInstance()->getRunningScene(); }

class AdTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Clock::getInstance().useVirtual(kLaunchMillis);
        engine::Audio::useHeadless();
        engine::clearRecentMessageBoxes();
        resetProcess();
    }

    void TearDown() override {
        AdNetwork::destroyInstance();
        admob().reset();
        unity().reset();
        platform::push::PushPlugin::getInstance().reset();
        shellHooks() = ShellHooks();
        host().reset();
        engine::Director::getInstance()->reset();
        resetGameGlobals();
        store().setFile(dir_.file("after.json"));
    }

    // What a restart keeps is the settings file; everything in memory starts over.
    void resetProcess() {
        AdNetwork::destroyInstance();
        engine::Director::getInstance()->reset();
        engine::Director::getInstance()->runWithScene(engine::Scene::create());
        engine::Director::getInstance()->applyPendingScene();
        resetGameGlobals();
        CurscreenSize = engine::Size(1080, 1920);
        isMusicOn = true;
        shellHooks() = ShellHooks();
        host().reset();
        admob().reset();
        unity().reset();
        platform::push::PushPlugin::getInstance().reset();
        store().setFile(dir_.file("UserDefault.json"));
        CommanBridge::registerHostNatives();
        registerAdNetworkHooks();
    }

    // The launch's creation of the service, then the splash screen's start of the plug-ins;
    // the plug-ins' own loads are left to fail so a test decides what is ready.
    AdNetwork* service() {
        shellHooks().adsCreate(engine::Clock::getInstance().nowSeconds());
        admob().setLoadSucceeds(AdNetwork::kAdMobInterstitial, false);
        admob().setLoadSucceeds(AdNetwork::kAdMobRewarded, false);
        admob().setLoadSucceeds(AdNetwork::kAdMobBanner, false);
        unity().setLoadSucceeds(AdNetwork::kUnityInterstitial, false);
        unity().setLoadSucceeds(AdNetwork::kUnityRewarded, false);
        CommanBridge::getInstance()->initSDKBox();
        CommanBridge::getInstance()->loadSDKBox();
        frames(3);
        host().clearCallLog();
        return AdNetwork::getInstance();
    }

    // Seconds since the launch on the virtual clock.
    static void advanceTo(int64_t secondsAfterLaunch) {
        const int64_t target = kLaunchMillis + secondsAfterLaunch * 1000;
        engine::Clock::getInstance().advanceMillis(target - engine::Clock::getInstance().nowMillis());
    }

    static float musicVolume() { return engine::Audio::getInstance().getBackgroundMusicVolume(); }

    testsupport::TempDir dir_;
};

}  // namespace adtest
