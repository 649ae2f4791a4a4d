// Game clients (the multiplayer client as the game uses it) driven by a test: what each reports,
// one line per callback of interest, and the steps to connect and join.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/multiplayer/RedisClient.h"

namespace testsupport {

using namespace platform::multiplayer;

// Records what the client reports, one line per callback of interest.
struct Recorder : QuietListener {
    std::vector<std::string> lines;
    std::vector<std::pair<int, EventContent>> events;
    int lastJoinCode = -1;
    int localNr = 0;
    bool connected = false;
    bool lost = false;

    bool has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }

    void onDebugOutput(int, const std::string& text) override { lines.push_back("debug " + text); }
    void onConnectionError(int code) override {
        lost = true;
        lines.push_back("connection error " + std::to_string(code));
    }
    void onClientError(int code) override { lines.push_back("client error " + std::to_string(code)); }
    void onWarning(int code) override { lines.push_back("warning " + std::to_string(code)); }
    void onServerError(int code) override { lines.push_back("server error " + std::to_string(code)); }
    void onPlayerJoined(int nr, const std::vector<int>&, const Player&) override {
        lines.push_back("joined " + std::to_string(nr));
    }
    void onPlayerLeft(int nr, bool inactive) override {
        lines.push_back("left " + std::to_string(nr) + (inactive ? " inactive" : " for good"));
    }
    void onCustomEvent(int sender, uint8_t code, const EventContent& content) override {
        events.push_back({sender, content});
        lines.push_back("event " + std::to_string(code) + " from " + std::to_string(sender));
    }
    void onConnectResult(int code, const std::string&, const std::string&, const std::string&) override {
        connected = code == 0;
        lines.push_back("connect " + std::to_string(code));
    }
    void onDisconnected() override { lines.push_back("disconnected"); }
    void result(int nr, int code) {
        lastJoinCode = code;
        if (code == 0) localNr = nr;
    }
    void onCreateRoomResult(int nr, const Properties&, const Properties&, int code, const std::string&) override { result(nr, code); }
    void onJoinOrCreateRoomResult(int nr, const Properties&, const Properties&, int code, const std::string&) override { result(nr, code); }
    void onJoinRoomResult(int nr, const Properties&, const Properties&, int code, const std::string&) override { result(nr, code); }
    void onJoinRandomRoomResult(int nr, const Properties&, const Properties&, int code, const std::string&) override { result(nr, code); }
    void onLeaveRoomResult(int code, const std::string&) override { lines.push_back("leave " + std::to_string(code)); }
    void onMasterClientChanged(int newNr, int) override { lines.push_back("master " + std::to_string(newNr)); }
};

struct Device {
    Recorder recorder;
    std::unique_ptr<Client> client;
    std::string userId;
};

inline RedisClientConfig quickConfig(const std::string& url) {
    RedisClientConfig config;
    config.server = url;
    config.heartbeatMs = 100;
    config.unseenMs = 800;
    return config;
}

// Devices on one server; the test says where.
class ClientDevices {
public:
    std::vector<std::unique_ptr<Device>> devices;

    Device& add(const RedisClientConfig& config) {
        auto d = std::make_unique<Device>();
        d->userId = std::to_string(500 + devices.size());
        d->client = createRedisClient(d->recorder, config);
        devices.push_back(std::move(d));
        return *devices.back();
    }

    bool until(const std::function<bool()>& done, int ms = 20000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            for (auto& d : devices) d->client->service();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    bool connect(Device& d) {
        d.client->connect(d.userId, "Android");
        if (!until([&] { return d.client->getState() == ClientState::WaitingForRegion; })) return false;
        d.client->selectRegion("local");
        return until([&] { return d.recorder.connected; });
    }

    int join(Device& d, const std::function<void()>& request) {
        d.recorder.lastJoinCode = -1;
        request();
        until([&] { return d.recorder.lastJoinCode != -1; });
        return d.recorder.lastJoinCode;
    }

    static RoomOptions options(int seats, int64_t playerTtlMs = 500000000, int64_t emptyTtlMs = 60000) {
        RoomOptions o;
        o.maxPlayers = seats;
        o.playerTtlMs = playerTtlMs;
        o.emptyRoomTtlMs = emptyTtlMs;
        return o;
    }
};

}  // namespace testsupport
