// The statistics card: the profile photo seen through a shaped window of the panel, name, coins,
// flag and the win and loss counters of Ludo against the computer, online Ludo and Snakes &
// Ladders against the computer.
#include "shell/GameApp.h"
#include "shell/GameGlobals.h"
#include "home/LoginScene.h"
#include "home/LoginSceneSupport.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Layer.h"

using namespace engine;
using namespace loginscene;

namespace {

// Returns null when the picture cannot be loaded, so callers that go on to use the sprite have to
// check. `perAxis` stretches the picture with the layout, otherwise it keeps its proportions: on a
// 1280 x 1136 screen the scale is 2 by 1 with `perAxis` and 1.5 both ways without.
Sprite* addPicture(Node* parent, const std::string& file, float x, float y, bool perAxis = false) {
    Sprite* sprite = Sprite::create(file);
    if (!sprite) return nullptr;
    sprite->setPosition(designPoint(x, y));
    if (perAxis) sprite->setScale(layoutScaleX(), layoutScaleY());
    else sprite->setScale(layoutScale());
    parent->addChild(sprite);
    return sprite;
}

// The "0" is only a starting text; showPlayerStaticticPopup writes the real count each time the
// card opens.
Label* addCounter(Node* parent, float x, float y) {
    Label* label = makeLabel("0", 28, Color3B::BLACK);
    label->setPosition(designPoint(x, y));
    label->setScale(layoutScale());
    parent->addChild(label);
    return label;
}

}  // namespace

// Builds the card once, hidden by addPopupContainer; showPlayerStaticticPopup fills in the
// player's data later. The order of the photo parts matters, since nodes at the same z are drawn
// in the order they were added: backing, photo, panel with its window, then the frame on top.
void LoginScene::createPlayerStaticticPopup() {
    LayerColor* popup = addPopupContainer(this);
    playerStaticticPopup = popup;

    // The title banner hangs over the panel's top edge, so it is drawn over the panel.
    if (Sprite* title = addPicture(popup, "PS_Statistics.png", 320, 1042)) title->setLocalZOrder(10);
    addPicture(popup, "PS_player_photo_back.png", 135, 895, true);
    statisticPhoto = addPicture(popup, "Dummy_photo_0.png", 135, 895);
    // Replaces the uniform scale from addPicture so that the photo covers 109 x 131 design units
    // whatever the size of its file; a missing picture is skipped there.
    fitToSize(statisticPhoto, 109, 131);
    // The backing picture also serves as the window's shape, so the hole in the panel has the
    // outline of the backing drawn beneath it. Mask_Sprite adds to playerStaticticPopup, which is
    // why that member is set at the top.
    Mask_Sprite("PS_player_photo_back.png", "PS_popup.png", Vec2(108, 767), designPoint(320, 568), true);
    addPicture(popup, "PS_player_photo.png", 135, 895, true);

    addPicture(popup, "PS_name.png", 399, 937);
    statisticNameLabel = makeLabel(my_info.PlayerName, 40);
    statisticNameLabel->setPosition(designPoint(399, 937));
    popup->addChild(statisticNameLabel);

    if (Sprite* coins = addPicture(popup, "MN_coins_panel.png", 461, 862)) {
        const Size size = coins->getContentSize();
        if (Sprite* animation = Sprite::create("MN_more_coins_1.png")) {
            // Children of the coin panel are placed in its own content size, not in design points,
            // so they keep their place on it at any layout scale.
            animation->setPosition(size.width * 0.86f, size.height / 2);
            loopFrames(animation, "MN_more_coins_%d.png", 1, 12, 0.1f);
            coins->addChild(animation);
        }
        statisticCoinLabel = makeLabel("0", 40);
        // Anchored at the left edge, so a longer amount grows to the right and the first digit
        // stays where it is.
        statisticCoinLabel->setAnchorPoint(Vec2(0, 0.5f));
        statisticCoinLabel->setPosition(10, size.height / 2);
        coins->addChild(statisticCoinLabel);
    }
    statisticFlag = addPicture(popup, format("MN_Flag_%d.png", shownCountry(country)), 314, 862);
    if (statisticFlag) {
        if (Sprite* border = Sprite::create("MN_Flag_Border_1.png")) {
            border->setPosition(statisticFlag->getContentSize().width / 2, statisticFlag->getContentSize().height / 2);
            statisticFlag->addChild(border, -1);
        }
    }

    addPicture(popup, "PS_ludo.png", 320, 635);
    // Wins stand in the column at x 338 and losses at x 473; the row at 602 is the computer game
    // and the row at 558 the online one.
    ludoComputerWinLabel = addCounter(popup, 338, 602);
    ludoComputerLoseLabel = addCounter(popup, 473, 602);
    ludoMultiplayerWinLabel = addCounter(popup, 338, 558);
    ludoMultiplayerLoseLabel = addCounter(popup, 473, 558);
    addPicture(popup, "PS_snake_and_ladder.png", 320, 400);
    snakeComputerWinLabel = addCounter(popup, 338, 340);
    snakeComputerLoseLabel = addCounter(popup, 473, 340);

    auto callback = [this](Ref* sender) { menuPlayerStaticticCallback(sender); };
    statisticEditItem = makeItem("PS_edit_profile.png", 101, designPoint(320, 270), layoutScale(), callback);
    statisticBackItem = makeItem("MN_Back.png", 100, designPoint(320, 192), layoutScale(), callback);
    addShine(statisticBackItem, "setting_back_part_1_1.png", settingBackAnimation1.get());
    Menu* menu = Menu::create(statisticEditItem, statisticBackItem);
    menu->setPosition(0, 0);
    popup->addChild(menu);
}

