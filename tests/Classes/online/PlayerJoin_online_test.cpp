// The waiting room on a real redis-server: the scene is this device; a second NetworkLogic on the
// same server is the other device, driven by the test frame by frame.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "shell/GameGlobals.h"
#include "online/NetworkLogic.h"
#include "online/PlayerJoin_online.h"
#include "rules/PlayerJoin_onlineSeats.h"
#include "Classes/support/SetupTestSupport.h"
#include "engine/base/Random.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Director.h"
#include "platform/multiplayer/RedisClient.h"
#include "platform/multiplayer/RedisServerFixture.h"

using namespace platform::multiplayer;

namespace {

class PlayerJoinOnlineTest : public setuptest::SetupTest {
protected:
    void SetUp() override {
        SetupTest::SetUp();
        server = std::make_unique<testsupport::RedisServer>();
        useServer(server->url());
        for (int s = 0; s < 10; ++s) isPlayerEnable[s] = false;
    }
    void TearDown() override {
        peer.reset();
        engine::Director::getInstance()->reset();
        NetworkLogic::resetInstanceForTests();
        server.reset();
        SetupTest::TearDown();
    }

    static void useServer(const std::string& url) {
        setuptest::store().setStringForKey("MultiplayerServer", url);
        NetworkLogic::resetInstanceForTests();
    }

    // The other device: its own client and user id on the same server.
    NetworkLogic& makePeer() {
        const std::string url = server->url();
        peer = std::make_unique<NetworkLogic>(
            [url](Listener& listener) {
                RedisClientConfig config;
                config.server = url;
                return createRedisClient(listener, config);
            },
            "777");
        return *peer;
    }

    // One frame of this device and of the peer, with a little real time for the server.
    void frame(int realMs = 1) {
        setuptest::frames(1);
        if (peer) peer->run();
        std::this_thread::sleep_for(std::chrono::milliseconds(realMs));
    }
    bool until(const std::function<bool()>& done, int maxFrames = 3000, int realMsPerFrame = 1) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            frame(realMsPerFrame);
        }
        return done();
    }
    // Real time only: the peer alone, the scene's clock standing still.
    bool peerUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 3000 && !done(); ++i) {
            peer->run();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    // The peer in a room of `seats`, its profile published.
    void peerJoins(int seats, const std::string& name) {
        NetworkLogic& p = makePeer();
        p.connect();
        ASSERT_TRUE(peerUntil([&] { return p.getState() == NetworkLogic::STATE_CONNECTED; }));
        p.opJoinRandomRoom(seats);
        ASSERT_TRUE(peerUntil([&] { return p.getState() != NetworkLogic::STATE_JOINING; }));
        if (p.getState() == NetworkLogic::STATE_JOIN_FAILED) {
            p.opJoinOrCreateRoom("", seats);
            ASSERT_TRUE(peerUntil([&] { return p.getState() == NetworkLogic::STATE_JOINED; }));
        }
        PlayerInfo info;
        info.playerName = name;
        info.country = 12;
        p.setPlayerInformation(info);
    }

    PlayerJoin_online* openRoom(int seats, int robotMoment = 10) {
        TotalNoPlayer = seats;
        engine::Random::getInstance().scriptInts({robotMoment});
        open(PlayerJoin_online::createScene());
        return running<PlayerJoin_online>();
    }
    static NetworkLogic& local() { return *NetworkLogic::getInstance(); }
    bool joined() { return local().getState() == NetworkLogic::STATE_JOINED && local().localPlayerNr > 0; }

    std::unique_ptr<testsupport::RedisServer> server;
    std::unique_ptr<NetworkLogic> peer;
};

TEST_F(PlayerJoinOnlineTest, TwoSeatsFillWithThePeerAndTheBoardOpensWithoutRobotsOrStartEvent) {
    // This device makes the room and is its master client, the one whose close counts.
    PlayerJoin_online* room = openRoom(2);
    ASSERT_NE(room, nullptr);
    EXPECT_TRUE(shows("Try To Connect Network..."));
    ASSERT_TRUE(until([&] { return joined(); }));
    peerJoins(2, "Peer");
    ASSERT_TRUE(until([&] { return runningScreen() == "PlayArea_Multiplayer"; }));
    const int mine = local().localPlayerNr, theirs = peer->localPlayerNr;
    EXPECT_NE(mine, theirs);
    EXPECT_EQ(local().players[theirs].playerName, "Peer");
    EXPECT_FALSE(local().players[theirs].isRobot);
    EXPECT_EQ(Player_name_color_wice[theirs], "Peer");
    EXPECT_TRUE(isPlayerEnable[1] && isPlayerEnable[2]);
    EXPECT_FALSE(isPlayerEnable[3] || isPlayerEnable[4]);
    // A full room needs no start event: the peer sees the full list itself.
    frame();
    EXPECT_FALSE(peer->startPlayAreaReceived);
    EXPECT_FALSE(peer->client().getCurrentRoom().open);
}

