// A player's walk through every screen and popup of a freshly installed game, by taps alone: a
// real `ludo --headless` process keeps a screenshot of each in <build>/test-output/ScreenWalk/
// (the README's pictures are made from them), and from each screen's dump the walk checks that
// no shown text or button lies partly outside the window and that no two shown texts overlap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "LudoBot.h"

namespace {

using namespace ludobot;

struct Box {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right - left < 1 || bottom - top < 1; }
    Box cut(const Box& o) const {
        return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
    }
};

// A text or a button as a player sees it: its box cut to the lists and clips it sits in.
struct Piece {
    std::string name;  // the text, or the button's picture
    Box box;
    bool isText = false;
    int layer = 0;  // how many dimmed veils lie under it: a popup's texts are not over what it dims
};

bool isButton(const std::string& cls) {
    return cls.rfind("MenuItem", 0) == 0 || cls == "Button" || cls == "CheckBox" || cls == "EditBox";
}
bool clipsChildren(const std::string& cls) { return cls == "ListView" || cls == "ScrollView" || cls == "ClippingNode"; }

std::string pictureOf(const Json& n) {
    if (n.get("texture").is<std::string>()) return n.get("texture").get<std::string>();
    if (n.get("children").is<picojson::array>())
        for (const Json& c : n.get("children").get<picojson::array>())
            if (c.get("texture").is<std::string>()) return c.get("texture").get<std::string>();
    return n.get("class").to_str();
}

bool coversWindow(const Box& b, const Box& window) {
    return b.left <= window.left + 1 && b.top <= window.top + 1 && b.right >= window.right - 1 &&
           b.bottom >= window.bottom - 1;
}

// Shown, not faded out, inside every clip above it; `veils` counts the window-wide dims drawn so far.
void collect(const Json& n, const Box& clip, const Box& window, int& veils, std::vector<Piece>& out) {
    if (!n.is<picojson::object>() || !n.get("shown").is<bool>() || !n.get("shown").get<bool>()) return;
    if (n.get("opacity").is<double>() && n.get("opacity").get<double>() == 0) return;
    const auto& b = n.get("box").get<picojson::array>();
    const Box own{b[0].get<double>(), b[1].get<double>(), b[0].get<double>() + b[2].get<double>(),
                  b[1].get<double>() + b[3].get<double>()};
    const std::string cls = n.get("class").to_str();
    const Box seen = own.cut(clip);
    const bool text = cls == "Label" && n.get("text").is<std::string>() && !n.get("text").get<std::string>().empty();
    const std::string picture = n.get("texture").is<std::string>() ? n.get("texture").get<std::string>() : "";
    const bool dims = (cls == "LayerColor" && n.get("opacity").get<double>() >= 120) || picture == "BG_BLACK.png" ||
                      picture == "RP_BG.png";
    if (dims && coversWindow(own, window)) ++veils;
    if ((text || isButton(cls)) && !seen.empty()) {
        // What a clip hides is not on the screen; what sticks out of a clip is not either.
        out.push_back({text ? n.get("text").get<std::string>() : pictureOf(n), seen, text, veils});
    }
    const Box inner = clipsChildren(cls) ? seen : clip;
    if (clipsChildren(cls) && inner.empty()) return;
    if (n.get("children").is<picojson::array>())
        for (const Json& c : n.get("children").get<picojson::array>()) collect(c, inner, window, veils, out);
}

// Pieces that may break a rule, with the reason, by the start of the screen's file name ("*" for
// every screen), e.g. {"34_board", "Player 1", "", "a turned name whose box is wider than its
// letters"}. Every screen keeps both rules today, so the list is empty.
struct Allowed {
    std::string screen;
    std::string piece;
    std::string other;  // the second text of an overlap; "" for an edge
    std::string reason;
};
const std::vector<Allowed> kAllowed = {};

bool allowed(const std::string& screen, const std::string& piece, const std::string& other) {
    for (const Allowed& a : kAllowed) {
        if (a.screen != "*" && screen.rfind(a.screen, 0) != 0) continue;
        const bool match = (piece == a.piece && other == a.other) || (piece == a.other && other == a.piece);
        if (match) return true;
    }
    return false;
}

