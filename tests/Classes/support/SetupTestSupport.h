// A launched game on a fresh device for the setup screens, the coin overlay, the spin wheel and
// the rating popup: a screen is opened as the home screen would open it, tapped at design points
// and advanced on the virtual clock.
#pragma once
#include "Classes/support/ShellTestSupport.h"

#include <functional>
#include <string>

#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextInput.h"

namespace setuptest {

using shelltest::frames;
using shelltest::host;
using shelltest::store;

class SetupTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        launch();
    }

    // Replaces the running scene with `scene` and lets one frame apply it.
    engine::Scene* open(engine::Scene* scene) {
        engine::Director::getInstance()->replaceScene(scene);
        frames(1);
        return scene;
    }

    static engine::Node* runningLayer() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        return scene->getChildren().front();
    }
    template <typename T> static T* running() { return dynamic_cast<T*>(runningLayer()); }

    // The screen on top: its class.
    static std::string runningScreen() {
        engine::Node* layer = runningLayer();
        if (!layer) return "";
        return layer->getClassName();
    }

    // The n-th node (depth first) under the running scene that shows picture `texture`, or whose
    // label reads `text`; shownOnly skips what a person could not see.
    static engine::Node* find(const std::string& what, int nth = 0, bool shownOnly = true) {
        engine::Node* found = nullptr;
        int seen = 0;
        std::function<void(engine::Node*)> walk = [&](engine::Node* n) {
            if (found) return;
            engine::NodeDescription d;
            n->describe(d);
            if ((!shownOnly || n->isShownOnScreen()) && ((d.hasTexture && d.texture == what) || (d.hasText && d.text == what))) {
                if (seen++ == nth) {
                    found = n;
                    return;
                }
            }
            for (engine::Node* child : n->getChildren()) walk(child);
        };
        if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene()) walk(scene);
        return found;
    }
    template <typename T> static T* findOf() {
        T* found = nullptr;
        std::function<void(engine::Node*)> walk = [&](engine::Node* n) {
            if (found) return;
            if ((found = dynamic_cast<T*>(n))) return;
            for (engine::Node* child : n->getChildren()) walk(child);
        };
        if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene()) walk(scene);
        return found;
    }
    static bool shows(const std::string& what) { return find(what) != nullptr; }
    static void tapOn(const std::string& what, int nth = 0) {
        engine::Node* n = find(what, nth);
        ASSERT_NE(n, nullptr) << what;
        tap(n);
    }

    static engine::Vec2 centreOf(const engine::Node* node) {
        const engine::Rect box = node->getWorldBoundingBox();
        return engine::Vec2(box.getMidX(), box.getMidY());
    }
    static void tapAt(const engine::Vec2& world) {
        auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        const engine::Vec2 view = engine::Director::getInstance()->getOpenGLView()->worldToWindow(world);
        dispatcher->dispatchTouch(engine::TouchPhase::Began, 0, world, view);
        dispatcher->dispatchTouch(engine::TouchPhase::Ended, 0, world, view);
    }
    static void tap(const engine::Node* node) { tapAt(centreOf(node)); }
    static void backKey() {
        auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        dispatcher->dispatchKey(engine::KeyCode::KEY_BACK, true);
        dispatcher->dispatchKey(engine::KeyCode::KEY_BACK, false);
    }
    static void type(const std::string& text) { engine::TextInput::getInstance().insertText(text); }
    static void seconds(float s) { frames(int(s * 60 + 0.5f)); }
};

}  // namespace setuptest
