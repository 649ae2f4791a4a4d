// The settings popup: four buttons fly out of the gear in an arc (rate, more games, music, sound),
// a column leads to the rules pages, the support mail, the privacy page and the message page;
// the gear folds them back in and closes the popup.
#include "shell/CommanBridge.h"
#include "shell/GameApp.h"
#include "shell/GameGlobals.h"
#include "home/LoginScene.h"
#include "home/LoginSceneSupport.h"
#include "engine/actions/Actions.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"

using namespace engine;
using namespace loginscene;
using engine::ui::Widget;

namespace {

// The design point of the gear. createSettingPanel parks the four arc buttons here at scale 0,
// showSettingPanel starts their flight here and closeSettingPanel brings them back, so all three
// have to keep using the same point.
const Vec2 kGear(320, 270);
constexpr int kRulesPages = 12;

// Where each arc button lands and how long it waits before it flies out and before it folds back.
struct ArcPlace {
    int tag;
    float x, y, outDelay, inDelay;
};
const ArcPlace kArc[] = {
    {101, 435, 570, 0.05f, 0.15f},  // rate
    {102, 205, 570, 0.10f, 0.10f},  // more games
    {103, 80, 420, 0.15f, 0.05f},   // music
    {104, 560, 420, 0.00f, 0.00f},  // sound
};

// An item holds three separate pictures, so a switch has to replace them together; otherwise a
// pressed or disabled button would still show the old on or off state.
void setAllImages(MenuItemImage* item, const std::string& file) {
    item->setNormalImage(file);
    item->setSelectedImage(file);
    item->setDisabledImage(file);
}

// A sub-panel (message or rules): dimmer, picture and a back button that acts as soon as the
// finger goes down.
LayerColor* makeSubPanel(const std::string& picture, const std::string& button, float buttonY,
                         const std::string& shine, Animation* shineAnimation, std::function<void()> close,
                         Sprite** pictureOut) {
    LayerColor* panel = makeContainer();
    // Scale 0 is how the popup hides its parts: the sub-panel is built once, stays in the tree and
    // is opened by setting the scale to 1.
    panel->setScale(0);
    panel->addChild(makeDimmer());
    Sprite* sprite = Sprite::create(picture);
    if (sprite) {
        sprite->setPosition(designPoint(320, 568));
        sprite->setScale(layoutScale());
        panel->addChild(sprite);
    }
    // Handed out even when it is null, so the caller can test whether there is a picture to attach
    // further nodes to.
    if (pictureOut) *pictureOut = sprite;
    ui::Button* back = ui::Button::create(button);
    if (back) {
        back->setPressedActionEnabled(false);
        back->setTouchEnabled(true);
        back->setPosition(designPoint(320, buttonY));
        back->setScale(layoutScale());
        addShine(back, shine, shineAnimation);
        // `close` is copied into the listener because the touch comes after makeSubPanel has
        // returned.
        back->addTouchEventListener([close](Ref*, Widget::TouchEventType type) {
            if (type == Widget::TouchEventType::BEGAN) close();
        });
        panel->addChild(back, 2);
    }
    return panel;
}

}  // namespace