class ScreenWalkTest : public GameDriverTest {
protected:
    void SetUp() override {
        GameDriverTest::SetUp();
        outDir_ = std::string(LUDO_BINARY_DIR) + "/test-output/ScreenWalk/";
        std::filesystem::create_directories(outDir_);
    }

    // Keeps the screen's picture and checks its layout.
    void visit(const std::string& name) {
        SCOPED_TRACE(name);
        const std::string path = outDir_ + name + ".png";
        std::filesystem::remove(path);
        ASSERT_TRUE(game_->command("screenshot " + path));
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        EXPECT_GT(std::filesystem::file_size(path), 5000u) << path;
        const Json dump = game_->dump();
        const auto& window = dump.get("window").get<picojson::array>();
        const Box screen{0, 0, window[0].get<double>(), window[1].get<double>()};
        std::vector<Piece> pieces;
        int veils = 0;
        collect(dump.get("root"), {-1e6, -1e6, 1e6, 1e6}, screen, veils, pieces);
        ASSERT_TRUE(dump.get("root").is<picojson::object>());
        for (const Piece& p : pieces) {
            const Box& b = p.box;
            const bool inside = b.left >= screen.left - 0.5 && b.top >= screen.top - 0.5 && b.right <= screen.right + 0.5 &&
                                b.bottom <= screen.bottom + 0.5;
            if (!inside && !allowed(name, p.name, ""))
                ADD_FAILURE() << "\"" << p.name << "\" lies partly outside the window: " << b.left << ", " << b.top
                              << " to " << b.right << ", " << b.bottom;
        }
        for (size_t i = 0; i < pieces.size(); ++i) {
            for (size_t j = i + 1; j < pieces.size(); ++j) {
                const Piece &a = pieces[i], &c = pieces[j];
                if (!a.isText || !c.isText || a.layer != c.layer) continue;
                // A pixel or two of the glyphs' boxes may touch: what counts is ink over ink.
                const Box both = a.box.cut(c.box);
                if (both.right - both.left < 3 || both.bottom - both.top < 3) continue;
                if (!allowed(name, a.name, c.name))
                    ADD_FAILURE() << "\"" << a.name << "\" and \"" << c.name << "\" overlap at " << both.left << ", "
                                  << both.top;
            }
        }
    }
    bool shows(const std::string& what) { return findShown(look(), what) != nullptr; }
    void press(const std::string& what, double settle = 1) {
        tapOn(what);
        wait(settle);
    }
    void back(double settle = 1) {
        ASSERT_TRUE(game_->command("back"));
        wait(settle);
    }

    std::string outDir_;
};

TEST_F(ScreenWalkTest, TheHomeScreenAndEveryPopupAPlayerCanReach) {
    start(7);
    wait(0.5);
    visit("01_splash");
    wait(2.5);
    visit("02_first_time_choice");
    press("playAsGuest.png", 2);
    ASSERT_TRUE(shows("S_Close.png"));
    visit("03_daily_bonus");
    press("S_Close.png", 2);
    ASSERT_EQ(layer(), "MainScreen");
    visit("04_home");

    press("MN_setting.png");
    visit("05_settings");
    back();
    press("MN_profile_photo.png");
    ASSERT_TRUE(shows("PS_edit_profile.png"));
    visit("06_statistics");
    press("PS_edit_profile.png");
    ASSERT_TRUE(shows("EP_List_Panel.png"));
    visit("07_profile_editor");
    press("EP_List_Panel.png");
    visit("08_country_list");
    press("EP_List_Panel.png");
    back();
    back();
    ASSERT_FALSE(shows("PS_edit_profile.png"));

    press("MN_media1.png");
    visit("09_earn_coins");
    back();
    press("MN_more_coins.png");
    visit("10_coin_overlay");
    back();
    ASSERT_EQ(layer(), "MainScreen");

    press("MN_snack.png", 2);
    visit("11_home_snakes");

    back();
    visit("12_exit_question");
    press("No");
    EXPECT_FALSE(shows("Do you want to exit the game?"));
}

