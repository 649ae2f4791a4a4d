// The network test scene, opened by its test (nothing in the game opens it), against a real
// redis-server and a second device that joins the same test room.
#include "online/MultyDemo.h"

#include <gtest/gtest.h>

#include "shell/GameGlobals.h"
#include "online/NetworkLogic.h"
#include "engine/base/Clock.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/SettingsStore.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/MenuItem.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/support/Frames.h"
#include "engine/support/TempDir.h"
#include "platform/multiplayer/RedisClient.h"
#include "platform/multiplayer/RedisServerFixture.h"

using namespace platform::multiplayer;

namespace {

// Plays two devices against one redis-server: the scene under test, which uses the shared
// NetworkLogic instance, and other_, a second NetworkLogic with its own user id. Both get their
// client from the factory built here, so they meet on the same server. The tests tap the scene's
// commands, let frames and network traffic run in until(), and compare the enabled commands, the
// log text, the labels and the events that reached the other side. The scene is valid only while
// it is running; demo_ must not be used once the board has replaced it.
NetworkLogic::ClientFactory factoryFor(const std::string& url) {
    return [url](Listener& listener) {
        RedisClientConfig config;
        config.server = url;
        config.heartbeatMs = 200;
        return createRedisClient(listener, config);
    };
}

class MultyDemoTest : public ::testing::Test {
protected:
    // The order matters: the globals are reset before the screen size and player count are set,
    // and the shared network instance is pointed at this test's server before the scene is
    // created, so that the scene does not start on a client from an earlier test.
    void SetUp() override {
        engine::Clock::getInstance().useVirtual(1710504000000);
        engine::Director* director = engine::Director::getInstance();
        director->reset();
        director->getOpenGLView()->setFrameSize(640, 1136);
        director->getOpenGLView()->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::FIXED_WIDTH);
        resetGameGlobals();
        screenSize = engine::Size(640, 1136);
        // A board for two, so the room is full as soon as the second device joins the first.
        TotalNoPlayer = 2;
        engine::SettingsStore::getInstance().setFile(dir_.file("UserDefault.json"));
        NetworkLogic::resetInstanceForTests(factoryFor(server_.url()));
        other_ = std::make_unique<NetworkLogic>(factoryFor(server_.url()), "31337");
        engine::Scene* scene = MultyDemo::createScene();
        ASSERT_NE(scene, nullptr);
        demo_ = dynamic_cast<MultyDemo*>(scene->getChildren().at(0));
        ASSERT_NE(demo_, nullptr);
        director->runWithScene(scene);
        testsupport::frames(1);
    }

    // Takes the scene down before the network objects. The server is a member and outlives this
    // method, so its address can still be used for the fresh shared instance.
    void TearDown() override {
        engine::Director::getInstance()->reset();
        other_.reset();
        NetworkLogic::resetInstanceForTests(factoryFor(server_.url()));
        resetGameGlobals();
    }

    // Frames on the virtual clock, with real time for the network between them.
    template <typename Done>
    bool until(Done done) {
        // The second device has no scene to drive it, so its network events are handled here, once
        // on each pass before the condition is tested. Without this it would neither finish
        // connecting nor see what the scene sends.
        return testsupport::framesUntil([&] {
            other_->run();
            return done();
        });
    }

    // Sends both halves of a touch at the same point and runs no frame, so a caller that needs the
    // effect has to run one itself.
    static void tapWorld(float x, float y) {
        engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
        auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        const engine::Vec2 world(x, y);
        dispatcher->dispatchTouch(engine::TouchPhase::Began, 0, world, view->worldToWindow(world));
        dispatcher->dispatchTouch(engine::TouchPhase::Ended, 0, world, view->worldToWindow(world));
    }
    void tap(engine::Node* node) {
        const engine::Rect box = node->getWorldBoundingBox();
        tapWorld(box.getMidX(), box.getMidY());
        testsupport::frames(1);
    }
    // One entry for each of the six commands, in index order, so that a whole pattern can be
    // compared at once.
    std::vector<bool> enabledCommands() const {
        std::vector<bool> out;
        for (int i = 0; i < 6; ++i) out.push_back(demo_->commandItem(i)->isEnabled());
        return out;
    }
    std::string caption(int i) const {
        return dynamic_cast<engine::Label*>(demo_->commandItem(i)->getLabel())->getString();
    }

    testsupport::TempDir dir_;
    testsupport::RedisServer server_;
    std::unique_ptr<NetworkLogic> other_;
    MultyDemo* demo_ = nullptr;
};

