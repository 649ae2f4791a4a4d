// The statistics card and the profile editor: the name on the keyboard, the flag list, the avatar
// grid, save, back and the social logout.
#include "Classes/support/LoginSceneTestSupport.h"

#include "engine/base/Base64.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/ListView.h"

using namespace popuptest;
using namespace engine;

namespace {

// Drives the statistics card and the profile editor by taps, typed text and the back key, then
// compares what the layer shows with the globals my_info and country, the settings store and the
// cloud record. The editor is reached through the card, so leaving it leads back there. Picks and
// typed names stay in the layer until save writes them out, which is why several tests check the
// globals both before and after saving. The helpers that type or pick expect openEditor to have
// run first.
class LoginSceneProfileTest : public PopupTest {
protected:
    void openEditor() {
        open(kPopupStatistics);
        press(layer->statisticEditItem);
        ASSERT_EQ(layer->openPopup(), kPopupEditProfile);
    }
    // The box opens within a frame of the tap, hence the frame before the check. A failed ASSERT
    // in a helper leaves the helper, not the test that called it.
    void startTyping() {
        tap(layer->nameButton);
        frames(1);
        ASSERT_TRUE(layer->nameEditBox->isEditing());
    }
    // Sends the name one byte at a time, as single key presses, so it suits plain ASCII names; a
    // two-byte letter would arrive in halves. An empty name just clears the box and leaves the
    // edit open.
    void retype(const std::string& name) {
        startTyping();
        layer->nameEditBox->setText("");
        for (size_t i = 0; i < name.size(); ++i) type(name.substr(i, 1));
    }
    // The row is scrolled into view first, and the frame after the jump lets the list settle
    // before the tap aims at it. The pick itself closes the panel.
    void pickCountry(int index) {
        press(layer->countryItem);
        ASSERT_TRUE(shown(layer->countryPanel));
        layer->countryListView->jumpToItem(index);
        frames(1);
        tap(layer->countryListView->getItem(index));
        frames(1);
    }
    // Avatar tags count from 1 and rows from 0, four to a row: 7 is in row 6 / 4 = 1, and 38 in
    // row 37 / 4 = 9.
    void pickAvatar(int n) {
        const int row = (n - 1) / 4;
        layer->avatarListView->jumpToItem(row);
        frames(1);
        tap(layer->avatarListView->getItem(row)->getChildByTag(n));
        frames(1);
    }
    void save() { press(layer->saveItem); }
    // A row without a check box reads as not checked instead of crashing the test.
    bool rowChecked(int index) const {
        auto* check = layer->countryListView->getItem(index)->getChildByTag<ui::CheckBox*>(111);
        return check && check->isSelected();
    }
    std::string countryFlagOnItem() const {
        return static_cast<Sprite*>(layer->countryItem->getChildByTag(101))->getTextureFileName();
    }
};

TEST_F(LoginSceneProfileTest, TheCardShowsTheProfileAndFitsLongNames) {
    // The numbers all differ, so a label wired to the wrong field shows up.
    my_info.Coin = 1234;
    my_info.LodoComputerWin = 3;
    my_info.SnakeComputerLose = 9;
    my_info.SnakeMultiplayerWin = 77;  // never on this card
    my_info.PlayerName = "Short";
    country = 12;
    open(kPopupStatistics);
    EXPECT_EQ(textOf(layer->statisticNameLabel), "Short");
    EXPECT_EQ(layer->statisticNameLabel->getScale(), 1);
    EXPECT_EQ(textOf(layer->statisticCoinLabel), "1234");
    EXPECT_EQ(textOf(layer->ludoComputerWinLabel), "3");
    EXPECT_EQ(textOf(layer->snakeComputerLoseLabel), "9");
    EXPECT_EQ(layer->statisticFlag->getTextureFileName(), "MN_Flag_12.png");
    press(layer->statisticBackItem);
    EXPECT_TRUE(closed());

    my_info.PlayerName = "WWWWWWWWWWWWWWWWWWWWWWWWW";
    open(kPopupStatistics);
    // A name that is too wide is scaled down, not cut: text 580 wide would get a scale of 0.5 to
    // fill the 290 available. The short name above keeps scale 1.
    EXPECT_NEAR(layer->statisticNameLabel->getContentSize().width * layer->statisticNameLabel->getScale(), 290, 0.5);
}

TEST_F(LoginSceneProfileTest, ASocialPhotoShowsAndAfterLogoutTheGuestPhoto) {
    // The guest photo is set next to the social one to show that the social photo wins while both
    // exist. The pictures have different widths, 4 and 218, so the width alone tells which is on
    // the card.
    my_info.GuestPhoto = GameApp::getPhotoTextFromImage("Charcter_use_2.png");
    my_info.PlayerPhoto = shelltest::kAvatarPng.empty() ? "" : engine::base64Encode(std::vector<uint8_t>(
                                                                   shelltest::kAvatarPng.begin(), shelltest::kAvatarPng.end()));
    open(kPopupStatistics);
    EXPECT_EQ(layer->statisticPhoto->getContentSize().width, 4);  // the 4 x 3 social picture
    // 109 / 4 = 27.25 stretches the small picture to a frame 109 wide.
    EXPECT_NEAR(layer->statisticPhoto->getScaleX(), 109.0 / 4, 0.01);
    press(layer->statisticBackItem);
    my_info.PlayerPhoto.clear();
    open(kPopupStatistics);
    EXPECT_EQ(layer->statisticPhoto->getContentSize().width, 218);  // the avatar picture, drawn at twice its frame
}

TEST_F(LoginSceneProfileTest, APhotoThatIsNoPictureShowsThePlaceholder) {
    // The text is valid base64, so decoding it works and the failure comes later, when the bytes
    // are read as an image.
    my_info.PlayerPhoto = "bm90IGEgcGljdHVyZQ==";  // "not a picture"
    open(kPopupStatistics);
    EXPECT_EQ(layer->statisticPhoto->getContentSize().width, 2);  // the test's 2 x 2 placeholder
    EXPECT_GT(layer->statisticPhoto->getScaleX(), 0);
}

TEST_F(LoginSceneProfileTest, ANameNeedsThreeCharactersAndTakesAtMostTwentyFive) {
    openEditor();
    // Two characters are one short: the hint takes the place of the save button until the third
    // arrives.
    retype("Al");
    EXPECT_EQ(textOf(layer->nameLabel), "Al");
    EXPECT_FALSE(shown(layer->saveItem));
    EXPECT_TRUE(shown(layer->nameHint));
    type("i");
    EXPECT_TRUE(shown(layer->saveItem));
    EXPECT_FALSE(shown(layer->nameHint));

    retype(std::string(26, 'W'));
    EXPECT_EQ(textOf(layer->nameLabel), std::string(25, 'W'));
    EXPECT_NEAR(layer->nameLabel->getContentSize().width * layer->nameLabel->getScale(), 290, 0.5);
    // The limit counts characters, and a cut never splits one.
    std::string accented;
    // Each of these letters takes two bytes in UTF-8, so 26 of them make 52 bytes and the 25 that
    // may stay make 50. A limit of 25 bytes would instead stop in the middle of the thirteenth
    // letter.
    for (int i = 0; i < 26; ++i) accented += "\u00e9";
    retype("");
    // Sent in one piece, because retype would split the letters into bytes.
    type(accented);
    EXPECT_EQ(textOf(layer->nameLabel), accented.substr(0, 50));
    retype(std::string(26, 'W'));

    // OK ends the edit: the box goes and the label keeps the text.
    tap(layer->editOkButton);
    frames(1);
    EXPECT_FALSE(layer->nameEditBox->isVisible());
    EXPECT_EQ(layer->editingLabel, nullptr);
    EXPECT_EQ(textOf(layer->nameLabel), std::string(25, 'W'));
}

TEST_F(LoginSceneProfileTest, ReopeningTheEditorRecomputesWhetherTheNameCanBeSaved) {
    openEditor();
    retype("Al");
    ASSERT_FALSE(shown(layer->saveItem));
    // Leaving with the back key drops the typed name. On reopening, the saved name is long enough,
    // so the button hidden for the two-letter draft has to be shown again.
    back();
    press(layer->statisticEditItem);
    EXPECT_EQ(textOf(layer->nameLabel), "Guest0042");
    EXPECT_TRUE(shown(layer->saveItem));
    EXPECT_FALSE(shown(layer->nameHint));
}

TEST_F(LoginSceneProfileTest, SavingAsAGuestSetsBothNamesAndTheFlag) {
    openEditor();
    retype("Mira");
    // 193 is the last of the 194 flags, which makes the list scroll all the way.
    pickCountry(193);
    EXPECT_FALSE(shown(layer->countryPanel));
    EXPECT_TRUE(rowChecked(193));
    EXPECT_EQ(countryFlagOnItem(), "MN_Flag_193.png");
    EXPECT_EQ(country, 0);  // nothing saved yet
    save();
    EXPECT_TRUE(closed());
    EXPECT_EQ(my_info.PlayerName, "Mira");
    // A guest's name is also the guest name; the logged-in test below shows the case where the two
    // part.
    EXPECT_EQ(my_info.PlayerGuestName, "Mira");
    EXPECT_EQ(country, 193);
    EXPECT_EQ(shelltest::store().getIntegerForKey("country"), 193);
    open(kPopupStatistics);
    EXPECT_EQ(layer->statisticFlag->getTextureFileName(), "MN_Flag_193.png");
}

TEST_F(LoginSceneProfileTest, SavingWhileLoggedInKeepsTheGuestNameAndSetsBothPhotos) {
    logInSocially();
    openEditor();
    EXPECT_TRUE(shown(layer->logoutItem));
    EXPECT_FALSE(shown(layer->loginItem));
    retype("Sammy");
    pickAvatar(38);
    save();
    const std::string avatar = GameApp::getPhotoTextFromImage("Charcter_use_38.png");
    EXPECT_EQ(my_info.PlayerPhoto, avatar);
    EXPECT_EQ(my_info.GuestPhoto, avatar);
    EXPECT_EQ(my_info.PlayerName, "Sammy");
    // The guest name has to survive a save made under a social login, because logout falls back to
    // it.
    EXPECT_EQ(my_info.PlayerGuestName, "Guest0042");
}

TEST_F(LoginSceneProfileTest, PicksWaitThroughTheBackKeyUntilSave) {
    openEditor();
    pickCountry(5);
    pickAvatar(7);
    // Unlike a typed name, a picked flag or avatar outlives the back key. It shows again in the
    // reopened editor, while country and PlayerPhoto keep their old values.
    back();
    ASSERT_EQ(layer->openPopup(), kPopupStatistics);
    press(layer->statisticEditItem);
    EXPECT_EQ(countryFlagOnItem(), "MN_Flag_5.png");
    EXPECT_TRUE(rowChecked(5));
    // The check mark follows the pending pick and leaves the saved country's row.
    EXPECT_FALSE(rowChecked(0));
    // The pending avatar is what save writes, so it is what the editor shows.
    EXPECT_EQ(layer->editPhoto->getContentSize().width, 218);
    EXPECT_EQ(country, 0);
    EXPECT_TRUE(my_info.PlayerPhoto.empty());
    // Nothing was picked since the editor reopened, so what is written here comes from the earlier
    // visit.
    save();
    EXPECT_EQ(country, 5);
    EXPECT_EQ(my_info.PlayerPhoto, GameApp::getPhotoTextFromImage("Charcter_use_7.png"));
}

TEST_F(LoginSceneProfileTest, TheGridOffersAllThirtyEightAvatarsFourToARow) {
    openEditor();
    // 38 avatars at four to a row fill nine rows and put two in a tenth.
    ASSERT_EQ(layer->avatarListView->getItemCount(), 10u);
    int n = 0;
    for (size_t row = 0; row < 10; ++row) {
        for (Node* child : layer->avatarListView->getItem(int(row))->getChildren()) {
            // Running the count across rows asks for tags 1 to 38 in order without a gap. It also
            // means that a row may hold no child other than avatars.
            EXPECT_EQ(child->getTag(), ++n);
        }
    }
    EXPECT_EQ(n, 38);
    EXPECT_EQ(layer->countryListView->getItemCount(), 194u);
}

TEST_F(LoginSceneProfileTest, OpeningTheFlagListEndsTheEditAndASecondPressClosesIt) {
    openEditor();
    // An edit is open when the flag button is pressed, so the list has to close the text box and
    // forget the label being edited.
    startTyping();
    press(layer->countryItem);
    EXPECT_TRUE(shown(layer->countryPanel));
    EXPECT_EQ(layer->editingLabel, nullptr);
    EXPECT_FALSE(layer->nameEditBox->isVisible());
    press(layer->countryItem);
    EXPECT_FALSE(shown(layer->countryPanel));
    // Closing the list without a pick leaves the saved country checked.
    EXPECT_TRUE(rowChecked(0));
}

TEST_F(LoginSceneProfileTest, LogoutHandsOverToTheFirstTimeChoiceAndLeavesTheSocialRecordAlone) {
    // The login comes first because the lines after it overwrite the profile with known values.
    logInSocially();
    my_info.FBUserId = "fb-777";
    my_info.PlayerName = "Social Sam";
    my_info.PlayerEmail = "sam@example.com";
    my_info.PlayerPhoto = GameApp::getPhotoTextFromImage("Charcter_use_4.png");
    my_info.UserId = "user_9";
    my_info.PlayerPlayMode = 1;
    // The cloud copy gets the same user before logout, so that a write caused by the logout would
    // change it visibly.
    writeCloud("users/user_9", platform::clouddb::Value(platform::clouddb::Value::Map{
                                   {"FBUserId", std::string("fb-777")}, {"PlayerName", std::string("Social Sam")},
                                   {"Coin", int64_t{900}}}));
    openEditor();
    press(layer->logoutItem);
    EXPECT_FALSE(FacebookBridge::getInstance()->isLogin());
    EXPECT_EQ(layer->openPopup(), kPopupFirstTimeOption);
    EXPECT_TRUE(shown(layer->firstTimeOptionPanel));
    EXPECT_FALSE(shown(layer->editPlayerPopup));
    EXPECT_TRUE(my_info.FBUserId.empty());
    EXPECT_TRUE(my_info.PlayerPhoto.empty());
    EXPECT_EQ(my_info.PlayerName, "Guest0042");
    EXPECT_EQ(shelltest::store().getStringForKey("PlayerName"), "Guest0042");
    EXPECT_EQ(shelltest::store().getStringForKey("FBUserId"), "");
    // Leaves time for a late cloud write to arrive; without the wait the record could look
    // untouched too early.
    wait(0.5f);
    const auto record = readCloud("users/user_9");
    EXPECT_EQ(record.value().child("PlayerName").stringValue(), "Social Sam");
    EXPECT_EQ(record.value().child("FBUserId").stringValue(), "fb-777");

    back();  // the choice must be made
    wait(0.5f);
    EXPECT_EQ(node, layer);
}

TEST_F(LoginSceneProfileTest, SocialLoginFromTheEditorClosesTheLayerWhenTheProfileArrives) {
    writeSocialAccount();
    openEditor();
    press(layer->loginItem);
    // The login was pressed in the editor, but the arriving profile closes the whole layer and not
    // just the editor.
    wait(0.5f);
    EXPECT_EQ(my_info.PlayerPlayMode, 1);
    EXPECT_EQ(my_info.FBUserId, "fb-777");
    EXPECT_TRUE(closed());
    EXPECT_FALSE(layer->loddingPanel->isVisible());
}

TEST_F(LoginSceneProfileTest, LeavingTheEditorDuringASocialWaitEndsIt) {
    writeSocialAccount();
    // An answer five seconds away cannot arrive during the test, so the waiting panel is surely
    // still up when the editor is left.
    social().scriptLogin(platform::social::SocialOutcome::Success, 5.0f);
    openEditor();
    press(layer->loginItem);
    ASSERT_TRUE(layer->loddingPanel->isVisible());
    press(layer->editBackItem);
    EXPECT_EQ(layer->openPopup(), kPopupStatistics);
    EXPECT_FALSE(layer->loddingPanel->isVisible());
}

}  // namespace
