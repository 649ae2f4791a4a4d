// Shared fixture for headless engine tests: a fresh director per test, frames on the virtual
// 60 fps clock, and taps delivered through the real event dispatcher.
#pragma once
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace enginetest {

constexpr float kFrame = 1.0f / 60.0f;

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override { director()->reset(); }
    void TearDown() override { director()->reset(); }

    static engine::Director* director() { return engine::Director::getInstance(); }

    // Makes `scene` the running scene now: the first one directly, later ones by a replace that
    // is applied at once (the frame loop would apply it at the start of the next frame).
    engine::Scene* runScene(engine::Scene* scene) {
        if (!director()->getRunningScene()) director()->runWithScene(scene);
        else director()->replaceScene(scene);
        director()->applyPendingScene();
        return scene;
    }
    // A new empty scene, running.
    engine::Scene* runEmptyScene() { return runScene(engine::Scene::create()); }

    static void tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) director()->mainLoop(kFrame);
    }
    // Ticks whole frames until `seconds` of game time have passed (rounded to the nearest frame).
    static void advance(float seconds) { tick(static_cast<int>(std::lround(seconds / kFrame))); }

    static engine::Vec2 toView(float x, float y) {
        return director()->getOpenGLView()->worldToWindow(engine::Vec2(x, y));
    }
    // A touch that begins and ends at world point (x, y), touch id 0.
    static void tapWorld(float x, float y, int id = 0) {
        touchWorld(engine::TouchPhase::Began, x, y, id);
        touchWorld(engine::TouchPhase::Ended, x, y, id);
    }
    static void touchWorld(engine::TouchPhase phase, float x, float y, int id = 0) {
        director()->getEventDispatcher()->dispatchTouch(phase, id, engine::Vec2(x, y), toView(x, y));
    }
    static void releaseKey(engine::KeyCode key) {
        director()->getEventDispatcher()->dispatchKey(key, true);
        director()->getEventDispatcher()->dispatchKey(key, false);
    }
};

}  // namespace enginetest
