// Every local kind of game played to its end by taps alone: a real `ludo --headless` process
// from a fresh data folder, driven through standard input by a small bot that reads the scene
// dump, taps the dice when it may be thrown and an offered token when one must be chosen, and
// stops at the result popup. Afterwards the stored profile shows what the game counted.
#include <gtest/gtest.h>
#include <picojson.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Json = picojson::value;

class LudoProcess {
public:
    LudoProcess(const std::string& dataDir, int seed) {
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(toChild[0], 0);
            dup2(fromChild[1], 1);
            const std::string errFile = dataDir + ".err";
            if (FILE* err = std::fopen(errFile.c_str(), "w")) dup2(fileno(err), 2);
            close(toChild[1]);
            close(fromChild[0]);
            const std::string binary = std::string(LUDO_BINARY_DIR) + "/app/ludo";
            const std::string seedText = std::to_string(seed);
            execl(binary.c_str(), binary.c_str(), "--headless", "--seed", seedText.c_str(), "--data-dir", dataDir.c_str(),
                  "--script", "-", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(toChild[0]);
        close(fromChild[1]);
        in_ = toChild[1];
        out_ = fromChild[0];
    }
    ~LudoProcess() {
        if (in_ >= 0) close(in_);
        if (out_ >= 0) close(out_);
        if (pid_ > 0) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == 0) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
            }
        }
    }
    bool running() const { return pid_ > 0 && in_ >= 0; }

    // Sends one command and reads up to its answer: the "ok" line, or for a dump to standard
    // output the dump's one line of JSON.
    bool command(const std::string& line, std::string* json = nullptr) {
        const std::string text = line + "\n";
        if (write(in_, text.data(), text.size()) != ssize_t(text.size())) return false;
        for (;;) {
            std::string reply;
            if (!readLine(reply)) return false;
            if (json && !reply.empty() && reply[0] == '{') {
                *json = reply;
                return true;
            }
            if (reply.rfind("ok ", 0) == 0) return true;
        }
    }
    Json dump() {
        std::string text;
        Json v;
        if (!command("dump -", &text)) return v;
        picojson::parse(v, text);
        return v;
    }
    void quit() {
        command("quit");
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    bool readLine(std::string& line) {
        for (;;) {
            const size_t end = buffer_.find('\n');
            if (end != std::string::npos) {
                line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return true;
            }
            pollfd p{out_, POLLIN, 0};
            if (poll(&p, 1, 60000) <= 0) return false;  // a minute without a word: the game hangs
            char chunk[65536];
            const ssize_t n = read(out_, chunk, sizeof chunk);
            if (n <= 0) return false;
            buffer_.append(chunk, size_t(n));
        }
    }
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    std::string buffer_;
};

struct Shown {
    std::string texture, text;
    double x = 0, y = 0, top = 0;
    int tag = -1;
    int actions = 0;
};

std::vector<Shown> shownNodes(const Json& dump) {
    std::vector<Shown> out;
    std::vector<const Json*> stack{&dump.get("root")};
    while (!stack.empty()) {
        const Json& n = *stack.back();
        stack.pop_back();
        if (!n.is<picojson::object>()) continue;
        if (n.get("shown").is<bool>() && n.get("shown").get<bool>()) {
            Shown s;
            if (n.get("texture").is<std::string>()) s.texture = n.get("texture").get<std::string>();
            if (n.get("text").is<std::string>()) s.text = n.get("text").get<std::string>();
            const auto& box = n.get("box").get<picojson::array>();
            s.x = box[0].get<double>() + box[2].get<double>() / 2;
            s.y = box[1].get<double>() + box[3].get<double>() / 2;
            s.top = box[1].get<double>();
            s.tag = int(n.get("tag").get<double>());
            s.actions = int(n.get("actions").get<double>());
            out.push_back(s);
        }
        if (n.get("children").is<picojson::array>()) {
            const auto& children = n.get("children").get<picojson::array>();
            for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(&*it);
        }
    }
    return out;
}

const Shown* findShown(const std::vector<Shown>& nodes, const std::string& prefix) {
    for (const Shown& n : nodes)
        if (n.texture.rfind(prefix, 0) == 0 || (!n.text.empty() && n.text == prefix)) return &n;
    return nullptr;
}

// A stored settings file: {"values": {key: {"type": ..., "value": ...}}}.
Json storedValues(const std::string& dataDir) {
    std::stringstream text;
    text << std::ifstream(dataDir + "/UserDefault.json").rdbuf();
    Json v;
    picojson::parse(v, text.str());
    return v.get("values");
}

int storedInt(const Json& values, const std::string& key) {
    const Json& entry = values.get(key);
    return entry.get("value").is<double>() ? int(entry.get("value").get<double>()) : 0;
}

const char* const kCounters[] = {"LodoMultiplayerWin",   "LodoMultiplayerLose",  "LodoComputerWin",   "LodoComputerLose",
                                 "SnakeMultiplayerWin",  "SnakeMultiplayerLose", "SnakeComputerWin",  "SnakeComputerLose"};

