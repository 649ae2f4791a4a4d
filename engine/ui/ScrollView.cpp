/*
 * Shows a movable inner container through a view that can clip it, and scrolls by changing the
 * container's position. Children added to the view land in that container, whose position runs
 * from a negative minimum to 0 on each axis. Touches arrive either directly or through
 * interceptTouchEvent() from a widget inside, and both ways lead to handlePress(), handleMove()
 * and handleRelease(). A release after a drag may start an automatic scroll, which update()
 * advances frame by frame until it ends or a new press stops it. Subclasses hook in through
 * refreshLayoutIfNeeded(), which runs before positions and sizes are used, and through onPress(),
 * onTap() and onPressAbandoned().
 */
#include "ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Director.h"
#include "engine/media/DrawList.h"

namespace engine::ui {

namespace {
constexpr float kInertiaSeconds = 0.5f;      // how long a flick keeps gliding
constexpr float kInertiaReach = 0.25f;       // a flick travels its speed times this
constexpr double kVelocityWindow = 0.1;      // seconds of moves a flick's speed is taken from
constexpr float kBounceBackSeconds = 0.3f;
// Once scrolling stops, the bars count down from 0.6 + 0.3 = 0.9 seconds: full strength down to
// 0.3, then fading.
constexpr float kScrollBarLingerSeconds = 0.6f;
constexpr float kScrollBarFadeSeconds = 0.3f;
constexpr float kMinScrollBarLength = 20.0f;

// Starts fast and slows towards the end: at half the time, 0.875 of the way is done.
float easeOutCubic(float t) {
    const float u = 1.0f - t;
    return 1.0f - u * u * u;
}

void addRect(DrawList& list, const AffineTransform& t, const Rect& r, const Color4B& color) {
    const Vec2 corners[4] = {t.apply({r.getMinX(), r.getMinY()}), t.apply({r.getMaxX(), r.getMinY()}),
                             t.apply({r.getMinX(), r.getMaxY()}), t.apply({r.getMaxX(), r.getMaxY()})};
    list.addQuad(nullptr, corners, color, 0, 0, 1, 1);
}
}  // namespace

ScrollView* ScrollView::create() { return createAutoreleased<ScrollView>(); }

bool ScrollView::init() {
    Widget::init();
    inner_ = Widget::create();
    inner_->setAnchorPoint(Vec2::ZERO);
    // Must be the Node version: this class's own addChild() forwards to inner_ and would try to
    // add the container to itself.
    Node::addChild(inner_, 0);
    setTouchEnabled(true);
    scheduleUpdate();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Children and sizes

void ScrollView::addChild(Node* child) { inner_->addChild(child); }
void ScrollView::addChild(Node* child, int z) { inner_->addChild(child, z); }
void ScrollView::addChild(Node* child, int z, int tag) { inner_->addChild(child, z, tag); }
void ScrollView::addChild(Node* child, int z, const std::string& name) { inner_->addChild(child, z, name); }

void ScrollView::removeChild(Node* child, bool cleanup) {
    if (child && child->getParent() == inner_) inner_->removeChild(child, cleanup);
    else if (child != inner_) Node::removeChild(child, cleanup);
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) { inner_->removeAllChildrenWithCleanup(cleanup); }

void ScrollView::setContentSize(const Size& size) {
    const Size old = getContentSize();
    Widget::setContentSize(size);
    // Until init() has made the container there is only the view's own size to set.
    if (!inner_) return;
    // Keep the content's top edge the same distance below the view's top.
    const Size innerSize(std::max(inner_->getContentSize().width, size.width),
                         std::max(inner_->getContentSize().height, size.height));
    // Negative when content is scrolled out above the view. View 300, container 1000 high at y
    // -600: the top sits at 400, so this is -100. Growing the view to 400 gives y = 400 - 1000 +
    // 100 = -500, again 100 above the top.
    const float fromTop = old.height - (inner_->getPositionY() + inner_->getContentSize().height);
    inner_->setContentSize(innerSize);
    inner_->setPosition(clampToLimits(Vec2(inner_->getPositionX(), size.height - innerSize.height - fromTop)));
}

// Holds the content's top edge in place, so added height extends it downwards: a 1000 high
// container at y -700 that grows to 1200 moves to -900. It must not call refreshLayoutIfNeeded(),
// because ListView calls it in the middle of its own layout and the two would call each other
// without end.
void ScrollView::setInnerContainerSize(const Size& size) {
    const Size& view = getContentSize();
    const Size innerSize(std::max(size.width, view.width), std::max(size.height, view.height));
    const float top = inner_->getPositionY() + inner_->getContentSize().height;
    inner_->setContentSize(innerSize);
    inner_->setPosition(clampToLimits(Vec2(inner_->getPositionX(), top - innerSize.height)));
}

const Size& ScrollView::getInnerContainerSize() const {
    // Layout can be pending, so even a const getter has to finish it before the size is right.
    const_cast<ScrollView*>(this)->refreshLayoutIfNeeded();
    return inner_->getContentSize();
}

void ScrollView::setInnerContainerPosition(const Vec2& position) {
    refreshLayoutIfNeeded();
    inner_->setPosition(clampToLimits(position));
}

const Vec2& ScrollView::getInnerContainerPosition() const {
    const_cast<ScrollView*>(this)->refreshLayoutIfNeeded();
    return inner_->getPosition();
}

Vec2 ScrollView::minInnerPosition() const {
    const Size& view = getContentSize();
    const Size& inner = inner_->getContentSize();
    // Never above 0, which clampToLimits() needs as a valid lower bound. A 1000 high container in
    // a 300 high view gives -700; one that fits gives 0 and cannot move.
    return Vec2(std::min(0.0f, view.width - inner.width), std::min(0.0f, view.height - inner.height));
}

Vec2 ScrollView::clampToLimits(const Vec2& p) const {
    const Vec2 lo = minInnerPosition();
    return Vec2(std::clamp(p.x, lo.x, 0.0f), std::clamp(p.y, lo.y, 0.0f));
}

void ScrollView::jumpToTop() {
    refreshLayoutIfNeeded();
    // Otherwise the next update() would overwrite the jump. The minimum y shows the top, because y
    // grows upwards from the container's lower edge.
    autoScrolling_ = false;
    inner_->setPositionY(minInnerPosition().y);
}

void ScrollView::jumpToBottom() {
    refreshLayoutIfNeeded();
    autoScrolling_ = false;
    inner_->setPositionY(0);
}

void ScrollView::jumpToLeft() {
    refreshLayoutIfNeeded();
    autoScrolling_ = false;
    inner_->setPositionX(0);
}

void ScrollView::jumpToRight() {
    refreshLayoutIfNeeded();
    autoScrolling_ = false;
    inner_->setPositionX(minInnerPosition().x);
}

void ScrollView::scrollToTop(float seconds) {
    refreshLayoutIfNeeded();
    startAutoScroll(Vec2(inner_->getPositionX(), minInnerPosition().y), seconds);
}

void ScrollView::scrollToBottom(float seconds) {
    refreshLayoutIfNeeded();
    startAutoScroll(Vec2(inner_->getPositionX(), 0), seconds);
}

// The target is used as given, so callers do the limiting. Zero or negative seconds place the
// content at once and end a running scroll.
void ScrollView::startAutoScroll(const Vec2& target, float seconds) {
    if (seconds <= 0) {
        autoScrolling_ = false;
        inner_->setPosition(target);
        return;
    }
    autoScrolling_ = true;
    autoFrom_ = inner_->getPosition();
    autoTo_ = target;
    autoDuration_ = seconds;
    autoElapsed_ = 0;
    showScrollBarNow();
}

// ---------------------------------------------------------------------------------------------
// Touches

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    // A widget inside already holds this touch and reports it to us.
    if (tracking_ && trackingId_ == touch->getId()) return false;
    // Rows must be in their final places before the press is tested and matched to one.
    refreshLayoutIfNeeded();
    if (!Widget::onTouchBegan(touch, event)) return false;
    handlePress(touch, nullptr);
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    Widget::onTouchMoved(touch, event);
    handleMove(touch);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    // Listeners called below may drop the last reference to the view, and handleRelease() still
    // needs it.
    RefPtr<ScrollView> keep(this);
    Widget::onTouchEnded(touch, event);
    handleRelease(touch, false);
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    RefPtr<ScrollView> keep(this);
    Widget::onTouchCancelled(touch, event);
    handleRelease(touch, true);
}

void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    // With touch off, the view does not scroll and leaves the report to Widget's handling.
    if (!isTouchEnabled()) {
        Widget::interceptTouchEvent(type, sender, touch);
        return;
    }
    RefPtr<ScrollView> keep(this);
    switch (type) {
        case TouchEventType::BEGAN:
            refreshLayoutIfNeeded();
            handlePress(touch, sender);
            break;
        case TouchEventType::MOVED: handleMove(touch); break;
        case TouchEventType::ENDED: handleRelease(touch, false); break;
        case TouchEventType::CANCELLED: handleRelease(touch, true); break;
    }
}

