// The first-time choice (social login or guest) and the two notices: the lost online game and the
// newer published version.
#include "shell/CommanBridge.h"
#include "shell/Database.h"
#include "shell/GameApp.h"
#include "shell/GameGlobals.h"
#include "home/LoginScene.h"
#include "home/LoginSceneSupport.h"
#include "engine/actions/Actions.h"
#include "engine/base/Url.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Layer.h"

using namespace engine;
using namespace loginscene;

namespace {
// The first-time buttons and the lost-game close show their resting picture slightly see-through.
void restingOpacities(MenuItemImage* item) {
    // Opacity runs from 0 to 255, so 240 is about 94 percent and 150 about 59. The pressed picture
    // is optional and tested; the normal one is taken to exist.
    if (!item) return;
    item->getNormalImage()->setOpacity(240);
    if (item->getSelectedImage()) item->getSelectedImage()->setOpacity(150);
}

// A sender that is null or not a Node counts as busy too. The callbacks below rely on this: once
// isBusy has returned false, they use the result of their own cast without testing it.
bool isBusy(Ref* sender) {
    auto* item = dynamic_cast<Node*>(sender);
    return !item || item->getNumberOfRunningActions() > 0;
}
}  // namespace

// ---- First-time choice ------------------------------------------------------------------------------

void LoginScene::createFirstTimeOptionPanel() {
    // The choice has two layers: a black backdrop at 200 of 255 opacity, and an inner container
    // with the buttons and texts. Showing and hiding is done on the outer layer alone.
    LayerColor* panel = LayerColor::create(Color4B(0, 0, 0, 200));
    // Moved back by the game layer's offset, while the inner container is moved forward by the
    // same amount. With an offset of 40 the two positions are -40 and 40, which cancel, so
    // designPoint works for the content as it does elsewhere.
    panel->setPosition(-GameLayerPositionX, -GameLayerPositionY);
    panel->setScale(0);
    addChild(panel);
    firstTimeOptionPanel = panel;

    LayerColor* inner = makeContainer();
    inner->setPosition(GameLayerPositionX, GameLayerPositionY);
    inner->setScale(0);
    // The inner container grows to full size in a tenth of a second and then stays at 1. Later
    // openings, such as the one after a logout in the profile editor, therefore set the scale of
    // the outer panel and nothing else.
    inner->runAction(ScaleTo::create(0.1f, 1.0f));
    panel->addChild(inner);

    auto callback = [this](Ref* sender) { menuFirstTimeOptionCallback(sender); };
    // Both buttons are made at the origin because the menu's vertical alignment places them
    // afterwards.
    MenuItemImage* social = makeItem("fbLogin.png", 101, Vec2(), layoutScale(), callback, false);
    MenuItemImage* guest = makeItem("playAsGuest.png", 102, Vec2(), layoutScale(), callback, false);
    restingOpacities(social);
    restingOpacities(guest);
    Menu* menu = Menu::create(social, guest);
    // The gap of 200 leaves room for the title at 637 and the separator at 539, which lie on
    // either side of the menu's centre at 568.
    menu->alignItemsVerticallyWithPadding(200);
    menu->setPosition(designPoint(320, 568));
    inner->addChild(menu, 100);

    Label* consent = Label::createWithTTF(
        "By continuing I agree that Zenthra Developers may store and process my data in accordance with the", kFont, 26);
    consent->setTextColor(Color4B::WHITE);
    // The fixed width makes the sentence wrap; the label is scaled as a whole afterwards, so the
    // line breaks do not depend on the window size.
    consent->setWidth(540);
    consent->setAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER);
    // Grown upwards from just above the link, so a third line never runs into it.
    consent->setAnchorPoint(Vec2(0.5f, 0));
    consent->setPosition(designPoint(320, 95));
    consent->setScale(layoutScale());
    inner->addChild(consent);

    Label* privacyText = Label::createWithTTF("Privacy Policy", kFont, 26);
    privacyText->setTextColor(Color4B::WHITE);
    privacyText->enableUnderline();
    // The privacy page opens straight away: the system's browser reports its own errors.
    MenuItemLabel* privacy = MenuItemLabel::create(privacyText, [](Ref*) { openURL(CommanBridge::privacyPageUrl()); });
    privacy->setPosition(designPoint(320, 75));
    privacy->setScale(layoutScale());
    // The link has a menu of its own at the origin, so its designPoint position holds. In the menu
    // above it would be shifted by that menu's position.
    Menu* privacyMenu = Menu::create(privacy);
    privacyMenu->setPosition(0, 0);
    inner->addChild(privacyMenu);

    if (Sprite* title = Sprite::create("text_login.png")) {
        title->setPosition(designPoint(320, 637));
        title->setScale(layoutScale());
        inner->addChild(title);
    }
    if (Sprite* separator = Sprite::create("or.png")) {
        separator->setPosition(designPoint(320, 539));
        separator->setScale(layoutScale());
        inner->addChild(separator);
    }
}

