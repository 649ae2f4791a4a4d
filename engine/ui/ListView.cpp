/*
 * Keeps the rows in items_, a retained list that mirrors the widgets placed in the scroll view's
 * inner container, and stacks them from the top down. Adding or removing a row lays the list out
 * at once, while a new margin, padding or gravity only sets layoutDirty_ and waits for
 * refreshLayoutIfNeeded(). Rows can also be detached without the list being told, so
 * forgetDetachedItems() brings the entries and the selection back in step. The scroll view reports
 * a press through onPress(), which selects the row; onTap() confirms the choice and
 * onPressAbandoned() puts the earlier one back.
 */
#include "ListView.h"

#include <algorithm>

namespace engine::ui {

ListView* ListView::create() { return createAutoreleased<ListView>(); }

bool ListView::init() {
    ScrollView::init();
    setDirection(Direction::VERTICAL);
    return true;
}

ListView::~ListView() {
    for (Widget* item : items_) item->release();
}

// ---------------------------------------------------------------------------------------------
// Items

void ListView::pushBackCustomItem(Widget* item) { insertCustomItem(item, int(items_.size())); }

void ListView::insertCustomItem(Widget* item, int index) {
    if (!item || item->getParent()) return;
    forgetDetachedItems();
    // Detached rows are already dropped here, so the index counts live rows. A negative index
    // inserts at the front, one past the end appends.
    index = std::clamp(index, 0, int(items_.size()));
    getInnerContainer()->addChild(item);
    if (item->getParent() != getInnerContainer()) return;  // refused (a cycle)
    item->retain();
    items_.insert(items_.begin() + index, item);
    // The selection follows its row: with row 2 selected, an insert at 1 makes it 3, while an
    // insert at 3 leaves it at 2.
    if (selected_ >= index) ++selected_;
    doLayout();
}

void ListView::removeItem(int index) {
    forgetDetachedItems();
    if (index < 0 || index >= int(items_.size())) return;
    Widget* item = items_[size_t(index)];
    // The entry goes before the node leaves the container, and the list's own reference is given
    // up last, so item stays valid through removeChild().
    items_.erase(items_.begin() + index);
    if (selected_ == index) selected_ = -1;
    else if (selected_ > index) --selected_;
    getInnerContainer()->removeChild(item, true);
    item->release();
    doLayout();
}

void ListView::removeLastItem() { removeItem(int(items_.size()) - 1); }

void ListView::removeAllItems() {
    // Swapped out first, so items_ is already empty while the rows are released and taken from the
    // container.
    std::vector<Widget*> items;
    items.swap(items_);
    for (Widget* item : items) item->release();
    selected_ = -1;
    getInnerContainer()->removeAllChildrenWithCleanup(true);
    doLayout();
}

void ListView::addChild(Node* child) { addChild(child, child ? child->getLocalZOrder() : 0); }

void ListView::addChild(Node* child, int z) {
    // Widgets become rows; other nodes go into the inner container and take no part in the layout.
    if (auto* widget = dynamic_cast<Widget*>(child)) {
        widget->setLocalZOrder(z);
        pushBackCustomItem(widget);
    } else {
        ScrollView::addChild(child, z);
    }
}

void ListView::addChild(Node* child, int z, int tag) {
    if (child) child->setTag(tag);
    addChild(child, z);
}

void ListView::addChild(Node* child, int z, const std::string& name) {
    if (child) child->setName(name);
    addChild(child, z);
}

void ListView::removeChild(Node* child, bool cleanup) {
    const int index = getIndex(dynamic_cast<Widget*>(child));
    if (index >= 0) removeItem(index);
    else ScrollView::removeChild(child, cleanup);
}

void ListView::removeAllChildrenWithCleanup(bool) { removeAllItems(); }

void ListView::forgetDetachedItems() const {
    const Widget* inner = getInnerContainer();
    // Runs backwards so that erasing an entry does not shift the ones still to be checked. With
    // the selection at 3, losing row 1 moves it to 2 and losing row 3 clears it.
    for (size_t i = items_.size(); i-- > 0;) {
        Widget* item = items_[i];
        if (item->getParent() == inner) continue;
        items_.erase(items_.begin() + long(i));
        if (selected_ == int(i)) selected_ = -1;
        else if (selected_ > int(i)) --selected_;
        layoutDirty_ = true;
        item->release();
    }
}

const std::vector<Widget*>& ListView::getItems() const {
    forgetDetachedItems();
    return items_;
}

Widget* ListView::getItem(int index) const {
    forgetDetachedItems();
    return index >= 0 && index < int(items_.size()) ? items_[size_t(index)] : nullptr;
}

int ListView::getIndex(const Widget* item) const {
    forgetDetachedItems();
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : int(it - items_.begin());
}

void ListView::setItemsMargin(float margin) {
    margin_ = margin;
    layoutDirty_ = true;
}

void ListView::setPadding(float left, float top, float right, float bottom) {
    padLeft_ = left, padTop_ = top, padRight_ = right, padBottom_ = bottom;
    layoutDirty_ = true;
}

void ListView::setGravity(Gravity g) {
    gravity_ = g;
    layoutDirty_ = true;
}

void ListView::setCurSelectedIndex(int index) { selected_ = index >= 0 && index < int(items_.size()) ? index : -1; }

// ---------------------------------------------------------------------------------------------
// Layout

void ListView::refreshLayoutIfNeeded() {
    forgetDetachedItems();
    Widget* inner = getInnerContainer();
    // Rows may change size or scale after they were added.
    if (!layoutDirty_) {
        // Compares the height the rows need now with the container's height from the last layout.
        // The container is at least as high as the view, hence the max: rows needing 140 in a 300
        // high view match a container of 300.
        float total = padTop_ + padBottom_;
        for (size_t i = 0; i < items_.size(); ++i) total += items_[i]->getBoundingBox().size.height + (i ? margin_ : 0);
        if (std::max(total, getContentSize().height) != inner->getContentSize().height) layoutDirty_ = true;
    }
    if (layoutDirty_) doLayout();
}

void ListView::doLayout() {
    layoutDirty_ = false;
    Widget* inner = getInnerContainer();
    float total = padTop_ + padBottom_;
    for (size_t i = 0; i < items_.size(); ++i) total += items_[i]->getBoundingBox().size.height + (i ? margin_ : 0);
    setInnerContainerSize(Size(getContentSize().width, total));
    const float width = inner->getContentSize().width;
    // Read back from the container, since a short list is raised to the view's height. With 300
    // high, padding 5, margin 10 and rows of 50 and 70, top starts at 295; the first row's box
    // spans 245 to 295 and the second 165 to 235.
    float top = inner->getContentSize().height - padTop_;
    for (Widget* item : items_) {
        const Rect box = item->getBoundingBox();
        // Where the item's position sits inside its own bounding box.
        const Vec2 offset(item->getPositionX() - box.getMinX(), item->getPositionY() - box.getMinY());
        float left = 0;
        switch (gravity_) {
            case Gravity::LEFT: left = padLeft_; break;
            case Gravity::RIGHT: left = width - padRight_ - box.size.width; break;
            case Gravity::CENTER_HORIZONTAL: left = (width - box.size.width) / 2; break;
        }
        item->setPosition(left + offset.x, top - box.size.height + offset.y);
        top -= box.size.height + margin_;
    }
}

Vec2 ListView::positionShowingItem(int index, const Vec2& ratioInView, const Vec2& itemAnchor) {
    refreshLayoutIfNeeded();
    const Widget* item = getItem(index);
    // For an index without a row the content stays where it is.
    if (!item) return getInnerContainer()->getPosition();
    const Rect box = item->getBoundingBox();  // in the inner container
    const Vec2 itemPoint(box.getMinX() + box.size.width * itemAnchor.x, box.getMinY() + box.size.height * itemAnchor.y);
    const Size& view = getContentSize();
    const Vec2 viewPoint(view.width * ratioInView.x, view.height * ratioInView.y);
    // The container's origin is its lower left corner, so a point in it appears in the view at
    // position plus point. To bring a row's centre at y 700 to the middle of a 300 high view, the
    // container goes to 150 - 700 = -550.
    return clampToLimits(viewPoint - itemPoint);
}

void ListView::jumpToItem(int index, const Vec2& ratioInView, const Vec2& itemAnchor) {
    startAutoScroll(positionShowingItem(index, ratioInView, itemAnchor), 0);
}

void ListView::scrollToItem(int index, const Vec2& ratioInView, const Vec2& itemAnchor, float seconds) {
    startAutoScroll(positionShowingItem(index, ratioInView, itemAnchor), seconds);
}

// ---------------------------------------------------------------------------------------------
// Selection

int ListView::rowAt(const Vec2& worldPoint, Widget* sender) const {
    // The row that holds the pressed widget, else the row under the point.
    for (Node* n = sender; n; n = n->getParent()) {
        // A child of the container that is not a row ends the climb, and the point decides
        // instead.
        if (n->getParent() == getInnerContainer()) {
            const int index = getIndex(dynamic_cast<Widget*>(n));
            if (index >= 0) return index;
            break;
        }
    }
    const Vec2 p = getInnerContainer()->convertToNodeSpace(worldPoint);
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i]->isVisible() && items_[i]->getBoundingBox().containsPoint(p)) return int(i);
    return -1;
}

void ListView::fire(EventType type) {
    // Calls a copy, so the listener may replace or clear eventCallback_ while it runs.
    if (EventCallback callback = eventCallback_) callback(this, type);
}

void ListView::onPress(const Vec2& worldPoint, Widget* sender) {
    const int row = rowAt(worldPoint, sender);
    pressOnRow_ = row >= 0;
    if (!pressOnRow_) return;
    // Stored before the change so a drag can restore it; selected_ is set before the event so that
    // the listener reads the pressed row.
    beforePress_ = selected_;
    selected_ = row;
    fire(EventType::ON_SELECTED_ITEM_START);
}

void ListView::onPressAbandoned() {
    if (!pressOnRow_) return;
    pressOnRow_ = false;
    selected_ = beforePress_;
}

void ListView::onTap(const Vec2&, Widget*) {
    // The press began outside the rows, so the selection stays and no event is sent.
    if (!pressOnRow_) return;
    pressOnRow_ = false;
    // The listener may drop the last reference to the list; this one holds it until the call
    // returns.
    RefPtr<ListView> keep(this);
    fire(EventType::ON_SELECTED_ITEM_END);
}

}  // namespace engine::ui