void ScrollView::handlePress(Touch* touch, Widget* sender) {
    // The same touch can be reported twice, by a widget inside and by the view itself; the second
    // report must not restart the press.
    if (tracking_ && trackingId_ == touch->getId()) return;
    tracking_ = true;
    dragging_ = false;
    trackingId_ = touch->getId();
    pressPoint_ = lastPoint_ = touch->getLocation();
    pressedSender_ = sender;
    samples_.clear();
    // A finger put down stops gliding content where it is.
    autoScrolling_ = false;
    onPress(pressPoint_, sender);
}

void ScrollView::handleMove(Touch* touch) {
    if (!tracking_ || touch->getId() != trackingId_) return;
    const Vec2 p = touch->getLocation();
    if (!dragging_) {
        const Vec2 moved = p - pressPoint_;
        // Distance counts along the scroll axis only, so a sideways move in a vertical view
        // remains a possible tap. With both axes enabled the straight distance counts.
        const float along = direction_ == Direction::VERTICAL     ? std::fabs(moved.y)
                            : direction_ == Direction::HORIZONTAL ? std::fabs(moved.x)
                                                                  : moved.length();
        if (direction_ == Direction::NONE || along < kDragThreshold) return;
        dragging_ = true;
        // From here on the touch belongs to the scroll: the pressed widget is told to yield it and
        // the subclass to undo its press.
        if (pressedSender_) pressedSender_->yieldTouchToDrag();
        onPressAbandoned();
        lastPoint_ = pressPoint_;  // the content follows the finger from where it went down
    }
    moveInnerBy(p - lastPoint_);
    samples_.push_back({p - lastPoint_, Director::getInstance()->getGameTime()});
    lastPoint_ = p;
}

