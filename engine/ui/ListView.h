// A vertical list: a scroll view that stacks its items top to bottom with a margin between them
// (and optional padding), aligned left, centred or right. A tap on a row (press and release
// without a drag) selects it: ON_SELECTED_ITEM_START when the finger goes down on a row,
// ON_SELECTED_ITEM_END when it lifts without having dragged; getCurSelectedIndex() then reads the
// row's index. A press that turns into a drag keeps the previous selection.
#pragma once
#include <functional>
#include <vector>

#include "ScrollView.h"

namespace engine::ui {

class ListView : public ScrollView {
public:
    enum class EventType { ON_SELECTED_ITEM_START, ON_SELECTED_ITEM_END };
    enum class Gravity { LEFT, RIGHT, CENTER_HORIZONTAL };
    using EventCallback = std::function<void(Ref* sender, EventType type)>;

    static ListView* create();
    bool init() override;
    ~ListView() override;
    const char* getClassName() const override { return "ListView"; }

    void pushBackCustomItem(Widget* item);
    void insertCustomItem(Widget* item, int index);
    void removeItem(int index);
    void removeLastItem();
    void removeAllItems();
    // Null for an index out of range.
    Widget* getItem(int index) const;
    const std::vector<Widget*>& getItems() const;
    size_t getItemCount() const { return getItems().size(); }
    // -1 when the widget is not an item of this list.
    int getIndex(const Widget* item) const;

    void setItemsMargin(float margin);
    float getItemsMargin() const { return margin_; }
    void setPadding(float left, float top, float right, float bottom);
    void setGravity(Gravity g);

    // -1 when nothing is selected.
    int getCurSelectedIndex() const { return selected_; }
    // Selects from code (no event); out-of-range indices select nothing.
    void setCurSelectedIndex(int index);
    void addEventListener(EventCallback callback) { eventCallback_ = std::move(callback); }

    // Places the item so that its point at `itemAnchor` (0..1 of its size) sits at
    // `ratioInView` (0..1 of the view, from the lower left), as far as the limits allow.
    void jumpToItem(int index, const Vec2& ratioInView = Vec2(0.5f, 0.5f), const Vec2& itemAnchor = Vec2(0.5f, 0.5f));
    void scrollToItem(int index, const Vec2& ratioInView = Vec2(0.5f, 0.5f), const Vec2& itemAnchor = Vec2(0.5f, 0.5f),
                      float seconds = 0.5f);

    // Places the items now. Adding and removing items does it at once; a row that changes size
    // later is placed again before the next draw, touch or measurement.
    void doLayout();

    // A widget added as a child becomes the last item; removing an item's node takes it out of
    // the list too.
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

protected:
    void onPress(const Vec2& worldPoint, Widget* sender) override;
    void onTap(const Vec2& worldPoint, Widget* sender) override;
    void onPressAbandoned() override;
    void refreshLayoutIfNeeded() override;

private:
    // Drops items that were taken out of the list from outside (removeFromParent).
    void forgetDetachedItems() const;
    int rowAt(const Vec2& worldPoint, Widget* sender) const;
    Vec2 positionShowingItem(int index, const Vec2& ratioInView, const Vec2& itemAnchor);
    void fire(EventType type);

    mutable std::vector<Widget*> items_;  // retained; children of the inner container, in list order
    float margin_ = 0;
    float padLeft_ = 0, padTop_ = 0, padRight_ = 0, padBottom_ = 0;
    Gravity gravity_ = Gravity::CENTER_HORIZONTAL;
    mutable bool layoutDirty_ = false;
    mutable int selected_ = -1;
    int beforePress_ = -1;  // the selection to restore when a press becomes a drag
    bool pressOnRow_ = false;
    EventCallback eventCallback_;
};

}  // namespace engine::ui