TEST_F(ScreenWalkTest, TheSpinWheel) {
    start(8);
    reachHome();
    press("MN_spiner01.png", 2);
    ASSERT_EQ(layer(), "DailyReward");
    visit("20_spin_wheel");
    press("spin_wheel_btn.png", 10);
    visit("21_spin_won");
    back(2);
    if (layer() != "MainScreen") back(2);
    ASSERT_EQ(layer(), "MainScreen");
    visit("22_home_spin_countdown");
}

TEST_F(ScreenWalkTest, EverySetupScreenAndBoard) {
    start(9);
    reachHome();
    press("MN_GameType_1_", 2);
    visit("30_setup_computer");
    press("LV_Play.png", 2);
    ASSERT_EQ(layer(), "PlayArea_1");
    visit("31_board_computer");
    back();
    ASSERT_EQ(layer(), "LevelScreen_computer");
    back();

    struct Board {
        int players;
        const char* layer;
    };
    for (const Board b : {Board{2, "PlayArea"}, Board{3, "PlayArea"}, Board{4, "PlayArea"}, Board{5, "PlayArea_5_PL"},
                          Board{6, "PlayArea_6_PL"}}) {
        SCOPED_TRACE(b.players);
        ASSERT_EQ(layer(), "MainScreen");
        press("MN_GameType_2_", 2);
        press("button_" + std::to_string(b.players) + "player", 0.5);
        const std::string n = std::to_string(b.players);
        visit("33_setup_" + n + "_players");
        press("LV_Play.png", 2);
        ASSERT_EQ(layer(), b.layer);
        visit("34_board_" + n + "_players");
        back();
        back();
    }

    press("MN_GameType_3_", 2);
    ASSERT_EQ(layer(), "LevelScreen_online");
    visit("40_setup_online");
    // An entry fee above the 600 coins of a new player.
    for (int k = 0; k < 4; ++k) press("lobby_pluse.png", 0.3);
    press("LV_Play.png");
    ASSERT_TRUE(shows("NEC_Popup.png"));
    visit("41_not_enough_coins");
}

TEST_F(ScreenWalkTest, SnakesAndLaddersSetupAndBoards) {
    start(10);
    reachHome();
    press("MN_snack.png", 2);
    press("MN_GameType_1_", 2);
    visit("50_snakes_setup_computer");
    press("LV_Play.png", 2);
    ASSERT_EQ(layer(), "PlayArea_Snack");
    visit("51_snakes_board_computer");
    back();
    back();
    for (int players = 2; players <= 4; ++players) {
        ASSERT_EQ(layer(), "MainScreen");
        press("MN_GameType_2_", 2);
        press("button_" + std::to_string(players) + "player", 0.5);
        const std::string n = std::to_string(players);
        if (players == 4) visit("52_snakes_setup_4_players");
        press("LV_Play.png", 2);
        ASSERT_EQ(layer(), "PlayArea_Snack");
        visit("53_snakes_board_" + n + "_players");
        back();
        back();
    }
}

TEST_F(ScreenWalkTest, TheResultOfEachKindOfGame) {
    start(11);
    reachHome();
    press("MN_GameType_2_", 2);
    press("LV_Play.png", 2);
    playToTheEnd();
    visit("60_result_ludo_2_players");

    std::filesystem::remove_all(dataDir_);
    start(12);
    reachHome();
    press("MN_snack.png", 2);
    press("MN_GameType_2_", 2);
    press("button_3player", 0.5);
    press("LV_Play.png", 2);
    playToTheEnd();
    visit("61_result_snakes_3_players");

    std::filesystem::remove_all(dataDir_);
    start(26);
    reachHome();
    press("MN_GameType_2_", 2);
    press("button_6player", 0.5);
    press("LV_Play.png", 2);
    playToTheEnd();
    visit("62_result_ludo_6_players");
}

}  // namespace