void ScrollView::moveInnerBy(const Vec2& rawDelta) {
    Vec2 delta(direction_ == Direction::VERTICAL ? 0.0f : rawDelta.x,
               direction_ == Direction::HORIZONTAL ? 0.0f : rawDelta.y);
    Vec2 next = inner_->getPosition() + delta;
    if (bounceEnabled_) {
        // Past a limit the content follows the finger at half speed.
        const Vec2 limited = clampToLimits(next);
        // Only the step is halved, not the total overshoot: at y 0 a move of 10 would pass the
        // limit, so the content moves by 5.
        if (limited != next) next = inner_->getPosition() + delta * 0.5f;
    } else {
        next = clampToLimits(next);
    }
    inner_->setPosition(next);
    showScrollBarNow();
}

void ScrollView::handleRelease(Touch* touch, bool cancelled) {
    if (!tracking_ || touch->getId() != trackingId_) return;
    // Tracking state is cleared before any callback, so code run from onTap() finds the press
    // already finished.
    tracking_ = false;
    Widget* sender = pressedSender_;
    pressedSender_ = nullptr;
    if (!dragging_) {
        // No drag began, so this was a tap, unless the touch was cancelled.
        if (cancelled) onPressAbandoned();
        else onTap(pressPoint_, sender);
        return;
    }
    dragging_ = false;
    const Vec2 here = inner_->getPosition();
    const Vec2 limited = clampToLimits(here);
    // Content beyond a limit springs back, even after a cancelled touch or with inertia off, and
    // does not glide.
    if (limited != here) {
        startAutoScroll(limited, kBounceBackSeconds);
        return;
    }
    if (!inertiaEnabled_ || cancelled) return;
    const double now = Director::getInstance()->getGameTime();
    Vec2 travelled;
    double since = now;
    for (const MoveSample& s : samples_) {
        // Only recent moves count, so a finger that rests before lifting leaves no samples and
        // causes no glide.
        if (now - s.time > kVelocityWindow) continue;
        travelled += s.delta;
        since = std::min(since, s.time);
    }
    // Measured from the oldest counted move, but at least one sixtieth of a second, so that a
    // single move at release time gives no division by zero. 40 units in 0.05 seconds make 800 per
    // second, and times 0.25 the content glides 200 further, within the limits.
    const double span = std::max(now - since, 1.0 / 60);
    if (travelled.length() < 1.0f) return;
    const Vec2 velocity = travelled * float(1.0 / span);
    Vec2 target = here + Vec2(direction_ == Direction::VERTICAL ? 0.0f : velocity.x,
                              direction_ == Direction::HORIZONTAL ? 0.0f : velocity.y) * kInertiaReach;
    startAutoScroll(clampToLimits(target), kInertiaSeconds);
}

// ---------------------------------------------------------------------------------------------
// Frames and drawing

