// The invite popup: the social friends who play, each with photo, name and an invite button; with
// no such friends a picture saying so and a share button; without a social login a login button.
// While it is open the rows follow the friend list (friends and their pictures arrive after the
// login), checked twice a second.
#include "shell/CommanBridge.h"
#include "shell/FacebookBridge.h"
#include "shell/GameApp.h"
#include "shell/GameGlobals.h"
#include "home/LoginScene.h"
#include "home/LoginSceneSupport.h"
#include "shell/TextCut.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"

using namespace engine;
using namespace loginscene;
using engine::ui::Widget;

// Builds the popup once and keeps its parts in members, so that later code changes what is seen by
// setting scales, with 0 meaning hidden. fbloginCompleteInviteFriend chooses between the login
// button and the friend list, updateInviteFriendList fills the list or shows the empty state, and
// watchFriendList calls it again when the friends change. It has to run before
// showInviteFriendPanel, which uses these members without testing them.
void LoginScene::createInviteFriendPanel() {
    LayerColor* popup = addPopupContainer(this);
    inviteFriendPanel = popup;

    Sprite* panel = Sprite::create("IF_Popup.png");
    if (panel) {
        panel->setPosition(designPoint(320, 568));
        panel->setScale(layoutScale());
        popup->addChild(panel);
    }
    noFriendSprite = Sprite::create("IF_NoFriendAvalable.png");
    if (noFriendSprite) {
        noFriendSprite->setPosition(designPoint(320, 568));
        noFriendSprite->setScale(0);
        popup->addChild(noFriendSprite, 2);
    }
    friendListView = ui::ListView::create();
    styleList(friendListView, Vec2(32, 40), Size(530, 800), Color3B::GRAY, 0);
    friendListView->setScrollBarPositionFromCorner(Vec2(0, 0));
    if (panel) panel->addChild(friendListView);

    auto callback = [this](Ref* sender) { menuIFPanelCallback(sender); };
    // Share and login start at scale 0. The tags 102, 101 and 100 are what menuIFPanelCallback
    // switches on, so a changed tag must change there too.
    shareItem = makeItem("MN_share.png", 102, designPoint(320, 438), 0, callback, false);
    inviteLoginItem = makeItem("facebook_login.png", 101, designPoint(320, 576), 0, callback);
    // The caption is a child of the login button, 30 below its lower edge, so it shows and hides
    // with the button and needs no handling of its own.
    Label* caption = makeLabel("Challenge your friends!", 28, Color3B::BLACK);
    caption->setPosition(inviteLoginItem->getContentSize().width / 2, -30);
    inviteLoginItem->addChild(caption);
    inviteCloseItem = makeItem("S_Close.png", 100, designPoint(320, 50), layoutScale(), callback);
    addShine(inviteCloseItem, "setting_back_part_1.png", settingBackAnimation1.get());
    Menu* menu = Menu::create(shareItem, inviteLoginItem, inviteCloseItem);
    menu->setPosition(0, 0);
    popup->addChild(menu, 3);

    // With a login already present this call fills the list and also starts the friendWatch timer,
    // so the unschedule has to come after it.
    fbloginCompleteInviteFriend();
    unschedule("friendWatch");  // nothing to follow until the popup opens
}

// Reads the login state again at each opening, because a login or logout may have happened since
// the popup was built.
void LoginScene::showInviteFriendPanel() {
    inviteFriendPanel->setScale(1);
    fbloginCompleteInviteFriend();
}

// Sets the popup to match the current login state. It can be called repeatedly: a logged-in call
// rebuilds the rows, a logged-out one hides the list and brings the login button back.
void LoginScene::fbloginCompleteInviteFriend() {
    if (FacebookBridge::getInstance()->isLogin()) {
        inviteLoginItem->stopAllActions();  // its press animation must not bring it back
        inviteLoginItem->setScale(0);
        friendListView->setScale(1);
        updateInviteFriendList();
        schedule([this](float dt) { watchFriendList(dt); }, 0.5f, "friendWatch");
    } else {
        friendListView->setScale(0);
        inviteLoginItem->setScale(layoutScale());
    }
}

// Condenses the friend list into one string that can be compared cheaply. The length of the photo
// stands in for its content: a friend with uid 7 named Ann goes from "7#0#Ann" to "7#1200#Ann"
// when a picture of 1200 bytes arrives, and that difference triggers a rebuild. Order counts too,
// so a reordered list also differs.
std::string LoginScene::friendsSignature() const {
    std::string signature;
    for (const PlayerFBInfo& info : FacebookBridge::getInstance()->getFriendList()) {
        signature += info.uid + "#" + std::to_string(info.photo.size()) + "#" + info.name + "\n";
    }
    return signature;
}

