/*
 * Shows a row of tagged text buttons and turns each click into a call on the social-network bridge
 * or into the invite dialog. Results are not awaited in the click handler: update() polls the
 * login state and my_info every frame, switches the buttons and adds the profile view once a photo
 * is there. The dialog is built on first use, but its rows are rebuilt from the bridge's friend
 * list at every opening. Ticks are kept as row positions and become user ids only when the
 * invitation is sent, so the rows, rowUids_ and tickedFriends_ must change together.
 */
#include "shell/HelloWorld.h"

#include <algorithm>

#include "shell/Database.h"
#include "shell/FacebookBridge.h"
#include "shell/GameApp.h"
#include "shell/GameGlobals.h"
#include "shell/TextCut.h"
#include "engine/nodes/Label.h"
#include "engine/base/Log.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItem.h"
#include "engine/nodes/Sprite.h"
#include "engine/ui/Button.h"

namespace {
const char* kFont = "ARLRDBD.ttf";
constexpr int kShownButtons = 5;
constexpr int kDialogZOrder = 100;
constexpr float kRowHeight = 60;
constexpr float kDialogWidth = 400;

// The mean of the width and height ratios, used where one uniform scale is needed. It is 1 at 640
// x 1136 and about 1.17 at 1136 x 640.
float layoutScale() { return (screenSize.width / 640 + screenSize.height / 1136) / 2; }
// Unlike layoutScale(), each axis is stretched on its own, so the design centre (320, 568) lands
// on the screen centre (568, 320) in landscape.
engine::Vec2 designPoint(float x, float y) { return {x * screenSize.width / 640, y * screenSize.height / 1136}; }
}  // namespace

HelloWorld* HelloWorld::createScene() { return engine::createAutoreleased<HelloWorld>(); }

bool HelloWorld::init() {
    if (!engine::Scene::init()) return false;
    buttonTexts_[0] = "Login";
    buttonTexts_[1] = "Logout";
    buttonTexts_[2] = "Get\nMyInfo";
    buttonTexts_[3] = "Get\nFriend\nList";
    buttonTexts_[4] = "Refresh\nFriend\nList";
    buttonTexts_[5] = "Invite\nFriend";
    buttonTexts_[6] = "Get\nUser\nInfo\nDatabase";

    menu_ = engine::Menu::create();
    for (int i = 0; i < kShownButtons; ++i) {
        engine::Label* label = engine::Label::createWithTTF(buttonTexts_[i], kFont, 30);
        // One label that cannot be created fails the whole scene, here before menu_ has been added
        // to it.
        if (!label) return false;
        label->setColor(engine::Color3B::RED);
        label->setAlignment(engine::TextHAlignment::CENTER);
        engine::MenuItemLabel* item =
            engine::MenuItemLabel::create(label, [this](engine::Ref* sender) { menuButtonCallback(sender); });
        // The tag is the button's only identity for menuButtonCallback() and update(). Index 3
        // gets 104, which is kGetFriendList, so the order of buttonTexts_ must follow the enum.
        item->setTag(kLogin + i);
        item->setEnabled(i == 0);  // only "Login" until the player is logged in
        menu_->addChild(item);
        items_.push_back(item);
    }
    menu_->alignItemsHorizontallyWithPadding(10);
    menu_->setPosition(screenSize.width / 2, screenSize.height - 50);
    addChild(menu_, 1);
    return true;
}

void HelloWorld::onEnter() {
    engine::Scene::onEnter();
    // Without this update() would not run, and neither a login nor an arriving photo would be
    // noticed.
    scheduleUpdate();
}

void HelloWorld::menuButtonCallback(engine::Ref* sender) {
    // The cast gives null for a null sender or one that is not a node, and such a click is
    // ignored.
    auto* item = dynamic_cast<engine::Node*>(sender);
    if (!item) return;
    FacebookBridge* bridge = FacebookBridge::getInstance();
    switch (item->getTag()) {
        case kLogin: FacebookBridge::login(); break;
        case kLogout: bridge->logout(); break;
        case kGetMyInfo: bridge->getUserInformation("me"); break;
        case kGetFriendList: displayPlayerDetail(); break;
        case kRefreshFriendList: bridge->refreshFriendList(); break;
        case kInviteFriend: showInviteDialog(); break;
        case kGetUserInfoDatabase: Database::getInstance()->firstTimeSaveUserData(); break;
        default: break;
    }
}

void HelloWorld::displayPlayerDetail() {
    // A look at the list as the bridge holds it; the copy is not kept.
    const std::vector<PlayerFBInfo> friends = FacebookBridge::getInstance()->getFriendList();
    engine::log("HelloWorld: %d friends", static_cast<int>(friends.size()));
}