TEST_F(PlayerJoinOnlineTest, TheRobotMomentClosesTheRoomFillsTheFreeSeatsAndTellsThePeer) {
    PlayerJoin_online* room = openRoom(4, 10);
    ASSERT_TRUE(until([&] { return joined(); }));
    peerJoins(4, "Peer");
    EXPECT_TRUE(shows("00:30"));
    EXPECT_TRUE(until([&] { return shows("Peer"); }));
    EXPECT_FALSE(room->isStartDecided());
    // 20 s after the join the countdown reads 00:10: the robot moment.
    ASSERT_TRUE(until([&] { return room->isStartDecided(); }, 60 * 25));
    EXPECT_EQ(room->getCountdown(), 10);
    // The robots come once the room's close has come back from the server, before the board opens.
    ASSERT_TRUE(until([&] { return !room->getRobotSeats().empty(); }, 150, 2));
    EXPECT_FALSE(local().getCurrentRoomInfo().isOpen);
    EXPECT_EQ(room->getRobotSeats(), (std::vector<int>{3, 4}));
    ASSERT_TRUE(until([&] { return peer->startPlayAreaReceived; }, 3000, 2));
    // The close went out before the start event; the seat count follows once the members are read.
    EXPECT_FALSE(peer->client().getCurrentRoom().open);
    EXPECT_TRUE(until([&] { return peer->client().getCurrentRoom().maxPlayers == 2; }, 3000, 2));
    for (int seat : {3, 4}) {
        EXPECT_TRUE(local().players[seat].isRobot) << seat;
        EXPECT_EQ(local().players[seat].playerNr, seat);
        EXPECT_EQ(local().players[seat].playerName.rfind("Guest", 0), 0u);
    }
    ASSERT_TRUE(until([&] { return runningScreen() == "PlayArea_Multiplayer"; }));
    for (int s = 1; s <= 4; ++s) EXPECT_TRUE(isPlayerEnable[s]) << s;
}

TEST_F(PlayerJoinOnlineTest, AReceivedStartFillsTheRobotsOnceAndLaterStartsAreIgnored) {
    peerJoins(4, "Peer");
    PlayerJoin_online* room = openRoom(4, 5);
    ASSERT_TRUE(until([&] { return joined() && shows("Peer"); }));
    peer->opStopAllowedJoinRoom();
    peer->startPlayArea();
    ASSERT_TRUE(until([&] { return room->isStartDecided(); }));
    ASSERT_TRUE(until([&] { return !room->getRobotSeats().empty(); }));
    const std::string robot3 = local().players[3].playerName;
    // A second start event, a second robot fill: ignored, the robots stay who they are.
    peer->startPlayArea();
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_EQ(local().players[3].playerName, robot3);
    EXPECT_EQ(room->getRobotSeats(), (std::vector<int>{3, 4}));
    // The receiver sends no start event of its own.
    EXPECT_FALSE(peer->startPlayAreaReceived);
}

TEST_F(PlayerJoinOnlineTest, APeerWithAHugeNameABadPhotoAndAnUnknownCountryIsShownSafely) {
    peerJoins(2, "Peer");
    PlayerInfo info;
    info.playerName = std::string(300, 'N');
    info.photo = "this is no picture";
    info.country = 9999;
    peer->setPlayerInformation(info);
    openRoom(2);
    ASSERT_TRUE(until([&] { return local().players[peer->localPlayerNr].playerName.size() > 0; }));
    const PlayerInfo& shown = local().players[peer->localPlayerNr];
    EXPECT_EQ(shown.playerName, std::string(kPeerNameMaxCharacters, 'N'));
    EXPECT_TRUE(shows(std::string(kPeerNameMaxCharacters, 'N')));
    EXPECT_TRUE(shows("MN_Flag_0.png"));
}

