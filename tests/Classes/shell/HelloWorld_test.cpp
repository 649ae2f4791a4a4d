// The social-network test scene, opened by the test (nothing in the game opens it) and driven by
// taps through the real touch dispatch, on the virtual clock.
#include "shell/HelloWorld.h"

#include <gtest/gtest.h>

#include "engine/support/Frames.h"

#include <chrono>
#include <fstream>
#include <thread>

#include "shell/FacebookBridge.h"
#include "shell/GameGlobals.h"
#include "shell/ShellHooks.h"
#include "engine/base/Clock.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/base/FileUtils.h"
#include "engine/nodes/Label.h"
#include "engine/base/Log.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItem.h"
#include "engine/base/SettingsStore.h"
#include "engine/support/TempDir.h"
#include "engine/support/TestHttpServer.h"
#include "engine/ui/CheckBox.h"
#include "platform/social/SocialPlugin.h"

using platform::social::SocialPlugin;

namespace {

// Runs the scene against the social plug-in, with an account written to a temporary folder and its
// pictures served by a local HTTP server. The bridge, plug-in, hooks and globals outlive a single
// test, so they are reset both before and after each one.
class HelloWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Clock::getInstance().useVirtual(1710504000000);
        engine::Director* director = engine::Director::getInstance();
        director->reset();
        // Window and design have the same size, so one design unit is one window pixel and the
        // positions below can be checked as plain numbers.
        director->getOpenGLView()->setFrameSize(640, 1136);
        director->getOpenGLView()->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::FIXED_WIDTH);
        resetGameGlobals();
        screenSize = engine::Size(640, 1136);
        // The writable path is shared by the whole process; it is kept here so `TearDown` can put
        // it back before the temporary folder goes away.
        savedWritable_ = engine::FileUtils::getInstance().getWritablePath();
        engine::FileUtils::getInstance().setWritablePath(dir_.path());
        engine::SettingsStore::getInstance().setFile(dir_.file("UserDefault.json"));
        // The old bridge and plug-in state go first, so a login from an earlier test cannot leak
        // in. The hooks must be registered before `socialInit` is called through them.
        FacebookBridge::destroyInstance();
        SocialPlugin::getInstance().reset();
        registerFacebookBridgeHooks();
        shellHooks().socialInit();

        const std::vector<uint8_t> picture = engine::FileUtils::getInstance().getDataFromFile("Charcter_use_1.png");
        // Stops here if the picture is missing, since the server would otherwise hand out an empty
        // body as the photo.
        ASSERT_FALSE(picture.empty());
        server.respond("/p.png", {200, std::string(picture.begin(), picture.end()), {}, 0});
        // The percent sign in the name would be mangled if the text were ever used as a format
        // string. Two of the three friends have no picture, and the ids differ from the list
        // positions, so mixing up the two shows.
        std::ofstream(dir_.file("social_account.json"))
            << R"({"me":{"id":"900","name":"Asha 100% Rao","email":"asha@example.com","first_name":"Asha",)"
            << R"("last_name":"Rao","picture":")" << server.url("/p.png") << R"("},"friends":[)"
            << R"({"id":"11","name":"Ben","picture":")" << server.url("/p.png") << R"("},)"
            << R"({"id":"12","name":"Chen"},{"id":"13","name":"Dara Abcdefghijklmnop"}]})";

        scene_ = HelloWorld::createScene();
        ASSERT_NE(scene_, nullptr);
        director->runWithScene(scene_);
        // One frame passes before a test looks for or taps anything.
        frames(1);
    }

    void TearDown() override {
        // The server stops and two more frames run while the scene and the bridge still exist;
        // only then are they taken down.
        server.stop();
        frames(2);
        engine::Director::getInstance()->reset();
        FacebookBridge::destroyInstance();
        SocialPlugin::getInstance().reset();
        // A fresh `ShellHooks` drops the hooks registered in `SetUp`, so later tests do not reach
        // this bridge through them.
        shellHooks() = ShellHooks();
        engine::FileUtils::getInstance().setWritablePath(savedWritable_);
        resetGameGlobals();
    }

    static void frames(int n = 1) { testsupport::frames(n); }
    template <typename Done>
    static bool frameUntil(Done done) { return testsupport::framesUntil(done); }

    // A finger on the middle of a node, as the window would report it.
    static void tap(engine::Node* node) {
        // A null node ends only this helper: the failure is recorded, but the calling test carries
        // on with its next line.
        ASSERT_NE(node, nullptr);
        const engine::Rect box = node->getWorldBoundingBox();
        const engine::Vec2 world(box.getMidX(), box.getMidY());
        engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
        auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        // Began and Ended at the same point with the same touch id make a tap. The window position
        // is derived from the world position, so both describe one spot.
        dispatcher->dispatchTouch(engine::TouchPhase::Began, 0, world, view->worldToWindow(world));
        dispatcher->dispatchTouch(engine::TouchPhase::Ended, 0, world, view->worldToWindow(world));
        frames(1);
    }

    // Gives null when no child has the tag or when the child is not a text button.
    engine::MenuItemLabel* button(int tag) const {
        return dynamic_cast<engine::MenuItemLabel*>(scene_->getButtonMenu()->getChildByTag(tag));
    }
    // The flags come in tag order: login, logout, my info, friend list, refresh. This needs the
    // tags to be consecutive and every button to exist, as the result of `button` is used
    // unchecked.
    std::vector<bool> enabledButtons() const {
        std::vector<bool> enabled;
        for (int tag = HelloWorld::kLogin; tag <= HelloWorld::kRefreshFriendList; ++tag) enabled.push_back(button(tag)->isEnabled());
        return enabled;
    }
    engine::Node* dialogChild(const std::string& name) const { return scene_->getInviteDialog()->getChildByName(name); }
    // The tick boxes sit one level down, inside the dialog's rows, so each row is asked in turn.
    // The tag is the base plus the friend's place in the list, counted from 0; null means no such
    // friend is shown.
    engine::Node* tick(int position) const {
        for (engine::Node* row : scene_->getInviteDialog()->getChildren()) {
            if (engine::Node* found = row->getChildByTag(HelloWorld::kFirstFriendTickTag + position)) return found;
        }
        return nullptr;
    }

    // The login may take several frames to complete, so this waits for the bridge to report it,
    // then gives the scene one more frame to react.
    void loginByTap() {
        tap(button(HelloWorld::kLogin));
        ASSERT_TRUE(frameUntil([] { return FacebookBridge::getInstance()->isLogin(); }));
        frames(1);
    }

    testsupport::TempDir dir_;
    testsupport::TestHttpServer server;
    std::string savedWritable_;
    HelloWorld* scene_ = nullptr;
};

}  // namespace

