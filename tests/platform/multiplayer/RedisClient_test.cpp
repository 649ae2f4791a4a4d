// The Redis client and the room functions on a real redis-server: what the server refuses, how a
// member that stops answering goes, when a room's keys go, and the private local server.
#include "platform/multiplayer/RedisClient.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "platform/multiplayer/ClientDevices.h"
#include "platform/multiplayer/PrivateRuntimeFolder.h"
#include "platform/multiplayer/RedisServerFixture.h"
#include "platform/multiplayer/ServerFunctions.h"

using namespace platform::multiplayer;

namespace {

using testsupport::Device;
using testsupport::quickConfig;
using testsupport::Recorder;

class RedisClientTest : public ::testing::Test, public testsupport::ClientDevices {
protected:
    testsupport::RedisServer server;

    ~RedisClientTest() override { devices.clear(); }  // before the server goes
    using ClientDevices::add;
    Device& add() { return add(quickConfig(server.url())); }
};


TEST_F(RedisClientTest, FullClosedAndInvisibleRoomsAreNeverJoinedButTakeTheirMembersBack) {
    Device& a = add();
    Device& b = add();
    Device& c = add();
    for (Device* d : {&a, &b, &c}) ASSERT_TRUE(connect(*d));
    ASSERT_EQ(join(a, [&] { a.client->opCreateRoom("duel", options(2)); }), 0);
    // A name in use is refused, and b stays free to join the room under that name next.
    EXPECT_EQ(join(b, [&] { b.client->opCreateRoom("duel", options(2)); }), kErrorGameExists);
    ASSERT_EQ(join(b, [&] { b.client->opJoinRoom("duel", false); }), 0);
    // Numbers follow the order of entry: the creator is 1, the next member 2.
    EXPECT_EQ(b.recorder.localNr, 2);
    EXPECT_EQ(join(c, [&] { c.client->opJoinRoom("duel", false); }), kErrorGameFull);
    // The only room for two is full, so a random join has nothing to offer.
    EXPECT_EQ(join(c, [&] { c.client->opJoinRandomRoom(2); }), kErrorNoRandomMatch);

    // b steps out keeping the seat; the room is then closed: nobody new comes in, b does.
    b.client->opLeaveRoom(true);
    // Only after this answer is b known to be out with its seat kept, which the rejoin below
    // relies on.
    ASSERT_TRUE(until([&] { return b.recorder.has("leave 0"); }));
    a.client->setRoomOpen(false);
    // The change goes out on the client's worker: wait for the server to hold it, not a fixed time.
    const auto roomField = [&](const std::string& room, const std::string& field) {
        // The pattern finds the room's main key by its ending, whatever stands before it. While no
        // key matches, the helper gives an empty text, so a wait on it simply goes on.
        const Reply keys = server.command({"KEYS", "*/" + room + "}:m"});
        return keys.elements.empty() ? std::string() : server.command({"HGET", keys.elements[0].str, field}).str;
    };
    ASSERT_TRUE(until([&] { return roomField("duel", "open") == "0"; }));
    // b's seat is still held, yet the expected answer is now "closed" and not "full" as before.
    EXPECT_EQ(join(c, [&] { c.client->opJoinRoom("duel", false); }), kErrorGameClosed);
    // With the rejoin flag set, a returning member gets past the closed door and finds its old
    // number 2.
    ASSERT_EQ(join(b, [&] { b.client->opJoinRoom("duel", true); }), 0);
    EXPECT_EQ(b.recorder.localNr, 2);

    // All of c's joins were refused, so it is in no room and can open one of its own.
    ASSERT_EQ(join(c, [&] { c.client->opCreateRoom("hidden", options(4)); }), 0);
    c.client->setRoomVisible(false);
    // a, b and c all have rooms by now, so trying the hidden one takes a fourth device.
    Device& d = add();
    ASSERT_TRUE(connect(d));
    ASSERT_TRUE(until([&] { return roomField("hidden", "vis") == "0"; }));
    // An invisible room turns away even a newcomer who knows its name, with the same code as a
    // closed one.
    EXPECT_EQ(join(d, [&] { d.client->opJoinRoom("hidden", false); }), kErrorGameClosed);
    // Three of the four seats are free here, so it is not a lack of room that keeps the random
    // join out.
    EXPECT_EQ(join(d, [&] { d.client->opJoinRandomRoom(4); }), kErrorNoRandomMatch);
}

// The reader thread keeps trying the server while the room is still wanted; a new connect made
// meanwhile on the command thread must not touch what the reader reads (checked under the thread
// sanitizer build).
TEST_F(RedisClientTest, ConnectingAgainWhileTheReaderRetriesTheServer) {
    RedisClientConfig config = quickConfig(server.url());
    config.unseenMs = 3000;
    config.disconnectDeadlineMs = 200;
    Device& a = add(config);
    ASSERT_TRUE(connect(a));
    ASSERT_EQ(join(a, [&] { a.client->opCreateRoom("retry", options(2)); }), 0);
    for (int round = 0; round < 3; ++round) {
        server.stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(120));  // the reader is retrying
        a.client->disconnect();
        ASSERT_TRUE(until([&] { return a.client->getState() == ClientState::Disconnected; }));
        a.client->connect(a.userId, "Android");
        ASSERT_TRUE(until([&] { return a.client->getState() == ClientState::Disconnected; }));
        ASSERT_TRUE(server.start()) << server.error();
        a.recorder.connected = false;
        ASSERT_TRUE(connect(a));
        ASSERT_EQ(join(a, [&] { a.client->opCreateRoom("retry" + std::to_string(round), options(2)); }), 0);
    }
}

