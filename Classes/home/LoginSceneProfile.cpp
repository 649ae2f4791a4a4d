// The profile editor: the name typed on the keyboard (at least 3 characters to save, at most 25),
// one of 194 country flags, one of 38 avatars, and the social login and logout. Picks wait in the
// layer until save writes them; back returns to the statistics card.
#include "shell/CommanBridge.h"
#include "shell/Database.h"
#include "shell/FacebookBridge.h"
#include "shell/GameApp.h"
#include "shell/GameGlobals.h"
#include "home/LoginScene.h"
#include "home/LoginSceneSupport.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Utf8.h"

using namespace engine;
using namespace loginscene;
using engine::ui::Widget;

namespace {

// Countries are numbered from 0, so valid indices run from 0 to 193. The same number names the
// flag picture, the name picture and the row in the list.
constexpr int kCountryCount = 194;
// Avatars are numbered from 1, unlike the countries: Charcter_use_1.png to Charcter_use_38.png.
constexpr int kAvatarCount = 38;
constexpr int kNameMaxCharacters = 25;

// The flag and the name picture of a country on the country button.
void showCountryOn(Node* countryItem, int index) {
    // The tags 101 and 102 belong to the children of the country button and are unrelated to the
    // menu items with the same tags. A picture that could not be created has no tagged child and
    // is skipped.
    if (auto* flag = countryItem->getChildByTag<Sprite*>(101)) flag->setTexture(format("MN_Flag_%d.png", index));
    if (auto* name = countryItem->getChildByTag<Sprite*>(102)) {
        name->setTexture(format("MN_Flag_name_%d.png", index));
        // Each name picture has its own width, so the fit is repeated after the texture changes.
        fitWidth(name, 320);
    }
}

// Finds the check box of a row by its tag 111. The result is null without a list, row or box, and
// callers must test it.
ui::CheckBox* rowCheck(ui::ListView* list, int index) {
    ui::Widget* row = list ? list->getItem(index) : nullptr;
    return row ? row->getChildByTag<ui::CheckBox*>(111) : nullptr;
}

// Places the sprite at a fraction of the parent's size: in a parent of 100 by 40 the default
// ratios give (50, 20). Returns null when the picture is missing, otherwise the sprite, so that a
// caller can still move it.
Sprite* addCentred(Node* parent, const std::string& file, float xRatio = 0.5f, float yRatio = 0.5f, int z = 0) {
    Sprite* sprite = Sprite::create(file);
    if (sprite && parent) {
        sprite->setPosition(parent->getContentSize().width * xRatio, parent->getContentSize().height * yRatio);
        parent->addChild(sprite, z);
    }
    return sprite;
}

}  // namespace