class LocalGamesTest : public ::testing::Test {
protected:
    void SetUp() override {
        char dir[] = "/tmp/ludo-local-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        root_ = dir;
        dataDir_ = root_ + "/data";
    }
    void TearDown() override {
        game_.reset();
        std::system(("rm -rf " + root_).c_str());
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
    void switchToSnakes() {
        tapOn("MN_snack.png");
        wait(2);
    }
    // From the home screen, the setup screen of a kind of play (1 computer, 2 pass-and-play).
    void openSetup(int kind) {
        tapOn("MN_GameType_" + std::to_string(kind) + "_");
        wait(2);
        ASSERT_EQ(layer(), kind == 1 ? "LevelScreen_computer" : "LevelScreen_multiplayer");
    }
    // Play, then the board; false when the board is still a stand-in.
    bool playOn(const std::string& board) {
        tapOn("LV_Play.png");
        wait(1.5);
        const std::string shown = layer();
        if (shown == "ComingSoonScene") return false;
        EXPECT_EQ(shown, board);
        return true;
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
    // Row 1 of the result holds the winner: the higher of the two names on the popup, which is
    // drawn after the board and so holds the last label of each name.
    static bool listedAbove(const std::vector<Shown>& nodes, const std::string& a, const std::string& b) {
        const Shown *first = nullptr, *second = nullptr;
        for (const Shown& n : nodes) {
            if (n.text == a) first = &n;
            if (n.text == b) second = &n;
        }
        return first && second && first->top < second->top;
    }

    void passAndPlayLudo(int players, const std::string& board, int seed);

    std::string root_, dataDir_;
    std::unique_ptr<LudoProcess> game_;
};

// Every counter but those of `except` (a key prefix; empty: none) is still 0.
void expectNoCounters(const Json& values, const std::string& except = "") {
    for (const char* key : kCounters) {
        if (!except.empty() && std::string(key).rfind(except, 0) == 0) continue;
        EXPECT_EQ(storedInt(values, key), 0) << key;
    }
}

// Pass-and-play Ludo for `players` (3 to 6) with the default names: every name reaches the
// result, and nothing is counted or paid.
void LocalGamesTest::passAndPlayLudo(int players, const std::string& board, int seed) {
    start(seed);
    reachHome();
    openSetup(2);
    tapOn("button_" + std::to_string(players) + "player.png");
    wait(0.5);
    if (!playOn(board)) GTEST_SKIP() << "pending: the board for " << players << " players is not built yet";
    const auto result = playToTheEnd();
    for (int p = 1; p <= players; ++p) EXPECT_TRUE(findShown(result, "Player " + std::to_string(p))) << p;
    const Json values = finish();
    EXPECT_EQ(storedInt(values, "Coin"), 600);
    expectNoCounters(values);
}

TEST_F(LocalGamesTest, PassAndPlayLudoForTwoWithARenamedPlayer) {
    start(11);
    reachHome();
    openSetup(2);
    tapOn("Player 1");
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(game_->command("key backspace"));
    ASSERT_TRUE(game_->command("type Ann"));
    ASSERT_TRUE(game_->command("key done"));
    wait(0.5);
    ASSERT_TRUE(playOn("PlayArea"));
    const auto result = playToTheEnd();
    EXPECT_TRUE(findShown(result, "Ann"));
    EXPECT_TRUE(findShown(result, "Player 2"));
    const Json values = finish();
    EXPECT_EQ(storedInt(values, "Coin"), 600);
    expectNoCounters(values);
    EXPECT_EQ(values.get("Player_Name_1").get("value").to_str(), "Ann");
}

TEST_F(LocalGamesTest, PassAndPlayLudoForThreePlayers) { passAndPlayLudo(3, "PlayArea", 23); }
TEST_F(LocalGamesTest, PassAndPlayLudoForFourPlayers) { passAndPlayLudo(4, "PlayArea", 24); }
TEST_F(LocalGamesTest, PassAndPlayLudoForFivePlayers) { passAndPlayLudo(5, "PlayArea_5_PL", 25); }
TEST_F(LocalGamesTest, PassAndPlayLudoForSixPlayers) { passAndPlayLudo(6, "PlayArea_6_PL", 26); }

TEST_F(LocalGamesTest, LudoAgainstTheComputerCountsOneWinOrLoss) {
    start(31);
    reachHome();
    openSetup(1);
    if (!playOn("PlayArea_1")) GTEST_SKIP() << "pending: the board against the computer is not built yet";
    const auto result = playToTheEnd();
    const Json values = finish();
    EXPECT_EQ(storedInt(values, "Coin"), 600);
    const int won = storedInt(values, "LodoComputerWin"), lost = storedInt(values, "LodoComputerLose");
    EXPECT_EQ(won + lost, 1);
    EXPECT_EQ(won == 1, listedAbove(result, "You", "Computer"));
    expectNoCounters(values, "LodoComputer");
}

TEST_F(LocalGamesTest, SnakesAndLaddersForTwoToFourPlayers) {
    for (int players = 2; players <= 4; ++players) {
        SCOPED_TRACE(players);
        std::system(("rm -rf " + dataDir_).c_str());
        start(40 + players);
        reachHome();
        switchToSnakes();
        openSetup(2);
        EXPECT_FALSE(findShown(look(), "button_5player.png"));
        if (players > 2) {
            tapOn("button_" + std::to_string(players) + "player.png");
            wait(0.5);
        }
        ASSERT_TRUE(playOn("PlayArea_Snack"));
        const auto result = playToTheEnd();
        EXPECT_TRUE(findShown(result, "winner.png"));
        const Json values = finish();
        EXPECT_EQ(storedInt(values, "Coin"), 600);
        expectNoCounters(values);
    }
}

TEST_F(LocalGamesTest, SnakesAndLaddersAgainstTheComputerCountsOneWinOrLoss) {
    start(51);
    reachHome();
    switchToSnakes();
    openSetup(1);
    ASSERT_TRUE(playOn("PlayArea_Snack"));
    const auto result = playToTheEnd();
    const Json values = finish();
    EXPECT_EQ(storedInt(values, "Coin"), 600);
    const int won = storedInt(values, "SnakeComputerWin"), lost = storedInt(values, "SnakeComputerLose");
    EXPECT_EQ(won + lost, 1);
    EXPECT_EQ(won == 1, listedAbove(result, "You", "Computer"));
    expectNoCounters(values, "SnakeComputer");
}

}  // namespace
