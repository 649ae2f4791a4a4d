// The coin overlay: a layer the home screen and the online setup screen each keep as a child,
// hidden until opened by a panel code. It holds the shop list (whose video row opens the
// earn-coins popup of its own home popup layer), the not-enough-coins popup and a loading panel.
// The opener sets `node_shop` to the overlay; every close clears it.
#pragma once
#include <vector>

#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Widget.h"

namespace engine { class Label; class MenuItem; class Ref; class Scene; }
class LoginScene;

// Panel codes, kept in `popupTypes1`.
enum ShopScreenPopup {
    SHOP_NONE = -1,
    SHOP_LOADING = 0,
    SHOP_LIST = 1,
    SHOP_NOT_ENOUGH_COINS = 2,
    SHOP_LIST_FROM_POPUP = 3,  // the list opened from the not-enough-coins popup; back returns there
};
extern int popupTypes1;

class ShopScreen : public engine::Layer {
public:
    static ShopScreen* create();
    static engine::Scene* createScene();
    ~ShopScreen() override;
    bool init() override;
    const char* getClassName() const override { return "ShopScreen"; }
    void update(float dt) override;

    void showSpecificPopup(int code);
    void removePanel();

    void menuShopScreenPriceCallback(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void menuShopScreenCallback(engine::Ref* sender);
    void menuCoinCallback(engine::Ref* sender);
    void onKeyReleased(engine::KeyCode keyCode, engine::Event* event);
    void buttonClickAction(engine::Node* item);
    void setToucheOn(float);
    void setToucheOff(float t);

    void showLoddingPanel();
    void hideLoddingPanel();
    void showShopScreen();
    void showCoinPopup();
    void closeNode();
    void Entery_Effect() {}

    LoginScene* getLoginScene() const { return loginScene_; }

private:
    void createLoddingPanel();
    void createShopScreen();
    void createCoinPopup();
    engine::Layer* createPanelBase();
    engine::MenuItem* makeButton(const char* picture, int tag, bool faded, void (ShopScreen::*handler)(engine::Ref*));
    void refreshVideoCount();
    void hideNow();

    LoginScene* loginScene_ = nullptr;
    engine::Label* videoCountLabel_ = nullptr;
    engine::Layer* loadingPanel_ = nullptr;
    engine::Layer* listPanel_ = nullptr;
    engine::Layer* coinPopup_ = nullptr;
    std::vector<engine::MenuItem*> items_;  // retained while listed
};