// b loses its connection, events are raised while it is away, and it must come back as the same
// player with those events delivered in order.
TEST_F(RedisClientTest, ReconnectAndRejoinTakesTheSameSeatBack) {
    Device& a = add();
    Device& b = add();
    ASSERT_TRUE(connect(a));
    ASSERT_TRUE(connect(b));
    ASSERT_EQ(join(a, [&] { a.client->opCreateRoom("back", options(4)); }), 0);
    ASSERT_EQ(join(b, [&] { b.client->opJoinRoom("back", false); }), 0);
    EXPECT_FALSE(b.client->reconnectAndRejoin());  // still connected
    // The 1200 ms away are longer than the 800 ms of quickConfig(), so b is gone long enough to
    // count as unseen.
    dynamic_cast<RedisClientControl*>(b.client.get())->dropConnectionForTests(1200);
    ASSERT_TRUE(until([&] { return b.recorder.lost; }));
    // While b is away: an event, and a claimed one (which reaches its sender too).
    a.client->opRaiseEvent(5, {{{1, Value::ofInt(51)}}});
    a.client->opRaiseEventOnce(6, {{{1, Value::ofInt(61)}}}, "act:1");
    // One event, not two: the plain one does not come back to a, the claimed one does. Its arrival
    // also shows that the claimed event has been through the server.
    ASSERT_TRUE(until([&] { return a.recorder.events.size() == 1; }));
    // The first join left 0 here; without the reset the wait below would succeed before b had even
    // tried to return.
    b.recorder.lastJoinCode = -1;
    // The condition itself drives the return. It asks again each time the client is found
    // disconnected, so an attempt that fails is followed by another, and it chooses the region
    // again as connect() does.
    ASSERT_TRUE(until([&] {
        if (b.client->getState() == ClientState::Disconnected) b.client->reconnectAndRejoin();
        if (b.client->getState() == ClientState::WaitingForRegion) b.client->selectRegion("local");
        return b.recorder.lastJoinCode == 0;
    }, 8000));
    EXPECT_EQ(b.client->getLocalPlayerNr(), 2);
    // Back in the room, b gets what it missed, in order, and its own going inactive is not
    // taken for a new loss.
    ASSERT_TRUE(until([&] { return b.recorder.events.size() == 2; }, 3000));
    EXPECT_EQ(b.recorder.events[0].second.front().at(1).asInt(), 51);
    EXPECT_EQ(b.recorder.events[1].second.front().at(1).asInt(), 61);
    // The drop set this flag; clearing it makes any error from here on stand out.
    b.recorder.lost = false;
    // A condition that is never true turns until() into a plain wait of 300 ms that keeps
    // servicing the devices, so a late loss would be reported.
    until([&] { return false; }, 300);
    EXPECT_FALSE(b.recorder.lost);
    EXPECT_EQ(b.client->getState(), ClientState::Joined);
}

