/*
 * Builds the overlay's panels once, in init, then opens and closes the list and the coin popup by
 * scale: 1 shows, 0 hides. popupTypes1 says where the player is and decides where back leads, so a
 * change of panel has to set it along with the scales. Menu buttons arrive in one callback per
 * panel and are told apart by tag; the back key goes through closeNode, which follows the same
 * state. While the global `node` is set, the list's buttons and the back key do nothing.
 */
#include "setup/ShopScreen.h"

#include <string>

#include "shell/GameGlobals.h"
#include "setup/LevelScreenParts.h"
#include "home/LoginScene.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/media/Audio.h"
#include "engine/nodes/Animation.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"

using namespace engine;

// One value for the whole process, not one per overlay, so the overlay opened last decides what
// back does.
int popupTypes1 = SHOP_LOADING;

namespace {
constexpr int kVideoButtonTag = 108;
constexpr int kBackTag = 100;
constexpr int kMoreCoinsTag = 101;

// Frames first..last at `delay` each, then a pause of `pause` seconds, forever.
Action* framesWithPause(const std::string& pattern, int first, int last, float delay, float pause) {
    // Eighteen frames at 0.3 seconds take 5.4, and with a 1 second pause the loop repeats every
    // 6.4. Null when the animation cannot be made, which is why callers test the result before
    // running it.
    Animation* animation = Animation::create(Animation::numberedFiles(pattern, first, last), delay);
    if (!animation) return nullptr;
    return RepeatForever::create(Sequence::create(Animate::create(animation), DelayTime::create(pause)));
}
}  // namespace

ShopScreen* ShopScreen::create() { return createAutoreleased<ShopScreen>(); }

Scene* ShopScreen::createScene() {
    popupTypes1 = SHOP_NONE;
    Scene* scene = Scene::create();
    if (!scene) return nullptr;
    if (ShopScreen* layer = create()) scene->addChild(layer);
    return scene;
}

// Gives back the reference makeButton took for each listed item.
ShopScreen::~ShopScreen() {
    for (MenuItem* item : items_) item->release();
}

bool ShopScreen::init() {
    if (!Layer::init()) return false;
    Audio::getInstance().stopAllEffects();
    auto* touches = EventListenerTouchAllAtOnce::create();
    touches->onTouchesBegan = [](const std::vector<Touch*>&, Event*) {};
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](KeyCode key, Event* e) { onKeyReleased(key, e); };
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithSceneGraphPriority(touches, this);
    dispatcher->addEventListenerWithSceneGraphPriority(keys, this);
    dispatcher->setEnabled(true);
    createLoddingPanel();
    createShopScreen();
    createCoinPopup();
    return true;
}

Layer* ShopScreen::createPanelBase() {
    Layer* panel = Layer::create();
    if (auto* backdrop = LayerColor::create(Color4B(0, 0, 0, 200))) {
        backdrop->setPosition(-GameLayerPositionX, -GameLayerPositionY);
        panel->addChild(backdrop, -1);
    }
    return panel;
}

// Binds the given member function as the item's callback and tags the item so that the callback
// can tell its buttons apart. The list holds its own reference until the destructor, so retain and
// push_back must stay paired. A picture that fails to load gives null, and nothing is listed.
MenuItem* ShopScreen::makeButton(const char* picture, int tag, bool faded, void (ShopScreen::*handler)(Ref*)) {
    MenuItemImage* item = MenuItemImage::create(picture, picture, picture, [this, handler](Ref* sender) { (this->*handler)(sender); });
    if (!item) return nullptr;
    item->setTag(tag);
    item->setScale(layoutScale());
    if (faded) {
        if (Node* normal = item->getNormalImage()) normal->setOpacity(240);
        if (Node* pressed = item->getSelectedImage()) pressed->setOpacity(150);
    }
    item->retain();
    items_.push_back(item);
    return item;
}

void ShopScreen::createLoddingPanel() {
    // Drawn at 5100, above both panels at 5000, so it covers whichever is open.
    loadingPanel_ = createLoadingPanel(200, Vec2(-GameLayerPositionX, -GameLayerPositionY), Vec2(320, 568));
    if (loadingPanel_) addChild(loadingPanel_, 5100);
}