void HelloWorld::update(float) {
    const bool loggedIn = FacebookBridge::getInstance()->isLogin();
    // Acting only on a change keeps the profile request below to one per login instead of one per
    // frame. As loggedIn_ starts false, a player who is already logged in is picked up by the
    // first update.
    if (loggedIn != loggedIn_) {
        loggedIn_ = loggedIn;
        // The inequality works as a switch: logged in, Login is disabled and the others are
        // enabled; logged out, it is the reverse.
        for (engine::MenuItemLabel* item : items_) item->setEnabled((item->getTag() == kLogin) != loggedIn);
        if (loggedIn) FacebookBridge::getInstance()->getUserInformation("me");
    }
    // The test on dataLayer_ lets the profile be built once; without it another layer would be
    // stacked on every frame.
    if (!my_info.PlayerPhoto.empty() && !dataLayer_) updateMyData();
}

void HelloWorld::updateMyData() {
    dataLayer_ = engine::Node::create();
    addChild(dataLayer_, 2);
    // A photo text that yields no texture costs only the picture; the text below is still shown.
    if (engine::Texture2D* texture = GameApp::getPhotoTextureFromString(my_info.PlayerPhoto)) {
        engine::Sprite* photo = engine::Sprite::createWithTexture(texture);
        photo->setPosition(designPoint(320, 568));
        photo->setScale(layoutScale());
        dataLayer_->addChild(photo);
    }
    // Built by joining, never used as a format: a name may hold a '%'.
    const std::string text = "User Id : " + my_info.UserId + "\n" + "Name : " + my_info.PlayerName + "\n" +
                             "Player First Name : " + my_info.PlayerFirstName + "\n" +
                             "Player Last Name : " + my_info.PlayerLastName + "\n" +
                             "Player Email : " + my_info.PlayerEmail + "\n";
    if (engine::Label* label = engine::Label::createWithTTF(text, kFont, 32)) {
        label->setColor(engine::Color3B::GRAY);
        label->setPosition(designPoint(320, 468));
        dataLayer_->addChild(label);
    }
}

// ---- Invite dialog -----------------------------------------------------------------------------------

void HelloWorld::showInviteDialog() {
    // Creation has to come first, because showInviteableFriends() uses friendRows_ and
    // inviteDialog_ without checking them.
    if (!inviteDialog_) createInviteDialog();
    showInviteableFriends();
    inviteDialog_->setVisible(true);
}

void HelloWorld::createInviteDialog() {
    inviteDialog_ = engine::Node::create();
    inviteDialog_->setName("InviteDialog");
    // The dialog's origin is the screen centre, so its children are placed relative to that point,
    // with negative values to the left and below.
    inviteDialog_->setPosition(screenSize.width / 2, screenSize.height / 2);
    inviteDialog_->setScale(layoutScale());
    addChild(inviteDialog_, kDialogZOrder);

    if (engine::Label* title = engine::Label::createWithTTF("Invite Friends", kFont, 32)) {
        title->setColor(engine::Color3B(120, 60, 20));
        title->setLocalZOrder(2);
        // Title and buttons are named because their places depend on the number of friends:
        // showInviteableFriends() finds them by name and moves them each time.
        title->setName("InviteTitle");
        inviteDialog_->addChild(title);
    }
    // Rows and panel plates get a parent of their own, so that they can all be removed at a
    // refresh while the title and buttons stay. Those use z-order 2 to lie above it.
    friendRows_ = engine::Node::create();
    inviteDialog_->addChild(friendRows_, 1);

    engine::ui::Button* invite = engine::ui::Button::create("green_button07.png", "green_button08.png");
    engine::ui::Button* cancel = engine::ui::Button::create("red_button04.png", "red_button05.png");
    if (invite) {
        invite->setName("InviteButton");
        invite->addClickEventListener([this](engine::Ref* sender) { onButtonInvite(sender); });
        inviteDialog_->addChild(invite, 2);
    }
    if (cancel) {
        cancel->setName("CancelButton");
        cancel->addClickEventListener([this](engine::Ref* sender) { onButtonCancel(sender); });
        inviteDialog_->addChild(cancel, 2);
    }
}

