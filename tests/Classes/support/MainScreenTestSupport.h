// The home screen under test: a launched game (no first screen of its own), a returning guest
// unless a test says otherwise, the home screen run directly, taps at the centre of its nodes
// and time on the virtual clock.
#pragma once
#include <cmath>

#include "home/MainScreen.h"
#include "Classes/support/ShellTestSupport.h"
#include "engine/media/Audio.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"

namespace hometest {

using namespace shelltest;

inline engine::Director* director() { return engine::Director::getInstance(); }
inline void seconds(float s) { frames(int(std::lround(s * 60))); }
inline bool inputOn() { return director()->getEventDispatcher()->isEnabled(); }

// What a scene shows: its main layer's class.
inline std::string screenName(engine::Scene* scene) {
    if (!scene || scene->getChildren().empty()) return "";
    engine::Node* layer = scene->getChildren().front();
    return layer->getClassName();
}
inline std::string runningScreen() { return screenName(director()->getRunningScene()); }

inline void tapWorld(const engine::Vec2& p) {
    engine::EventDispatcher* d = director()->getEventDispatcher();
    const engine::Vec2 view = director()->getOpenGLView()->worldToWindow(p);
    d->dispatchTouch(engine::TouchPhase::Began, 0, p, view);
    d->dispatchTouch(engine::TouchPhase::Ended, 0, p, view);
}
// A tap at the middle of what the node shows on screen.
inline void tap(const engine::Node* node) {
    const engine::Rect box = node->getWorldBoundingBox();
    tapWorld(engine::Vec2(box.getMidX(), box.getMidY()));
}
inline void pressBack() {
    director()->getEventDispatcher()->dispatchKey(engine::KeyCode::KEY_BACK, true);
    director()->getEventDispatcher()->dispatchKey(engine::KeyCode::KEY_BACK, false);
}

// The first node under `root`, in drawing order, showing `picture` (any visibility).
inline engine::Sprite* findSprite(engine::Node* root, const std::string& picture) {
    if (auto* s = dynamic_cast<engine::Sprite*>(root); s && s->getTextureFileName() == picture) return s;
    for (engine::Node* child : root->getChildren())
        if (engine::Sprite* found = findSprite(child, picture)) return found;
    return nullptr;
}

inline engine::AudioRecorder& audio() { return dynamic_cast<engine::AudioRecorder&>(engine::Audio::getInstance()); }

class HomeTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        launch();
        my_info.PlayerPlayMode = 2;  // the first-time choice was made on an earlier visit
        // and today's bonus was taken, so the daily popup stays out of tests that do not ask for it
        store().setIntegerForKey("Prv_Date", CommanBridge::getInstance()->getCurrentDate());
    }

    // Opens a new home screen as the only scene and lets its first frame run.
    MainScreen* openHome() {
        director()->replaceScene(MainScreen::createScene());
        director()->applyPendingScene();
        MainScreen* home = currentHome();
        EXPECT_NE(home, nullptr);
        return home;
    }
    static MainScreen* currentHome() {
        engine::Scene* scene = director()->getRunningScene();
        return scene && !scene->getChildren().empty() ? dynamic_cast<MainScreen*>(scene->getChildren().front()) : nullptr;
    }
};

}  // namespace hometest