// Builds the whole editor once: country button and list, avatar grid, photo, name plate with its
// edit box, and the menu. showEditPlayerPopup later refreshes these same nodes at each opening.
// The current pick is set first because the flag, the check boxes and the list position below all
// use it; country itself changes at save.
void LoginScene::createEditPlayerPopup() {
    selectedCountry = shownCountry(country);
    LayerColor* popup = addPopupContainer(this);
    editPlayerPopup = popup;

    // The editor's own panel, under everything it shows, its title pinned on the top edge; it
    // covers the whole window, so no corner of the home screen's top bar peeks past it.
    if (Sprite* panel = Sprite::create("EP_popup.png")) {
        panel->setPosition(designPoint(320, 568));
        panel->setScale(layoutScale());
        popup->addChild(panel);
    }
    if (Sprite* title = Sprite::create("EP_your_country.png")) {
        title->setPosition(designPoint(320, 1090));
        title->setScale(layoutScale());
        popup->addChild(title);
    }
    auto callback = [this](Ref* sender) { menuEditProfileCallback(sender); };
    countryItem = makeItem("EP_List_Panel.png", 102, designPoint(320, 1000), layoutScale(), callback);
    {
        const Size size = countryItem->getContentSize();
        Sprite* flag = Sprite::create(format("MN_Flag_%d.png", selectedCountry));
        if (flag) {
            // showCountryOn finds the flag by this tag and swaps its texture. The border is the
            // flag's child, so it survives the swap.
            flag->setTag(101);
            flag->setPosition(70, size.height / 2);
            countryItem->addChild(flag, 2);
            addCentred(flag, "MN_Flag_Border_2.png", 0.5f, 0.5f, -1);
        }
        if (Sprite* name = Sprite::create(format("MN_Flag_name_%d.png", selectedCountry))) {
            name->setTag(102);
            name->setPosition(size.width * 0.58f, size.height / 2);
            fitWidth(name, 320);
            countryItem->addChild(name, 2);
        }
        if (Sprite* arrow = Sprite::create("EP_earrow.png")) {
            arrow->setPosition(size.width - 40, size.height / 2);
            countryItem->addChild(arrow, 2);
        }
    }

    countryPanel = Sprite::create("EP_Country_popup.png");
    countryPanel->setPosition(designPoint(320, 793));
    countryPanel->setScale(0);
    // The stacking order within the popup is avatar panel 100, country panel 110, menu 500 and
    // edit box 1000. The country button sits in the menu and so stays above its open list.
    popup->addChild(countryPanel, 110);
    countryListView = ui::ListView::create();
    // Below the country plate that overlaps the panel's top edge, so no row hides under it.
    styleList(countryListView, Vec2(30, 5), Size(530, 360), kScrollBarGreen, 20);
    countryPanel->addChild(countryListView);
    // Row i has to be country i, since countrySelected takes the row index as the country number.
    // Skipping or reordering rows would break that.
    for (int i = 0; i < kCountryCount; ++i) {
        ui::ImageView* row = ui::ImageView::create("EP_List_Panel.png");
        // The picture gives the row its size and touch area but is itself fully transparent.
        row->setOpacity(0);
        row->setTouchEnabled(true);
        const Size size = row->getContentSize();
        if (Sprite* flag = Sprite::create(format("MN_Flag_%d.png", i))) {
            flag->setPosition(125, size.height / 2);
            flag->setScale(0.7f);
            row->addChild(flag);
        }
        if (Sprite* name = Sprite::create(format("MN_Flag_name_%d.png", i))) {
            name->setAnchorPoint(Vec2(0, 0.5f));
            name->setPosition(165, size.height / 2);
            fitWidth(name, 320);
            row->addChild(name);
        }
        ui::CheckBox* check = ui::CheckBox::create("EP_done1.png", "EP_done2.png");
        check->setTag(111);
        check->setPosition(Vec2(25, size.height / 2));
        check->setTouchEnabled(false);  // the row takes the tap; the box only shows the pick
        check->setSelected(i == selectedCountry);
        row->addChild(check);
        countryListView->pushBackCustomItem(row);
    }
    countryListView->setCurSelectedIndex(selectedCountry);
    countryListView->jumpToItem(selectedCountry);
    // Acts on the end of a selection, when the finger is lifted, not on the first touch.
    countryListView->addEventListener([this](Ref*, ui::ListView::EventType type) {
        if (type == ui::ListView::EventType::ON_SELECTED_ITEM_END) countrySelected(countryListView->getCurSelectedIndex());
    });

    avatarPanel = Sprite::create("EP_select_profile_picture.png");
    avatarPanel->setPosition(designPoint(320, 535));
    avatarPanel->setScale(layoutScale());
    popup->addChild(avatarPanel, 100);
    avatarListView = ui::ListView::create();
    styleList(avatarListView, Vec2(20, 20), Size(550, 370), kScrollBarGreen, 20);
    avatarPanel->addChild(avatarListView);
    // Four avatars to a row: the rows start at 1, 5, 9 and so on up to 37, which makes ten, and
    // the last holds just 37 and 38.
    for (int first = 1; first <= kAvatarCount; first += 4) {
        ui::Widget* row = ui::Widget::create();
        row->setContentSize(Size(500, 150));
        for (int n = first; n < first + 4 && n <= kAvatarCount; ++n) {
            ui::Button* button = ui::Button::create("PS_player_photo_back.png");
            if (!button) continue;
            // The avatar's number; pictureSelectedCallback builds the file name from it.
            button->setTag(n);
            button->setPressedActionEnabled(false);
            // Centres the buttons in four equal columns of the 500 wide row: x is 62.5, 187.5,
            // 312.5 and 437.5. A short last row fills from the left.
            button->setPosition(Vec2(500 * (0.125f + 0.25f * float(n - first)), 75));
            button->addTouchEventListener(
                [this](Ref* sender, Widget::TouchEventType type) { pictureSelectedCallback(sender, type); });
            const Size size = button->getContentSize();
            if (Sprite* avatar = Sprite::create(format("Charcter_use_%d.png", n))) {
                avatar->setAnchorPoint(Vec2(0.5f, 0));
                avatar->setPosition(size.width / 2, 0);
                fitToSize(avatar, 109, 131);
                button->addChild(avatar);
            }
            addCentred(button, "PS_player_photo.png", 0.5f, 0.5f, 1);
            row->addChild(button);
        }
        avatarListView->pushBackCustomItem(row);
    }

    editPhotoBack = Sprite::create("PS_player_photo_back.png");
    editPhotoBack->setPosition(designPoint(135, 880));
    editPhotoBack->setScale(layoutScaleX(), layoutScaleY());
    popup->addChild(editPhotoBack);
    editPhoto = Sprite::create("Dummy_photo_0.png");
    if (editPhoto) {
        // Anchored at the bottom centre, so a picture of any height stands on the lower edge of
        // its plate.
        editPhoto->setAnchorPoint(Vec2(0.5f, 0));
        editPhoto->setPosition(editPhotoBack->getContentSize().width / 2, 0);
        editPhotoBack->addChild(editPhoto);
        fitToSize(editPhoto, 109, 131);
        showProfilePhoto(editPhoto, "");
    }
    // The frame is a sibling added after the photo, at the same point and scale as the plate, so
    // it covers the photo's edges.
    if (Sprite* frame = Sprite::create("PS_player_photo.png")) {
        frame->setPosition(designPoint(135, 880));
        frame->setScale(layoutScaleX(), layoutScaleY());
        popup->addChild(frame);
    }

    nameButton = ui::Button::create("PS_name.png");
    nameButton->setPressedActionEnabled(false);
    nameButton->setPosition(designPoint(399, 880));
    nameButton->setScale(layoutScale());
    nameButton->setTouchEnabled(true);
    // A tap on the name plate starts an edit. editingLabel is set first because editBoxTextChanged
    // drops text while it is null; the box then takes over the current name and is opened by
    // passing it a finished touch.
    nameButton->addTouchEventListener([this](Ref*, Widget::TouchEventType type) {
        if (type != Widget::TouchEventType::ENDED) return;
        editingLabel = nameLabel;
        nameEditBox->setText(nameLabel->getString());
        if (!nameEditBox->isVisible()) nameEditBox->setVisible(true);
        nameEditBox->touchDownAction(nameEditBox, Widget::TouchEventType::ENDED);
    });
    popup->addChild(nameButton);
    const Size plate = nameButton->getContentSize();
    nameLabel = makeLabel(my_info.PlayerName, 40);
    nameLabel->setPosition(plate.width / 2, plate.height / 2);
    fitWidth(nameLabel, 290);
    nameButton->addChild(nameLabel);
    nameHint = Sprite::create("EP_Enter_atleast_3_characters.png");
    if (nameHint) {
        nameHint->setTag(11);
        nameHint->setPosition(plate.width / 2, plate.height + 15);
        nameHint->setScale(0);
        nameButton->addChild(nameHint);
    }

    // The layout scale goes into the box's size and not into its scale, so sizes inside it are in
    // window units.
    nameEditBox = ui::EditBox::create(Size(482 * layoutScaleX(), 110 * layoutScaleY()), "player_name_editbox1.png");
    nameEditBox->setPosition(designPoint(290, 662));
    nameEditBox->setFont("Arial", 60);
    nameEditBox->setPlaceHolder("Enter Your Name");
    nameEditBox->setPlaceholderFontColor(Color3B(96, 190, 226));
    nameEditBox->setFontColor(kAccent);
    nameEditBox->setMaxLength(kNameMaxCharacters);
    nameEditBox->setReturnType(ui::EditBox::KeyboardReturnType::DONE);
    nameEditBox->setInputMode(ui::EditBox::InputMode::SINGLE_LINE);
    // The layer is the delegate, which is how typing reaches editBoxTextChanged and the end of
    // typing reaches editBoxEditingDidEnd.
    nameEditBox->setDelegate(this);
    nameEditBox->setText("");
    nameEditBox->setVisible(false);
    nameEditBox->setFocusEnabled(true);
    popup->addChild(nameEditBox, 1000);
    const Size box = nameEditBox->getContentSize();
    if (Sprite* frame = addCentred(nameEditBox, "player_name_editbox.png")) {
        frame->setPosition(box.width / 2 + 30, box.height / 2);
        // The typed text stays inside the frame, clear of the OK badge left of it.
        const float frameLeft = frame->getPositionX() - frame->getContentSize().width / 2;
        const float frameRight = frame->getPositionX() + frame->getContentSize().width / 2;
        // Both paddings are measured from the box's edges, plus 12 of air. With a box 482 wide and
        // a frame 400 wide, the frame is centred at 271 and spans 71 to 471, which gives 83 on the
        // left and 23 on the right.
        nameEditBox->setTextPadding(frameLeft + 12, box.width - frameRight + 12);
    }
    editOkButton = ui::Button::create("ok.png");
    editOkButton->setPressedActionEnabled(false);
    editOkButton->setTouchEnabled(true);
    editOkButton->setPosition(Vec2(30, box.height / 2));
    // OK has no text to copy, because each change has already gone into the label; it just closes
    // the edit.
    editOkButton->addTouchEventListener([this](Ref*, Widget::TouchEventType type) {
        if (type == Widget::TouchEventType::ENDED) EndEditBox();
    });
    nameEditBox->addChild(editOkButton, 2);

    // Login and logout share nearly the same spot, and the login state decides which of them has a
    // scale above 0.
    loginItem = makeItem("facebook_login.png", 103, designPoint(320, 235), layoutScale(), callback);
    if (Sprite* caption = Sprite::create("facebook_login_text.png")) {
        caption->setPosition(loginItem->getContentSize().width / 2, -25);
        loginItem->addChild(caption);
    }
    logoutItem = makeItem("facebook_logout.png", 104, designPoint(320, 240), layoutScale(), callback);
    saveItem = makeItem("MN_Countinue.png", 101, designPoint(420, 90), layoutScale(), callback);
    addShine(saveItem, "setting_back_part_1_1.png", settingBackAnimation1.get());
    editBackItem = makeItem("MN_Back.png", 100, designPoint(220, 90), layoutScale(), callback);
    addShine(editBackItem, "setting_back_part_1_1.png", settingBackAnimation1.get());
    Menu* menu = Menu::create(countryItem, loginItem, logoutItem, saveItem, editBackItem);
    menu->setPosition(0, 0);
    popup->addChild(menu, 500);

    const bool loggedIn = FacebookBridge::getInstance()->isLogin();
    logoutItem->setScale(loggedIn ? layoutScale() : 0);
    loginItem->setScale(loggedIn ? 0 : layoutScale());
}

