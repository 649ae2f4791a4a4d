/*
 * Implements the scene-graph node: parents retain their children, cache nothing about world space,
 * and pass colour and opacity down as they change. Timed callbacks and actions live in the
 * director's scheduler and action manager, keyed by the node. Joining a running parent runs
 * onEnter(), which resumes them down the subtree; detaching runs onExit(), which pauses them, and
 * an optional cleanup() that drops them. Drawing walks the same tree through visit(), sorting
 * children only when their order has changed.
 */
#include "Node.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "Director.h"
#include "engine/base/Log.h"
#include "EventDispatcher.h"
#include "Scene.h"

namespace engine {

// Stands in for the result when a world point cannot be mapped into a node, as at scale 0. It lies
// so far out that a hit test against an ordinary rectangle fails.
const Vec2 kUnreachablePoint{-1.0e9f, -1.0e9f};

namespace {
uint64_t nextArrival() {
    static uint64_t counter = 0;
    return ++counter;
}
}  // namespace

Node::Node() = default;

Node* Node::create() { return createAutoreleased<Node>(); }

bool Node::init() { return true; }

Node::~Node() {
    // A node may outlive the director, and then there is nothing to unregister from. Otherwise
    // this must happen here: the update callback captures a raw this and would run on a dead node.
    Director* director = Director::getInstanceIfExists();
    if (director) {
        director->getScheduler()->unscheduleAllForTarget(this);
        director->getActionManager()->removeAllActionsFromTarget(this);
        director->getEventDispatcher()->removeEventListenersForTarget(this);
    }
    for (Node* child : children_) {
        // A child somebody else retains lives on, so its parent pointer is cleared before this
        // node's reference is given up.
        child->parent_ = nullptr;
        child->release();
    }
}

// ---------------------------------------------------------------------------------------------
// Children

void Node::addChild(Node* child) { addChild(child, child ? child->localZOrder_ : 0); }

void Node::addChild(Node* child, int localZOrder) {
    if (!child) return;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) return;
    // Set before insertion, so that an onEnter() triggered by it already sees the tag.
    child->setTag(tag);
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child) return;
    child->setName(name);
    insertChild(child, localZOrder);
}

// All addChild() overloads end here. The child is fully linked and has its inherited colour and
// opacity before onEnter() runs, because that handler may look at its parent or change the tree.
void Node::insertChild(Node* child, int z) {
    if (child->parent_) {
        log("Node: child already has a parent; not added");
        return;
    }
    // A cycle would make every walk up the parents endless. isAncestorOf() does not count the node
    // itself, hence the separate comparison.
    if (child == this || child->isAncestorOf(this)) {
        log("Node: adding a node under itself is refused");
        return;
    }
    child->retain();
    child->parent_ = this;
    child->localZOrder_ = z;
    child->orderOfArrival_ = nextArrival();
    children_.push_back(child);
    reorderDirty_ = true;
    // 255 and white are the neutral factors: a parent that does not cascade leaves the child's own
    // values unchanged.
    child->updateDisplayedOpacity(cascadeOpacity_ ? displayedOpacity_ : 255);
    child->updateDisplayedColor(cascadeColor_ ? displayedColor_ : Color3B::WHITE);
    if (running_) child->onEnter();
}

