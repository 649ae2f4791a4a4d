// A player's walk through every screen and popup of a freshly installed game, by taps alone: a
// real `ludo --headless` process keeps a screenshot of each in <build>/test-output/ScreenWalk/
// (the README's pictures are made from them), and from each screen's dump the walk checks that
// no shown text or button lies partly outside the window, that no two shown texts overlap, and
// that no text runs past the plate it is drawn on. The online screens come from two devices
// against a redis-server of the test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "LudoBot.h"
#include "support/OnlineDevices.h"

namespace {

using namespace ludobot;

struct Box {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right - left < 1 || bottom - top < 1; }
    Box cut(const Box& o) const {
        return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
    }
    bool holds(double x, double y) const { return x >= left && x <= right && y >= top && y <= bottom; }
    bool within(const Box& o, double slack) const {
        return left >= o.left - slack && top >= o.top - slack && right <= o.right + slack && bottom <= o.bottom + slack;
    }
};

// The picture a text is drawn on, when there is one.
struct Plate {
    std::string picture;
    Box box;
};

// A text or a button as a player sees it: its box cut to the lists and clips it sits in.
struct Piece {
    std::string name;  // the text, or the button's picture
    Box box;
    bool isText = false;
    int layer = 0;  // how many dimmed veils lie under it: a popup's texts are not over what it dims
    Plate plate;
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

// In the tree and not collapsed: its children may show even where it draws nothing itself (a
// fully transparent layer that holds a popup).
bool isPlaced(const Json& n) {
    return n.is<picojson::object>() && n.get("shown").is<bool>() && n.get("shown").get<bool>();
}
// Placed and not faded out, by its own opacity or by an ancestor's that it takes on.
bool isShown(const Json& n) {
    if (!isPlaced(n)) return false;
    const Json& opacity = n.get("displayedOpacity").is<double>() ? n.get("displayedOpacity") : n.get("opacity");
    return !(opacity.is<double>() && opacity.get<double>() == 0);
}

Box boxOf(const Json& n) {
    const auto& b = n.get("box").get<picojson::array>();
    return {b[0].get<double>(), b[1].get<double>(), b[0].get<double>() + b[2].get<double>(),
            b[1].get<double>() + b[3].get<double>()};
}

// A sprite or a button that shows a picture: what a text on it is drawn on.
bool isPicture(const Json& n) {
    const std::string cls = n.get("class").to_str();
    return (cls == "Sprite" && n.get("texture").is<std::string>()) || (isButton(cls) && cls != "EditBox");
}

// Shown, not faded out, inside every clip above it; `veils` counts the window-wide dims drawn so
// far. A text's plate is its parent when that is a picture, else the last picture drawn before it
// in the same parent that lies under its centre (a label placed on a plate beside it).
void collect(const Json& n, const Box& clip, const Box& window, int& veils, std::vector<Piece>& out, const Plate& plate) {
    if (!isPlaced(n)) return;
    const bool drawn = isShown(n);
    const Box own = boxOf(n);
    const std::string cls = n.get("class").to_str();
    const Box seen = own.cut(clip);
    const bool text = cls == "Label" && n.get("text").is<std::string>() && !n.get("text").get<std::string>().empty();
    const std::string picture = n.get("texture").is<std::string>() ? n.get("texture").get<std::string>() : "";
    const bool dims = (cls == "LayerColor" && n.get("opacity").get<double>() >= 120) || picture == "BG_BLACK.png" ||
                      picture == "RP_BG.png" || picture == "NetworkError0.png";
    if (drawn && dims && coversWindow(own, window)) ++veils;
    if (drawn && (text || isButton(cls)) && !seen.empty()) {
        // What a clip hides is not on the screen; what sticks out of a clip is not either.
        out.push_back({text ? n.get("text").get<std::string>() : pictureOf(n), seen, text, veils, plate});
    }
    const Box inner = clipsChildren(cls) ? seen : clip;
    if (clipsChildren(cls) && inner.empty()) return;
    if (!n.get("children").is<picojson::array>()) return;
    const auto& children = n.get("children").get<picojson::array>();
    for (size_t i = 0; i < children.size(); ++i) {
        Plate under;
        if (drawn && isPicture(n)) {
            under = {pictureOf(n), seen};
        } else if (isShown(children[i])) {
            const Box c = boxOf(children[i]);
            for (size_t j = i; j-- > 0;) {
                if (!isShown(children[j]) || !isPicture(children[j])) continue;
                if (boxOf(children[j]).holds((c.left + c.right) / 2, (c.top + c.bottom) / 2)) {
                    under = {pictureOf(children[j]), boxOf(children[j]).cut(inner)};
                    break;
                }
            }
        }
        collect(children[i], inner, window, veils, out, under);
    }
}

// Pieces that may break a rule, with the reason, by the start of the screen's file name ("*" for
// every screen), e.g. {"34_board", "Player 1", "", "a turned name whose box is wider than its
// letters"}. `other` is the second text of an overlap, "plate" for a text past its plate, "" for
// an edge.
struct Allowed {
    std::string screen;
    std::string piece;
    std::string other;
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

// Keeps the screen's picture in <build>/test-output/ScreenWalk/NAME.png and checks its layout.
void visitScreen(ludotest::LudoProcess& game, const std::string& name) {
    SCOPED_TRACE(name);
    const std::string outDir = std::string(LUDO_BINARY_DIR) + "/test-output/ScreenWalk/";
    std::filesystem::create_directories(outDir);
    const std::string path = outDir + name + ".png";
    std::filesystem::remove(path);
    ASSERT_TRUE(game.command("screenshot " + path));
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    EXPECT_GT(std::filesystem::file_size(path), 5000u) << path;
    const Json dump = game.dump();
    ASSERT_TRUE(dump.get("root").is<picojson::object>());
    const auto& window = dump.get("window").get<picojson::array>();
    const Box screen{0, 0, window[0].get<double>(), window[1].get<double>()};
    std::vector<Piece> pieces;
    int veils = 0;
    collect(dump.get("root"), {-1e6, -1e6, 1e6, 1e6}, screen, veils, pieces, {});
    for (const Piece& p : pieces) {
        const Box& b = p.box;
        if (!b.within(screen, 0.5) && !allowed(name, p.name, ""))
            ADD_FAILURE() << "\"" << p.name << "\" lies partly outside the window: " << b.left << ", " << b.top
                          << " to " << b.right << ", " << b.bottom;
        // The letters' boxes carry a pixel of air on each side.
        if (p.isText && !p.plate.picture.empty() && !b.within(p.plate.box, 1.5) && !allowed(name, p.name, "plate"))
            ADD_FAILURE() << "\"" << p.name << "\" runs past its plate " << p.plate.picture << ": " << b.left << ", "
                          << b.top << " to " << b.right << ", " << b.bottom << " on " << p.plate.box.left << ", "
                          << p.plate.box.top << " to " << p.plate.box.right << ", " << p.plate.box.bottom;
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

class ScreenWalkTest : public GameDriverTest {
protected:
    void visit(const std::string& name) { visitScreen(*game_, name); }
    bool shows(const std::string& what) { return findShown(look(), what) != nullptr; }
    void press(const std::string& what, double settle = 1) {
        tapOn(what);
        wait(settle);
    }
    void back(double settle = 1) {
        ASSERT_TRUE(game_->command("back"));
        wait(settle);
    }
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
    press("setting_rules.png");
    visit("05_rules_first_page");
    // A long swipe up the list, again and again, to its last page.
    for (int k = 0; k < 8; ++k) {
        for (const char* step : {"touch down 320 900", "touch move 320 600", "touch move 320 300", "touch up 320 200"})
            ASSERT_TRUE(game_->command(step));
        wait(0.5);
    }
    wait(2);
    visit("05_rules_last_page");
    back();
    back();
    press("MN_profile_photo.png");
    ASSERT_TRUE(shows("PS_edit_profile.png"));
    visit("06_statistics");
    press("PS_edit_profile.png");
    ASSERT_TRUE(shows("EP_List_Panel.png"));
    visit("07_profile_editor");
    press("PS_name.png");
    ASSERT_TRUE(game_->command("type Samantha"));
    wait(0.5);
    visit("07_profile_editor_typing");
    ASSERT_TRUE(game_->command("key done"));
    wait(0.5);
    press("EP_List_Panel.png");
    visit("08_country_list");
    press("EP_List_Panel.png");
    back();
    back();
    ASSERT_FALSE(shows("PS_edit_profile.png"));

    press("MN_media");  // the video button blinks between two pictures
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

// The online screens: two devices meet in a room of two seats; the first plays every turn at
// once, the second never touches its device, so its six time-outs lose it the match and the first
// wins it.
TEST(ScreenWalkOnline, TheWaitingRoomTheBoardAPlayersStatisticsAndBothResults) {
    using onlinetest::LudoDevice;
    onlinetest::OnlineDevices devices;
    ASSERT_TRUE(devices.serverReady());
    LudoDevice& a = devices.add(31);
    LudoDevice& b = devices.add(32);
    ASSERT_TRUE(a.reachHome() && b.reachHome());
    ASSERT_TRUE(a.openOnlineSetup(2) && b.openOnlineSetup(2));
    // Every wait is for what the devices show, within real seconds.
    auto until = [&](const std::function<bool()>& done, int seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            devices.stepAll(0.1);
        }
        return true;
    };

    ASSERT_TRUE(a.tapOn("LV_Play.png"));
    ASSERT_TRUE(until([&] { return findShown(a.look(), "JP_time_popup.png") != nullptr; }, 60)) << a.log();
    devices.stepAll(1);
    visitScreen(a.process(), "70_online_waiting_room_joined");
    ASSERT_TRUE(b.tapOn("LV_Play.png"));
    ASSERT_TRUE(until([&] { return a.screen() == "PlayArea_Multiplayer" && b.screen() == "PlayArea_Multiplayer"; }, 60))
        << a.log() << b.log();
    devices.stepAll(1);
    visitScreen(a.process(), "71_online_board");

    // The opponent sits across the board: the photo frame nearest the top.
    const auto nodes = a.look();
    const Shown* opponent = nullptr;
    for (const Shown& n : nodes)
        if (n.texture == "photo_fream.png" && (!opponent || n.y < opponent->y)) opponent = &n;
    ASSERT_NE(opponent, nullptr);
    ASSERT_TRUE(a.tap(*opponent));
    ASSERT_TRUE(a.wait(0.5));
    ASSERT_TRUE(findShown(a.look(), "PS_ludo.png"));
    visitScreen(a.process(), "72_online_player_statistics");
    ASSERT_TRUE(a.tapOn("UI_back.png"));
    ASSERT_TRUE(a.wait(0.5));
    ASSERT_FALSE(findShown(a.look(), "PS_ludo.png"));

    auto result = [](LudoDevice& d) {
        const auto shown = d.look();
        return findShown(shown, "YOU WIN!") || findShown(shown, "YOU LOSE!");
    };
    ASSERT_TRUE(until(
        [&] {
            if (result(a) && result(b)) return true;
            if (const auto next = onlinetest::nextPlayTarget(a.look())) a.tap(*next);
            return false;
        },
        240));
    devices.stepAll(2);  // the panels grow in
    // The interstitial after a result waits for its close button, as it would on a phone.
    for (LudoDevice* d : {&a, &b}) {
        if (findShown(d->look(), "Tap X to close")) {
            ASSERT_TRUE(d->tapOn("X"));
        }
    }
    devices.stepAll(1);
    ASSERT_TRUE(findShown(a.look(), "YOU WIN!"));
    visitScreen(a.process(), "73_online_result_win");
    ASSERT_TRUE(findShown(b.look(), "YOU LOSE!"));
    visitScreen(b.process(), "74_online_result_lost");
}

}  // namespace