void LoginScene::Mask_Sprite(const std::string& windowPicture, const std::string& panelPicture,
                             const Vec2& windowPosition, const Vec2& panelPosition, bool inverted) {
    maskClipNode = makeWindowedPanel(windowPicture, panelPicture, windowPosition, panelPosition, inverted);
    // A missing panel picture gives no clip node, and the card is then left without its panel.
    if (maskClipNode) playerStaticticPopup->addChild(maskClipNode.get());
}

// Reads my_info afresh on each opening, because the counters, coins, name and flag may have
// changed since the card was built. The card is scaled to 1 last, when its texts are already up to
// date.
void LoginScene::showPlayerStaticticPopup(bool) {
    showProfilePhoto(statisticPhoto, "");
    statisticNameLabel->setString(my_info.PlayerName);
    // Has to follow setString, since the limit is applied to the width of the new text. A name 580
    // wide gets scale 290 / 580 = 0.5, and a short one afterwards returns to 1.
    fitWidth(statisticNameLabel, 290);
    if (statisticCoinLabel) {
        statisticCoinLabel->setString(format("%d", my_info.Coin));
        fitWidth(statisticCoinLabel, 115);
    }
    // Only the texture is exchanged, so the flag keeps its position and its border child.
    if (statisticFlag) statisticFlag->setTexture(format("MN_Flag_%d.png", shownCountry(country)));
    ludoComputerWinLabel->setString(format("%d", my_info.LodoComputerWin));
    ludoComputerLoseLabel->setString(format("%d", my_info.LodoComputerLose));
    ludoMultiplayerWinLabel->setString(format("%d", my_info.LodoMultiplayerWin));
    ludoMultiplayerLoseLabel->setString(format("%d", my_info.LodoMultiplayerLose));
    snakeComputerWinLabel->setString(format("%d", my_info.SnakeComputerWin));
    snakeComputerLoseLabel->setString(format("%d", my_info.SnakeComputerLose));
    playerStaticticPopup->setScale(1);
}

void LoginScene::menuPlayerStaticticCallback(Ref* sender) {
    auto* item = dynamic_cast<Node*>(sender);
    if (!item || item->getNumberOfRunningActions() > 0) return;
    buttonClickAction(item);
    // Back hides the card and schedules the panel's removal. Edit only hides it and opens the edit
    // popup in its place, so no removal is scheduled on that path.
    if (item->getTag() == 100) {
        switchUpdate(false);
        playerStaticticPopup->setScale(0);
        scheduleRemovePanel();
    } else if (item->getTag() == 101) {
        playerStaticticPopup->setScale(0);
        showEditPlayerPopup(false);
    }
}
