// Online matches end to end: several real `ludo --headless` processes, one per device, against
// one redis-server started by the test. Each device is driven from the home screen through the
// online setup screen and the waiting room onto the board by a small bot reading its scene
// dumps; every board logs its state at each turn start, and the devices' logs are compared.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <memory>
#include <sstream>
#include <thread>

#include "LudoProcess.h"
#include "NetworkLink.h"
#include "platform/multiplayer/RawGatewayClient.h"
#include "platform/multiplayer/Value.h"
#include "support/GatewayProcess.h"
#include "support/OnlineDevices.h"
#include "platform/multiplayer/RedisServerFixture.h"
#include "server/ClusterRoomStore.h"
#include "server/Gateway.h"
#include "server/RejoinToken.h"
#include "server/cluster/RedisCluster.h"

namespace {

using namespace ludotest;

// What a board logs when it is back in its room after a loss of connection.
constexpr const char* kBackMark = "Online board: connection overlay hidden";

class Device : public onlinetest::LudoDevice {
public:
    Device(const std::string& root, const std::string& name, const std::string& server, int seed)
        : LudoDevice(root + "/" + name, seed, server) {}
    // The board's turn lines ("seat S: squares/tags ...") in order.
    // With `after`: only those logged after the last line holding it.
    std::vector<std::string> turns(const std::string& after = "") const {
        std::ifstream err(dataDir() + ".err");
        std::vector<std::string> out;
        std::string line;
        while (std::getline(err, line)) {
            if (!after.empty() && line.find(after) != std::string::npos) out.clear();
            const size_t at = line.find("Online board turn ");
            if (at == std::string::npos) continue;
            const size_t seat = line.find(" seat ", at);
            if (seat != std::string::npos) out.push_back(line.substr(seat + 1));
        }
        return out;
    }
    bool logged(const std::string& fragment) const { return count(fragment) > 0; }
    int count(const std::string& fragment) const {
        std::ifstream err(dataDir() + ".err");
        std::string line;
        int n = 0;
        while (std::getline(err, line)) n += line.find(fragment) != std::string::npos;
        return n;
    }
    // Splash, the guest choice, the day's bonus, the online setup screen for `seats`, Play.
    bool enterWaitingRoom(int seats) {
        if (!wait(3)) return false;
        if (findShown(look(), "playAsGuest.png") && (!tapOn("playAsGuest.png") || !wait(2))) return false;
        if (findShown(look(), "S_Close.png") && (!tapOn("S_Close.png") || !wait(2))) return false;
        if (!tapOn("MN_GameType_3_") || !wait(2)) return false;
        if (layer() != "LevelScreen_online") return false;
        if (!tapOn("button_" + std::to_string(seats) + "player") || !wait(0.5)) return false;
        return tapOn("LV_Play.png") && wait(0.5);
    }
    // One look and at most one tap of a player who plays every turn at once.
    bool playStep(double idle = 0.2) {
        const auto next = onlinetest::nextPlayTarget(look());
        if (next && !tap(*next)) return false;
        return wait(next ? 0.3 : idle);
    }
    bool resultShown() {
        const auto nodes = look();
        return findShown(nodes, "YOU WIN!") || findShown(nodes, "YOU LOSE!");
    }
    int storedInt(const std::string& key) const {
        std::stringstream text;
        text << std::ifstream(dataDir() + "/UserDefault.json").rdbuf();
        Json v;
        picojson::parse(v, text.str());
        const Json& entry = v.get("values").get(key);
        return entry.get("value").is<double>() ? int(entry.get("value").get<double>()) : 0;
    }

};

class OnlineMatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = testsupport::makeTempFolder("ludo-online");
        ASSERT_FALSE(root_.empty());
    }
    void TearDown() override {
        if (HasFailure() && std::getenv("ONLINE_TEST_LOGS")) {
            for (auto& d : devices_) {
                if (!d) continue;
                std::printf("---- %s: %s\n", d->dataDir().c_str(), d->layer().c_str());
                std::system(("tail -n 40 " + d->dataDir() + ".err").c_str());
            }
        }
        devices_.clear();
        if (!std::getenv("ONLINE_TEST_KEEP")) std::system(("rm -rf " + root_).c_str());
    }
    Device& add(int seed, const std::string& server = "") {
        devices_.push_back(std::make_unique<Device>(root_, "device" + std::to_string(devices_.size() + 1),
                                                    server.empty() ? server_.url() : server, seed));
        return *devices_.back();
    }
    // `back`'s turn lines from its restore on appear in `stayed`'s in the same order; how many.
    static size_t sameTurnsAfterRestore(Device& stayed, Device& back) {
        const auto all = stayed.turns(), mine = back.turns(kBackMark);
        size_t matched = 0, j = 0;
        for (const std::string& line : mine) {
            while (j < all.size() && all[j] != line) ++j;
            if (j == all.size()) break;
            ++matched;
            ++j;
        }
        return mine.empty() ? 0 : matched == mine.size() ? matched : 0;
    }
    // Every device advances by `seconds` in turn, so their clocks and the network move together.
    bool together(double seconds) {
        for (auto& d : devices_)
            if (!d->wait(seconds)) return false;
        return true;
    }
    // Both devices from the home screen into one room of `seats`, and onto their boards. The first
    // has joined its room (the countdown shows) before the next one comes.
    bool meet(Device& a, Device& b, int seats) {
        using onlinetest::kRealTimeDeadline;
        using onlinetest::stepUntilWithin;
        return a.enterWaitingRoom(seats) &&
               stepUntilWithin(kRealTimeDeadline, [&] { return findShown(a.look(), "JP_time_popup.png") != nullptr; },
                               [&] { return a.wait(0.05); }) &&
               b.enterWaitingRoom(seats) &&
               stepUntilWithin(kRealTimeDeadline, [&] { return allOn("PlayArea_Multiplayer"); }, [&] { return together(0.05); });
    }
    // Both devices at rest on the same turn: each has run the frames it was given (a wait answers
    // after them), and both run on, nobody tapping, until their logs end with the same turn line
    // (the one behind has caught up). Devices whose boards differ never get there.
    static bool atRestOnTheSameTurn(Device& a, Device& b) {
        return onlinetest::stepUntilWithin(
            onlinetest::kRealTimeDeadline,
            [&] {
                const auto ta = a.turns(), tb = b.turns();
                return !ta.empty() && !tb.empty() && ta.back() == tb.back();
            },
            [&] { return a.wait(0.05) && b.wait(0.05); });
    }
    // Every device advances `seconds` in slices, as fast as they can or at the pace of the wall
    // clock (so that a server's real delays count in game time as they would on phones).
    bool step(double seconds, bool paced, double slice = 0.05) {
        for (double t = 0; t < seconds - 1e-9; t += slice) {
            const auto start = std::chrono::steady_clock::now();
            if (!together(slice)) return false;
            if (paced) std::this_thread::sleep_until(start + std::chrono::microseconds(long(slice * 1e6)));
        }
        return true;
    }
    // Lines of a device's log holding `fragment` after the first line holding `after`.
    static int countAfter(const Device& d, const std::string& after, const std::string& fragment) {
        std::ifstream err(d.dataDir() + ".err");
        std::string line;
        bool on = false;
        int n = 0;
        while (std::getline(err, line)) {
            on |= line.find(after) != std::string::npos;
            n += on && line.find(fragment) != std::string::npos;
        }
        return n;
    }
    bool allOn(const std::string& layer) {
        for (auto& d : devices_)
            if (d->layer() != layer) return false;
        return true;
    }
    // The turn lines both devices logged, compared at rest on the same turn.
    static void expectSameBoards(Device& a, Device& b, size_t atLeast) {
        EXPECT_TRUE(atRestOnTheSameTurn(a, b)) << "the devices never came to the same turn";
        const auto ta = a.turns(), tb = b.turns();
        const size_t n = std::min(ta.size(), tb.size());
        EXPECT_GE(n, atLeast);
        for (size_t i = 0; i < n; ++i) {
            ASSERT_EQ(ta[i], tb[i]) << "turn " << i + 1;
        }
    }

    // The one match room on the test's server: its key ("ludo:<ns>:{<ns>/<name>}") and its name;
    // empty when there is not exactly one.
    std::pair<std::string, std::string> matchRoom() const {
        const platform::multiplayer::Reply rooms = server_.command({"KEYS", "ludo:*:m"});
        if (rooms.elements.size() != 1) return {};
        const std::string key = rooms.elements[0].str.substr(0, rooms.elements[0].str.size() - 2);
        return {key, key.substr(key.rfind('/') + 1, key.size() - key.rfind('/') - 2)};
    }

    testsupport::RedisServer server_;
    std::string root_;
    std::vector<std::unique_ptr<Device>> devices_;
};

