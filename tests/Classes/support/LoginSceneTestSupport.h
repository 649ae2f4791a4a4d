// A device with the home popup layer on screen: the shell's fresh data folder and cloud, a guest
// profile, the social plug-in started, rewarded videos served by a host network, and a running
// scene that hosts one LoginScene at z 1000 the way the home screen does. Taps go through the
// real event dispatcher at a node's centre; time passes frame by frame on the virtual clock.
#pragma once
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "shell/AdNetwork.h"
#include "shell/FacebookBridge.h"
#include "home/LoginScene.h"
#include "Classes/support/ShellTestSupport.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/MenuItem.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextInput.h"
#include "platform/social/SocialPlugin.h"

namespace popuptest {

using shelltest::frames;
inline platform::social::SocialPlugin& social() { return platform::social::SocialPlugin::getInstance(); }

// ---- Input and time --------------------------------------------------------------------------
inline void wait(float seconds) { frames(static_cast<int>(std::lround(seconds * 60))); }

// A touch that begins and ends at a world point, or at the centre of a node.
inline void tapAt(const engine::Vec2& world) {
    auto* d = engine::Director::getInstance();
    const engine::Vec2 view = d->getOpenGLView()->worldToWindow(world);
    d->getEventDispatcher()->dispatchTouch(engine::TouchPhase::Began, 0, world, view);
    d->getEventDispatcher()->dispatchTouch(engine::TouchPhase::Ended, 0, world, view);
}

inline void tap(engine::Node* n) {
    ASSERT_NE(n, nullptr);
    const engine::Size s = n->getContentSize();
    const engine::Vec2 world = n->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
    tapAt(world);
}
// Tap, then let the press animation and the 0.2 s close run out.
inline void press(engine::Node* n) {
    tap(n);
    wait(0.5f);
}
inline void back() {
    auto* d = engine::Director::getInstance()->getEventDispatcher();
    d->dispatchKey(engine::KeyCode::KEY_BACK, true);
    d->dispatchKey(engine::KeyCode::KEY_BACK, false);
    frames(1);
}
inline void type(const std::string& text) {
    engine::TextInput::getInstance().insertText(text);
    frames(1);
}

inline bool shown(const engine::Node* n) { return n && n->isShownOnScreen(); }
inline void videoEarned() {
    shelltest::host().sendNative("rewardAdSuccessCallback");
    frames(2);
}
inline void videoFailed() {
    shelltest::host().sendNative("rewardAdFailedCallback");
    frames(2);
}

// The social and advertising services as a fresh process has them (none), and dropped again after.
inline void dropServices() {
    node = nullptr;
    AdNetwork::destroyInstance();
    FacebookBridge::destroyInstance();
    social().reset();
}

class PopupTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        screenSize = engine::Size(640, 1136);
        my_info = PlayerAllInfo();
        my_info.PlayerPlayMode = 2;
        my_info.PlayerGuestName = "Guest0042";
        my_info.PlayerName = "Guest0042";
        my_info.PlayerDeviceId = "id-device-A";
        my_info.Coin = 500;
        avalableNoOfChanceToViewVideo = firstTimeAvalableNoOfChanceToViewVideo;
        isShareRunning = false;
        dropServices();
        registerFacebookBridgeHooks();
        FacebookBridge::getInstance()->initSDKBox();
        FacebookBridge::loadSDKBox();
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        engine::Director::getInstance()->applyPendingScene();
        layer = addLayer();
        frames(1);
    }

    void TearDown() override {
        dropServices();
        ShellTest::TearDown();
    }

    LoginScene* addLayer() {
        LoginScene* l = LoginScene::create();
        l->setPosition(GameLayerPositionX, GameLayerPositionY);
        scene->addChild(l, 1000);
        return l;
    }

    void open(int code, LoginScene* on = nullptr) {
        LoginScene* target = on ? on : layer;
        node = target;
        target->showSpecificPopup(code);
        frames(1);
    }

    bool closed() const { return node == nullptr && layer->openPopup() == kPopupNone && layer->getScale() == 0; }

    // Rewarded videos from the host's first network, which always has one ready.
    void serveVideos() {
        AdNetwork::getInstance();
        rewardAdSequence = {"APPLOVIN"};
        shelltest::host().setBoolAnswer("showApplovinRewardAd", true);
    }
    // The social account the plug-in logs in as, with friends given as (id, name).
    void writeSocialAccount(const std::vector<std::pair<std::string, std::string>>& friends = {}) {
        std::string json = R"({"me": {"id": "fb-777", "name": "Social Sam", "first_name": "Sam",)"
                           R"( "last_name": "Social", "email": "sam@example.com"}, "friends": [)";
        for (size_t i = 0; i < friends.size(); ++i) {
            if (i) json += ",";
            json += R"({"id": ")" + friends[i].first + R"(", "name": ")" + friends[i].second + R"("})";
        }
        json += "]}";
        std::ofstream(dataDir_ + "social_account.json") << json;
    }
    void logInSocially(const std::vector<std::pair<std::string, std::string>>& friends = {}) {
        writeSocialAccount(friends);
        FacebookBridge::login();
        frames(3);
    }

    engine::Scene* scene = nullptr;
    LoginScene* layer = nullptr;
};

// The first menu item with `tag` under `root` (depth first), or null.
inline engine::MenuItem* item(engine::Node* root, int tag) {
    if (!root) return nullptr;
    for (engine::Node* child : root->getChildren()) {
        if (auto* i = dynamic_cast<engine::MenuItem*>(child); i && i->getTag() == tag) return i;
        if (engine::MenuItem* found = item(child, tag)) return found;
    }
    return nullptr;
}

inline std::string textOf(const engine::Label* label) { return label ? label->getString() : std::string(); }

}  // namespace popuptest
