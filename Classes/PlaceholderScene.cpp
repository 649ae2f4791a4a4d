#include "PlaceholderScene.h"

#include "engine/Director.h"
#include "engine/Scene.h"

engine::Scene* PlaceholderScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    if (PlaceholderScene* layer = create()) scene->addChild(layer);
    return scene;
}

PlaceholderScene* PlaceholderScene::create() { return engine::createAutoreleased<PlaceholderScene>(); }

bool PlaceholderScene::init() {
    if (!engine::Layer::init()) return false;
    engine::LayerColor* background = engine::LayerColor::create(engine::Color4B(18, 92, 54, 255));
    if (background) addChild(background, -1);
    return true;
}
