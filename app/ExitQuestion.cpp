/*
 * Asks whether to quit by laying a dimmed layer over the running scene, and passes the chosen
 * answer to the host activity. No pointer to the layer is kept: show, hide and isShown look it up
 * by name in the running scene, so a question left on a replaced scene no longer counts as shown.
 * The layer is fully built before it joins the scene.
 */
#include "ExitQuestion.h"

#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Layer.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItem.h"
#include "engine/scene/Scene.h"
#include "platform/host/HostActivity.h"

using namespace engine;

namespace {
constexpr int kOverEverything = 1000000;

MenuItemLabel* answerItem(const char* text, bool quit) {
    Label* label = Label::createWithTTF(text, "ARLRDBD.ttf", 44);
    if (!label) return nullptr;
    return MenuItemLabel::create(label, [quit](Ref*) { platform::host::HostActivity::getInstance().answerExitDialog(quit); });
}

Node* findPanel() {
    Scene* scene = Director::getInstance()->getRunningScene();
    return scene ? scene->getChildByName(ExitQuestion::kNodeName) : nullptr;
}
}  // namespace

void ExitQuestion::show() {
    Scene* scene = Director::getInstance()->getRunningScene();
    // A second call while the question is up changes nothing, so there is one layer for hide to
    // remove.
    if (!scene || findPanel()) return;
    LayerColor* shade = LayerColor::create(Color4B(0, 0, 0, 170));
    if (!shade) return;
    const Size visible = Director::getInstance()->getVisibleSize();
    // The game behind does not hear a touch while the question is up.
    auto* blocker = EventListenerTouchOneByOne::create();
    blocker->setSwallowTouches(true);
    // The touch has to be claimed here, since swallowing applies to claimed touches.
    blocker->onTouchBegan = [](Touch*, Event*) { return true; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(blocker, shade);

    if (LayerColor* panel = LayerColor::create(Color4B(40, 52, 70, 255), 580, 300)) {
        // Subtracting half of the panel's 580 by 300 centres it in the visible area.
        panel->setPosition(visible.width / 2 - 290, visible.height / 2 - 150);
        shade->addChild(panel);
    }
    if (Label* question = Label::createWithTTF("Do you want to exit the game?", "ARLRDBD.ttf", 34)) {
        question->setPosition(visible.width / 2, visible.height / 2 + 60);
        shade->addChild(question);
    }
    MenuItemLabel* yes = answerItem("Yes", true);
    MenuItemLabel* no = answerItem("No", false);
    if (yes && no) {
        Menu* menu = Menu::create(no, yes);
        menu->alignItemsHorizontallyWithPadding(120);
        menu->setPosition(visible.width / 2, visible.height / 2 - 60);
        shade->addChild(menu);
    }
    // The name is what findPanel searches for; the high order draws the question above scene
    // children of lower order.
    scene->addChild(shade, kOverEverything, kNodeName);
}

void ExitQuestion::hide() {
    if (Node* panel = findPanel()) panel->removeFromParent();
}

bool ExitQuestion::isShown() { return findPanel() != nullptr; }