// Requests go straight to the server's functions, past the client's own checks, to show that the
// server itself ties each player number to its secret.
TEST_F(RedisClientTest, AForgedSenderOrABadSecretIsRefused) {
    Device& a = add();
    Device& b = add();
    ASSERT_TRUE(connect(a));
    ASSERT_TRUE(connect(b));
    ASSERT_EQ(join(a, [&] { a.client->opCreateRoom("r", options(4)); }), 0);
    ASSERT_EQ(join(b, [&] { b.client->opJoinRoom("r", false); }), 0);
    // The room's key and b's secret come from the client's test interface; with them the test can
    // build requests by hand.
    const auto* control = dynamic_cast<RedisClientControl*>(b.client.get());
    const std::string base = control->roomKeyForTests();
    const std::string secretB = control->secretForTests();

    // b raising as player 1: the secret is b's, not player 1's.
    EXPECT_EQ(server.command({"FCALL", "ludo_raise", "1", base, "1", secretB, "99", "2", "5:1:02:i6"}).str.substr(0, 9),
              "BADSECRET");
    // Knowing a's user id is not enough to take its seat. Only the first nine characters, the
    // error's leading word, are compared, so the rest of the message may change.
    EXPECT_EQ(server.command({"FCALL", "ludo_rejoin", "1", base, a.userId, "0000"}).str.substr(0, 9), "BADSECRET");
    // Property writes need the secret too: player 1 exists, but "guess" is not its secret.
    EXPECT_EQ(server.command({"FCALL", "ludo_props", "1", base, "1", "guess", "99", "r", "k", "i1"}).str.substr(0, 9),
              "BADSECRET");
    // A proper event goes first and is waited for, so the count of one further down shows that the
    // garbage added nothing.
    b.client->opRaiseEvent(2, {{{0, Value::ofInt(2)}, {1, Value::ofInt(4)}}});
    ASSERT_TRUE(until([&] { return !a.recorder.events.empty(); }));
    // b's own secret with a payload no client would send: stamped as b's, refused by a as malformed.
    EXPECT_EQ(server.command({"FCALL", "ludo_raise", "1", base, "2", secretB, "1000", "2", "garbage"}).text(), "OK");
    // The server passes the payload on unread and the receiver refuses it: a gets a warning, and
    // the event callback is not called.
    ASSERT_TRUE(until([&] { return a.recorder.has("warning " + std::to_string(kErrorRequestRefused)); }));
    ASSERT_EQ(a.recorder.events.size(), 1u);
    EXPECT_EQ(a.recorder.events[0].first, 2);
}

