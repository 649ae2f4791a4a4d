// Several devices of an online match on one machine: one private redis-server on a Unix socket
// and N real `ludo --headless` processes (LudoProcess), each with its own data folder (so its own
// device id and profile) and seed, set to that server.
//
// The processes run on their own virtual clocks, which only move on "wait": stepAll() advances
// every device by the same game time in small slices, with a little real time between them for
// the server, so no device's countdown races ahead of the others.
#pragma once
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../LudoProcess.h"
#include "engine/support/TempDir.h"
#include "platform/multiplayer/RedisServerFixture.h"

namespace onlinetest {

using ludotest::Json;
using ludotest::Shown;
using ludotest::findShown;
using ludotest::shownNodes;

// What a test waits for from a server or from other processes ends on its condition or on a
// deadline of real time, never on game time or a count of steps: a busy machine is slow, not wrong.
constexpr double kRealTimeDeadline = 60;

// Runs `step` (a twentieth of a second of game time or so) until `done` holds, with 5 ms of real
// time after each for the server to answer: the game's own limits (a join's, a waiting room's
// robots) then come no more than ten times as fast as on a phone. False when a step fails or
// `seconds` of real time pass first.
inline bool stepUntilWithin(double seconds, const std::function<bool()>& done, const std::function<bool()>& step) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end || !step()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// What a player who plays every turn at once taps next: the dice when it waits for this device,
// otherwise a token offered to it; null when nothing is for this device.
// A copy, so that a caller may pass the nodes of a look straight in.
inline std::optional<Shown> nextPlayTarget(const std::vector<Shown>& nodes) {
    const Shown* next = nullptr;
    for (const Shown& n : nodes) {
        const bool dice = n.texture.rfind("Dice_", 0) == 0 && n.texture.rfind("Dice_Run", 0) != 0;
        if (dice && n.tag == 1 && n.actions == 0) next = &n;
    }
    for (const Shown& n : nodes)
        if (!next && n.texture.rfind("cookery_", 0) == 0 && n.actions == 1) next = &n;
    if (!next) return std::nullopt;
    return *next;
}

// One device: a ludo process on a fresh data folder whose settings name the server.
class LudoDevice {
public:
    LudoDevice(const std::string& dataDir, int seed, const std::string& server) : dataDir_(dataDir) {
        std::filesystem::create_directories(dataDir);
        picojson::object item, values, root;
        item["type"] = Json("string");
        item["value"] = Json(server);
        values["MultiplayerServer"] = Json(item);
        root["values"] = Json(values);
        std::ofstream(dataDir + "/UserDefault.json") << Json(root).serialize();
        process_ = std::make_unique<ludotest::LudoProcess>(dataDir, seed);
    }

