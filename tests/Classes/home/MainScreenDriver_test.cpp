// The game as a player starts it, through the real headless program and its script driver: the
// splash, the home screen, the first-time choice, and where each button of the home screen leads.
#include <gtest/gtest.h>
#include <picojson.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include "engine/support/TempDir.h"

namespace {

std::string readText(const std::string& path) {
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

// Whether a texture or text is `what`; a trailing '*' matches any ending (animation frames).
bool sameName(const std::string& name, const std::string& what) {
    if (!what.empty() && what.back() == '*') return name.compare(0, what.size() - 1, what, 0, what.size() - 1) == 0;
    return name == what;
}

// The centre, in window pixels, of the first shown node whose texture or text is `what`.
bool findShown(const picojson::value& node, const std::string& what, double& x, double& y) {
    const bool shown = node.get("shown").is<bool>() && node.get("shown").get<bool>();
    if (!shown) return false;
    for (const char* field : {"texture", "text"}) {
        if (node.get(field).is<std::string>() && sameName(node.get(field).get<std::string>(), what)) {
            const auto& box = node.get("box").get<picojson::array>();
            x = box[0].get<double>() + box[2].get<double>() / 2;
            y = box[1].get<double>() + box[3].get<double>() / 2;
            return true;
        }
    }
    if (!node.get("children").is<picojson::array>()) return false;
    for (const auto& child : node.get("children").get<picojson::array>())
        if (findShown(child, what, x, y)) return true;
    return false;
}

struct Dump {
    picojson::value v;
    std::string layer() const { return v.get("layer").is<std::string>() ? v.get("layer").get<std::string>() : ""; }
    int64_t scenes() const { return v.get("scenes").is<int64_t>() ? v.get("scenes").get<int64_t>() : 0; }
    bool shows(const std::string& what) const {
        double x = 0, y = 0;
        return findShown(v.get("root"), what, x, y);
    }
    std::string where(const std::string& what) const {
        double x = -1, y = -1;
        findShown(v.get("root"), what, x, y);
        return std::to_string(int(x)) + " " + std::to_string(int(y));
    }
};

class HomeDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(tmp_.path().empty());
        dir_ = tmp_.path();
    }

    // Runs the program on this test's data folder; `dumps` are written as <dir>/<name>.json by
    // "dump NAME" lines of the script. Returns everything it printed.
    std::string play(const std::string& script) {
        std::string body;
        std::istringstream lines(script);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("dump ", 0) == 0) line = "dump " + dir_ + "/" + line.substr(5) + ".json";
            body += line + "\n";
        }
        std::ofstream(dir_ + "/script.txt") << body << "quit\n";
        const std::string cmd = "cd " + dir_ + " && " + LUDO_BINARY_DIR + "/app/ludo --headless --seed 3 --data-dir " +
                                dir_ + "/data --script script.txt > out.txt 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << readText(dir_ + "/out.txt");
        return readText(dir_ + "/out.txt");
    }
    Dump dump(const std::string& name) {
        Dump d;
        const std::string err = picojson::parse(d.v, readText(dir_ + "/" + name + ".json"));
        EXPECT_TRUE(err.empty()) << name << ": " << err;
        return d;
    }
    // A first launch that takes the guest choice, so later launches are a returning player's.
    void becomeReturningGuest() {
        play("wait 1.7\ndump first");
        const Dump first = dump("first");
        ASSERT_TRUE(first.shows("playAsGuest.png"));
        play("wait 1.7\ntap " + first.where("playAsGuest.png") + "\nwait 0.5");
    }

    testsupport::TempDir tmp_{"ludo-home"};
    std::string dir_;
};