void ShopScreen::createShopScreen() {
    listPanel_ = createPanelBase();
    // Starts closed. Children shrink with the panel, among them the home popup layer added below,
    // so that popup can show only while the list is open.
    listPanel_->setScale(0.0f);
    addChild(listPanel_, 5000);
    loginScene_ = LoginScene::create();
    if (loginScene_) listPanel_->addChild(loginScene_, 1000);

    const float scale = layoutScale();
    if (Sprite* frame = Sprite::create("shop_popup.png")) {
        frame->setPosition(320, 610);
        frame->setScale(scale);
        listPanel_->addChild(frame);
    }
    if (Sprite* coins = Sprite::create("Shop_Coin_Animation_18.png")) {
        coins->setPosition(320, 1054);
        coins->setScale(scale);
        if (Action* spin = framesWithPause("Shop_Coin_Animation_%d.png", 1, 18, 0.3f, 1.0f)) coins->runAction(spin);
        listPanel_->addChild(coins);
    }
    if (Sprite* row = Sprite::create("shop_main_panel.png")) {
        row->setPosition(320, 390);
        row->setScale(scale);
        listPanel_->addChild(row);
        const Size size = row->getContentSize();
        if (Sprite* icon = backShine(0.7f)) {
            icon->setPosition(25, size.height / 2);
            row->addChild(icon);
            const Size iconSize = icon->getContentSize();
            if (Sprite* media = Sprite::create("MN_media1.png")) {
                media->setPosition(iconSize.width / 2, iconSize.height / 2);
                if (Action* blink = mediaBlink()) media->runAction(blink);
                icon->addChild(media);
            }
            if (Sprite* coin = Sprite::create("MN_Coin_Animation_1.png")) {
                coin->setPosition(iconSize.width * 0.5f, iconSize.height * 0.4f);
                if (Action* spin = framesWithPause("MN_Coin_Animation_%d.png", 1, 18, 0.3f, 1.0f)) coin->runAction(spin);
                icon->addChild(coin);
            }
        }
        if (Sprite* badge = Sprite::create("MN_red.png")) {
            badge->setScale(0.5f);
            badge->setPosition(303, 70);
            row->addChild(badge, 5);
            // Kept as a member because the count changes after building; refreshVideoCount
            // rewrites the text.
            videoCountLabel_ = Label::createWithTTF(std::to_string(avalableNoOfChanceToViewVideo), "ARLRDBD.ttf", 36);
            if (videoCountLabel_) {
                videoCountLabel_->setTextColor(Color4B(255, 255, 255, 255));
                videoCountLabel_->enableBold();
                videoCountLabel_->setPosition(badge->getContentSize().width / 2, badge->getContentSize().height / 2);
                badge->addChild(videoCountLabel_);
            }
        }
        if (ui::Button* button = ui::Button::create("shop_coin_price1.png")) {
            button->setTag(kVideoButtonTag);
            button->setName("button");
            button->setTouchEnabled(true);
            button->setZoomScale(0.0f);
            button->setPosition(Vec2(420, size.height / 2));
            button->addTouchEventListener([this](Ref* sender, ui::Widget::TouchEventType type) { menuShopScreenPriceCallback(sender, type); });
            row->addChild(button);
        }
    }
    if (MenuItem* back = makeButton("UI_back.png", kBackTag, false, &ShopScreen::menuShopScreenCallback)) {
        back->setPosition(320, 290);  // on the panel, under its video row
        if (Sprite* glow = backShine(1.0f)) {
            glow->setPosition(back->getContentSize().width / 2, back->getContentSize().height / 2);
            back->addChild(glow, -1);
        }
        Menu* menu = Menu::create(back);
        menu->setPosition(0, 0);
        listPanel_->addChild(menu, 500);
    }
}

void ShopScreen::createCoinPopup() {
    coinPopup_ = createPanelBase();
    coinPopup_->setScale(0.0f);
    addChild(coinPopup_, 5000);
    if (Sprite* frame = Sprite::create("NEC_Popup.png")) {
        frame->setPosition(320, 568);
        frame->setScale(layoutScale());
        coinPopup_->addChild(frame);
    }
    // Playing in another room and going back are the same act here: both items carry kBackTag, so
    // menuCoinCallback closes the overlay for either.
    MenuItem* otherRoom = makeButton("NEC_playotherroom.png", kBackTag, true, &ShopScreen::menuCoinCallback);
    MenuItem* moreCoins = makeButton("NEC_getmorecoin.png", kMoreCoinsTag, true, &ShopScreen::menuCoinCallback);
    MenuItem* back = makeButton("UI_back.png", kBackTag, true, &ShopScreen::menuCoinCallback);
    if (otherRoom) otherRoom->setPosition(320, 550);
    if (moreCoins) moreCoins->setPosition(320, 475);
    if (back) {
        back->setPosition(320, 250);
        if (Sprite* glow = backShine(1.0f)) {
            glow->setPosition(back->getContentSize().width / 2, back->getContentSize().height / 2);
            back->addChild(glow, -1);
        }
    }
    Menu* menu = Menu::create(otherRoom, moreCoins, back);
    menu->setPosition(0, 0);
    coinPopup_->addChild(menu, 500);
}

void ShopScreen::refreshVideoCount() {
    if (videoCountLabel_) videoCountLabel_->setString(std::to_string(avalableNoOfChanceToViewVideo));
}

// Scale 1 on the layer undoes the 0 left by hideNow; the panel's own scale is set separately.
// Codes 0, 1 and 2 open a panel. SHOP_LIST_FROM_POPUP opens none here, since menuCoinCallback
// makes that move itself.
void ShopScreen::showSpecificPopup(int code) {
    popupTypes1 = code;
    setScale(1.0f);
    // One panel at a time: a panel left open by an earlier visit must not stay live under this one.
    if (code == SHOP_NOT_ENOUGH_COINS) {
        if (listPanel_) listPanel_->setScale(0.0f);
        showCoinPopup();
    } else if (code == SHOP_LIST) {
        if (coinPopup_) coinPopup_->setScale(0.0f);
        showShopScreen();
    } else if (code == SHOP_LOADING) {
        showLoddingPanel();
    }
}