TEST_F(MultyDemoTest, CommandsFollowTheConnectionAndTheRoomFillsToTheBoard) {
    EXPECT_EQ(enabledCommands(), std::vector<bool>(6, false));
    ASSERT_TRUE(until([&] { return demo_->connectedStepDone(); }));
    // Exactly the opposite of the disconnected pattern: connect, at index 0, goes off and the five
    // others come on.
    EXPECT_EQ(enabledCommands(), (std::vector<bool>{false, true, true, true, true, true}));
    EXPECT_NE(demo_->logText().find("STATE_CONNECTED : 2"), std::string::npos);

    // A touch before a room is joined shows nothing and sends nothing.
    other_->connect();
    // The second device only connects here and joins later, so the tap that follows is made while
    // the scene is in no room.
    ASSERT_TRUE(until([&] { return other_->getState() == NetworkLogic::STATE_CONNECTED; }));
    tapWorld(300, 600);
    testsupport::frames(1);

    tap(demo_->commandItem(2));  // "Create\nRoom"
    ASSERT_TRUE(until([&] { return demo_->joinedStepDone(); }));
    EXPECT_EQ(caption(4), "Room\nInfo");
    EXPECT_EQ(demo_->commandItem(4)->getTag(), 111);
    EXPECT_NE(demo_->logText().find("Now You Join Room Succesfully"), std::string::npos);
    EXPECT_EQ(demo_->playerLabel(1)->getString(), "Player 1");
    tap(demo_->commandItem(4));
    EXPECT_NE(demo_->logText().find("Room Name : testroom"), std::string::npos);

    // Joined only after the scene has created the room, which is why this device gets number 2 and
    // the scene's touches arrive with sender 1.
    other_->opJoinRoom("testroom");
    ASSERT_TRUE(until([&] { return other_->getState() == NetworkLogic::STATE_JOINED; }));
    EXPECT_EQ(other_->localPlayerNr, 2);
    PlayerInfo info;
    info.playerName = "Guest 2";
    other_->setPlayerInformation(info);
    ASSERT_TRUE(until([&] { return demo_->playerLabel(2)->getString() == "Guest 2"; }));
    // The touch made before the room was joined was never sent.
    EXPECT_TRUE(other_->floatPairEvents.empty());

    tapWorld(300, 600);
    // The list was empty just before this tap, so its first entry must come from this touch, at x
    // 300 and from player 1.
    ASSERT_TRUE(until([&] { return !other_->floatPairEvents.empty(); }));
    EXPECT_EQ(other_->floatPairEvents.front().sender, 1.0f);
    EXPECT_NEAR(other_->floatPairEvents.front().x, 300, 1);
    EXPECT_EQ(Player_name[2], "Guest 2");

    // Two of two: the scene opens the online board half a second later.
    testsupport::frames(40);
    // Fetched again from the director because the running scene has changed; the board is
    // recognised by the class name of its first child.
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(std::string(running->getChildren().at(0)->getClassName()), "PlayArea_Multiplayer");
    EXPECT_TRUE(isPlayerEnable[1] && isPlayerEnable[2]);
    EXPECT_EQ(Player_name_color_wice[2], "Guest 2");
}

TEST_F(MultyDemoTest, AfterADisconnectionOnlyConnectIsEnabled) {
    ASSERT_TRUE(until([&] { return demo_->connectedStepDone(); }));
    tap(demo_->commandItem(1));  // "Dis\nConnect"
    // Waits for the scene to take back its connected step, since the disconnection is not complete
    // at the moment of the tap.
    ASSERT_TRUE(until([&] { return !demo_->connectedStepDone(); }));
    EXPECT_EQ(enabledCommands(), (std::vector<bool>{true, false, false, false, false, false}));
    EXPECT_NE(demo_->logText().find("STATE_DISCONNECTED : 8"), std::string::npos);
    EXPECT_NE(demo_->logText().find("Button Action : Dis\nConnect"), std::string::npos);
}

TEST_F(MultyDemoTest, PeerTextsNameOnlyLabelsOneToFour) {
    engine::LogCapture log;
    // Labels exist for 1 to 4, so 5 and 0 test one step beyond each end. Both calls must leave a
    // log line rather than reach for a label that is not there.
    demo_->addlable(5, "x");
    demo_->addlable(0, "x");
    EXPECT_TRUE(log.contains("no label for player 5"));
    EXPECT_EQ(demo_->playerLabel(5), nullptr);
    NetworkLogic* net = NetworkLogic::getInstance();
    // Puts the texts straight into the queue as if a peer had sent them. The one for player 7
    // comes first, so label 3 changing also shows that a text without a label does not stop the
    // ones behind it.
    net->textTripleEvents2.push_back({"3", "7", "Player 7"});
    net->textTripleEvents2.push_back({"3", "3", "Player 3"});
    testsupport::frames(1);
    EXPECT_EQ(demo_->playerLabel(3)->getString(), "Player 3");
    EXPECT_TRUE(log.contains("no label for player 0"));
}

}  // namespace