    bool running() const { return process_->running(); }
    ludotest::LudoProcess& process() { return *process_; }
    // The program again on the same data folder, as after the phone restarted it.
    void restart(int seed) {
        process_->kill();
        process_ = std::make_unique<ludotest::LudoProcess>(dataDir_, seed);
    }
    const std::string& dataDir() const { return dataDir_; }
    // What the program wrote to standard error (its log).
    std::string log() const {
        std::ifstream in(dataDir_ + ".err");
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    size_t logged(const std::string& fragment) const {
        const std::string text = log();
        size_t n = 0;
        for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++n;
        return n;
    }

    Json dump() { return process_->dump(); }
    std::vector<Shown> look() { return shownNodes(dump()); }
    std::string layer() {
        const Json d = dump();
        return d.is<picojson::object>() ? d.get("layer").to_str() : "";
    }
    // The screen on top.
    std::string screen() { return layer(); }
    bool wait(double seconds) { return process_->command("wait " + std::to_string(seconds)); }
    bool tap(const Shown& n) {
        char line[64];
        std::snprintf(line, sizeof line, "tap %.1f %.1f", n.x, n.y);
        return process_->command(line);
    }
    // Taps the first shown node of that picture or text; false when none is shown.
    bool tapOn(const std::string& what) {
        const auto nodes = look();
        const Shown* n = findShown(nodes, what);
        return n && tap(*n);
    }

    // From a fresh data folder: splash, the first-time choice as a guest, the first day's bonus.
    bool reachHome() {
        wait(3);
        if (!tapOn("playAsGuest.png")) return false;
        wait(2);
        if (findShown(look(), "S_Close.png")) {
            tapOn("S_Close.png");
            wait(2);
        }
        return layer() == "MainScreen";
    }
    // From the home screen, the online setup screen with `seats` seats chosen.
    bool openOnlineSetup(int seats) {
        if (!tapOn("MN_GameType_3_")) return false;
        wait(2);
        if (layer() != "LevelScreen_online") return false;
        if (seats != 2) {
            if (!tapOn("button_" + std::to_string(seats) + "player.png")) return false;
            wait(0.5);
        }
        return true;
    }

private:
    std::string dataDir_;
    std::unique_ptr<ludotest::LudoProcess> process_;
};

// The server and the devices of one test; everything goes with it.
class OnlineDevices {
public:
    OnlineDevices() : root_(testsupport::makeTempFolder("ludo-online")) {}
    ~OnlineDevices() {
        devices_.clear();
        if (!root_.empty()) std::filesystem::remove_all(root_);
    }
    OnlineDevices(const OnlineDevices&) = delete;
    OnlineDevices& operator=(const OnlineDevices&) = delete;

    bool serverReady() const { return server_.ready(); }
    const testsupport::RedisServer& server() const { return server_; }

    LudoDevice& add(int seed) {
        const std::string name = "device" + std::to_string(devices_.size() + 1);
        devices_.push_back(std::make_unique<LudoDevice>(root_ + "/" + name, seed, server_.url()));
        return *devices_.back();
    }
    LudoDevice& operator[](size_t i) { return *devices_[i]; }
    size_t size() const { return devices_.size(); }

    // Every device advances `seconds` of game time in slices of `slice`, with real time between
    // the slices for the server to carry what they sent.
    void stepAll(double seconds, double slice = 0.05) {
        for (double done = 0; done < seconds - 1e-9; done += slice) {
            for (auto& d : devices_) d->wait(slice);
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
    }
    // Steps every device until `done` holds (checked before each step of `slice`); false after
    // `seconds` of real time.
    bool stepUntil(const std::function<bool()>& done, double seconds, double slice = 0.1) {
        return stepUntilWithin(seconds, done, [&] {
            stepAll(slice, slice);
            return true;
        });
    }

private:
    testsupport::RedisServer server_;
    std::string root_;
    std::vector<std::unique_ptr<LudoDevice>> devices_;
};

// The seats a waiting room shows, by seat number: "member" or "robot" (each plate's frame carries
// its seat as tag and the kind as name; plates not placed yet are left out).
inline std::map<int, std::string> waitingRoomSeats(const Json& dump) {
    std::map<int, std::string> seats;
    if (!dump.is<picojson::object>()) return seats;
    std::vector<const Json*> stack{&dump.get("root")};
    while (!stack.empty()) {
        const Json& n = *stack.back();
        stack.pop_back();
        if (!n.is<picojson::object>()) continue;
        if (n.get("texture").is<std::string>() && n.get("texture").get<std::string>() == "JP_photo_fream.png" &&
            n.get("name").is<std::string>() && !n.get("name").get<std::string>().empty() && n.get("tag").is<double>() &&
            n.get("tag").get<double>() > 0)
            seats[int(n.get("tag").get<double>())] = n.get("name").get<std::string>();
        if (n.get("children").is<picojson::array>())
            for (const Json& child : n.get("children").get<picojson::array>()) stack.push_back(&child);
    }
    return seats;
}

}  // namespace onlinetest