// Hides the whole layer but leaves the panels' scales alone, so one may still be at 1 on the next
// opening. node_shop is cleared only when it points here, so closing one overlay leaves another's
// entry standing.
void ShopScreen::hideNow() {
    popupTypes1 = SHOP_NONE;
    if (node_shop == this) node_shop = nullptr;
    setScale(0.0f);
}

void ShopScreen::removePanel() { hideNow(); }

// A widget reports several stages of a touch; only ENDED acts, so one tap opens the popup once.
// `node` is set before the popup opens, which blocks the list's other controls. The 2 is a code of
// the home popup layer, not SHOP_NOT_ENOUGH_COINS.
void ShopScreen::menuShopScreenPriceCallback(Ref* sender, ui::Widget::TouchEventType type) {
    if (node || type != ui::Widget::TouchEventType::ENDED) return;
    auto* button = dynamic_cast<Node*>(sender);
    if (!button || button->getTag() != kVideoButtonTag || !loginScene_) return;
    scheduleUpdate();
    node = loginScene_;
    loginScene_->showSpecificPopup(2);
}

// Runs each frame once the video button has scheduled it, so a count that changes during the
// earn-coins popup is already right when the player returns to the list.
void ShopScreen::update(float) { refreshVideoCount(); }

// Back depends on how the list was opened. Opened directly, the state is 1 and the overlay closes.
// Opened from the coin popup it is 3, so the state becomes 2, the list goes to scale 0 and the
// popup returns; back from there closes the overlay.
void ShopScreen::menuShopScreenCallback(Ref* sender) {
    auto* item = dynamic_cast<Node*>(sender);
    if (node || !item || !isIdle(item)) return;
    buttonClickAction(item);
    if (item->getTag() != kBackTag) return;
    if (popupTypes1 == SHOP_LIST_FROM_POPUP) {
        popupTypes1 = SHOP_NOT_ENOUGH_COINS;
        if (listPanel_) listPanel_->setScale(0.0f);
        showCoinPopup();
        return;
    }
    hideNow();
}

// Going on to the list records state 3 rather than 1, the only trace that the popup came first.
void ShopScreen::menuCoinCallback(Ref* sender) {
    auto* item = dynamic_cast<Node*>(sender);
    if (!item || !isIdle(item)) return;
    buttonClickAction(item);
    if (item->getTag() == kMoreCoinsTag) {
        popupTypes1 = SHOP_LIST_FROM_POPUP;
        if (coinPopup_) coinPopup_->setScale(0.0f);
        showShopScreen();
        return;
    }
    if (item->getTag() == kBackTag) {
        if (coinPopup_) coinPopup_->setScale(0.0f);
        hideNow();
    }
}

void ShopScreen::onKeyReleased(KeyCode keyCode, Event*) {
    log("Key with keycode %d released", static_cast<int>(keyCode));
    if (keyCode != KeyCode::KEY_BACK || node) return;
    closeNode();
}

// The back key's route. States 1 and 2 stop the per-frame count and close after 0.2 seconds; state
// 3 steps back to the popup at once. With SHOP_NONE nothing happens, which matters because a
// hidden overlay keeps its key listener.
void ShopScreen::closeNode() {
    if (popupTypes1 == SHOP_LIST || popupTypes1 == SHOP_NOT_ENOUGH_COINS) {
        unscheduleUpdate();
        scheduleOnce([this](float) { removePanel(); }, 0.2f, "removePanel");
    } else if (popupTypes1 == SHOP_LIST_FROM_POPUP) {
        popupTypes1 = SHOP_NOT_ENOUGH_COINS;
        if (listPanel_) listPanel_->setScale(0.0f);
        showCoinPopup();
    }
}

void ShopScreen::buttonClickAction(Node* item) { pressAnimation(item); }

void ShopScreen::setToucheOn(float) { unlockTouches(); }

void ShopScreen::setToucheOff(float t) { lockTouches(this, t); }

// Works by visibility, not scale, and leaves popupTypes1 and the other panels as they are.
void ShopScreen::showLoddingPanel() {
    if (loadingPanel_) loadingPanel_->setVisible(true);
}

void ShopScreen::hideLoddingPanel() {
    if (loadingPanel_) loadingPanel_->setVisible(false);
}

// The count may have changed since the label was last written, so it is refreshed before the list
// appears. Setting popupTypes1 is left to the caller.
void ShopScreen::showShopScreen() {
    refreshVideoCount();
    if (listPanel_) listPanel_->setScale(1.0f);
}

void ShopScreen::showCoinPopup() {
    if (coinPopup_) coinPopup_->setScale(1.0f);
}
