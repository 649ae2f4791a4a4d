// A `ludo --headless` process driven through standard input, and what a bot reads of its scene
// dumps and of the settings file it leaves: for the driver tests that play the game end to end.
#pragma once
#include "LudoProcess.h"
#include "engine/support/TempDir.h"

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
        ASSERT_FALSE(tmp_.path().empty());
        root_ = tmp_.path();
        dataDir_ = root_ + "/data";
    }
    void TearDown() override { game_.reset(); }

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
    // Throws whenever the dice may be thrown and otherwise takes an offered token of the dice's
    // colour (a Ludo dice "Dice_C_V.png" wears the colour C of the player to move), until the
    // result popup shows; returns what it shows.
    std::vector<Shown> playToTheEnd() {
        for (int step = 0; step < 40000; ++step) {
            const auto nodes = look();
            if (findShown(nodes, "PopUp_BG.png")) {
                wait(2);  // the popup grows in
                const Json end = game_->dump();
                std::printf("result after %d looks, %.0f s of game time\n", step, end.get("time").get<double>());
                return shownNodes(end);
            }
            // An interstitial between turns waits for its close button, as it would on a phone.
            const Shown* next = findShown(nodes, "Tap X to close") ? findShown(nodes, "X") : nullptr;
            std::string colour;
            int value = 0;
            for (const Shown& n : nodes) {
                if (n.texture.rfind("Dice_", 0) != 0 || n.texture.rfind("Dice_Run", 0) == 0) continue;
                if (!next && n.tag == 1 && n.actions == 0) next = &n;
                int c = 0, v = 0;
                if (std::sscanf(n.texture.c_str(), "Dice_%d_%d.png", &c, &v) == 2) colour = std::to_string(c), value = v;
            }
            bool movesToken = false;
            for (const Shown& n : nodes) {
                if (!next && !colour.empty() && n.texture == "cookery_" + colour + ".png" && n.actions == 1) {
                    next = &n;
                    movesToken = true;
                }
            }
            if (next) tap(*next);
            // Waits about as long as what the tap starts takes (a token walks a square every 0.3 s),
            // so most looks find something to do.
            wait(movesToken ? 0.3 * (value + 2) : next ? 0.6 : 0.3);
            if (HasFatalFailure()) return {};
        }
        ADD_FAILURE() << "no result after 40000 steps";
        return {};
    }
    Json finish() {
        game_->quit();
        game_.reset();
        return storedValues(dataDir_);
    }

    testsupport::TempDir tmp_{"ludo-bot"};  // removed after the game has ended
    std::string root_, dataDir_;
    std::unique_ptr<LudoProcess> game_;
};

}  // namespace ludobot