// Brings the editor up to date before showing it. The name is reset from my_info, so one typed
// earlier but not saved is gone, whereas unsaved country and avatar picks are still held in the
// layer and shown.
void LoginScene::showEditPlayerPopup(bool) {
    popupType = kPopupEditProfile;
    popupTypes = kPopupEditProfile;
    showCountryOn(countryItem, selectedCountry);
    // A picked avatar that was not saved yet is what save would write, so it is what shows.
    showProfilePhoto(editPhoto, selectedAvatarPhoto);
    nameLabel->setString(my_info.PlayerName);
    fitWidth(nameLabel, 290);
    // The save button follows the name shown now, not whatever the last edit left.
    const bool canSave = ui::utf8Length(nameLabel->getString()) > 2;
    // Hint and save button are opposites: "Al" with 2 characters shows the hint and hides save,
    // "Ali" with 3 does the reverse. Characters are counted, not bytes, so accented letters count
    // once.
    if (nameHint) nameHint->setScale(canSave ? 0 : 1);
    saveItem->setScale(canSave ? layoutScale() : 0);
    const bool loggedIn = FacebookBridge::getInstance()->isLogin();
    logoutItem->setScale(loggedIn ? layoutScale() : 0);
    loginItem->setScale(loggedIn ? 0 : layoutScale());
    // The editor opens with the list closed, even if it was left open last time.
    showCountryList(false);
    editPlayerPopup->setScale(1);
}