TEST_F(OnlineMatchTest, TwoPlayersMeetAndPlayAWholeMatchWithTheSameBoard) {
    Device& a = add(101);
    Device& b = add(202);
    const bool met = meet(a, b, 2);
    ASSERT_TRUE(met);

    int steps = 0;
    while (steps < 20000 && !(a.resultShown() && b.resultShown())) {
        ASSERT_TRUE(a.playStep());
        ASSERT_TRUE(b.playStep());
        ++steps;
    }
    ASSERT_TRUE(a.resultShown() && b.resultShown()) << "no result after " << steps << " steps";
    expectSameBoards(a, b, 20);
    // One won and one lost, each paid once.
    const bool aWon = a.logged("place 1 pays 190 coins");
    const bool bWon = b.logged("place 1 pays 190 coins");
    EXPECT_NE(aWon, bWon);
    EXPECT_TRUE(a.logged("the match is lost") != aWon);
}

TEST_F(OnlineMatchTest, FourSeatsWithTwoDevicesGetRobotsOnTheSameSeats) {
    Device& a = add(303);
    Device& b = add(404);
    const bool met = meet(a, b, 4);
    ASSERT_TRUE(met);
    // Both play a while; robots take seats 3 and 4 on both, so every turn's board agrees.
    for (int i = 0; i < 600; ++i) {
        ASSERT_TRUE(a.playStep());
        ASSERT_TRUE(b.playStep());
    }
    expectSameBoards(a, b, 8);
    const auto turns = a.turns();
    bool robotsPlayed = false;
    for (const std::string& t : turns) robotsPlayed |= t.rfind("seat 3:", 0) == 0 || t.rfind("seat 4:", 0) == 0;
    EXPECT_TRUE(robotsPlayed);
}