// Which of the two claims wins is left open. The test asks only that both devices end up with the
// same one.
TEST_F(RedisClientTest, OnlyTheFirstEventUnderAOnceKeyIsKeptAndReachesItsSenderToo) {
    Device& a = add();
    Device& b = add();
    ASSERT_TRUE(connect(a));
    ASSERT_TRUE(connect(b));
    ASSERT_EQ(join(a, [&] { a.client->opCreateRoom("once", options(4)); }), 0);
    ASSERT_EQ(join(b, [&] { b.client->opJoinRoom("once", false); }), 0);
    // Both claim roll 7 at once; then a plain event, which stays the others' only.
    ASSERT_TRUE(a.client->opRaiseEventOnce(2, {{{1, Value::ofInt(3)}}}, "roll:7"));
    ASSERT_TRUE(b.client->opRaiseEventOnce(2, {{{1, Value::ofInt(5)}}}, "roll:7"));
    // The losing device learns of it through a debug line, and either device may be the loser, so
    // both are searched.
    ASSERT_TRUE(until([&] {
        return a.recorder.has("debug event 2 under \"roll:7\" was raised first by another member") ||
               b.recorder.has("debug event 2 under \"roll:7\" was raised first by another member");
    }));
    // Exactly one event each: the winner gets its own back, and the loser gets the winner's in
    // place of its own.
    ASSERT_TRUE(until([&] { return a.recorder.events.size() == 1 && b.recorder.events.size() == 1; }));
    // Sender and value must agree on both sides: either player 1 with 3, or player 2 with 5.
    EXPECT_EQ(a.recorder.events[0].first, b.recorder.events[0].first);
    EXPECT_EQ(a.recorder.events[0].second.front().at(1).asInt(), b.recorder.events[0].second.front().at(1).asInt());
    a.client->opRaiseEvent(3, {{{1, Value::ofInt(1)}}});
    ASSERT_TRUE(until([&] { return b.recorder.events.size() == 2; }));
    // b now has two events and a still one, as a plain event is not returned to its sender.
    EXPECT_EQ(a.recorder.events.size(), 1u);
    // Another key is a new claim; a key too long is refused before anything is sent.
    ASSERT_TRUE(b.client->opRaiseEventOnce(2, {{{1, Value::ofInt(6)}}}, "roll:8"));
    // Both get the new claim: a holds the two claims, b the same two and the plain event between
    // them.
    ASSERT_TRUE(until([&] { return a.recorder.events.size() == 2 && b.recorder.events.size() == 3; }));
    EXPECT_EQ(a.recorder.events[1].first, 2);
    EXPECT_FALSE(a.client->opRaiseEventOnce(2, {{{1, Value::ofInt(1)}}}, std::string(65, 'k')));
    // An empty key is refused in the same way, by the return value.
    EXPECT_FALSE(a.client->opRaiseEventOnce(2, {{{1, Value::ofInt(1)}}}, ""));
}

TEST_F(RedisClientTest, OversizedPropertiesAndEventsAreRefused) {
    Device& a = add();
    ASSERT_TRUE(connect(a));
    ASSERT_EQ(join(a, [&] { a.client->opCreateRoom("big", options(2)); }), 0);
    const auto* control = dynamic_cast<RedisClientControl*>(a.client.get());
    // An oversized event is refused through the return value, while the property below is refused
    // through a callback.
    EXPECT_FALSE(a.client->opRaiseEvent(1, {{{1, Value::ofText(std::string(5000, 'e'))}}}));
    a.client->addRoomProperties({{"photo", Value::ofText(std::string(300 * 1024, 'p'))}});
    // Checked without until(): the client reports the refusal during the call itself.
    EXPECT_TRUE(a.recorder.has("client error " + std::to_string(kErrorRequestRefused)));
    // The refused photo must not stay in the client's own copy of the room either; a property that
    // is missing reads as empty text.
    EXPECT_EQ(readText(a.client->getCurrentRoom().properties, "photo"), "");
    // The server holds the same limits and types for a client that skips its own checks.
    const std::string base = control->roomKeyForTests();
    const std::string secret = control->secretForTests();
    // 262145 is 256 * 1024 + 1, so the text is one character over 256 KiB. The first eight
    // characters are the error's leading word.
    EXPECT_EQ(server.command({"FCALL", "ludo_props", "1", base, "1", secret, "50", "r", "k", "s" + std::string(262145, 'x')})
                  .str.substr(0, 8),
              "TOOLARGE");
    // One more than the largest 32-bit integer, a boolean that is neither 0 nor 1, a float that is
    // not a number, an unknown type letter, and no type at all.
    for (const char* bad : {"i2147483648", "b2", "fnan", "q1", ""})
        EXPECT_EQ(server.command({"FCALL", "ludo_props", "1", base, "1", secret, "51", "r", "k", bad}).str.substr(0, 8),
                  "BADVALUE")
            << bad;
    // One character over 4096, with a valid secret, so that the size is what gets it refused.
    EXPECT_EQ(server.command({"FCALL", "ludo_raise", "1", base, "1", secret, "52", "2", std::string(4097, 'e')})
                  .str.substr(0, 8),
              "TOOLARGE");
    // A photo well under the limit goes through.
    a.client->addLocalPlayerProperties({{"PlayerPhoto", Value::ofText(std::string(100 * 1024, 'p'))}});
    // a is alone in the room, so it is players[0]. Its own change shows in the local copy at once,
    // with no wait for the server.
    EXPECT_EQ(readText(a.client->getCurrentRoom().players[0].properties, "PlayerPhoto").size(), 100u * 1024);
}