void ScrollView::update(float dt) {
    if (autoScrolling_) {
        autoElapsed_ += dt;
        // Capped at 1 so that a long frame cannot carry the content past its target.
        const float t = autoDuration_ > 0 ? std::min(1.0f, autoElapsed_ / autoDuration_) : 1.0f;
        const float k = easeOutCubic(t);
        inner_->setPosition(autoFrom_ + (autoTo_ - autoFrom_) * k);
        if (t >= 1.0f) autoScrolling_ = false;
        showScrollBarNow();
    }
    // The countdown waits while the content is being dragged or scrolled automatically.
    if (scrollBarShownFor_ > 0 && !dragging_ && !autoScrolling_) scrollBarShownFor_ = std::max(0.0f, scrollBarShownFor_ - dt);
}

void ScrollView::showScrollBarNow() { scrollBarShownFor_ = kScrollBarLingerSeconds + kScrollBarFadeSeconds; }

void ScrollView::drawScrollBars(DrawList& list, const AffineTransform& toWorld) {
    if (!scrollBarEnabled_ || scrollBarWidth_ <= 0) return;
    float fade = 1.0f;
    if (scrollBarAutoHide_) {
        if (scrollBarShownFor_ <= 0) return;
        // With 0.15 seconds left the bar is at half strength.
        fade = std::min(1.0f, scrollBarShownFor_ / kScrollBarFadeSeconds);
    }
    const Color4B color(scrollBarColor_, uint8_t(scrollBarOpacity_ * fade * (getDisplayedOpacity() / 255.0f)));
    const Size& view = getContentSize();
    const Size& inner = inner_->getContentSize();
    const Vec2& pos = inner_->getPosition();
    if (direction_ != Direction::HORIZONTAL && inner.height > view.height) {
        const float track = view.height - 2 * scrollBarCorner_.y;
        // The bar's share of the track equals the view's share of the content. With no corner
        // offset, a 300 high view of 1200 gives a bar of 75, whose top goes from 300 at the start
        // to 75 at the end. Long content still gets the minimum length.
        const float length = std::max(kMinScrollBarLength, track * view.height / inner.height);
        const float range = inner.height - view.height;
        // pos.y runs from -range (top shown) to 0 (bottom shown).
        const float fromTop = std::clamp((pos.y + range) / range, 0.0f, 1.0f);
        const float top = view.height - scrollBarCorner_.y - fromTop * (track - length);
        const float x = view.width - scrollBarCorner_.x - scrollBarWidth_;
        addRect(list, toWorld, Rect(x, top - length, scrollBarWidth_, length), color);
    }
    if (direction_ != Direction::VERTICAL && direction_ != Direction::NONE && inner.width > view.width) {
        const float track = view.width - 2 * scrollBarCorner_.x;
        const float length = std::max(kMinScrollBarLength, track * view.width / inner.width);
        const float range = inner.width - view.width;
        // Clamped so the bar stays on its track while the content is pulled past a limit; the
        // range is above 0 because of the test on the widths.
        const float fromLeft = std::clamp(-pos.x / range, 0.0f, 1.0f);
        const float left = scrollBarCorner_.x + fromLeft * (track - length);
        const float y = scrollBarCorner_.y;
        addRect(list, toWorld, Rect(left, y, length, scrollBarWidth_), color);
    }
}

void ScrollView::visit(DrawList& list, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    // Done before anything is drawn, so rows that changed size appear in their new places in this
    // frame.
    refreshLayoutIfNeeded();
    const AffineTransform toWorld = parentToWorld.concat(getNodeToParentTransform());
    const Size& view = getContentSize();
    const Rect bounds(0, 0, view.width, view.height);
    if (backgroundType_ == BackGroundColorType::SOLID)
        addRect(list, toWorld, bounds,
                Color4B(backgroundColor_, uint8_t(backgroundOpacity_ * (getDisplayedOpacity() / 255.0f))));
    if (clippingEnabled_) {
        // The view's rectangle drawn here is the mask for what follows, up to endClip(); the
        // background above is drawn outside it.
        list.beginStencil();
        addRect(list, toWorld, bounds, Color4B::WHITE);
        list.beginClip(false, 1.0f);
    }
    const std::vector<Node*>& children = getChildren();
    size_t i = 0;
    // Children with a negative z order go behind the view's own drawing. Stopping at the first
    // other one relies on the children being sorted by z order.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) children[i]->visit(list, toWorld);
    draw(list, toWorld);
    for (; i < children.size(); ++i) children[i]->visit(list, toWorld);
    if (clippingEnabled_) list.endClip();
    // Drawn last and after the clip ends, so the bars lie on top of the content.
    drawScrollBars(list, toWorld);
}

}  // namespace engine::ui