// The open list takes the picture panel's place, so the two never show over each other.
void LoginScene::showCountryList(bool open) {
    countryPanel->setScale(open ? layoutScale() : 0);
    // Uses visibility, not scale, so the layout scale set at creation is kept.
    if (avatarPanel) avatarPanel->setVisible(!open);
}

// Moves the tick, updates the button and closes the list. Nothing is saved yet.
void LoginScene::countrySelected(int index) {
    // The list may report an index that is no row, such as a negative one when nothing is
    // selected; the pick then stays as it was.
    if (index < 0 || index >= kCountryCount) return;
    // The old tick has to go while selectedCountry still holds the old row. Picking the same
    // country again clears and then sets the same box, so it stays ticked.
    if (ui::CheckBox* old = rowCheck(countryListView, selectedCountry)) old->setSelected(false);
    if (ui::CheckBox* picked = rowCheck(countryListView, index)) picked->setSelected(true);
    selectedCountry = index;
    showCountryOn(countryItem, selectedCountry);
    showCountryList(false);
}

void LoginScene::pictureSelectedCallback(Ref* sender, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED) return;
    auto* button = dynamic_cast<Node*>(sender);
    if (!button) return;
    const std::string photo = GameApp::getPhotoTextFromImage(format("Charcter_use_%d.png", button->getTag()));
    // When the picture yields no text the earlier pick is kept.
    if (photo.empty()) return;
    // Held in the layer until save; my_info is untouched, so the statistics card still has the old
    // photo.
    selectedAvatarPhoto = photo;
    showProfilePhoto(editPhoto, selectedAvatarPhoto);
}