// Guest play is settled here and closes the panel. The social choice just starts the login and
// leaves the panel open.
void LoginScene::menuFirstTimeOptionCallback(Ref* sender) {
    auto* item = dynamic_cast<MenuItem*>(sender);
    if (!item) return;
    buttonClickAction(item);
    if (item->getTag() == 102) {
        // An earlier tap on the social button may have left a login wait running, so it is ended
        // before the guest profile is set.
        endSocialLoginWait();
        // Mode and name go into my_info before updatedDataSetPlayer is called. Logging out in the
        // profile editor sets the mode to 0; choosing guest sets it to 2.
        my_info.PlayerPlayMode = 2;
        my_info.PlayerName = my_info.PlayerGuestName;
        GameApp::updatedDataSetPlayer();
        Database::getInstance()->getPlayerData();
        firstTimeOptionPanel->setScale(0);
        scheduleRemovePanel();
    } else if (item->getTag() == 101) {
        startSocialLogin();
    }
}

// ---- Lost online game ---------------------------------------------------------------------------------

void LoginScene::createLoseGamePopup() {
    // Builds the notice with a single close button. The popup is kept in a member because
    // menuLoseGameCallback hides it by scale.
    LayerColor* popup = addPopupContainer(this);
    loseGamePopup = popup;

    if (Sprite* picture = Sprite::create("lost_game_popup.png")) {
        picture->setPosition(designPoint(320, 568));
        picture->setScale(layoutScale());
        popup->addChild(picture);
    }
    MenuItemImage* close = makeItem("S_Close.png", 100, designPoint(320, 468), layoutScale(),
                                    [this](Ref* sender) { menuLoseGameCallback(sender); }, false);
    restingOpacities(close);
    addShine(close, "setting_back_part_1.png", settingBackAnimation1.get());
    Menu* menu = Menu::create(close);
    menu->setPosition(0, 0);
    popup->addChild(menu);
}

void LoginScene::menuLoseGameCallback(Ref* sender) {
    if (isBusy(sender)) return;
    auto* item = dynamic_cast<Node*>(sender);
    // Tested before the click animation, so an item with another tag neither animates nor closes
    // the popup.
    if (item->getTag() != 100) return;
    buttonClickAction(item);
    loseGamePopup->setScale(0);
    scheduleRemovePanel();
}

// ---- Newer version published ------------------------------------------------------------------------

void LoginScene::createGameUpdatePopup() {
    // Builds the notice once, text included. The version is read here, so "AppVersion" must be
    // stored before this runs; a value written later does not reach the label.
    LayerColor* popup = addPopupContainer(this);
    gameUpdatePopup = popup;

    struct Picture {
        const char* file;
        float x, y;
    };
    // The panel picture comes first so that the two headings added after it lie on top. A picture
    // that fails to load is skipped and the rest still appear.
    for (const Picture& p : {Picture{"GU_popup.png", 320, 568}, Picture{"GU_update_available.png", 320, 778},
                             Picture{"GU_what_s_new.png", 320, 690}}) {
        if (Sprite* sprite = Sprite::create(p.file)) {
            sprite->setPosition(designPoint(p.x, p.y));
            sprite->setScale(layoutScale());
            popup->addChild(sprite);
        }
    }
    const std::string version = CommanBridge::getInstance()->GetStringUserDefault("AppVersion");
    // With a stored version of 2.4 the second line reads "-v2.4 Released,". The line breaks are
    // part of the text, so a long version string widens that line.
    Label* message = makeLabel(
        "This is old version!\n-v" + version + " Released,\nplease update to newer\nversion!", 47);
    message->setPosition(designPoint(320, 524));
    popup->addChild(message);

    auto callback = [this](Ref* sender) { menuGameUpdateCallback(sender); };
    // Tag 100 is later and 101 is now, as menuGameUpdateCallback expects.
    Menu* menu = Menu::create(makeItem("GU_later.png", 100, designPoint(170, 352), layoutScale(), callback, false),
                              makeItem("GU_now.png", 101, designPoint(470, 352), layoutScale(), callback, false));
    menu->setPosition(0, 0);
    popup->addChild(menu);
}

// Both answers close the popup; the update answer then opens the store page as well.
void LoginScene::menuGameUpdateCallback(Ref* sender) {
    if (isBusy(sender)) return;
    auto* item = dynamic_cast<Node*>(sender);
    const int tag = item->getTag();
    if (tag != 100 && tag != 101) return;
    buttonClickAction(item);
    gameUpdatePopup->setScale(0);
    scheduleRemovePanel();
    // The link comes last, so the popup is already closed when the player returns from the store.
    if (tag == 101) CommanBridge::getInstance()->openLink(CommanBridge::storePageUrl());
}