// The other device of KilledDeviceBecomesInactiveThenLeaves: joins the room it is given and waits
// to be killed. Runs only when started by that test.
TEST(MultiplayerChild, JoinAndHang) {
    // An ordinary run of the test program sets neither variable, so there this test is skipped.
    const char* url = std::getenv("LUDO_CHILD_SERVER");
    const char* room = std::getenv("LUDO_CHILD_ROOM");
    if (!url || !room) GTEST_SKIP() << "started only by another test";
    Recorder recorder;
    auto client = createRedisClient(recorder, quickConfig(url));
    client->connect("777", "Android");
    // 2000 rounds of at least 5 ms bound the child's life to a little over ten seconds of waiting,
    // should the test that started it fail before the kill.
    for (int i = 0; i < 2000; ++i) {
        client->service();
        if (client->getState() == ClientState::WaitingForRegion) client->selectRegion("local");
        // Asked only in the Connected state, so the request is not repeated once the client has
        // moved on into the room.
        if (recorder.connected && client->getState() == ClientState::Connected) client->opJoinRoom(room, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// The other device is a real process because SIGKILL gives it no chance to say goodbye: the room
// has to notice the silence by itself.
TEST_F(RedisClientTest, AKilledDeviceBecomesInactiveThenLeaves) {
    Device& a = add();
    ASSERT_TRUE(connect(a));
    // A seat time of 1000 ms lets the second stage, leaving for good, follow soon after the first.
    ASSERT_EQ(join(a, [&] { a.client->opCreateRoom("kill", options(4, 1000)); }), 0);

    char self[4096] = {};
    // readlink() does not terminate what it writes; one byte less than the zeroed buffer leaves
    // the final zero in place. The test starts its own program again.
    ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
    std::string filter = "--gtest_filter=MultiplayerChild.JoinAndHang";
    std::vector<char*> argv = {self, filter.data(), nullptr};
    std::string serverEnv = "LUDO_CHILD_SERVER=" + server.url();
    std::string roomEnv = "LUDO_CHILD_ROOM=kill";
    // This is the child's whole environment: it inherits nothing else from the test.
    std::vector<char*> env = {serverEnv.data(), roomEnv.data(), nullptr};
    pid_t child = 0;
    // posix_spawn() returns the error number itself, so 0 means the child was started.
    ASSERT_EQ(::posix_spawn(&child, self, nullptr, nullptr, argv.data(), env.data()), 0);
    ASSERT_TRUE(until([&] { return a.recorder.has("joined 2"); }));
    ::kill(child, SIGKILL);
    // The child is reaped, so that no zombie is left behind.
    int status = 0;
    ::waitpid(child, &status, 0);

    ASSERT_TRUE(until([&] { return a.recorder.has("left 2 inactive"); }));
    // No device is serviced between the wait and this line, so the member is still listed and the
    // pointer is not null. Once the member has left for good the same call gives null, as checked
    // below.
    EXPECT_TRUE(a.client->getCurrentRoom().playerByNumber(2)->inactive);
    ASSERT_TRUE(until([&] { return a.recorder.has("left 2 for good"); }));
    EXPECT_EQ(a.client->getCurrentRoom().playerByNumber(2), nullptr);
    EXPECT_EQ(a.client->getCurrentRoom().playerCount(), 1);
}

TEST_F(RedisClientTest, ARoomsKeysShareOneHashTagAndExpireAfterItsEmptyTime) {
    Device& a = add();
    ASSERT_TRUE(connect(a));
    // The seat would last for days but the empty room only 300 ms, so it is the room's own time
    // that removes the keys.
    ASSERT_EQ(join(a, [&] { a.client->opCreateRoom("brief", options(2, 500000000, 300)); }), 0);
    // A room property and a player property are set so that the keys holding them are among those
    // compared.
    a.client->addRoomProperties({{"currentPlayerNr", Value::ofInt(1)}});
    a.client->addLocalPlayerProperties({{"PlayerName", Value::ofText("A")}});
    // The writes reach the server some time after the calls, so wait until the keys are there
    // before listing them.
    ASSERT_TRUE(until([&] { return server.command({"KEYS", "*brief*"}).elements.size() >= 6; }));
    const Reply keys = server.command({"KEYS", "*brief*"});
    // Takes the first key from its opening brace on; the loop cuts at the closing one, so
    // "x{abc}:m" would be compared as "{abc}". Redis Cluster hashes only the part in braces, so
    // keys with the same tag share a slot, which a function working on several keys needs.
    const std::string tag = keys.elements[0].str.substr(keys.elements[0].str.find('{'));
    for (const Reply& k : keys.elements) {
        const std::string key = k.str;
        EXPECT_EQ(key.substr(key.find('{'), key.find('}') - key.find('{') + 1), tag.substr(0, tag.find('}') + 1)) << key;
    }
    a.client->opLeaveRoom(true);  // keeps the seat, but no active member is left
    ASSERT_TRUE(until([&] { return a.recorder.has("leave 0"); }));
    ASSERT_TRUE(until([&] { return server.command({"KEYS", "*brief*"}).elements.empty(); }));
    // Even the member whose seat was kept cannot return: the seat went with the room.
    EXPECT_EQ(join(a, [&] { a.client->opJoinRoom("brief", true); }), kErrorGameDoesNotExist);
}

// A Redis on a private network with a password: AUTH goes first on every connection the client
// opens, and the password shows in no line the client reports.
TEST(RedisClientAuth, APasswordGoesWithEveryConnectionAndIntoNoLog) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len), 0);
    const std::string port = std::to_string(ntohs(a.sin_port));
    ::close(fd);
    const std::string password = "s3cret-Pa55";
    testsupport::RedisServer redis({"--port", port, "--bind", "127.0.0.1", "--requirepass", password});
    ServerAddress admin;
    ASSERT_TRUE(ServerAddress::parse("redis://default:" + password + "@127.0.0.1:" + port, admin));
    EXPECT_EQ(admin.text().find(password), std::string::npos);
    RedisConnection c;
    std::string error;
    ASSERT_TRUE(c.open(admin, 2000, error)) << error;
    ASSERT_NE(installServerFunctions(c, error), FunctionsInstall::Failed) << error;

    testsupport::ClientDevices devices;
    Device& good = devices.add(quickConfig("redis://default:" + password + "@127.0.0.1:" + port));
    Device& bad = devices.add(quickConfig("redis://default:wrong-" + password + "@127.0.0.1:" + port));
    Device& none = devices.add(quickConfig("redis://127.0.0.1:" + port));
    ASSERT_TRUE(devices.connect(good));
    ASSERT_EQ(devices.join(good, [&] { good.client->opCreateRoom("r", testsupport::ClientDevices::options(2)); }), 0);
    // A dropped connection is opened again, with AUTH again.
    dynamic_cast<RedisClientControl&>(*good.client).dropConnectionForTests(50);
    good.client->addRoomProperties({{"k", Value::ofInt(1)}});
    EXPECT_TRUE(devices.until([&] {
        RedisConnection check;
        std::string e;
        Reply r;
        return check.open(admin, 500, e) &&
               check.command({"HGET", "ludo:00000000-0000-0000-0000-000000000000/1.0:{00000000-0000-0000-0000-000000000000/1.0/r}:rp", "k"}, r, e) &&
               r.str == "i1";
    }, 5000));
    for (Device* d : {&bad, &none}) {
        d->client->connect(d->userId, "Android");
        EXPECT_TRUE(devices.until([&] { return d->recorder.has("connect " + std::to_string(kErrorServerUnreachable)); }, 5000));
    }
    for (Device* d : {&good, &bad, &none})
        for (const std::string& line : d->recorder.lines) EXPECT_EQ(line.find(password), std::string::npos) << line;
    devices.devices.clear();
}

