/*
 * Turns the dispatcher's touch callbacks into a press look, listener calls and reports to the
 * widgets above. While touch is on, one listener forwards the four phases to the virtual onTouch
 * handlers: a claimed touch sets highlighted_, moves update it, and the release reads it to choose
 * between click and cancel. A container above may set draggedAway_ during a report, which turns
 * the release into a cancel.
 */
#include "Widget.h"

#include "engine/nodes/ClippingNode.h"
#include "engine/scene/Director.h"
#include "engine/media/DrawList.h"
#include "engine/media/Texture2D.h"

namespace engine::ui {

Widget* Widget::create() { return createAutoreleased<Widget>(); }

bool Widget::init() {
    Node::init();
    // No cascading: a row picture at opacity 0 is an invisible touch area whose flag and name
    // still show.
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

// The listener's lambdas hold a bare `this`, so it must leave the dispatcher before the widget
// dies. With no Director left there is nothing to leave, but the widget's own reference is still
// dropped.
Widget::~Widget() {
    if (listener_) {
        if (Director* d = Director::getInstanceIfExists()) d->getEventDispatcher()->removeEventListener(listener_);
        listener_->release();
    }
}

void Widget::setTouchEnabled(bool on) {
    touchEnabled_ = on;
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (!on) {
        if (listener_) {
            dispatcher->removeEventListener(listener_);
            listener_->release();
            listener_ = nullptr;
        }
        return;
    }
    // Enabling twice keeps the first listener, so only one is ever registered for this widget.
    if (listener_) return;
    listener_ = EventListenerTouchOneByOne::create();
    listener_->retain();
    listener_->setSwallowTouches(swallowTouches_);
    listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    dispatcher->addEventListenerWithSceneGraphPriority(listener_, this);
}

void Widget::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (!on) setHighlighted(false);
    onEnabledChanged();
}

void Widget::setSwallowTouches(bool on) {
    swallowTouches_ = on;
    if (listener_) listener_->setSwallowTouches(on);
}

void Widget::setHighlighted(bool on) {
    if (highlighted_ == on) return;
    highlighted_ = on;
    onPressStateChanged(on);
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    const Size& size = getContentSize();
    return Rect(0, 0, size.width, size.height).containsPoint(convertToNodeSpace(worldPoint));
}

bool Widget::canBeTouchedAt(const Vec2& worldPoint) const {
    return touchEnabled_ && enabled_ && isShownOnScreen() && hitTest(worldPoint) &&
           !ClippingNode::isPointClippedOut(this, worldPoint);
}

Widget* Widget::getWidgetParent() const {
    for (Node* p = getParent(); p; p = p->getParent())
        if (auto* w = dynamic_cast<Widget*>(p)) return w;
    return nullptr;
}

// `sender` stays the widget that claimed the touch, however far this climbs. propagateTouchEvents_
// is not consulted here: it gates a widget's own reports, not those it passes on.
void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(type, sender, touch);
}

void Widget::propagate(TouchEventType type, Touch* touch) {
    if (!propagateTouchEvents_) return;
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(type, this, touch);
}

bool Widget::onTouchBegan(Touch* touch, Event*) {
    const Vec2 p = touch->getLocation();
    if (!canBeTouchedAt(p)) return false;
    touchBeganPosition_ = touchMovePosition_ = p;
    // A callback may drop the last reference to this widget (a list rebuilt from a tap).
    RefPtr<Widget> keep(this);
    setHighlighted(true);
    propagate(TouchEventType::BEGAN, touch);
    pushDownEvent();
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
    const Vec2 p = touch->getLocation();
    touchMovePosition_ = p;
    RefPtr<Widget> keep(this);
    // A container that took the touch for a drag has already switched the highlight off.
    propagate(TouchEventType::MOVED, touch);
    // Tested after the report, since a container may call yieldTouchToDrag during it; from then on
    // a finger back over the widget no longer lights it.
    if (!draggedAway_) setHighlighted(hitTest(p) && !ClippingNode::isPointClippedOut(this, p));
    moveEvent();
}

void Widget::onTouchEnded(Touch* touch, Event*) {
    touchEndPosition_ = touch->getLocation();
    RefPtr<Widget> keep(this);
    // Read before the two lines below clear both flags. A finger that slid off left highlighted_
    // false and gets a cancel; one that slid back on gets a release.
    const bool released = highlighted_ && !draggedAway_;
    setHighlighted(false);
    draggedAway_ = false;
    if (released) releaseUpEvent();
    else cancelUpEvent();
    propagate(TouchEventType::ENDED, touch);
}

void Widget::onTouchCancelled(Touch* touch, Event*) {
    touchEndPosition_ = touch->getLocation();
    RefPtr<Widget> keep(this);
    setHighlighted(false);
    draggedAway_ = false;
    cancelUpEvent();
    propagate(TouchEventType::CANCELLED, touch);
}

void Widget::pushDownEvent() {
    if (touchCallback_) touchCallback_(this, TouchEventType::BEGAN);
}

void Widget::moveEvent() {
    if (touchCallback_) touchCallback_(this, TouchEventType::MOVED);
}

void Widget::releaseUpEvent() {
    // Copies: the listener may replace itself.
    if (TouchCallback touch = touchCallback_) touch(this, TouchEventType::ENDED);
    // Copied only now, so a click listener set by the touch listener above is the one that runs.
    if (ClickCallback click = clickCallback_) click(this);
}

void Widget::cancelUpEvent() {
    if (TouchCallback touch = touchCallback_) touch(this, TouchEventType::CANCELLED);
}

void Widget::drawPicture(DrawList& list, const AffineTransform& t, Texture2D* texture, const Rect& rect,
                         const Color4B& color, float zoom) {
    if (!texture) return;
    // Zoom scales the half sizes, so the centre stays put: a 100 by 40 rectangle at the origin
    // with zoom 1.1 has centre (50, 20) and halves 55 and 22, and spans (-5, -2) to (105, 42).
    const float cx = rect.getMidX(), cy = rect.getMidY();
    const float hw = rect.size.width * 0.5f * zoom, hh = rect.size.height * 0.5f * zoom;
    const Vec2 corners[4] = {t.apply({cx - hw, cy - hh}), t.apply({cx + hw, cy - hh}), t.apply({cx - hw, cy + hh}),
                             t.apply({cx + hw, cy + hh})};
    list.addQuad(texture, corners, color, 0, 0, 1, 1);
}

Color4B Widget::displayedColor4B() const {
    const Color3B& c = getDisplayedColor();
    return Color4B(c.r, c.g, c.b, getDisplayedOpacity());
}

}  // namespace engine::ui