// The own name as the profile editor allows it (up to 25 characters) reaches the plate and the
// board's record whole; a name wider than the plate is scaled to exactly its width.
TEST_F(PlayerJoinOnlineTest, TheOwnNameIsNeverCutAndFitsThePlate) {
    struct Case {
        std::string name;
        bool fitted;
    };
    for (const Case& c : {Case{std::string(25, 'W'), true}, Case{"Anna-Lena Marie Schmidt25", true}, Case{"Al", false}}) {
        SCOPED_TRACE(c.name);
        my_info.PlayerName = c.name;
        openRoom(2);
        ASSERT_TRUE(until([&] { return joined() && shows(c.name); }));
        EXPECT_EQ(local().players[local().localPlayerNr].playerName, c.name);
        const auto* plate = dynamic_cast<engine::Label*>(find(c.name));
        ASSERT_NE(plate, nullptr);
        const float width = plate->getContentSize().width;
        if (c.fitted) {
            EXPECT_GT(width, 170.0f);
            EXPECT_NEAR(width * plate->getScaleX(), 170.0f, 0.01f);
        } else {
            EXPECT_LE(width, 170.0f);
            EXPECT_EQ(plate->getScaleX(), 1.0f);
        }
        engine::Director::getInstance()->reset();
        NetworkLogic::resetInstanceForTests();
    }
}

TEST_F(PlayerJoinOnlineTest, AServiceThatCannotBeReachedEndsInTheErrorMessageAndTheSetupScreen) {
    useServer("unix:" + server->url().substr(5) + ".nothing-here");
    int errors = 0;
    setuptest::host().setUiHook([&](platform::host::HostUiEvent e, const std::string&) {
        if (e == platform::host::HostUiEvent::NetworkErrorShown) ++errors;
    });
    openRoom(2);
    // Still trying (it retries) well inside the limit...
    setuptest::frames(int(60 * (PlayerJoin_online::kJoinTimeLimit - 2)));
    EXPECT_EQ(runningScreen(), "PlayerJoin_online");
    EXPECT_TRUE(shows("Try To Connect Network..."));
    EXPECT_EQ(errors, 0);
    // ...and gives up once it has passed.
    setuptest::frames(60 * 3);
    EXPECT_EQ(runningScreen(), "LevelScreen_online");
    EXPECT_EQ(errors, 1);
}

TEST_F(PlayerJoinOnlineTest, ADropAfterTheJoinStopsTheCountdownAndOpensNoBoard) {
    peerJoins(4, "Peer");
    openRoom(4, 5);
    ASSERT_TRUE(until([&] { return joined() && shows("Peer"); }));
    auto* control = dynamic_cast<RedisClientControl*>(&local().client());
    ASSERT_NE(control, nullptr);
    control->dropConnectionForTests(60000);
    server.reset();  // nothing to come back to
    // The client tries to resume for a few seconds of real time before it reports the loss.
    ASSERT_TRUE(until([&] { return runningScreen() != "PlayerJoin_online"; }, 900, 20));
    EXPECT_EQ(runningScreen(), "LevelScreen_online");
    for (int s = 1; s <= 4; ++s) EXPECT_FALSE(isPlayerEnable[s]) << s;
    // Long past the robot moment: still no board.
    setuptest::frames(60 * 30);
    EXPECT_EQ(runningScreen(), "LevelScreen_online");
}

TEST_F(PlayerJoinOnlineTest, TheBackKeyLeavesAtOnceAndTheBackButtonAfterItsPress) {
    openRoom(2);
    backKey();
    setuptest::frames(1);
    EXPECT_EQ(runningScreen(), "LevelScreen_online");

    openRoom(2);
    tapOn("back.png");
    setuptest::frames(10);
    EXPECT_EQ(runningScreen(), "PlayerJoin_online");
    setuptest::frames(30);
    EXPECT_EQ(runningScreen(), "LevelScreen_online");

    // Joined, the button is hidden and a tap where it was does nothing; the back key still leaves.
    openRoom(2);
    ASSERT_TRUE(shows("back.png"));
    const engine::Vec2 button = centreOf(find("back.png"));
    ASSERT_TRUE(until([&] { return joined(); }));
    ASSERT_TRUE(until([&] { return !shows("back.png"); }, 10));
    tapAt(button);
    setuptest::frames(40);
    EXPECT_EQ(runningScreen(), "PlayerJoin_online");
    backKey();
    setuptest::frames(1);
    EXPECT_EQ(runningScreen(), "LevelScreen_online");
    EXPECT_FALSE(local().getIsInRoom());
}

}  // namespace
