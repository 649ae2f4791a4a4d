// A menu: the container that makes its menu items touchable. Like a layer it covers the screen,
// ignores its anchor and starts at the centre of the visible area, so an item at (0, 0) sits in
// the middle of the screen; a menu moved to (0, 0) places its items in screen coordinates.
//
// Touch: one-by-one and swallowing. A touch begins on the topmost item under it that is enabled
// and shown on screen (it and every ancestor visible with a non-zero scale), which is selected;
// moving re-selects whatever enabled item is under the finger; ending on the selected item
// activates it (callback with the item as sender); cancelling unselects. A disabled, hidden or
// scale-0 menu (or one under such an ancestor) claims no touch, and the dispatcher's global
// input switch blocks menus like every other listener. The menu follows one finger at a time.
#pragma once
#include <vector>

#include "engine/scene/EventDispatcher.h"
#include "MenuItem.h"
#include "engine/scene/Node.h"

namespace engine {

class Menu : public Node {
public:
    static Menu* create();
    // Menu::create(a, b, c): nulls in the list are skipped (so a trailing nullptr is harmless).
    template <typename First, typename... Rest>
    static Menu* create(First first, Rest... rest) {
        return createWithArray(std::vector<MenuItem*>{first, rest...});
    }
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    static Menu* createWithItem(MenuItem* item) { return createWithArray({item}); }
    bool init() override;
    bool initWithArray(const std::vector<MenuItem*>& items);
    ~Menu() override;
    const char* getClassName() const override { return "Menu"; }

    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }

    // Lay the children out in a row or column centred on the menu's origin, `padding` units
    // apart (negative padding overlaps them), by their scaled sizes.
    void alignItemsVertically() { alignItemsVerticallyWithPadding(5); }
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(5); }
    void alignItemsHorizontallyWithPadding(float padding);

    // The topmost enabled item shown on screen under a world point, or null.
    MenuItem* getItemForTouch(const Vec2& worldPoint) const;
    MenuItem* getSelectedItem() const { return selectedItem_.get(); }

    void onExit() override;

private:
    bool onTouchBegan(Touch* touch, Event* event);
    void onTouchMoved(Touch* touch, Event* event);
    void onTouchEnded(Touch* touch, Event* event);
    void onTouchCancelled(Touch* touch, Event* event);
    void select(MenuItem* item);
    void endTracking();

    bool enabled_ = true;
    EventListenerTouchOneByOne* listener_ = nullptr;
    RefPtr<MenuItem> selectedItem_;  // held: the screen may remove it while it is pressed
    bool tracking_ = false;
    int trackedTouch_ = -1;
};

}  // namespace engine