// Looks at direct children only and returns the first match in storage order. With duplicate tags
// the answer can change once the list has been sorted.
Node* Node::getChildByTag(int tag) const {
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    if (name.empty()) return nullptr;
    for (Node* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

// Sorts by z, then by arrival, and only after something marked the order dirty. Children added
// with z 1, 0, 0 come out as second, third, first.
void Node::sortChildrenIfNeeded() const {
    if (!reorderDirty_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        return a->localZOrder_ != b->localZOrder_ ? a->localZOrder_ < b->localZOrder_
                                                  : a->orderOfArrival_ < b->orderOfArrival_;
    });
    reorderDirty_ = false;
}

// Returns the live list, not a copy. Code that may add or remove children while looping has to
// copy it first, as onEnter() does.
const std::vector<Node*>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return children_;
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::detachChild(Node* child, size_t index, bool cleanup) {
    // Its exit handler may remove siblings, or the child itself: hold it, and find it again
    // rather than trust `index`.
    child->retain();
    // Exit and cleanup run while the child is still linked, so its handlers can reach the parent
    // and the scene.
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    // If a handler already detached the child, find() yields the end, index equals the size, and
    // the block below is skipped. The parent's reference is thus released once only.
    if (index >= children_.size() || children_[index] != child)
        index = size_t(std::find(children_.begin(), children_.end(), child) - children_.begin());
    if (index < children_.size() && child->parent_ == this) {
        child->parent_ = nullptr;
        children_.erase(children_.begin() + long(index));
        child->release();
    }
    // Drops the temporary hold taken at the top; the release above was the parent's own reference.
    // The child may be destroyed here.
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    detachChild(child, size_t(it - children_.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* c = getChildByName(name)) removeChild(c, cleanup);
}

// Asks for the last child afresh each round instead of iterating, so exit handlers may change the
// list. Children they add are removed as well.
void Node::removeAllChildrenWithCleanup(bool cleanup) {
    while (!children_.empty()) detachChild(children_.back(), children_.size() - 1, cleanup);
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (child && child->parent_ == this) child->setLocalZOrder(localZOrder);
}

// Walks up from other's parent, so a node is not its own ancestor, and a null other gives false.
bool Node::isAncestorOf(const Node* other) const {
    for (const Node* p = other ? other->parent_ : nullptr; p; p = p->parent_)
        if (p == this) return true;
    return false;
}

void Node::setLocalZOrder(int z) {
    if (z == localZOrder_) return;  // the same z again keeps the node's place among its equals
    localZOrder_ = z;
    // A fresh arrival number puts the node in front of siblings that already have the new z.
    orderOfArrival_ = nextArrival();
    if (parent_) parent_->reorderDirty_ = true;
}

// ---------------------------------------------------------------------------------------------
// Transform

void Node::setPosition(const Vec2& position) {
    position_ = position;
    transformDirty_ = true;
}

void Node::setAnchorPoint(const Vec2& anchor) {
    anchor_ = anchor;
    transformDirty_ = true;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
    transformDirty_ = true;
}

void Node::setContentSize(const Size& size) {
    contentSize_ = size;
    transformDirty_ = true;
}

void Node::setScale(float scale) { setScale(scale, scale); }

void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
    transformDirty_ = true;
}

void Node::setScaleX(float sx) { setScale(sx, scaleY_); }
void Node::setScaleY(float sy) { setScale(scaleX_, sy); }

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    transformDirty_ = true;
}

// Only the local matrix is cached. Every setter that feeds it must set transformDirty_, or drawing
// and hit tests keep using the old one.
AffineTransform Node::getNodeToParentTransform() const {
    if (!transformDirty_) return transform_;
    // Rotation is clockwise for positive angles in a y-up space.
    const float rad = rotation_ * 3.14159265358979323846f / 180.0f;
    const float c = std::cos(rad), s = std::sin(rad);
    AffineTransform t;
    // At 90 degrees and scale 1, c is 0 and s is 1, so the point (1, 0) goes to (0, -1), a
    // clockwise quarter turn.
    t.a = c * scaleX_;
    t.b = -s * scaleX_;
    t.c = s * scaleY_;
    t.d = c * scaleY_;
    // The anchor is the pivot of scale and rotation either way; a layer that ignores it for its
    // position still has its corner on the position at scale 1, and a popup layer scaled from 0
    // grows out of its centre.
    const Vec2 ap = getAnchorPointInPoints();
    const Vec2 origin = ignoreAnchor_ ? position_ + ap : position_;
    // Chooses the translation that makes the anchor land on origin. With ap (50, 25), scale 2 and
    // position (200, 100), tx, ty is (100, 50), and the anchor maps back to (200, 100). With the
    // anchor ignored, origin is (250, 125) and the translation (150, 75).
    t.tx = origin.x - (t.a * ap.x + t.c * ap.y);
    t.ty = origin.y - (t.b * ap.x + t.d * ap.y);
    transform_ = t;
    transformDirty_ = false;
    return t;
}