TEST_F(OnlineMatchTest, AnIdlePlayerLosesHisLivesOnEveryDeviceAndIsRemoved) {
    Device& a = add(505);
    Device& b = add(606);
    const bool met = meet(a, b, 2);
    ASSERT_TRUE(met);
    // A plays; B never touches its device: six time-outs end B's match and remove its seat on A.
    for (int i = 0; i < 6000 && !(a.resultShown() && b.resultShown()); ++i) {
        ASSERT_TRUE(a.playStep());
        ASSERT_TRUE(b.wait(0.3));
    }
    ASSERT_TRUE(a.resultShown() && b.resultShown());
    for (int lives = 4; lives >= 0; --lives) {
        const std::string line = "Online board: seat 2 has " + std::to_string(lives) + " lives";
        EXPECT_TRUE(a.logged(line)) << line;
        EXPECT_TRUE(b.logged(line)) << line;
    }
    EXPECT_TRUE(b.logged("the match is lost"));
    EXPECT_TRUE(a.logged("place 1 pays 190 coins"));
    EXPECT_TRUE(a.logged("seat removed") || a.logged("removed, 1 left"));
}

TEST_F(OnlineMatchTest, AKilledDeviceIsPlayedByTimeOutsAndRemoved) {
    Device& a = add(707);
    Device& b = add(808);
    const bool met = meet(a, b, 2);
    ASSERT_TRUE(met);
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(a.playStep());
        ASSERT_TRUE(b.playStep());
    }
    b.process().kill();
    devices_.back().reset();
    devices_.pop_back();
    // The service counts B as gone after some seconds of real time; A plays on meanwhile.
    for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         std::chrono::steady_clock::now() < end && !a.resultShown();) {
        ASSERT_TRUE(a.playStep());
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(a.resultShown());
    EXPECT_TRUE(a.logged("place 1 pays 190 coins"));
    EXPECT_TRUE(a.logged("Online board: seat 2 removed") || a.logged("Online board: seat 1 removed"));
}

TEST_F(OnlineMatchTest, AMatchLeftWithoutItsEndCountsOneLossAtTheNextStart) {
    Device& a = add(1313);
    Device& b = add(1414);
    const bool met = meet(a, b, 2);
    ASSERT_TRUE(met);
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(a.playStep());
        ASSERT_TRUE(b.playStep());
    }
    const int coins = b.storedInt("Coin");
    const int lost = b.storedInt("LodoMultiplayerLose");
    b.restart(1415);
    ASSERT_TRUE(b.wait(3));
    if (findShown(b.look(), "S_Close.png")) {
        ASSERT_TRUE(b.tapOn("S_Close.png"));
    }
    ASSERT_TRUE(b.wait(2));
    EXPECT_EQ(b.layer(), "MainScreen");
    ASSERT_TRUE(b.process().command("quit"));
    EXPECT_EQ(b.storedInt("LodoMultiplayerLose"), lost + 1);
    EXPECT_EQ(b.storedInt("Coin"), coins) << "the fee was taken once, nothing more";
}

