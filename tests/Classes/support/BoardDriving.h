// Driving a board scene as a player would: taps on what is shown, frames on the virtual clock,
// and a look at which layer runs. Shared by the tests of the boards against the computer and of
// Snakes & Ladders.
#pragma once
#include <string>

#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/support/Frames.h"

namespace boarddriving {

inline engine::Director* director() { return engine::Director::getInstance(); }
inline bool inputOn() { return director()->getEventDispatcher()->isEnabled(); }

inline void touch(engine::TouchPhase phase, engine::Vec2 world) {
    director()->getEventDispatcher()->dispatchTouch(phase, 0, world,
                                                    director()->getOpenGLView()->worldToWindow(world));
}
inline void tapWorld(engine::Vec2 world) {
    touch(engine::TouchPhase::Began, world);
    touch(engine::TouchPhase::Ended, world);
}
// A tap on the centre of what `target` shows.
inline void tap(engine::Node* target) {
    const engine::Size size = target->getContentSize();
    tapWorld(target->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
}
inline void backKey() {
    director()->getEventDispatcher()->dispatchKey(engine::KeyCode::KEY_BACK, true);
    director()->getEventDispatcher()->dispatchKey(engine::KeyCode::KEY_BACK, false);
}

// Replaces the running scene by `scene` at once.
inline engine::Scene* open(engine::Scene* scene) {
    if (!director()->getRunningScene()) director()->runWithScene(scene);
    else director()->replaceScene(scene);
    director()->applyPendingScene();
    return scene;
}

// The main layer of the running scene, when it is a T.
template <typename T> T* runningLayer() {
    engine::Scene* scene = director()->getRunningScene();
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren())
        if (auto* layer = dynamic_cast<T*>(child)) return layer;
    return nullptr;
}

// The running layer's class.
inline std::string runningScreen() {
    engine::Scene* scene = director()->getRunningScene();
    if (!scene || scene->getChildren().empty()) return "";
    engine::Node* layer = scene->getChildren()[0];
    return layer->getClassName();
}

inline void seconds(float s) { testsupport::frames(static_cast<int>(s * 60 + 0.5f)); }

}  // namespace boarddriving