// Multiplies the local matrices up to the root on each call. Nothing is cached, so a moved
// ancestor needs no notice to its descendants, but the cost grows with depth.
AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform().concat(t);
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    AffineTransform inverse;
    if (!getNodeToWorldTransform().invert(inverse)) {
        // The zero matrix discards the input, so every world point maps to kUnreachablePoint.
        inverse = AffineTransform{0, 0, 0, 0, kUnreachablePoint.x, kUnreachablePoint.y};
    }
    return inverse;
}

bool Node::hasInvertibleWorldTransform() const {
    AffineTransform unused;
    return getNodeToWorldTransform().invert(unused);
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    const Vec2 p = convertToNodeSpace(worldPoint);
    // Without an inverse the far-off point is returned as it is, not shifted by the anchor, so it
    // still equals kUnreachablePoint.
    if (!hasInvertibleWorldTransform()) return p;
    return p - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

Rect Node::getWorldBoundingBox() const {
    return getNodeToWorldTransform().applyRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// ---------------------------------------------------------------------------------------------
// Appearance

bool Node::isShownOnScreen() const {
    // One zero axis on the node or an ancestor is enough to hide it. Opacity is not considered: a
    // fully transparent node still counts as shown.
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_ || n->scaleX_ == 0.0f || n->scaleY_ == 0.0f) return false;
    return true;
}

void Node::setOpacity(uint8_t opacity) {
    // The node's own value is kept apart from the displayed one, so a parent can fade out and back
    // without the child losing its setting.
    realOpacity_ = opacity;
    const uint8_t parentOpacity = parent_ && parent_->cascadeOpacity_ ? parent_->displayedOpacity_ : 255;
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // Scales by the parent's share and rounds down: 128 under a parent at 128 gives 16384 / 255,
    // shown as 64. The product is narrowed to a byte only after the division.
    displayedOpacity_ = uint8_t(unsigned(realOpacity_) * parentOpacity / 255);
    if (cascadeOpacity_)
        for (Node* c : children_) c->updateDisplayedOpacity(displayedOpacity_);
}

void Node::setCascadeOpacityEnabled(bool on) {
    cascadeOpacity_ = on;
    // Children are refreshed in both cases; turning cascading off hands them 255, which restores
    // their own opacity.
    for (Node* c : children_) c->updateDisplayedOpacity(on ? displayedOpacity_ : 255);
}

void Node::setColor(const Color3B& color) {
    realColor_ = color;
    const Color3B parentColor = parent_ && parent_->cascadeColor_ ? parent_->displayedColor_ : Color3B::WHITE;
    updateDisplayedColor(parentColor);
}

// Same scheme as opacity, per channel: 200 under a parent's 100 shows as 78. If this node does not
// cascade, its children need no update.
void Node::updateDisplayedColor(const Color3B& parent) {
    displayedColor_ = Color3B(uint8_t(unsigned(realColor_.r) * parent.r / 255), uint8_t(unsigned(realColor_.g) * parent.g / 255),
                              uint8_t(unsigned(realColor_.b) * parent.b / 255));
    if (cascadeColor_)
        for (Node* c : children_) c->updateDisplayedColor(displayedColor_);
}

void Node::setCascadeColorEnabled(bool on) {
    cascadeColor_ = on;
    for (Node* c : children_) c->updateDisplayedColor(on ? displayedColor_ : Color3B::WHITE);
}

// ---------------------------------------------------------------------------------------------
// Life cycle

void Node::onEnter() {
    // Set before the walk, so a child added by a handler enters through insertChild(), being
    // absent from the copy below. The running_ test in the loop keeps a child from entering twice.
    running_ = true;
    resume();
    // Copy: a child's onEnter may add or remove siblings.
    const std::vector<Node*> children = getChildren();
    for (Node* c : children) {
        c->retain();
        if (c->parent_ == this && !c->running_) c->onEnter();
        c->release();
    }
}

void Node::onExit() {
    // Pausing keeps callbacks and actions registered, so a node removed without cleanup picks them
    // up again at its next onEnter().
    pause();
    // Cleared before the children exit, so that a child added by an exit handler is not entered
    // into a node on its way out.
    running_ = false;
    const std::vector<Node*> children = getChildren();
    for (Node* c : children) {
        c->retain();
        if (c->parent_ == this && c->running_) c->onExit();
        c->release();
    }
}

// Drops callbacks and actions for the whole subtree, running or not. Event listeners stay
// registered; the destructor removes those.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    const std::vector<Node*> children = children_;
    for (Node* c : children) c->cleanup();
}