// Opens the box with the label's current text. editingLabel has to be set by then, or
// editBoxTextChanged ignores what is typed.
void LoginScene::StartEditBox() {
    nameEditBox->setText(nameLabel->getString());
    if (!nameEditBox->isVisible()) nameEditBox->setVisible(true);
    nameEditBox->touchDownAction(nameEditBox, Widget::TouchEventType::ENDED);
}

// Ends a running edit. editingLabel doubles as the mark that one is running, so further calls do
// nothing. The typed text needs no saving here, as the label already holds it.
void LoginScene::EndEditBox() {
    if (!editingLabel) return;
    editingLabel = nullptr;  // first: hiding the box ends its edit and tells us again
    if (nameEditBox->isVisible()) nameEditBox->setVisible(false);
    // Cleared while editingLabel is null, so if the box reports this as a text change the label
    // keeps its name.
    nameEditBox->setText("");
}

void LoginScene::editBoxEditingDidEnd(ui::EditBox*) { EndEditBox(); }

// Copies each change straight into the name plate and rechecks the length, so hint and save button
// react while the player types.
void LoginScene::editBoxTextChanged(ui::EditBox*, const std::string& text) {
    if (!editingLabel) return;
    editingLabel->setString(text);
    const bool canSave = ui::utf8Length(text) > 2;
    if (nameHint) nameHint->setScale(canSave ? 0 : 1);
    saveItem->setScale(canSave ? layoutScale() : 0);
    // After the new text is set, because the fit depends on its width.
    fitWidth(editingLabel, 290);
}