TEST_F(HelloWorldTest, FiveRedTextButtonsAcrossTheTopOnlyLoginEnabled) {
    const char* texts[] = {"Login", "Logout", "Get\nMyInfo", "Get\nFriend\nList", "Refresh\nFriend\nList"};
    // Relies on the five tags following `kLogin` in the same order as the texts.
    for (int i = 0; i < 5; ++i) {
        engine::MenuItemLabel* item = button(HelloWorld::kLogin + i);
        ASSERT_NE(item, nullptr);
        auto* label = dynamic_cast<engine::Label*>(item->getLabel());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), texts[i]);
        EXPECT_EQ(label->getFontSize(), 30);
    }
    EXPECT_EQ(scene_->getButtonMenu()->getChildrenCount(), 5u);
    EXPECT_EQ(button(HelloWorld::kLogin)->getLabel()->getColor(), engine::Color3B::RED);
    EXPECT_EQ(enabledButtons(), (std::vector<bool>{true, false, false, false, false}));
    // The row is centred on the screen's width, 50 below its top.
    const engine::Rect first = button(HelloWorld::kLogin)->getWorldBoundingBox();
    const engine::Rect last = button(HelloWorld::kRefreshFriendList)->getWorldBoundingBox();
    // The middle of the whole row is halfway between the first button's left edge and the last
    // one's right edge; 640 / 2 = 320.
    EXPECT_NEAR((first.getMinX() + last.getMaxX()) / 2, 320, 1);
    // A position is relative to the parent, so the parent converts it to world space; 1136 - 50 =
    // 1086.
    EXPECT_NEAR(button(HelloWorld::kLogin)->getParent()->convertToWorldSpace(button(HelloWorld::kLogin)->getPosition()).y,
                1086, 1);
}