// Climbs to the root, which may be this node itself. The result is null when the root is not a
// Scene, as in a subtree not yet attached to one.
Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

// ---------------------------------------------------------------------------------------------
// Scheduling

void Node::scheduleUpdateWithPriority(int priority) {
    // Passing !running_ registers the callback paused when the node is off stage; onEnter()
    // resumes it. The other schedule calls and runAction() do the same.
    Director::getInstance()->getScheduler()->scheduleUpdate([this](float dt) { update(dt); }, this, priority, !running_);
}

void Node::unscheduleUpdate() { Director::getInstance()->getScheduler()->unscheduleUpdate(this); }

void Node::schedule(SchedulerFunc callback, const std::string& key) { schedule(std::move(callback), 0.0f, key); }

void Node::schedule(SchedulerFunc callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, kRepeatForever, 0.0f, key);
}

void Node::schedule(SchedulerFunc callback, float interval, unsigned repeat, float delay, const std::string& key) {
    Director::getInstance()->getScheduler()->schedule(std::move(callback), this, interval, repeat, delay, !running_, key);
}

void Node::scheduleOnce(SchedulerFunc callback, float delay, const std::string& key) {
    // Zero repeats after the first call, so the callback fires once, after the delay.
    schedule(std::move(callback), 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key) { Director::getInstance()->getScheduler()->unschedule(key, this); }

bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance()->getScheduler()->isScheduled(key, const_cast<Node*>(this));
}

void Node::unscheduleAllCallbacks() { Director::getInstance()->getScheduler()->unscheduleAllForTarget(this); }

// ---------------------------------------------------------------------------------------------
// Actions

Action* Node::runAction(Action* action) {
    // A null action is passed over; otherwise the same pointer comes back, so the caller can keep
    // it or tag it.
    if (!action) return nullptr;
    Director::getInstance()->getActionManager()->addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() { Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) { Director::getInstance()->getActionManager()->removeAction(action); }

void Node::stopActionByTag(int tag) { Director::getInstance()->getActionManager()->removeActionByTag(tag, this); }

void Node::stopAllActionsByTag(int tag) { Director::getInstance()->getActionManager()->removeAllActionsByTag(tag, this); }

Action* Node::getActionByTag(int tag) const { return Director::getInstance()->getActionManager()->getActionByTag(tag, this); }

size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(this);
}

void Node::pause() {
    Director::getInstance()->getScheduler()->pauseTarget(this);
    Director::getInstance()->getActionManager()->pauseTarget(this);
}

void Node::resume() {
    Director::getInstance()->getScheduler()->resumeTarget(this);
    Director::getInstance()->getActionManager()->resumeTarget(this);
}

// ---------------------------------------------------------------------------------------------
// Drawing

void Node::visit(DrawList& list, const AffineTransform& parentToWorld) {
    if (!visible_ || scaleX_ == 0.0f || scaleY_ == 0.0f) return;  // hidden, or collapsed to nothing
    const AffineTransform toWorld = parentToWorld.concat(getNodeToParentTransform());
    // This is a reference to the live list, so draw() overrides must not add or remove children of
    // a node being visited.
    const std::vector<Node*>& children = getChildren();
    size_t i = 0;
    // Relies on the sorted order, stopping at the first z of 0 or more. Children with z -1, 0 and
    // 2 draw as -1, then this node, then 0 and 2 on top.
    for (; i < children.size() && children[i]->localZOrder_ < 0; ++i) children[i]->visit(list, toWorld);
    draw(list, toWorld);
    for (; i < children.size(); ++i) children[i]->visit(list, toWorld);
}

// A plain node only groups and transforms its children; subclasses such as LayerColor override
// this to emit something.
void Node::draw(DrawList&, const AffineTransform&) {}

}  // namespace engine