// The private server is looked for, and started, only in a runtime folder that is the user's own:
// not a link to elsewhere, not another user's folder (in /tmp anyone may make one first).
TEST_F(RedisClientTest, APrivateServerIsNeverLookedForInAFolderThatIsNotTheUsersOwn) {
    testsupport::PrivateRuntimeFolder runtime;
    const std::string folder = runtime.folder();
    const std::string elsewhere = runtime.path() + "/elsewhere";
    ASSERT_EQ(::mkdir(elsewhere.c_str(), 0700), 0);
    struct Case {
        const char* what;
        std::function<bool()> make;
    };
    const std::vector<Case> cases = {
        {"a link to another folder", [&] { return ::symlink(elsewhere.c_str(), folder.c_str()) == 0; }},
        {"a folder of another user", [&] {
             // Only root can give a folder away; as anyone else the case cannot be made.
             return ::mkdir(folder.c_str(), 0777) == 0 && ::chown(folder.c_str(), 65534, 65534) == 0;
         }},
        {"a file", [&] { return ::close(::open(folder.c_str(), O_CREAT | O_WRONLY, 0600)) == 0; }},
    };
    for (const Case& c : cases) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        if (!c.make()) {
            std::printf("skipped: %s cannot be made here\n", c.what);
            continue;
        }
        RedisClientConfig config = quickConfig("");
        config.server = "";
        Device& d = add(config);
        d.client->connect(d.userId, "Android");
        ASSERT_TRUE(until([&] { return d.recorder.has("connect " + std::to_string(kErrorServerUnreachable)); }, 5000))
            << c.what;
        EXPECT_FALSE(std::filesystem::exists(elsewhere + "/multiplayer.sock")) << c.what;
        EXPECT_FALSE(runtime.stopServer()) << c.what;
    }
    // A folder of ours that others may enter is narrowed to ours alone, and the server starts.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0);
    ::chmod(folder.c_str(), 0777);
    RedisClientConfig config = quickConfig("");
    config.server = "";
    Device& d = add(config);
    ASSERT_TRUE(connect(d));
    struct stat st;
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    devices.clear();
    EXPECT_TRUE(runtime.stopServer());
}

