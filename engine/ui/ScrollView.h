// A scrolling container: children go into an inner container (anchored at its lower left) that
// a drag moves inside the view's own rectangle, vertically, horizontally or both, between the
// limits where the inner container's edges meet the view's (it is never smaller than the view,
// and starts top-aligned). A touch becomes a drag once it has moved kDragThreshold units; from
// then on the widget that was pressed under the finger loses the press (its release is a
// cancel). With bounce on the content may be pulled past a limit and springs back on release;
// with bounce off it stops at the limit. Clipping (on by default) hides children outside the
// view, for drawing and for hits alike. A scroll bar shows where the view is.
#pragma once
#include "Widget.h"
#include "engine/nodes/ClippingNode.h"

namespace engine::ui {

class ScrollView : public Widget, public ChildClipper {
public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
    enum class BackGroundColorType { NONE, SOLID };
    static constexpr float kDragThreshold = 10.0f;

    static ScrollView* create();
    bool init() override;
    const char* getClassName() const override { return "ScrollView"; }

    void setDirection(Direction d) { direction_ = d; }
    Direction getDirection() const { return direction_; }

    // Children ---------------------------------------------------------------------------------
    // addChild puts children into the inner container; look them up there too.
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    Widget* getInnerContainer() const { return inner_; }
    // At least the view's size; the top edge stays where it was.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    void setInnerContainerPosition(const Vec2& position);
    const Vec2& getInnerContainerPosition() const;

    void setContentSize(const Size& size) override;

    // Behaviour --------------------------------------------------------------------------------
    void setBounceEnabled(bool on) { bounceEnabled_ = on; }
    bool isBounceEnabled() const { return bounceEnabled_; }
    void setInertiaScrollEnabled(bool on) { inertiaEnabled_ = on; }
    bool isInertiaScrollEnabled() const { return inertiaEnabled_; }
    void setClippingEnabled(bool on) { clippingEnabled_ = on; }
    bool isClippingEnabled() const override { return clippingEnabled_; }
    bool isDragging() const { return dragging_; }
    bool isAutoScrolling() const { return autoScrolling_; }

    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    // Animated over `seconds`, easing out; 0 jumps.
    void scrollToTop(float seconds);
    void scrollToBottom(float seconds);
    void stopAutoScroll() { autoScrolling_ = false; }

    // Looks ------------------------------------------------------------------------------------
    void setScrollBarEnabled(bool on) { scrollBarEnabled_ = on; }
    bool isScrollBarEnabled() const { return scrollBarEnabled_; }
    void setScrollBarColor(const Color3B& c) { scrollBarColor_ = c; }
    const Color3B& getScrollBarColor() const { return scrollBarColor_; }
    void setScrollBarOpacity(uint8_t o) { scrollBarOpacity_ = o; }
    uint8_t getScrollBarOpacity() const { return scrollBarOpacity_; }
    // 0 draws no bar.
    void setScrollBarWidth(float w) { scrollBarWidth_ = w; }
    float getScrollBarWidth() const { return scrollBarWidth_; }
    // Off: the bar stays on screen; on: it shows while scrolling and fades out after.
    void setScrollBarAutoHideEnabled(bool on) { scrollBarAutoHide_ = on; }
    bool isScrollBarAutoHideEnabled() const { return scrollBarAutoHide_; }
    // Gap between the vertical bar and the view's right edge (x), and between its ends and the
    // top and bottom edges (y); the horizontal bar keeps the same gaps from the bottom edge.
    void setScrollBarPositionFromCorner(const Vec2& p) { scrollBarCorner_ = p; }
    const Vec2& getScrollBarPositionFromCorner() const { return scrollBarCorner_; }
    void setBackGroundColorType(BackGroundColorType t) { backgroundType_ = t; }
    void setBackGroundColor(const Color3B& c) { backgroundColor_ = c; }
    void setBackGroundColorOpacity(uint8_t o) { backgroundOpacity_ = o; }

    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;
    void update(float dt) override;
    void visit(DrawList& list, const AffineTransform& parentToWorld) override;

protected:
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    // A press and release that never became a drag; `sender` is the widget under the finger
    // that held the touch, or null when the view itself did.
    virtual void onTap(const Vec2& /*worldPoint*/, Widget* /*sender*/) {}
    virtual void onPress(const Vec2& /*worldPoint*/, Widget* /*sender*/) {}
    // The press became a drag or was cancelled without a tap.
    virtual void onPressAbandoned() {}
    // Lays out children before they are drawn, hit or measured (lists place their items).
    virtual void refreshLayoutIfNeeded() {}

    // The inner container's position range (lower left corner) in the view's space.
    Vec2 minInnerPosition() const;
    Vec2 clampToLimits(const Vec2& p) const;
    void startAutoScroll(const Vec2& target, float seconds);

private:
    void handlePress(Touch* touch, Widget* sender);
    void handleMove(Touch* touch);
    void handleRelease(Touch* touch, bool cancelled);
    void moveInnerBy(const Vec2& delta);
    void showScrollBarNow();
    void drawScrollBars(DrawList& list, const AffineTransform& toWorld);

    Widget* inner_ = nullptr;
    Direction direction_ = Direction::VERTICAL;
    bool bounceEnabled_ = false, inertiaEnabled_ = true, clippingEnabled_ = true;

    // The touch being followed (claimed by the view or by a widget inside it).
    bool tracking_ = false, dragging_ = false;
    int trackingId_ = -1;
    Vec2 pressPoint_, lastPoint_;
    Widget* pressedSender_ = nullptr;  // only compared, never dereferenced after release
    struct MoveSample {
        Vec2 delta;
        double time;
    };
    std::vector<MoveSample> samples_;

    bool autoScrolling_ = false;
    Vec2 autoFrom_, autoTo_;
    float autoDuration_ = 0, autoElapsed_ = 0;

    bool scrollBarEnabled_ = true, scrollBarAutoHide_ = true;
    Color3B scrollBarColor_{52, 65, 87};
    uint8_t scrollBarOpacity_ = 100;
    float scrollBarWidth_ = 4;
    Vec2 scrollBarCorner_{4, 4};
    float scrollBarShownFor_ = 0;  // seconds left before an auto-hiding bar fades

    BackGroundColorType backgroundType_ = BackGroundColorType::NONE;
    Color3B backgroundColor_ = Color3B::WHITE;
    uint8_t backgroundOpacity_ = 255;
};

}  // namespace engine::ui
