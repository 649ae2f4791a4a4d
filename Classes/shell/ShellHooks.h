// The calls the app shell makes into the advertising mediation, the social-network bridge and
// the first screen, held as replaceable slots so the shell builds and runs before those exist.
// Whoever brings a service up fills its slots once at start-up (main() or the service's own
// registration); an empty slot is skipped (the launch logs it once).
#pragma once
#include <cstdint>
#include <functional>

namespace engine { class Node; class Scene; }

struct ShellHooks {
    // Social network: FacebookBridge::initSDKBox() then FacebookBridge::loadSDKBox().
    std::function<void()> socialInit;
    // FacebookBridge::getInstance()->isLogin(); empty counts as "not logged in".
    std::function<bool()> socialIsLogin;
    // FacebookBridge::getInstance()->refreshFriendList().
    std::function<void()> socialRefreshFriendList;

    // AdNetwork::getInstance() (creates the mediation), then its lastFullAdTime := the given
    // launch time in wall-clock seconds + 100.
    std::function<void(int64_t launchSeconds)> adsCreate;
    std::function<void()> adsShowFullAd;   // AdNetwork::getInstance()->showFullAd()
    std::function<void()> adsInitSDKBox;   // AdNetwork::getInstance()->initSDKBox()
    std::function<void()> adsLoadSDKBox;   // AdNetwork::getInstance()->loadSDKBox()
    std::function<void(float ratio, int source)> adsSetViewScaleRatio;

    // The first scene of the launch (SplashScreen::createScene); empty: an empty scene.
    std::function<engine::Scene*()> createFirstScene;
    // The rating popup layer (RatePopup), created and initialised; null when it failed.
    std::function<engine::Node*()> createRatePopup;
};

ShellHooks& shellHooks();