// Builds the whole popup once and hidden; showing and closing reuse these nodes. The menu items
// share one callback and menuSettingPanelCallback tells them apart by tag, so an arc button's tag
// must agree here, in kArc and in that switch.
void LoginScene::createSettingPanel() {
    LayerColor* panel = makeContainer();
    // Half of the layer's vertical offset is undone here and the other half by makeDimmer(0.5f)
    // below. With GameLayerPositionY at 40 the panel sits at -20 and the overlay another -20
    // inside it, -40 in all, the same shift a default dimmer gets in an unshifted container.
    panel->setPositionY(-0.5f * GameLayerPositionY);
    panel->setScale(0);
    addChild(panel, 5000);
    settingPanel = panel;
    settingOverlay = makeDimmer(0.5f);
    panel->addChild(settingOverlay);
    settingBackdrop = Sprite::create("setting_panel.png");
    if (settingBackdrop) {
        settingBackdrop->setPosition(designPoint(320, 646));
        settingBackdrop->setScale(layoutScale());
        settingBackdrop->setVisible(false);
        panel->addChild(settingBackdrop);
    }

    auto callback = [this](Ref* sender) { menuSettingPanelCallback(sender); };
    MenuItemImage* rules = makeItem("setting_rules.png", 105, designPoint(320, 420), layoutScale(), callback, false);
    addShine(rules, "setting_back_part_1_1.png", settingBackAnimation1.get());
    MenuItemImage* message = makeItem("setting_massage.png", 109, designPoint(320, 970), layoutScale(), callback, false);
    addShine(message, "setting_back_part_1.png", settingBackAnimation.get());
    settingInfoMenu = Menu::create(
        rules, makeItem("setting_support_Email.png", 107, designPoint(320, 770), layoutScale(), callback, false),
        makeItem("setting_privacy&Terms.png", 108, designPoint(320, 870), layoutScale(), callback, false), message);
    settingInfoMenu->setPosition(0, 0);
    panel->addChild(settingInfoMenu, 500);

    gearItem = makeItem("MN_setting.png", 100, designPoint(kGear.x, kGear.y), layoutScale(), callback);
    addShine(gearItem, "setting_back_part_1.png", settingBackAnimation.get());
    // Arc buttons start on the gear with scale 0, so nothing of them shows until showSettingPanel
    // flies them out. Their shine is a child and therefore grows and shrinks with them.
    auto arcItem = [&](const char* file, int tag) {
        MenuItemImage* item = makeItem(file, tag, designPoint(kGear.x, kGear.y), 0, callback, false);
        addShine(item, "setting_back_part_1.png", settingBackAnimation.get());
        return item;
    };
    rateItem = arcItem("setting_like.png", 101);
    moreGamesItem = arcItem("setting_moregames.png", 102);
    musicItem = arcItem(isMusicOn ? "setting_music_on.png" : "setting_music_off.png", 103);
    soundItem = arcItem(isSoundOn ? "setting_sound_on.png" : "setting_sound_off.png", 104);
    settingItemMenu = Menu::create(gearItem, rateItem, moreGamesItem, musicItem, soundItem);
    settingItemMenu->setPosition(0, 0);
    panel->addChild(settingItemMenu, 500);

    // Undoes what tags 105 and 109 do in menuSettingPanelCallback: the sub-panel goes back to
    // scale 0 and both button groups reappear.
    auto backToButtons = [this](Node* subPanel) {
        subPanel->setScale(0);
        settingItemMenu->setScale(layoutScale());
        settingInfoMenu->setScale(layoutScale());
    };
    // The lambda reads messagePanel through `this` when the button is touched. Capturing the
    // pointer's value here would be too early, since the member is assigned only after
    // makeSubPanel returns. The same holds for rulesPanel below.
    messagePanel = makeSubPanel("massge_btn_screen.png", "UI_back.png", 150, "setting_back_part_1.png",
                                settingBackAnimation.get(), [this, backToButtons] { backToButtons(messagePanel); },
                                nullptr);
    panel->addChild(messagePanel, 5000);
    Sprite* rulesPicture = nullptr;
    rulesPanel = makeSubPanel("S_popup.png", "S_Close.png", 88, "setting_back_part_1.png", settingBackAnimation1.get(),
                              [this, backToButtons] { backToButtons(rulesPanel); }, &rulesPicture);
    panel->addChild(rulesPanel, 5000);

    rulesListView = ui::ListView::create();
    // The list becomes a child of the rules picture, so its position and its 520 x 800 size are in
    // the picture's own units and take on the picture's scale.
    styleList(rulesListView, Vec2(55, 50), Size(520, 800), kScrollBarGreen, 20);
    rulesListView->setItemsMargin(50);
    for (int page = 1; page <= kRulesPages; ++page) {
        ui::ImageView* item = ui::ImageView::create(format("S_rules_%d.png", page));
        item->setTouchEnabled(true);
        rulesListView->pushBackCustomItem(item);
    }
    if (rulesPicture) rulesPicture->addChild(rulesListView);
}

