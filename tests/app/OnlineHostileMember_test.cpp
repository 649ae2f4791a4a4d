// A member of the match that plays in bad faith, through the real room gateway: a program holding
// seat 2's rejoin token (as seat 2's own program, changed, would) forges what another seat's player
// does. Real `ludo --headless` devices on both seats, a real `ludo-server` and redis-server. While
// seat 1's player is here and playing, nothing it forges costs seat 1 a life, a turn or the match;
// the seat of a player who drops out, and the robots' seats, are still played.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <thread>

#include "NetworkLink.h"
#include "platform/multiplayer/RawGatewayClient.h"
#include "platform/multiplayer/Value.h"
#include "server/RejoinToken.h"
#include "support/GatewayProcess.h"
#include "support/OnlineDevices.h"

namespace {

using namespace ludotest;
using platform::multiplayer::EventTable;
using platform::multiplayer::Reply;
using platform::multiplayer::Value;
using Clock = std::chrono::steady_clock;

const std::string kNs = "00000000-0000-0000-0000-000000000000/1.0";

// A device of these tests: the board's turn lines and its steps of play.
class Player : public onlinetest::LudoDevice {
public:
    using LudoDevice::LudoDevice;
    // "seat S: squares/tags ..." of every turn start, in order.
    std::vector<std::string> turns() const {
        std::vector<std::string> out;
        std::istringstream text(log());
        for (std::string line; std::getline(text, line);) {
            const size_t at = line.find("Online board turn ");
            const size_t seat = at == std::string::npos ? at : line.find(" seat ", at);
            if (seat != std::string::npos) out.push_back(line.substr(seat + 1));
        }
        return out;
    }
    bool enterWaitingRoom(int seats) {
        if (!reachHome() || !openOnlineSetup(seats)) return false;
        return tapOn("LV_Play.png") && wait(0.5);
    }
    // One look and at most one tap of a player who plays every turn at once.
    bool playStep() {
        const auto next = onlinetest::nextPlayTarget(look());
        if (next && !tap(*next)) return false;
        return wait(next ? 0.3 : 0.2);
    }
    bool resultShown() {
        const auto nodes = look();
        return findShown(nodes, "YOU WIN!") || findShown(nodes, "YOU LOSE!");
    }
};

class OnlineHostileMemberTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = testsupport::makeTempFolder("ludo-hostile");
        ASSERT_FALSE(root_.empty());
        keyFile_ = root_ + "/token.key";
        std::ofstream(keyFile_) << "a key the gateways of this test share";
        ::chmod(keyFile_.c_str(), 0600);
        gateway_ = std::make_unique<onlinetest::GatewayProcess>(redis_, root_, keyFile_);
        ASSERT_TRUE(gateway_->ready());
    }
    void TearDown() override {
        if (HasFailure() && std::getenv("ONLINE_TEST_LOGS"))
            for (auto& p : players_) std::system(("tail -n 40 " + p->dataDir() + ".err").c_str());
        players_.clear();
        links_.clear();
        gateway_.reset();
        std::filesystem::remove_all(root_);
    }
    Player& add(int seed) {
        links_.push_back(std::make_unique<NetworkLink>(gateway_->socket()));
        links_.back()->setScheme("ludo");
        const std::string name = root_ + "/device" + std::to_string(players_.size() + 1);
        players_.push_back(std::make_unique<Player>(name, seed, links_.back()->url()));
        return *players_.back();
    }
    bool together(double seconds) {
        for (auto& p : players_)
            if (p->running() && !p->wait(seconds)) return false;
        return true;
    }
    // The first device waits in its room before the second one comes; both reach their boards.
    bool meet(Player& a, Player& b, int seats) {
        if (!a.enterWaitingRoom(seats)) return false;
        for (int i = 0; i < 300 && !findShown(a.look(), "JP_time_popup.png"); ++i)
            if (!a.wait(0.05)) return false;
        if (!b.enterWaitingRoom(seats)) return false;
        for (int i = 0; i < 800; ++i) {
            if (a.layer() == "PlayArea_Multiplayer" && b.layer() == "PlayArea_Multiplayer") return true;
            if (!together(0.05)) return false;
        }
        return false;
    }
    // Both play until `done` holds; false when it does not within `seconds` of real time.
    bool playUntil(Player& a, Player& b, const std::function<bool()>& done, int seconds) {
        for (const auto end = Clock::now() + std::chrono::seconds(seconds); Clock::now() < end;) {
            if (done()) return true;
            if (!a.playStep() || !b.playStep()) return false;
        }
        return done();
    }
    // The one match room's key ("ludo:<ns>:{<ns>/<name>}") and name.
    std::pair<std::string, std::string> matchRoom() const {
        const Reply rooms = redis_.command({"KEYS", "ludo:*:m"});
        if (rooms.elements.size() != 1) return {};
        const std::string key = rooms.elements[0].str.substr(0, rooms.elements[0].str.size() - 2);
        return {key, key.substr(key.rfind('/') + 1, key.size() - key.rfind('/') - 2)};
    }
    // The number of the last act the room kept.
    int lastAct(const std::string& key) const {
        for (const Reply& e : redis_.command({"XREVRANGE", key + ":s", "+", "-", "COUNT", "1000"}).elements) {
            if (e.elements.size() != 2) continue;
            std::map<std::string, std::string> f;
            for (size_t i = 0; i + 1 < e.elements[1].elements.size(); i += 2)
                f[e.elements[1].elements[i].str] = e.elements[1].elements[i + 1].str;
            if (f["t"] != "ev" || f["c"] != "2" || f["o"] != "1") continue;
            const auto content = platform::multiplayer::decodeContent(f["d"]);
            if (content && !content->empty() && content->front().count(2)) return content->front().at(2).asInt();
        }
        return 0;
    }
    // A raw client of the gateway in seat 2, with the token the service would have given it.
    std::unique_ptr<testsupport::RawClient> seatTwoClient(const std::string& key, const std::string& name) {
        const Reply seat = redis_.command({"HMGET", key + ":p:2", "uid", "sec"});
        if (seat.elements.size() != 2) return nullptr;
        std::string shared;
        std::getline(std::ifstream(keyFile_), shared);
        const std::string token = server::RejoinTokens(shared).issue(key, 2, seat.elements[0].str, seat.elements[1].str);
        links_.push_back(std::make_unique<NetworkLink>(gateway_->socket()));
        const std::string url = links_.back()->url();
        auto m = std::make_unique<testsupport::RawClient>(std::stoi(url.substr(url.rfind(':') + 1)));
        if (!m->isOpen() || m->send({"HELLO", kNs, seat.elements[0].str, "Mallory"}).text() != "OK" ||
            m->send({"ATTACH", name, token}).text() != "OK")
            return nullptr;
        return m;
    }

    // A request of seat 2's raw client. The gateway keeps a seat to one device's connections, so
    // the device and this client take the seat from each other: a request that finds its
    // connection closed attaches again and is sent once more.
    Reply sendAsSeatTwo(std::unique_ptr<testsupport::RawClient>& m, const std::string& key, const std::string& name,
                        const std::vector<std::string>& request) {
        Reply reply;
        for (int attempt = 0; attempt < 20; ++attempt) {
            if (m) {
                reply = m->send(request);
                if (reply.text().rfind("CLOSED", 0) != 0) return reply;
            }
            m = seatTwoClient(key, name);
        }
        return reply;
    }

    testsupport::RedisServer redis_;
    std::string root_, keyFile_;
    std::unique_ptr<onlinetest::GatewayProcess> gateway_;
    std::vector<std::unique_ptr<NetworkLink>> links_;
    std::vector<std::unique_ptr<Player>> players_;
};

