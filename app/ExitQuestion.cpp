/*
 * Puts a yes/no question on the running scene and takes it away again. The scene graph holds the
 * only state: the shade is added under a fixed name, and showing, hiding and the shown test all
 * look it up there. A button does not close the panel; it passes its answer to HostActivity, and
 * the UI hook in main.cpp calls hide() when the host reports the dialog closed.
 */
#include "ExitQuestion.h"

#include <algorithm>

#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Layer.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItem.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Scene.h"
#include "platform/host/HostActivity.h"

using namespace engine;

namespace {
constexpr int kOverEverything = 1000000;

// An answer: its word on a button of the game's own style.
MenuItem* answerItem(const char* text, const char* picture, bool quit) {
    // `quit` is captured by value because the callback runs long after this function has returned.
    auto answer = [quit](Ref*) { platform::host::HostActivity::getInstance().answerExitDialog(quit); };
    MenuItemImage* item = MenuItemImage::create(picture, picture, answer);
    Label* label = Label::createWithTTF(text, "ARLRDBD.ttf", 40);
    // Null when the picture or the font gives no node, so the caller must test the result before
    // placing it.
    if (!item || !label) return nullptr;
    label->setTextColor(Color4B(255, 255, 255, 255));
    label->enableOutline(Color4B(40, 30, 30, 255), 3);
    label->setPosition(item->getContentSize().width / 2, item->getContentSize().height / 2);
    item->addChild(label);
    return item;
}

// The lookup starts from the current scene each time, so no pointer is kept that a scene change
// could leave dangling.
Node* findPanel() {
    Scene* scene = Director::getInstance()->getRunningScene();
    return scene ? scene->getChildByName(ExitQuestion::kNodeName) : nullptr;
}
}  // namespace

void ExitQuestion::show() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene || findPanel()) return;
    LayerColor* shade = LayerColor::create(Color4B(0, 0, 0, 170));
    if (!shade) return;
    const Size visible = Director::getInstance()->getVisibleSize();
    // The game behind does not hear a touch while the question is up.
    auto* blocker = EventListenerTouchOneByOne::create();
    blocker->setSwallowTouches(true);
    // Returning true claims the touch; together with swallowing, that stops it from reaching
    // listeners below. The listener is tied to the shade and goes away with it.
    blocker->onTouchBegan = [](Touch*, Event*) { return true; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(blocker, shade);

    // The popups' panel, scaled with the window as the game's own popups are.
    const float scale = std::min(visible.width / 640, visible.height / 1136);
    if (Sprite* panel = Sprite::create("exit_popup.png")) {
        panel->setPosition(visible.width / 2, visible.height / 2);
        panel->setScale(scale);
        shade->addChild(panel);
    }
    // The scale goes into the font size, not the node: a visible area of 320 x 1136 gives scale
    // 0.5 and text of size 15.
    if (Label* question = Label::createWithTTF("Do you want to exit the game?", "ARLRDBD.ttf", 30 * scale)) {
        question->setTextColor(Color4B(120, 60, 30, 255));
        question->setPosition(visible.width / 2, visible.height / 2 + 10 * scale);
        shade->addChild(question);
    }
    MenuItem* yes = answerItem("Yes", "exit_yes.png", true);
    MenuItem* no = answerItem("No", "exit_no.png", false);
    // Both buttons or neither. Their positions are relative to the menu, 130 scaled units either
    // side of its centre.
    if (yes && no) {
        yes->setScale(scale);
        no->setScale(scale);
        Menu* menu = Menu::create(no, yes);
        no->setPosition(-130 * scale, 0);
        yes->setPosition(130 * scale, 0);
        menu->setPosition(visible.width / 2, visible.height / 2 - 90 * scale);
        shade->addChild(menu);
    }
    scene->addChild(shade, kOverEverything, kNodeName);
}

void ExitQuestion::hide() {
    if (Node* panel = findPanel()) panel->removeFromParent();
}

bool ExitQuestion::isShown() { return findPanel() != nullptr; }