// Lays the rows out symmetrically around y = 0. Three friends give listHeight 180 and top 90, so
// the rows sit at 60, 0 and -60, the title at 130 and the buttons at -140.
void HelloWorld::showInviteableFriends() {
    friendRows_->removeAllChildren();
    // Ticks and ids refer to the rows just removed; keeping either would let an old position
    // select a different friend. Every opening therefore starts with nothing ticked.
    rowUids_.clear();
    tickedFriends_.clear();
    const std::vector<PlayerFBInfo> friends = FacebookBridge::getInstance()->getFriendList();
    const float listHeight = kRowHeight * static_cast<float>(friends.size());
    const float top = listHeight / 2;

    // The panel: top plate, one middle plate per row, bottom plate under the buttons.
    auto plate = [this](const char* file, float y, float scaleY) {
        if (engine::Sprite* s = engine::Sprite::create(file)) {
            s->setPosition(0, y);
            s->setScaleY(scaleY);
            friendRows_->addChild(s, -1);
        }
    };
    plate("dropdownTop.png", top + 40, 1);
    // A single middle sprite is stretched to cover all rows: three friends give 220 / 40 = 5.5,
    // and an empty list still gives 1.
    plate("dropdownMid.png", 0, (listHeight + 40) / 40);
    plate("dropdownBottom.png", -top - 60, 2);
    if (engine::Node* title = inviteDialog_->getChildByName("InviteTitle")) title->setPosition(0, top + 40);

    for (size_t i = 0; i < friends.size(); ++i) {
        const PlayerFBInfo& f = friends[i];
        const float y = top - kRowHeight * (static_cast<float>(i) + 0.5f);
        engine::ui::CheckBox* tick = engine::ui::CheckBox::create("green_button06.png", "green_checkmark.png");
        if (tick) {
            // onCheckBoxState() subtracts the same base to get the row back, so the third row
            // carries 1002.
            tick->setTag(kFirstFriendTickTag + static_cast<int>(i));
            tick->setPosition(engine::Vec2(-kDialogWidth / 2 + 40, y));
            tick->addEventListener([this](engine::Ref* sender, engine::ui::CheckBox::EventType type) {
                onCheckBoxState(sender, type);
            });
            friendRows_->addChild(tick);
        }
        if (engine::Texture2D* texture = GameApp::getPhotoTextureFromString(f.photo)) {
            engine::Sprite* photo = engine::Sprite::createWithTexture(texture);
            const engine::Size size = photo->getContentSize();
            // Each axis is scaled separately to fill 44 x 44, so a picture that is not square is
            // distorted. The size test prevents a division by zero.
            if (size.width > 0 && size.height > 0) photo->setScale(44 / size.width, 44 / size.height);
            photo->setPosition(-kDialogWidth / 2 + 100, y);
            friendRows_->addChild(photo);
        }
        if (engine::Label* name = engine::Label::createWithTTF(cutTextWithEllipsis(f.name), kFont, 26)) {
            // Anchored at the left edge, names of different lengths all start at x = -60 and
            // extend to the right.
            name->setAnchorPoint(engine::Vec2(0, 0.5f));
            name->setPosition(-kDialogWidth / 2 + 140, y);
            name->setColor(engine::Color3B(229, 100, 79));
            friendRows_->addChild(name);
        }
        // Added even when the row's tick box, photo or label could not be created, so that index i
        // keeps matching the tick tag.
        rowUids_.push_back(f.uid);
    }
    if (engine::Node* invite = inviteDialog_->getChildByName("InviteButton")) invite->setPosition(-100, -top - 50);
    if (engine::Node* cancel = inviteDialog_->getChildByName("CancelButton")) cancel->setPosition(100, -top - 50);
}

void HelloWorld::onCheckBoxState(engine::Ref* sender, engine::ui::CheckBox::EventType type) {
    auto* tick = dynamic_cast<engine::Node*>(sender);
    if (!tick) return;
    const int position = tick->getTag() - kFirstFriendTickTag;
    const auto found = std::find(tickedFriends_.begin(), tickedFriends_.end(), position);
    if (type == engine::ui::CheckBox::EventType::SELECTED) {
        // The search result keeps a position from being listed twice, which would put the same id
        // into the invitation twice.
        if (found == tickedFriends_.end()) tickedFriends_.push_back(position);
    } else if (found != tickedFriends_.end()) {
        tickedFriends_.erase(found);
    }
}

void HelloWorld::onButtonInvite(engine::Ref*) {
    std::vector<std::string> ids;
    for (int position : tickedFriends_) {
        // Positions come from tags, so they are checked against the rows before being used as an
        // index. The ids keep the order of ticking.
        if (position >= 0 && static_cast<size_t>(position) < rowUids_.size()) ids.push_back(rowUids_[position]);
    }
    if (ids.empty()) {
        engine::log("HelloWorld: no friend ticked; nothing sent");
        return;
    }
    FacebookBridge::getInstance()->inviteFriendsWithInviteIds_fb(ids, inviteTitle_, inviteText_);
}

void HelloWorld::onButtonCancel(engine::Ref*) {
    // The dialog is hidden, not destroyed, and the next showInviteDialog() reuses it.
    if (inviteDialog_) inviteDialog_->setVisible(false);
}