// The answer's first word.
std::string word(const Reply& r) { return r.text().substr(0, r.text().find(' ')); }

TEST_F(OnlineHostileMemberTest, ForgedTimeOutsLivesAndBoardsCostAPresentSeatNothing) {
    Player& a = add(2525);
    Player& b = add(2626);
    ASSERT_TRUE(meet(a, b, 2));
    const auto [key, name] = matchRoom();
    ASSERT_FALSE(key.empty());
    auto m = seatTwoClient(key, name);
    ASSERT_NE(m, nullptr);
    const auto data = [](EventTable t) { return platform::multiplayer::encodeContent({t}); };

    // On six of seat 1's turns, before its player rolls: its time-out under the turn's act, then
    // "lives out", then its lives set to 0 by a life event.
    for (int turn = 0; turn < 6; ++turn) {
        const size_t seen = a.turns().size();
        ASSERT_TRUE(playUntil(a, b, [&] {
            const auto t = a.turns();
            return t.size() > seen && t.back().rfind("seat 1:", 0) == 0 && b.turns().size() == t.size();
        }, 60)) << "turn " << turn;
        // The devices stand still (their clocks move only when stepped); their last writes land.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const int act = lastAct(key) + 1;
        for (int kind : {1, 2}) {
            const std::string dice = data({{0, Value::ofInt(1)}, {1, Value::ofInt(3)}, {2, Value::ofInt(act)}, {3, Value::ofInt(kind)}});
            EXPECT_EQ(word(sendAsSeatTwo(m, key, name, {"RAISE", "999999", "2", dice, "act:" + std::to_string(act)})), "NOTYOURS") << turn;
        }
        EXPECT_EQ(word(sendAsSeatTwo(m, key, name, {"RAISE", "999999", "4", data({{0, Value::ofInt(1)}, {1, Value::ofInt(0)}})})), "NOTYOURS");
    }
    // A published board with seat 1 out of lives and seat 2 home in first place, ahead of both:
    // seat 1's part is refused by the room, seat 2's part by both devices.
    std::vector<std::string> board = {"PROPS", "999999", "r", "P1_isLifeFinish", "b1", "P1_playerLife", "i-1"};
    EXPECT_EQ(word(sendAsSeatTwo(m, key, name, board)), "NOTYOURS");
    const int ahead = lastAct(key) + 5;
    board = {"PROPS", "", "r", "P2_isCompleteGame", "b1", "P2_playerWinSequence", "i1", "P2_isPlayerEnable", "b0",
             "currentPlayerNr", "i1", "actCount", "i" + std::to_string(ahead)};
    for (int t = 1; t <= 4; ++t)
        board.insert(board.end(), {"P2_cookery_current_" + std::to_string(t), "i-1", "P2_cookery_tag_" + std::to_string(t), "i6"});
    // Seat 2's writes carry a count its device keeps too: the forgery takes the next one, and the
    // count is put back after it so the device's own writes still count.
    for (int attempt = 0; attempt < 5 && redis_.command({"HGET", key + ":rp", "actCount"}).str != "i" + std::to_string(ahead); ++attempt) {
        const std::string count = redis_.command({"HGET", key + ":p:2", "q"}).str;
        board[1] = std::to_string(std::atol(count.c_str()) + 1);
        EXPECT_EQ(sendAsSeatTwo(m, key, name, board).text(), "OK");
        redis_.command({"HSET", key + ":p:2", "q", count});
    }
    const size_t before = a.turns().size();
    ASSERT_TRUE(playUntil(a, b, [&] { return a.turns().size() >= before + 6 || a.resultShown(); }, 120));
    EXPECT_GE(a.logged("the room's state is refused (present seat 2 would get place 1"), 1u);
    EXPECT_GE(b.logged("the room's state is refused (present seat 2 would get place 1"), 1u);

    // Seat 1 lost no life and its match goes on, the same on both boards.
    for (Player* p : {&a, &b}) {
        EXPECT_EQ(p->logged("seat 1 has 4 lives"), 0u) << p->dataDir();
        EXPECT_EQ(p->logged("the match is lost"), 0u) << p->dataDir();
    }
    const auto ta = a.turns(), tb = b.turns();
    const size_t n = std::min(ta.size(), tb.size());
    EXPECT_GE(n, before + 5);
    for (size_t i = 0; i < n; ++i) ASSERT_EQ(ta[i], tb[i]) << "turn " << i + 1;
}