TEST_F(HomeDriverTest, AFreshStartShowsTheSplashThenHomeWithTheFirstTimeChoiceAndALaterOneGoesStraightHome) {
    play("wait 1.4\ndump splash\nwait 0.2\ndump home");
    const Dump splash = dump("splash");
    EXPECT_EQ(splash.layer(), "SplashScreen");
    EXPECT_TRUE(splash.shows("Default1.png"));
    const Dump home = dump("home");
    EXPECT_EQ(home.layer(), "MainScreen");
    EXPECT_TRUE(home.shows("playAsGuest.png"));  // the first-time choice

    becomeReturningGuest();
    play("wait 1.4\ndump splash2\nwait 0.2\ndump home2");
    EXPECT_EQ(dump("splash2").layer(), "SplashScreen");
    const Dump again = dump("home2");
    EXPECT_EQ(again.layer(), "MainScreen");
    EXPECT_FALSE(again.shows("playAsGuest.png"));
    EXPECT_TRUE(again.shows("MN_GameType_1_*"));
}

TEST_F(HomeDriverTest, EveryButtonLeadsWhereItShould) {
    becomeReturningGuest();
    play("wait 1.7\ndump home");
    const Dump home = dump("home");
    ASSERT_EQ(home.layer(), "MainScreen");
    struct Case {
        const char* button;  // what to tap, by picture
        const char* layer;   // the screen after it
        const char* shows;   // a picture or text then on screen ("" for none)
        const char* logged;  // a line the program then prints ("" for none)
    };
    const Case cases[] = {
        {"MN_media1.png", "MainScreen", "EarnCoin_Watch_Video.png", ""},  // coins for a video
        {"MN_spiner01.png", "DailyReward", "spin_wheel_wheel.png", ""},   // the wheel, over home
        {"MN_setting.png", "MainScreen", "setting_rules.png", ""},
        {"MN_more_coins.png", "MainScreen", "shop_popup.png", ""},
        {"MN_profile_photo.png", "MainScreen", "PS_Statistics.png", ""},
        {"MN_rate.png", "MainScreen", "", "openURL: https://store.example.com/"},
        {"MN_fb_like.png", "MainScreen", "", "openURL: https://social.example.com/"},
        {"MN_share.png", "MainScreen", "", "Saved_Image.png"},
        {"MN_GameType_1_*", "LevelScreen_computer", "", ""},
        {"MN_GameType_2_*", "LevelScreen_multiplayer", "", ""},
        {"MN_GameType_3_*", "LevelScreen_online", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(home.shows(c.button));
        const std::string out = play("wait 1.7\ntap " + home.where(c.button) + "\nwait 0.8\ndump after");
        const Dump after = dump("after");
        EXPECT_EQ(after.layer(), c.layer);
        if (*c.shows) {
            EXPECT_TRUE(after.shows(c.shows));
        }
        if (*c.logged) {
            EXPECT_NE(out.find(c.logged), std::string::npos) << out;
        }
        // Only the wheel is pushed over the home screen; everything else replaces or overlays it.
        EXPECT_EQ(after.scenes(), std::string(c.layer) == "DailyReward" ? 2 : 1);
    }
}

TEST_F(HomeDriverTest, TheSnakesSwitchShowsTheOtherGameWhereOnlinePlayLeadsNowhere) {
    becomeReturningGuest();
    play("wait 1.7\ndump home");
    const Dump home = dump("home");
    play("wait 1.7\ntap " + home.where("MN_snack.png") + "\nwait 0.6\ndump snakes\ntap " +
         home.where("MN_GameType_3_*") + "\nwait 0.8\ndump online");
    const Dump snakes = dump("snakes");
    EXPECT_TRUE(snakes.shows("MN_ludo.png"));
    EXPECT_FALSE(snakes.shows("MN_snack.png"));
    EXPECT_TRUE(snakes.shows("MN_Coming_Soon.png"));
    EXPECT_EQ(dump("online").layer(), "MainScreen");
}

TEST_F(HomeDriverTest, TheBackKeyAsksTheHostWhetherToLeave) {
    becomeReturningGuest();
    play("wait 1.7\nback\nwait 0.1\ndump asked");
    EXPECT_TRUE(dump("asked").shows("Do you want to exit the game?"));
}

}  // namespace