void LoginScene::showSettingPanel() {
    settingPanel->setScale(1);
    messagePanel->setScale(0);
    rulesPanel->setScale(0);
    // Both menus stay off while the fan is moving, so a tap cannot hit a button in flight; the
    // callback on item 103 turns them on again.
    settingItemMenu->setEnabled(false);
    settingInfoMenu->setEnabled(false);
    settingItemMenu->setScale(layoutScale());
    settingInfoMenu->setScale(1);
    settingOverlay->setOpacity(200);
    if (settingBackdrop) settingBackdrop->setVisible(true);
    for (const ArcPlace& place : kArc) {
        Node* item = settingItemMenu->getChildByTag(place.tag);
        if (!item) continue;
        // A fold may still be running. Left alone it would pull the button back to the gear, and
        // on item 101 it would end by calling removeSettingPanel on the popup just opened.
        item->stopAllActions();
        item->setPosition(designPoint(kGear.x, kGear.y));
        item->setScale(0);
        // Spawn runs the move, the full turn and the growth side by side, so a flight takes 0.2 s
        // in all and ends upright.
        auto* flight = Spawn::create(MoveTo::create(0.2f, designPoint(place.x, place.y)), RotateBy::create(0.2f, 360),
                                     ScaleTo::create(0.2f, layoutScale()));
        // The delay of 0.15, the flight of 0.2 and a rest of 0.2 put the callback 0.55 s after
        // opening.
        if (place.tag == 103) {
            // The buttons listen again only once the whole fan is out.
            item->runAction(Sequence::create(DelayTime::create(place.outDelay), flight, DelayTime::create(0.2f),
                                             CallFunc::create([this] {
                                                 settingItemMenu->setEnabled(true);
                                                 settingInfoMenu->setEnabled(true);
                                             })));
        } else {
            item->runAction(Sequence::create(DelayTime::create(place.outDelay), flight));
        }
    }
}

void LoginScene::closeSettingPanel() {
    isCloseAllowed = false;
    // The arc menu stays disabled from here until the next showSettingPanel has its fan out, so a
    // second tap on the gear cannot start another fold.
    settingItemMenu->setEnabled(false);
    settingInfoMenu->setScale(0);
    settingOverlay->setOpacity(0);
    if (settingBackdrop) settingBackdrop->setVisible(false);
    for (const ArcPlace& place : kArc) {
        Node* item = settingItemMenu->getChildByTag(place.tag);
        if (!item) continue;
        auto* fold = Spawn::create(MoveTo::create(0.2f, designPoint(kGear.x, kGear.y)), RotateBy::create(0.2f, -360),
                                   ScaleTo::create(0.2f, 0));
        // This fold ends last, at 0.15 + 0.2 = 0.35 s. Removing the popup from a shorter one would
        // hide it with buttons still on their way.
        if (place.tag == 101) {
            item->runAction(Sequence::create(DelayTime::create(place.inDelay), fold,
                                             CallFunc::create([this] { removeSettingPanel(); })));
        } else {
            item->runAction(Sequence::create(DelayTime::create(place.inDelay), fold));
        }
    }
}

void LoginScene::removeSettingPanel() {
    settingPanel->setScale(0);
    removePanel();
}

void LoginScene::menuSettingPanelCallback(Ref* sender) {
    auto* item = dynamic_cast<Node*>(sender);
    // Taps are dropped while the item itself still runs an action. The endless shine does not
    // count, because addShine runs it on a child sprite; run on the item, it would block the
    // button for good.
    if (!item || item->getNumberOfRunningActions() > 0) return;
    buttonClickAction(item);
    CommanBridge* bridge = CommanBridge::getInstance();
    switch (item->getTag()) {
        case 100: closeSettingPanel(); break;
        case 101: bridge->openLink(CommanBridge::storePageUrl()); break;
        case 102: bridge->showMoreApps(); break;
        case 103:
            GameApp::setMusicStatus(!isMusicOn);
            // The flag is read again after the call, so the picture follows the value
            // setMusicStatus has left in isMusicOn, not the one that was asked for. The sound case
            // works the same way.
            setAllImages(musicItem, isMusicOn ? "setting_music_on.png" : "setting_music_off.png");
            break;
        case 104:
            GameApp::setSoundStatus(!isSoundOn);
            setAllImages(soundItem, isSoundOn ? "setting_sound_on.png" : "setting_sound_off.png");
            break;
        case 105:
            // The list keeps its scroll position between openings, so it is sent back to page 1
            // before it is shown.
            rulesListView->jumpToTop();
            rulesPanel->setScale(1);
            settingItemMenu->setScale(0);
            settingInfoMenu->setScale(0);
            break;
        case 107: bridge->openSupportMail(); break;
        case 108: bridge->openLink(CommanBridge::privacyPageUrl()); break;
        case 109:
            messagePanel->setScale(1);
            settingItemMenu->setScale(0);
            settingInfoMenu->setScale(0);
            break;
        default: break;
    }
}
