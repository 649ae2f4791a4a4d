#include "PlaceholderScene.h"

#include <string>

#include "CommanBridge.h"
#include "GameGlobals.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Scene.h"

namespace {
constexpr int kProfileLabelTag = 10;

// Who is playing, as the launch (or a later cloud pull) left the profile.
std::string profileText() {
    const std::string& name = my_info.PlayerName.empty() ? my_info.PlayerGuestName : my_info.PlayerName;
    return name + "\n" + std::to_string(my_info.Coin) + " coins";
}
}  // namespace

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
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    if (engine::Label* title = engine::Label::createWithTTF("Ludo", "ARLRDBD.ttf", 96)) {
        title->setPosition(visible.width / 2, visible.height * 0.62f);
        title->enableOutline(engine::Color4B(0, 0, 0, 160), 3);
        addChild(title);
    }
    if (engine::Label* profile = engine::Label::createWithTTF(profileText(), "ARLRDBD.ttf", 36)) {
        profile->setPosition(visible.width / 2, visible.height * 0.45f);
        profile->setAlignment(engine::TextHAlignment::CENTER);
        profile->setTextColor(engine::Color4B(255, 224, 130, 255));
        addChild(profile, 0, kProfileLabelTag);
    }
    // The back key asks whether to leave, as every screen's back key does at the top level.
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [](engine::KeyCode key, engine::Event*) {
        if (key == engine::KeyCode::KEY_BACK) CommanBridge::getInstance()->showExitDialog();
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    // The cloud may bring the profile in after the launch; keep the text in step with it.
    schedule(
        [this](float) {
            if (auto* profile = dynamic_cast<engine::Label*>(getChildByTag(kProfileLabelTag)))
                if (profile->getString() != profileText()) profile->setString(profileText());
        },
        0.5f, "refreshProfile");
    return true;
}
