// A `ludo --headless` process driven through standard input, and what a bot reads of its scene
// dumps and of the settings file it leaves: for the driver tests that play the game end to end.
#pragma once
#include "LudoProcess.h"

#include <picojson.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace ludobot {

// The process driver and the dump readers are the ones the online tests use.
using ludotest::Json;
using ludotest::LudoProcess;
using ludotest::Shown;
using ludotest::findShown;
using ludotest::shownNodes;

// A stored settings file: {"values": {key: {"type": ..., "value": ...}}}.
inline Json storedValues(const std::string& dataDir) {
    std::stringstream text;
    text << std::ifstream(dataDir + "/UserDefault.json").rdbuf();
    Json v;
    picojson::parse(v, text.str());
    return v.get("values");
}

inline int storedInt(const Json& values, const std::string& key) {
    const Json& entry = values.get(key);
    return entry.get("value").is<double>() ? int(entry.get("value").get<double>()) : 0;
}

class GameDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        char dir[] = "/tmp/ludo-bot-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        root_ = dir;
        dataDir_ = root_ + "/data";
    }
    void TearDown() override {
        game_.reset();
        std::filesystem::remove_all(root_);
    }

    void start(int seed) {
        game_ = std::make_unique<LudoProcess>(dataDir_, seed);
        ASSERT_TRUE(game_->running());
    }
    std::vector<Shown> look() { return shownNodes(game_->dump()); }
    std::string layer() { return game_->dump().get("layer").to_str(); }
    void tap(const Shown& n) {
        char line[64];
        std::snprintf(line, sizeof line, "tap %.1f %.1f", n.x, n.y);
        ASSERT_TRUE(game_->command(line));
    }
    void tapOn(const std::string& what) {
        const auto nodes = look();
        const Shown* n = findShown(nodes, what);
        ASSERT_NE(n, nullptr) << what << " is not on " << layer();
        tap(*n);
    }
    void wait(double seconds) { ASSERT_TRUE(game_->command("wait " + std::to_string(seconds))); }

    // Splash, the first-time choice as a guest, the first day's bonus: the home screen with 600 coins.
    void reachHome() {
        wait(3);
        tapOn("playAsGuest.png");
        wait(2);
        if (findShown(look(), "S_Close.png")) {
            tapOn("S_Close.png");
            wait(2);
        }
        ASSERT_EQ(layer(), "MainScreen");
        EXPECT_TRUE(findShown(look(), "600"));
    }
    Json finish() {
        game_->quit();
        game_.reset();
        return storedValues(dataDir_);
    }

    std::string root_, dataDir_;
    std::unique_ptr<LudoProcess> game_;
};

}  // namespace ludobot