void LoginScene::watchFriendList(float) {
    // The timer may tick while another popup is up or after a logout; both cases leave the rows
    // alone.
    if (popupType != kPopupInviteFriends || !FacebookBridge::getInstance()->isLogin()) return;
    if (friendsSignature() != shownFriends) updateInviteFriendList();
}

void LoginScene::updateInviteFriendList() {
    // A copy, so the rows are built from one fixed state of the list.
    const std::vector<PlayerFBInfo> friends = FacebookBridge::getInstance()->getFriendList();
    // Remembered for watchFriendList, which rebuilds on a mismatch. Without this update each tick
    // after a change would rebuild the rows again.
    shownFriends = friendsSignature();
    // The empty picture and the share button appear together: full layout scale with no friends, 0
    // with at least one.
    const float shown = friends.empty() ? layoutScale() : 0;
    if (noFriendSprite) noFriendSprite->setScale(shown);
    shareItem->setScale(shown);
    friendListView->removeAllItems();
    for (size_t i = 0; i < friends.size(); ++i) {
        const PlayerFBInfo& info = friends[i];
        ui::ImageView* row = ui::ImageView::create("IF_Popup_1.png");
        row->setTouchEnabled(true);
        const Size size = row->getContentSize();
        if (Sprite* photo = Sprite::createWithTexture(GameApp::getPhotoTextureFromString(info.photo))) {
            photo->setPosition(47, size.height / 2);
            const Size photoSize = photo->getContentSize();
            // Each axis gets its own factor, so the photo becomes 60 by 60 whatever its shape: 200
            // by 100 is scaled by 0.3 and 0.6. The size test avoids a division by zero.
            if (photoSize.width > 0 && photoSize.height > 0) photo->setScale(60 / photoSize.width, 60 / photoSize.height);
            row->addChild(photo);
        }
        Label* name = makeLabel(cutTextWithEllipsis(info.name, kShownNameMaxBytes), 28);
        // Anchored at its left edge, so names of different lengths all begin at 90, clear of the
        // photo, which reaches from 17 to 77.
        name->setAnchorPoint(Vec2(0, 0.5f));
        name->setPosition(90, size.height / 2);
        fitWidth(name, 260);
        row->addChild(name, 5);
        ui::Button* invite = ui::Button::create("IF_Popup_invite.png");
        if (invite) {
            invite->setScale(0.8f);
            invite->setTouchEnabled(true);
            // The uid travels in the button's name. inviteFriendCallback reads it from there and
            // needs no index into a friend list that may have changed since.
            invite->setName(info.uid);
            invite->setTag(static_cast<int>(i));
            invite->setPressedActionEnabled(false);
            invite->setPosition(Vec2(size.width - 75, size.height / 2));
            invite->addTouchEventListener(
                [this](Ref* sender, Widget::TouchEventType type) { inviteFriendCallback(sender, type); });
            row->addChild(invite);
        }
        friendListView->pushBackCustomItem(row);
    }
}

void LoginScene::inviteFriendCallback(Ref* sender, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED) return;
    auto* button = dynamic_cast<Node*>(sender);
    // A friend without a uid gives a button with an empty name, and no invite is sent for it.
    if (!button || button->getName().empty()) return;
    FacebookBridge::getInstance()->inviteFriendsWithInviteIds_fb({button->getName()}, "Let's Play Ludo",
                                                                 "Hello Its amazing game. lets play it with me.");
}

void LoginScene::menuIFPanelCallback(Ref* sender) {
    auto* item = dynamic_cast<Node*>(sender);
    // An item that still has an action running ignores the tap, so a quick second tap does not act
    // twice.
    if (!item || item->getNumberOfRunningActions() > 0) return;
    buttonClickAction(item);
    CommanBridge* bridge = CommanBridge::getInstance();
    switch (item->getTag()) {
        case 102:
            if (isShareRunning) return;
            if (!bridge->isInternetConnected()) {
                bridge->showNetworkErrorMessage();
                return;
            }
            // Reached after both checks, so a refused share leaves no loading bar behind.
            bridge->showLoadingBar();
            // The bridge marks the share as running, and clears the mark again when the host could
            // not open its share sheet, so a failed share never blocks the next one.
            bridge->openShareSheet("");
            break;
        case 101: startSocialLogin(); break;
        case 100:
            // Closing sets the scale to 0 and keeps the nodes; showInviteFriendPanel sets it back
            // to 1.
            inviteFriendPanel->setScale(0);
            scheduleRemovePanel();
            break;
        default: break;
    }
}