void LoginScene::menuEditProfileCallback(Ref* sender) {
    auto* item = dynamic_cast<Node*>(sender);
    if (!item || item->getNumberOfRunningActions() > 0) return;
    switch (item->getTag()) {
        case 100:  // back to the statistics, nothing saved
            buttonClickAction(item);
            // Closes the edit box and ends a login wait before the switch, so neither carries over
            // to the statistics card.
            EndEditBox();
            endSocialLoginWait();
            editPlayerPopup->setScale(0);
            popupType = kPopupStatistics;
            popupTypes = kPopupStatistics;
            showPlayerStaticticPopup(false);
            break;
        case 101: {  // save
            EndEditBox();
            const std::string name = nameLabel->getString();
            // Checks the length again, whatever the button shows, and returns before the click
            // animation and before anything is written.
            if (ui::utf8Length(name) < 3) return;
            buttonClickAction(item);
            // While logged in, the guest name is left alone, so that a logout can bring it back.
            if (!FacebookBridge::getInstance()->isLogin()) my_info.PlayerGuestName = name;
            // An empty pick means no avatar was chosen in this editor, and the present photo
            // stays.
            if (!selectedAvatarPhoto.empty()) {
                my_info.GuestPhoto = selectedAvatarPhoto;
                my_info.PlayerPhoto = selectedAvatarPhoto;
            }
            my_info.PlayerName = name;
            // The country pick becomes final here, before the two calls that update and store the
            // player data.
            country = selectedCountry;
            GameApp::updatedDataSetPlayer();
            Database::saveUserData();
            switchUpdate(false);
            editPlayerPopup->setScale(0);
            scheduleRemovePanel();
            break;
        }
        case 102:  // the flag list opens and closes
            // The exact comparison with 0 works because showCountryList writes a literal 0 when it
            // closes the list.
            if (countryPanel->getScale() == 0) {
                // Scrolls to the current pick before the list appears. A name edit is ended too,
                // since its box lies above the list.
                countryListView->jumpToItem(selectedCountry);
                showCountryList(true);
                if (editingLabel) EndEditBox();
            } else {
                showCountryList(false);
            }
            break;
        case 103:
            startSocialLogin();
            break;
        case 104:
            // Without a connection nothing is changed, so the profile stays logged in and
            // complete.
            if (!CommanBridge::getInstance()->isInternetConnected()) {
                CommanBridge::getInstance()->showNetworkErrorMessage();
                return;
            }
            // The guest keeps this device's profile: nothing is pushed into the social account's
            // cloud record, and the profile no longer names the social account.
            my_info.PlayerPhoto.clear();
            my_info.PlayerEmail.clear();
            my_info.FBUserId.clear();
            // The name kept from guest play returns. GuestPhoto is not touched, while the photo,
            // mail and id shown for the social account are cleared above.
            my_info.PlayerName = my_info.PlayerGuestName;
            my_info.PlayerPlayMode = 0;
            FacebookBridge::getInstance()->logout();
            GameApp::updatedDataSetPlayer();
            editPlayerPopup->setScale(0);
            popupType = kPopupFirstTimeOption;
            popupTypes = kPopupFirstTimeOption;
            // The player has to choose again between login and guest. Scaling the outer panel is
            // enough, as its inner container already stands at full size.
            firstTimeOptionPanel->setScale(1);
            break;
        default:
            break;
    }
}