TEST_F(HelloWorldTest, LoginFlipsTheButtonsAndShowsThePlayersData) {
    tap(button(HelloWorld::kLogout));  // disabled: nothing happens
    EXPECT_EQ(enabledButtons(), (std::vector<bool>{true, false, false, false, false}));

    loginByTap();
    EXPECT_EQ(enabledButtons(), (std::vector<bool>{false, true, true, true, true}));
    ASSERT_EQ(SocialPlugin::getInstance().apiCalls().size(), 1u);  // the scene asked for "me" once
    EXPECT_EQ(SocialPlugin::getInstance().apiCalls()[0].path, "me");

    // The data layer does not exist until the player's data has arrived, so the test runs frames
    // until it does.
    ASSERT_TRUE(frameUntil([this] { return scene_->getDataLayer() != nullptr; }));
    engine::Label* data = nullptr;
    // The layer also holds the photo, which the cast skips; the label left over is the text.
    for (engine::Node* child : scene_->getDataLayer()->getChildren()) {
        if (auto* label = dynamic_cast<engine::Label*>(child)) data = label;
    }
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->getString(),
              "User Id : \nName : Asha 100% Rao\nPlayer First Name : Asha\nPlayer Last Name : Rao\n"
              "Player Email : asha@example.com\n");
    EXPECT_EQ(data->getColor(), engine::Color3B::GRAY);
    EXPECT_EQ(scene_->getDataLayer()->getChildrenCount(), 2u);  // the photo and the text

    tap(button(HelloWorld::kGetMyInfo));
    // The login made the first request, so a total of 2 means this tap asked once more instead of
    // reusing the data on screen.
    EXPECT_EQ(SocialPlugin::getInstance().apiCalls().size(), 2u);

    tap(button(HelloWorld::kLogout));
    EXPECT_EQ(enabledButtons(), (std::vector<bool>{true, false, false, false, false}));
}

// Refreshing fills the bridge's list, and the other button reads it, so the refresh has to come
// first.
TEST_F(HelloWorldTest, FriendButtonsRefreshAndReadTheList) {
    loginByTap();
    tap(button(HelloWorld::kRefreshFriendList));
    frames(1);
    EXPECT_EQ(FacebookBridge::getInstance()->getFriendList().size(), 3u);
    // Capturing starts after the refresh, so the line found below must come from the tap on the
    // list button.
    engine::LogCapture log;
    tap(button(HelloWorld::kGetFriendList));
    EXPECT_TRUE(log.contains("HelloWorld: 3 friends"));
}

TEST_F(HelloWorldTest, InviteDialogSendsTheTickedFriends) {
    loginByTap();
    tap(button(HelloWorld::kRefreshFriendList));
    frames(1);
    // The dialog is opened by a direct call to the scene, not by a tap on the button row.
    scene_->showInviteDialog();
    frames(1);
    ASSERT_NE(scene_->getInviteDialog(), nullptr);
    EXPECT_TRUE(scene_->getInviteDialog()->isShownOnScreen());
    // Every friend needs a tick box before the taps below can mean anything.
    for (int position = 0; position < 3; ++position) ASSERT_NE(tick(position), nullptr) << position;

    tap(tick(0));
    tap(tick(2));
    // Ticks are reported as list positions, not friend ids; a second tap on the same box removes
    // its position again.
    EXPECT_EQ(scene_->getTickedFriends(), (std::vector<int>{0, 2}));
    tap(tick(0));
    EXPECT_EQ(scene_->getTickedFriends(), (std::vector<int>{2}));

    tap(dialogChild("InviteButton"));
    ASSERT_EQ(SocialPlugin::getInstance().invites().size(), 1u);
    // Position 2 is the third friend, whose id is 13: the dialog turns positions into ids when it
    // sends.
    EXPECT_EQ(SocialPlugin::getInstance().invites()[0].ids, std::vector<std::string>{"13"});
    EXPECT_EQ(SocialPlugin::getInstance().invites()[0].title, "Let's Play Ludo");

    tap(dialogChild("CancelButton"));
    // Cancelling hides the dialog but keeps the node, which is why the pointer can be compared
    // after the next opening.
    EXPECT_FALSE(scene_->getInviteDialog()->isVisible());

    // Shown again, it is built once and starts with nothing ticked.
    engine::Node* dialog = scene_->getInviteDialog();
    scene_->showInviteDialog();
    EXPECT_EQ(scene_->getInviteDialog(), dialog);
    // Position 2 was ticked during the first showing, so an empty list shows that nothing carries
    // over.
    EXPECT_TRUE(scene_->getTickedFriends().empty());
    tap(dialogChild("InviteButton"));
    EXPECT_EQ(SocialPlugin::getInstance().invites().size(), 1u);  // nobody ticked: nothing sent
}
