/*
 * Turns touches on the items among its children into selection and, on release, at most one
 * activation. onTouchBegan picks an item and starts following that touch, onTouchMoved picks
 * again, and onTouchEnded activates the item if the finger is still on it; cancelling and onExit
 * just drop the press. tracking_, trackedTouch_ and selectedItem_ describe one press and are
 * cleared together by endTracking. The align methods place the children once, so later additions
 * or size changes need another call.
 */
#include "Menu.h"

#include "ClippingNode.h"
#include "engine/scene/Director.h"

namespace engine {

Menu* Menu::create() { return createWithArray({}); }

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* menu = new Menu();
    if (!menu->initWithArray(items)) {
        delete menu;
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

bool Menu::init() { return initWithArray({}); }

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    Director* director = Director::getInstance();
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(director->getWinSize());
    const Size visible = director->getVisibleSize();
    const Vec2 origin = director->getVisibleOrigin();
    setPosition(origin.x + visible.width / 2, origin.y + visible.height / 2);
    // Fading or tinting the menu fades or tints its items.
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    // Later items get a higher z, so where two overlap the later one is on top. Nulls use up no z.
    int z = 0;
    for (MenuItem* item : items)
        if (item) addChild(item, z++);

    // Keeps a second init from registering a second listener; the reference taken here is the one
    // the destructor gives back.
    if (!listener_) {
        listener_ = EventListenerTouchOneByOne::create();
        listener_->retain();
        listener_->setSwallowTouches(true);
        listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        listener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        listener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        listener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
    }
    return true;
}

Menu::~Menu() {
    // Node's destructor takes the listener out of the dispatcher; only our reference is left.
    if (listener_) listener_->release();
}

MenuItem* Menu::getItemForTouch(const Vec2& worldPoint) const {
    const std::vector<Node*>& children = getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isEnabled() || !item->isShownOnScreen()) continue;
        // An item scrolled out of a list or masked by a clip is not there for the finger.
        if (ClippingNode::isPointClippedOut(item, worldPoint)) continue;
        const Size& size = item->getContentSize();
        // A scale-0 item has no inverse; its points land far outside any rectangle.
        if (Rect(0, 0, size.width, size.height).containsPoint(item->convertToNodeSpace(worldPoint))) return item;
    }
    return nullptr;
}

void Menu::select(MenuItem* item) {
    if (item == selectedItem_.get()) return;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = item;
    if (item) item->selected();
}

void Menu::endTracking() {
    select(nullptr);
    tracking_ = false;
    trackedTouch_ = -1;
}

bool Menu::onTouchBegan(Touch* touch, Event*) {
    if (tracking_ || !enabled_ || !isShownOnScreen()) return false;
    MenuItem* item = getItemForTouch(touch->getLocation());
    if (!item) return false;
    tracking_ = true;
    trackedTouch_ = touch->getId();
    select(item);
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event*) {
    if (!tracking_ || touch->getId() != trackedTouch_) return;
    // Off every item this selects null, yet tracking goes on, so sliding back onto an item selects
    // it again.
    select(getItemForTouch(touch->getLocation()));
}

void Menu::onTouchEnded(Touch* touch, Event*) {
    if (!tracking_ || touch->getId() != trackedTouch_) return;
    // Taken before endTracking drops selectedItem_, which may hold the last reference to the item.
    RefPtr<MenuItem> item = selectedItem_;
    const bool stillOnIt = item && getItemForTouch(touch->getLocation()) == item.get();
    // The callback may remove the menu itself; it lives until the callback returns.
    RefPtr<Menu> keepMenu(this);
    endTracking();
    if (stillOnIt && enabled_) item->activate();
}

void Menu::onTouchCancelled(Touch* touch, Event*) {
    if (!tracking_ || touch->getId() != trackedTouch_) return;
    endTracking();
}

void Menu::onExit() {
    // Without this, a menu removed in mid-press could come back with tracking_ still set and
    // refuse new touches.
    endTracking();
    Node::onExit();
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    const std::vector<Node*>& children = getChildren();
    // Starts at -padding because the loop adds one gap too many. Three items 40 high with padding
    // 5 make -5 + 3 * 45 = 130, so y starts at 65 and the centres fall at 45, 0 and -45, the first
    // child on top.
    float height = -padding;
    for (const Node* c : children) height += c->getContentSize().height * c->getScaleY() + padding;
    float y = height / 2;
    for (Node* c : children) {
        const float h = c->getContentSize().height * c->getScaleY();
        c->setPosition(0, y - h / 2);
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    const std::vector<Node*>& children = getChildren();
    // Widths 100 and 60 with padding 10 make 170, so x starts at -85 and the middles of the two
    // slots are at -35 and 55.
    float width = -padding;
    for (const Node* c : children) width += c->getContentSize().width * c->getScaleX() + padding;
    float x = -width / 2;
    for (Node* c : children) {
        const float w = c->getContentSize().width * c->getScaleX();
        c->setPosition(x + w / 2, 0);
        x += w + padding;
    }
}

}  // namespace engine