// Four seats, two devices and two robots. Seat 2's device goes: its turns are played by time-outs
// from seat 1's device, losing lives, and the robots play on; neither is held up by seat authority.
TEST_F(OnlineHostileMemberTest, ADroppedSeatsTurnsAndTheRobotsTurnsStillPlay) {
    Player& a = add(3737);
    Player& b = add(3838);
    ASSERT_TRUE(meet(a, b, 4));
    ASSERT_TRUE(playUntil(a, b, [&] { return a.turns().size() >= 6; }, 60));
    b.process().kill();
    const size_t killedAt = a.turns().size();
    // The service counts seat 2 gone after some seconds of real time; seat 1 plays on meanwhile.
    const auto playedAfterKill = [&](const std::string& seat) {
        const auto t = a.turns();
        for (size_t i = killedAt; i < t.size(); ++i)
            if (t[i].rfind(seat, 0) == 0) return true;
        return false;
    };
    bool done = false;
    for (const auto end = Clock::now() + std::chrono::seconds(120); Clock::now() < end && !done && !a.resultShown();) {
        ASSERT_TRUE(a.playStep());
        done = a.logged("Online board: seat 2 has 4 lives") > 0 && playedAfterKill("seat 3:") && playedAfterKill("seat 4:") &&
               a.turns().size() > killedAt + 8;
    }
    EXPECT_TRUE(done || a.resultShown());
    EXPECT_GE(a.logged("Online board: seat 2 has 4 lives"), 1u);
    EXPECT_TRUE(playedAfterKill("seat 2:") && playedAfterKill("seat 3:") && playedAfterKill("seat 4:"));
    EXPECT_EQ(a.logged("the match is lost"), 0u);
}

}  // namespace
