// The base of the touchable widgets (buttons, image views, check boxes, edit boxes, scroll and
// list views). A widget with touch on claims a touch that begins inside its content rectangle
// while it is shown on screen (visible, non-zero scale, and so are its ancestors), enabled, and not
// hidden by a clip above it; it swallows the touch unless told otherwise. Each phase goes to the
// touch listener (began, moved, ended, cancelled), then a release over the widget goes to the
// click listener; a release after the finger slid off (or after a container took the touch for
// a drag) ends as cancelled. Every phase is also reported to the nearest widget above, so a list
// can scroll and select rows whose widgets hold the touch.
#pragma once
#include <functional>

#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Node.h"

namespace engine {
class Texture2D;
}

namespace engine::ui {

class Widget : public Node {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELLED };
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;
    using ClickCallback = std::function<void(Ref* sender)>;

    static Widget* create();
    bool init() override;
    ~Widget() override;
    const char* getClassName() const override { return "Widget"; }

    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }
    // A disabled widget is never hit and draws its disabled look.
    virtual void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    void setSwallowTouches(bool on);
    bool isSwallowTouches() const { return swallowTouches_; }
    void setPropagateTouchEvents(bool on) { propagateTouchEvents_ = on; }
    bool isPropagateTouchEvents() const { return propagateTouchEvents_; }
    // Kept for the screens that ask for it; keyboard focus moves only through edit boxes.
    void setFocusEnabled(bool on) { focusEnabled_ = on; }
    bool isFocusEnabled() const { return focusEnabled_; }
    // Pressed look: set while a claimed touch is over the widget.
    void setHighlighted(bool on);
    bool isHighlighted() const { return highlighted_; }

    void addTouchEventListener(TouchCallback callback) { touchCallback_ = std::move(callback); }
    void addClickEventListener(ClickCallback callback) { clickCallback_ = std::move(callback); }

    // Whether a world point lies on the widget's content rectangle (no visibility test).
    virtual bool hitTest(const Vec2& worldPoint) const;
    // Whether a touch beginning at this world point would be claimed now.
    bool canBeTouchedAt(const Vec2& worldPoint) const;

    // The nearest widget above this one, or null.
    Widget* getWidgetParent() const;
    // A widget below this one that claimed a touch reports its phases here; the default passes
    // them further up.
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);

    // A container (a scroll view) took the claimed touch for a drag: the press look goes and
    // the release will end as cancelled.
    void yieldTouchToDrag() {
        draggedAway_ = true;
        setHighlighted(false);
    }

    const Vec2& getTouchBeganPosition() const { return touchBeganPosition_; }
    const Vec2& getTouchMovePosition() const { return touchMovePosition_; }
    const Vec2& getTouchEndPosition() const { return touchEndPosition_; }

protected:
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    // What a press, a move, a release over the widget and a cancel do; subclasses extend them.
    virtual void pushDownEvent();
    virtual void moveEvent();
    virtual void releaseUpEvent();
    virtual void cancelUpEvent();
    virtual void onPressStateChanged(bool /*pressed*/) {}
    virtual void onEnabledChanged() {}
    void propagate(TouchEventType type, Touch* touch);

    // Draws `texture` over `rect` (node space), scaled by `zoom` about the rectangle's centre.
    static void drawPicture(DrawList& list, const AffineTransform& nodeToWorld, Texture2D* texture, const Rect& rect,
                            const Color4B& color, float zoom = 1.0f);
    Color4B displayedColor4B() const;

private:
    EventListenerTouchOneByOne* listener_ = nullptr;
    TouchCallback touchCallback_;
    ClickCallback clickCallback_;
    bool touchEnabled_ = false;
    bool enabled_ = true;
    bool swallowTouches_ = true;
    bool propagateTouchEvents_ = true;
    bool focusEnabled_ = false;
    bool highlighted_ = false;
    bool draggedAway_ = false;
    Vec2 touchBeganPosition_, touchMovePosition_, touchEndPosition_;
};

// Loads a picture by resource name through the texture cache; null (and a log line) when it
// cannot be loaded.
Texture2D* loadWidgetTexture(const std::string& file);

}  // namespace engine::ui