TEST_F(RedisClientTest, WithNoServerSetOnePrivateServerIsStartedForThisUser) {
    // Shuts the server down and gives the runtime folder back however the test ends.
    testsupport::PrivateRuntimeFolder runtime;
    // A file the game holds open without close-on-exec (as a launcher's lock would be) must not
    // go with the server, which outlives the game.
    const std::string heldPath = runtime.path() + "/held";
    const int held = ::open(heldPath.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(held, 0);
    RedisClientConfig config = quickConfig("");
    config.server = "";
    Device& a = add(config);
    Device& b = add(config);
    // Both windows start at once: one server, both meet in one room.
    a.client->connect(a.userId, "Android");
    // Sent without waiting for a; the fixture's connect() would see a through first, and the two
    // would not compete to start the server.
    b.client->connect(b.userId, "Android");
    ASSERT_TRUE(until([&] {
        for (Device* d : {&a, &b})
            if (d->client->getState() == ClientState::WaitingForRegion) d->client->selectRegion("local");
        return a.recorder.connected && b.recorder.connected;
    }, 8000));
    ASSERT_EQ(join(a, [&] { a.client->opJoinOrCreateRoom("home", options(2)); }), 0);
    ASSERT_EQ(join(b, [&] { b.client->opJoinOrCreateRoom("home", options(2)); }), 0);
    // Number 2 shows that both met on one server: on a server of its own, b would have created the
    // room and been number 1.
    EXPECT_EQ(b.recorder.localNr, 2);
    // The default address must lie in the runtime folder that PrivateRuntimeFolder set, not in the
    // user's own.
    ServerAddress local = defaultLocalAddress();
    EXPECT_EQ(local.path, runtime.path() + "/ludo/multiplayer.sock");
    RedisConnection admin;
    std::string error;
    ASSERT_TRUE(admin.open(local, 1000, error)) << error << " " << local.path;
    Reply port;
    admin.command({"CONFIG", "GET", "port"}, port, error);
    // CONFIG GET answers with name and value in turn, so the value is element 1.
    EXPECT_EQ(port.elements.at(1).str, "0");  // no TCP port
    Reply save;
    admin.command({"CONFIG", "GET", "save"}, save, error);
    EXPECT_EQ(save.elements.at(1).str, "");
    Reply info;
    admin.command({"INFO", "server"}, info, error);
    const size_t at = info.str.find("process_id:");
    ASSERT_NE(at, std::string::npos);
    // "process_id:" is 11 characters long, so the number starts at at + 11; atol() stops at the
    // end of that line. Linux lists the open files of that process in its fd folder.
    const std::string fds = "/proc/" + std::to_string(std::atol(info.str.c_str() + at + 11)) + "/fd";
    for (const auto& fd : std::filesystem::directory_iterator(fds)) {
        // A descriptor may be closed while the folder is being read; with an error code the link
        // then reads as an empty path instead of throwing.
        std::error_code ec;
        EXPECT_NE(std::filesystem::read_symlink(fd.path(), ec).string(), heldPath) << "the server holds our file";
    }
    ::close(held);
    // The clients go before the server is stopped, so none of them is left using it.
    devices.clear();
    // True only when a lock file is found in this folder, which shows that the server was started
    // here and not elsewhere.
    EXPECT_TRUE(runtime.stopServer());
}

}  // namespace

// Stream ids compare by their time, then their sequence, as numbers; a malformed part reads 0.
TEST(StreamIdOrder, ComparesTimeThenSequenceAsNumbers) {
    const struct {
        const char* a;
        const char* b;
        bool after;
    } rows[] = {
        {"2-0", "1-9", true},
        {"10-0", "9-99", true},
        {"5-10", "5-9", true},
        {"5-9", "5-9", false},
        {"5-9", "5-10", false},
        {"1700000000000-3", "1700000000000-2", true},
        {"18446744073709551615-0", "18446744073709551614-7", true},
        {"99999999999999999999999-0", "18446744073709551615-0", false},  // too long: stops at the largest
        {"7", "6-5", true},                                               // no sequence: 0
        {"x-1", "0-0", false},                                            // not an id: 0-0
        {"", "0-0", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(platform::multiplayer::streamIdAfter(row.a, row.b), row.after) << row.a << " after " << row.b;
}
