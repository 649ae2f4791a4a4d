// A social login completes on the profile answer, before the account's picture has arrived.
// The picture that comes later must be stored and pushed, and the home screen's pull of the
// social record (whose photo is still empty) must not take it away.
#include "Classes/support/MainScreenTestSupport.h"

#include <fstream>

#include "home/LoginScene.h"
#include "shell/FacebookBridge.h"
#include "engine/base/Base64.h"
#include "engine/nodes/MenuItem.h"
#include "engine/support/TestHttpServer.h"
#include "platform/social/SocialPlugin.h"

using namespace hometest;

namespace {

// Logs in to a social account from three different popups and checks that the picture, served by a
// local HTTP server, ends up in memory, in the settings store and in the cloud. Each round clears
// the previous login, writes the account file, opens the home screen and taps that popup's login
// button. It then waits for the user id, for the popup to close and for the photo, and looks once
// more after the home screen's pull has had time to return.
class SocialPhotoTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        registerFacebookBridgeHooks();
        FacebookBridge::getInstance()->initSDKBox();
        FacebookBridge::loadSDKBox();
    }
    void TearDown() override {
        server.stop();
        node = nullptr;
        FacebookBridge::destroyInstance();
        platform::social::SocialPlugin::getInstance().reset();
        HomeTest::TearDown();
    }
    // The picture's address is taken from the running test server, so the file can only be written
    // once that server is there to give one.
    void writeAccount() {
        std::ofstream(dataDir_ + "social_account.json")
            << R"({"me": {"id": "fb-777", "name": "Social Sam", "picture": ")" + server.url("/me.png") +
                   R"("}, "friends": []})";
    }
    static LoginScene* popups() { return currentHome()->getPopupLayer(); }
    // Searches depth first: a child is tested before its own children, and those before the next
    // sibling. The cast keeps another kind of node with the same tag from being returned; null
    // means no such item.
    static engine::Node* item(engine::Node* root, int tag) {
        for (engine::Node* child : root->getChildren()) {
            if (auto* i = dynamic_cast<engine::MenuItem*>(child); i && i->getTag() == tag) return i;
            if (engine::Node* found = item(child, tag)) return found;
        }
        return nullptr;
    }

    testsupport::TestHttpServer server;
};

struct LoginPlace {
    const char* what;
    int popup;
};

TEST_F(SocialPhotoTest, APictureArrivingAfterTheLoginIsStoredAndPushedAndNoPullEmptiesIt) {
    std::vector<uint8_t> picture(kAvatarPng.begin(), kAvatarPng.end());
    const std::string photo = engine::base64Encode(picture);
    server.respond("/me.png", testsupport::reply(200, kAvatarPng, 400));
    const LoginPlace places[] = {{"first-time choice", 1}, {"profile editor", 5}, {"invite friends", 7}};
    for (const LoginPlace& place : places) {
        SCOPED_TRACE(place.what);
        // The rounds share one plug-in and one player. With the last round's id left in place, the
        // wait for "fb-777" would end at once, and an old photo could satisfy the checks.
        platform::social::SocialPlugin::getInstance().logout();
        my_info.FBUserId.clear();
        my_info.PlayerPhoto.clear();
        // Mode 0 makes the home screen open the first-time choice by itself; the other two places
        // need a player who has already chosen.
        my_info.PlayerPlayMode = place.popup == 1 ? 0 : 2;
        GameApp::updatedDataSetPlayer();
        writeAccount();

        MainScreen* home = openHome();
        frames(1);
        LoginScene* layer = popups();
        ASSERT_NE(layer, nullptr);
        if (place.popup == 1) {
            ASSERT_EQ(home->getOpenedPopups(), std::vector<int>{1});
            seconds(0.6f);
            tap(item(layer->firstTimeOptionPanel, 101));
        } else if (place.popup == 5) {
            seconds(0.6f);
            tap(home->getPhoto());
            seconds(0.6f);
            tap(layer->statisticEditItem);
            seconds(0.6f);
            tap(layer->loginItem);
        } else {
            // The home screen builds its invite button hidden: the popup opens on its layer.
            node = layer;
            layer->showSpecificPopup(kPopupInviteFriends);
            seconds(0.6f);
            tap(layer->inviteLoginItem);
        }
        ASSERT_TRUE(testsupport::framesUntil([] { return my_info.FBUserId == "fb-777"; }));
        // This popup is closed here with the back key after the login; the other two have to close
        // without help for the wait below to end.
        if (place.popup == 7) {
            seconds(0.6f);
            pressBack();
        }
        ASSERT_TRUE(testsupport::framesUntil([] { return node == nullptr; }));
        // Waits for both copies, since the store may have the photo before the push has reached
        // the cloud.
        ASSERT_TRUE(testsupport::framesUntil([&] {
            return store().getStringForKey("PlayerPhoto") == photo &&
                   readCloud("users/" + my_info.UserId + "/PlayerPhoto").value().stringValue() == photo;
        }, 300));
        seconds(1.0f);  // the home screen's pull has come back by now
        // The same value is checked again in all three places: a pull that wrote its empty photo
        // over the new one would show only now.
        EXPECT_EQ(my_info.PlayerPhoto, photo);
        EXPECT_EQ(store().getStringForKey("PlayerPhoto"), photo);
        EXPECT_EQ(readCloud("users/" + my_info.UserId + "/PlayerPhoto").value().stringValue(), photo);
    }
}

}  // namespace