TEST_F(OnlineMatchTest, ADeviceCutForTenSecondsComesBackWithTheSameBoard) {
    NetworkLink link(server_.url().substr(5));
    Device& a = add(909);
    Device& b = add(1010, link.url());
    const bool met = meet(a, b, 2);
    ASSERT_TRUE(met);
    // First during A's turn, then during B's own.
    for (int cutNumber = 0; cutNumber < 2; ++cutNumber) {
        const std::string turnOf = cutNumber == 0 ? "seat 1:" : "seat 2:";
        for (int i = 0; i < 400; ++i) {
            ASSERT_TRUE(a.playStep());
            ASSERT_TRUE(b.playStep());
            const auto turns = a.turns();
            if (i > 20 && !turns.empty() && turns.back().rfind(turnOf, 0) == 0) break;
        }
        // Ten seconds on every clock: long enough for the service to count B as gone.
        link.cut();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(11);
        while (std::chrono::steady_clock::now() < end) {
            ASSERT_TRUE(a.playStep());
            ASSERT_TRUE(b.wait(0.2));
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        link.mend();
        for (int i = 0; i < 150 && !(a.resultShown() || b.resultShown()); ++i) {
            ASSERT_TRUE(a.playStep());
            ASSERT_TRUE(b.playStep());
        }
        EXPECT_GE(b.count(kBackMark), cutNumber + 1) << "B saw the loss and came back";
        ASSERT_TRUE(atRestOnTheSameTurn(a, b)) << "cut " << cutNumber + 1;
        EXPECT_GE(sameTurnsAfterRestore(a, b), 3u) << "cut " << cutNumber + 1;
    }
    EXPECT_FALSE(b.logged("the match is lost") && !a.logged("the match is lost") && !a.resultShown());
}

TEST_F(OnlineMatchTest, ADeviceCutForLongerThanTheCountdownLosesOnceAndTheOtherWinsOnce) {
    NetworkLink link(server_.url().substr(5));
    Device& a = add(1111);
    Device& b = add(1212, link.url());
    const bool met = meet(a, b, 2);
    ASSERT_TRUE(met);
    for (int i = 0; i < 60; ++i) {
        ASSERT_TRUE(a.playStep());
        ASSERT_TRUE(b.playStep());
    }
    link.cut();
    for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         std::chrono::steady_clock::now() < end && !(a.resultShown() && b.resultShown());) {
        ASSERT_TRUE(a.playStep());
        ASSERT_TRUE(b.wait(0.2));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(b.resultShown());
    ASSERT_TRUE(findShown(b.look(), "Internet Connection Lost!"));
    EXPECT_EQ(b.count("the match is lost"), 1);
    ASSERT_TRUE(a.resultShown());
    EXPECT_EQ(a.count("place 1 pays 190 coins"), 1);
    EXPECT_EQ(a.count("the match is lost"), 0);
}

TEST_F(OnlineMatchTest, WithTheServerAnsweringLateAnIdlePlayerIsOutAfterExactlySixTimeOuts) {
    // Once on their boards, both devices hear the server 0.3 s late. The game then runs at the
    // pace of the wall clock but for the idle player's turns, which run fast up to 4 s before
    // their time-out.
    NetworkLink linkA(server_.url().substr(5)), linkB(server_.url().substr(5));
    Device& a = add(1717, linkA.url());
    Device& b = add(1818, linkB.url());
    ASSERT_TRUE(meet(a, b, 2));
    linkA.setDelay(std::chrono::milliseconds(300));
    linkB.setDelay(std::chrono::milliseconds(300));
    double now = 0, idleTurnStart = -1;
    size_t turnsSeen = 0;
    while (now < 1500 && !(a.resultShown() && b.resultShown())) {
        // The idle turn runs fast only once both devices have started it, so their timers stay
        // as close as the server's delay makes them.
        const auto turnsA = a.turns(), turnsB = b.turns();
        const size_t both = std::min(turnsA.size(), turnsB.size());
        if (both != turnsSeen) {
            turnsSeen = both;
            idleTurnStart = both > 0 && turnsA[both - 1].rfind("seat 2:", 0) == 0 && turnsA.size() == turnsB.size() ? now : -1;
        }
        if (idleTurnStart >= 0 && now - idleTurnStart < 26) {
            ASSERT_TRUE(step(0.5, false, 0.25));
            now += 0.5;
            continue;
        }
        if (const auto next = onlinetest::nextPlayTarget(a.look())) {
            ASSERT_TRUE(a.tap(*next));
        }
        ASSERT_TRUE(step(0.1, true));
        now += 0.1;
    }
    ASSERT_TRUE(a.resultShown() && b.resultShown()) << "no result after " << now << " s";
    int idleTurns = 0;
    for (const std::string& t : a.turns()) idleTurns += t.rfind("seat 2:", 0) == 0;
    EXPECT_EQ(idleTurns, 6) << "five lives, and the sixth time-out ends the match";
    for (int lives = 4; lives >= 0; --lives) {
        const std::string line = "Online board: seat 2 has " + std::to_string(lives) + " lives";
        EXPECT_TRUE(a.logged(line)) << line;
        EXPECT_TRUE(b.logged(line)) << line;
    }
    EXPECT_TRUE(b.logged("the match is lost"));
    EXPECT_TRUE(a.logged("place 1 pays 190 coins"));
}

TEST_F(OnlineMatchTest, ADeviceCutForTwoSecondsDuringItsOwnTurnRollsWhenItIsBack) {
    NetworkLink link(server_.url().substr(5));
    Device& a = add(1919, server_.url());
    Device& b = add(2020, link.url());
    ASSERT_TRUE(meet(a, b, 2));
    // A plays; B waits for its own roll.
    auto bMayRoll = [&] {
        const auto turns = b.turns();
        const auto next = onlinetest::nextPlayTarget(b.look());
        return !turns.empty() && turns.back().rfind("seat 2:", 0) == 0 && next && next->texture.rfind("Dice_", 0) == 0;
    };
    bool ready = false;
    for (int i = 0; i < 600 && !ready; ++i) {
        ASSERT_TRUE(a.playStep());
        ASSERT_TRUE(b.wait(0.2));
        ready = bMayRoll();
    }
    ASSERT_TRUE(ready);
    // The phone loses its network for 2 s, and says so.
    link.cut();
    ASSERT_TRUE(b.process().command("host online off"));
    ASSERT_TRUE(step(2, true));
    link.mend();
    ASSERT_TRUE(b.process().command("host online on"));
    bool back = false;
    for (int i = 0; i < 200 && !back; ++i) {
        ASSERT_TRUE(step(0.1, true));
        back = b.count(kBackMark) > 0 && bMayRoll();
    }
    ASSERT_TRUE(back) << "B is back with its dice to roll";
    const int turnsBefore = b.count("Online board turn ");
    const auto dice = onlinetest::nextPlayTarget(b.look());
    ASSERT_TRUE(dice);
    ASSERT_TRUE(b.tap(*dice));
    // The roll shows, and B plays its turn to its end.
    bool rolled = false, ended = false;
    for (int i = 0; i < 150 && !ended; ++i) {
        ASSERT_TRUE(step(0.1, true));
        const auto nodes = b.look();
        rolled |= findShown(nodes, "Dice_Run_") != nullptr;
        const auto next = onlinetest::nextPlayTarget(nodes);
        if (next && next->texture.rfind("cookery_", 0) == 0) {
            ASSERT_TRUE(b.tap(*next));
        }
        ended = b.count("Online board turn ") > turnsBefore;
    }
    EXPECT_TRUE(rolled) << "the tap rolled";
    EXPECT_TRUE(ended) << "the turn went on to its end";
    EXPECT_FALSE(b.logged("seat 2 has 4 lives")) << "no time-out";
    EXPECT_FALSE(a.logged("seat 2 has 4 lives"));
}

TEST_F(OnlineMatchTest, APlayerOutOfLivesOnTheLostPanelLeavesTheRobotsToAnotherDevice) {
    Device& a = add(2121);
    Device& b = add(2222);
    ASSERT_TRUE(meet(a, b, 4));
    // B never touches its device: six time-outs put it out, and it stays on its lost panel.
    constexpr const char* kOut = "Online board: seat 2 removed";
    for (int i = 0; i < 20000 && !a.logged(kOut); ++i) {
        ASSERT_TRUE(a.playStep());
        ASSERT_TRUE(b.wait(0.3));
    }
    ASSERT_TRUE(a.logged(kOut));
    ASSERT_TRUE(b.resultShown());
    // A acts for the robots from now on, on time: no robot turn waits to be overdue.
    for (int i = 0; i < 3000 && countAfter(a, kOut, " seat 3:") + countAfter(a, kOut, " seat 4:") < 6 && !a.resultShown(); ++i) {
        ASSERT_TRUE(a.playStep());
        ASSERT_TRUE(b.wait(0.3));
    }
    EXPECT_GE(countAfter(a, kOut, " seat 3:") + countAfter(a, kOut, " seat 4:"), a.resultShown() ? 0 : 6);
    EXPECT_EQ(countAfter(a, kOut, "is overdue; played from here"), 0);
}

// The senders the room kept for the dice of one seat, in the order they were raised.
std::vector<std::string> diceSendersFor(const testsupport::RedisServer& server, const std::string& roomKey, int seat) {
    std::vector<std::string> senders;
    const platform::multiplayer::Reply entries = server.command({"XRANGE", roomKey + ":s", "-", "+"});
    for (const platform::multiplayer::Reply& e : entries.elements) {
        if (e.elements.size() != 2) continue;
        std::map<std::string, std::string> fields;
        for (size_t i = 0; i + 1 < e.elements[1].elements.size(); i += 2)
            fields[e.elements[1].elements[i].str] = e.elements[1].elements[i + 1].str;
        if (fields["t"] != "ev" || fields["c"] != "2") continue;
        const auto content = platform::multiplayer::decodeContent(fields["d"]);
        if (!content || content->empty() || !content->front().count(0)) continue;
        if (content->front().at(0).asInt() == seat) senders.push_back(fields["a"]);
    }
    return senders;
}

TEST_F(OnlineMatchTest, ALateDeviceLosesNoLifeWhileItsOwnTurnStillHasTime) {
    Device& a = add(2323);
    Device& b = add(2424);
    ASSERT_TRUE(meet(a, b, 2));
    // Seat 1's first turn has begun on both. A, its device, then stands still while B goes 6 s
    // ahead: B's timer for the turn runs out 6 s before A's.
    for (int i = 0; i < 100 && (a.turns().empty() || b.turns().empty()); ++i) ASSERT_TRUE(together(0.05));
    ASSERT_EQ(a.turns().size(), 1u);
    ASSERT_EQ(b.turns().size(), 1u);
    ASSERT_EQ(a.turns()[0].rfind("seat 1:", 0), 0u);
    ASSERT_TRUE(b.wait(6));
    // Nobody taps. B plays seat 1's turn once it is overdue there, but the room keeps nothing B
    // raises for seat 1 while seat 1's player is here: the turn is played by A's own time-out, and
    // costs seat 1 that one life.
    for (int i = 0; i < 800 && a.turns().size() < 2; ++i) ASSERT_TRUE(step(0.05, false));
    ASSERT_GE(a.turns().size(), 2u) << "seat 1's first turn was played";
    ASSERT_TRUE(b.logged("is overdue; played from here")) << "B tried to play the turn for A before A's time ran out";
    const auto room = matchRoom();
    ASSERT_FALSE(room.first.empty());
    const std::vector<std::string> senders = diceSendersFor(server_, room.first, 1);
    ASSERT_FALSE(senders.empty());
    for (const std::string& sender : senders) EXPECT_EQ(sender, "1") << "the room kept a dice for seat 1 from member " << sender;
    EXPECT_FALSE(a.logged("seat 1 has 3 lives"));
    EXPECT_FALSE(b.logged("seat 1 has 3 lives"));
}

// The same matches through the room gateway in front of a Redis Cluster (3 primaries with a replica
// each): the room lives on one primary, which may fail over or hand the room's slot to another.
class OnlineClusterMatchTest : public OnlineMatchTest {
protected:
    static server::cluster::RouterOptions seedsOf(const testsupport::RedisCluster& c) {
        server::cluster::RouterOptions options;
        options.seeds = c.seeds();
        return options;
    }
    static server::GatewayOptions gatewayOptions() {
        server::GatewayOptions o;
        o.tokenKey = "a key the test's gateways share";
        return o;
    }
    void SetUp() override {
        OnlineMatchTest::SetUp();
        ASSERT_TRUE(cluster_.ok()) << cluster_.error();
        std::string error;
        ASSERT_TRUE(store_.loadFunctions(error) && gateway_.start(error)) << error;
    }
    void TearDown() override {
        OnlineMatchTest::TearDown();
        gateway_.stop();
    }
    Device& add(int seed) { return OnlineMatchTest::add(seed, "ludo://127.0.0.1:" + std::to_string(gateway_.port())); }
    // The one room of the match, as a primary holds it.
    std::string roomKey() {
        for (const server::cluster::NodeAddress& p : store_.router().primaries())
            for (const platform::multiplayer::Reply& k : cluster_.command(p, {"KEYS", "ludo:*:m"}).elements)
                return k.str.substr(0, k.str.size() - 2);
        return "";
    }
    // Both play `steps` steps, at the pace of the wall clock when `paced`.
    bool play(Device& a, Device& b, int steps, bool paced) {
        for (int i = 0; i < steps && !(a.resultShown() || b.resultShown()); ++i) {
            const auto start = std::chrono::steady_clock::now();
            if (!a.playStep() || !b.playStep()) return false;
            if (paced) std::this_thread::sleep_until(start + std::chrono::milliseconds(300));
        }
        return true;
    }

    testsupport::RedisCluster cluster_;
    server::ClusterRoomStore store_{seedsOf(cluster_)};
    server::Gateway gateway_{store_, gatewayOptions()};
};

TEST_F(OnlineClusterMatchTest, TwoDevicesPlayThroughTheGatewayOverTheClusterWithTheSameBoard) {
    Device& a = add(3131);
    Device& b = add(3232);
    ASSERT_TRUE(meet(a, b, 2));
    ASSERT_TRUE(play(a, b, 400, false));
    expectSameBoards(a, b, 10);
    EXPECT_FALSE(roomKey().empty());
}

TEST_F(OnlineClusterMatchTest, TheRoomsPrimaryFailsOverAndTheMatchGoesOnWithTheSameBoard) {
    Device& a = add(3333);
    Device& b = add(3434);
    ASSERT_TRUE(meet(a, b, 2));
    ASSERT_TRUE(play(a, b, 60, false));
    const size_t before = std::min(a.turns().size(), b.turns().size());
    const std::string key = roomKey();
    ASSERT_FALSE(key.empty());
    const server::cluster::NodeAddress doomed = store_.router().ownerOf(key);
    ASSERT_TRUE(cluster_.waitForReplicas(10000));
    cluster_.kill(doomed);
    // The devices see a short drop while the replica takes over, and play on in the same room.
    ASSERT_TRUE(play(a, b, 60, true));
    ASSERT_TRUE(play(a, b, 300, false));
    EXPECT_NE(store_.router().ownerOf(key), doomed);
    EXPECT_EQ(roomKey(), key);
    expectSameBoards(a, b, before + 5);
    EXPECT_FALSE(a.logged("the match is lost") || b.logged("the match is lost"));
}

TEST_F(OnlineClusterMatchTest, TheRoomsSlotMovesUnderARunningMatch) {
    Device& a = add(3535);
    Device& b = add(3636);
    ASSERT_TRUE(meet(a, b, 2));
    ASSERT_TRUE(play(a, b, 40, false));
    const size_t before = std::min(a.turns().size(), b.turns().size());
    const std::string key = roomKey();
    ASSERT_FALSE(key.empty());
    const server::cluster::NodeAddress from = store_.router().ownerOf(key);
    const server::cluster::NodeAddress to = cluster_.anotherPrimary(from);
    const int slot = server::cluster::keyHashSlot(key);
    // The cluster tool moves the room's primary's slots up to the room's, while both play on.
    bool resharded = false;
    std::atomic<bool> done{false};
    std::thread tool([&] {
        resharded = cluster_.reshardThrough(from, to, slot);
        done = true;
    });
    bool played = true;
    while (!done && played) played = play(a, b, 5, true);
    tool.join();
    ASSERT_TRUE(played);
    ASSERT_TRUE(resharded);
    EXPECT_EQ(cluster_.primaryOf(slot), to);
    ASSERT_TRUE(play(a, b, 200, false));
    EXPECT_EQ(store_.router().ownerOf(key), to);
    expectSameBoards(a, b, before + 5);
}

// Two devices play through the room gateway while a raw client that speaks its protocol tries to act
// in their room as a member it is not, to take a seat with a forged number or token, to reach Redis
// and to fill the lobby: every try is refused, and neither board nor purse of the devices changes.
TEST_F(OnlineMatchTest, ThroughTheGatewayAHostileClientGetsNoSeatAndTheMatchGoesOnUntouched) {
    onlinetest::GatewayProcess gateway(server_, root_);
    ASSERT_TRUE(gateway.ready());
    NetworkLink linkA(gateway.socket()), linkB(gateway.socket()), linkM(gateway.socket());
    for (NetworkLink* l : {&linkA, &linkB}) l->setScheme("ludo");
    Device& a = add(2323, linkA.url());
    Device& b = add(2424, linkB.url());
    ASSERT_TRUE(meet(a, b, 2));
    ASSERT_TRUE(step(4, false));
    const int coinsA = a.storedInt("Coin"), coinsB = b.storedInt("Coin");
    const size_t turnsBefore = std::min(a.turns().size(), b.turns().size());

    // The room's name, as an attacker might have learnt it.
    const auto room = matchRoom();
    const std::string &key = room.first, &name = room.second;
    ASSERT_FALSE(key.empty());
    const std::string ns = "00000000-0000-0000-0000-000000000000/1.0";
    const std::string realToken = "1." + std::string(64, 'f');

    testsupport::RawClient m(std::stoi(linkM.url().substr(linkM.url().rfind(':') + 1)));
    ASSERT_TRUE(m.isOpen()) << m.error();
    EXPECT_EQ(m.send({"HELLO", ns, "666", "Mallory"}).text(), "OK");
    const std::vector<std::pair<std::vector<std::string>, std::string>> tries = {
        {{"JOIN", name}, "CLOSED"},                                   // the match's room is closed
        {{"ATTACH", name, "2:p:1"}, "BADSECRET"},                     // a forged member number
        {{"ATTACH", name, realToken}, "BADSECRET"},                   // a forged token for seat 1
        {{"REJOIN", name, realToken}, "BADSECRET"},
        {{"RAISE", "1", "2", "5:1:02:i6"}, "NOTINROOM"},              // "lives out" for seat 1
        {{"PROPS", "1", "r", "P1_isCompleteGame", "b1"}, "NOTINROOM"},  // a board rewritten
        {{"CREATE", name + "}:p:2", "2", "500000000", "60000", "10000", "1", "1", "1000"}, "BADVALUE"},
        {{"FCALL", "ludo_raise", "1", key, "2:p:1", "x", "9", "2", "d"}, "UNKNOWN"},
        {{"HGET", key + ":p:1", "sec"}, "UNKNOWN"},
        {{"ZADD", "ludo:{" + ns + "}:lobby:2", "0", "fake"}, "UNKNOWN"},
    };
    for (const auto& [request, refusal] : tries) {
        const std::string answer = m.send(request).text();
        EXPECT_EQ(answer.substr(0, answer.find(' ')), refusal) << request[0] << ": " << answer;
    }
    // Rooms of its own to push the real ones out of the lobby: a handful, then no more.
    int created = 0, refused = 0;
    for (int i = 0; i < 100; ++i) {
        const platform::multiplayer::Reply r = m.send({"CREATE", "fake" + std::to_string(i), "2", "500000000", "60000", "10000", "1", "1", "1000"});
        created += r.isArray();
        refused += r.isError() && r.str.rfind("BUSY", 0) == 0;
    }
    EXPECT_LE(created, 30);
    EXPECT_GE(refused, 70);
    // The lobby lists rooms that exist and nothing else.
    const auto listed = server_.command({"ZRANGE", "ludo:{" + ns + "}:lobby:2", "0", "-1"}).elements;
    EXPECT_LE(static_cast<int>(listed.size()), created);
    for (const auto& entry : listed)
        EXPECT_EQ(server_.command({"EXISTS", "ludo:" + ns + ":{" + ns + "/" + entry.str + "}:m"}).integer, 1) << entry.str;

    ASSERT_TRUE(step(6, false));
    for (int i = 0; i < 40 && !(a.resultShown() || b.resultShown()); ++i) {
        ASSERT_TRUE(a.playStep());
        ASSERT_TRUE(b.playStep());
    }
    expectSameBoards(a, b, turnsBefore + 3);
    EXPECT_FALSE(a.logged("the match is lost") || b.logged("the match is lost"));
    if (!a.resultShown() && !b.resultShown()) {
        EXPECT_EQ(a.storedInt("Coin"), coinsA);
        EXPECT_EQ(b.storedInt("Coin"), coinsB);
    }
}


}  // namespace
