/*
 * Shows a text screen in place of another screen and leaves it through a factory kept in back_.
 * The factory is called only when the user leaves, so the next scene isn't built in advance. Touch
 * and key listeners both end in leave(), which uses leaving_ to make the change of scene happen
 * once.
 */
#include "online/ComingSoonScene.h"

#include "shell/CommanBridge.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"

engine::Scene* ComingSoonScene::createScene(const std::string& standsFor, SceneFactory back) {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    auto* layer = engine::createAutoreleased<ComingSoonScene>(standsFor, std::move(back));
    if (layer) scene->addChild(layer);
    return scene;
}

bool ComingSoonScene::init(const std::string& standsFor, SceneFactory back) {
    if (!engine::Layer::init()) return false;
    standsFor_ = standsFor;
    back_ = std::move(back);
    if (auto* background = engine::LayerColor::create(engine::Color4B(30, 40, 70, 255))) addChild(background, -1);
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    if (auto* label = engine::Label::createWithTTF(standsFor + "\nis not built yet\n\ntap to go back", "ARLRDBD.ttf", 40)) {
        label->setPosition(visible.width / 2, visible.height / 2);
        label->setAlignment(engine::TextHAlignment::CENTER);
        addChild(label);
    }
    auto* touches = engine::EventListenerTouchAllAtOnce::create();
    touches->onTouchesEnded = [this](const std::vector<engine::Touch*>&, engine::Event*) { leave(); };
    auto* keys = engine::EventListenerKeyboard::create();
    // Other keys are ignored; only the release of the back key leaves.
    keys->onKeyReleased = [this](engine::KeyCode key, engine::Event*) {
        if (key == engine::KeyCode::KEY_BACK) leave();
    };
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithSceneGraphPriority(touches, this);
    dispatcher->addEventListenerWithSceneGraphPriority(keys, this);
    dispatcher->setEnabled(true);  // as every screen's start does: a lock from the screen before ends
    return true;
}

void ComingSoonScene::leave() {
    if (leaving_) return;
    // leaving_ stays false here, so after the question is dismissed another tap can ask again.
    if (!back_) {
        CommanBridge::getInstance()->showExitDialog();
        return;
    }
    engine::Scene* next = back_();
    // A factory that returns null keeps this screen up, and the next tap calls it again.
    if (!next) return;
    // A second tap or back key arriving before the swap would otherwise build and push in another
    // scene.
    leaving_ = true;
    engine::Director::getInstance()->replaceScene(next);
}
