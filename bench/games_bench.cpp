// Whole games against the computer through the real scenes, headless on the virtual clock at
// 60 frames a second: the human's turns are taken by the computer player's own choice through
// taps on the dice and the tokens, exactly as a person's would reach the board. Reports games
// per second on one core (games_per_s) and the game time one game lasts. Target: at least one
// four-colour-board game per second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "rules/ComputerPlayer.h"
#include "shell/GameGlobals.h"
#include "boards/PlayArea_1.h"
#include "boards/PlayArea_Snack.h"
#include "engine/base/Clock.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Random.h"
#include "engine/base/SettingsStore.h"
#include "engine/media/Audio.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "platform/host/HostActivity.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kMaxFrames = 60 * 60 * 60;  // an hour of game time: a game that never ends is a fault

class SharedDice : public ludo::RandomSource {
public:
    int nextInt(int min, int max) override { return engine::random(min, max); }
};

Director* director() { return Director::getInstance(); }

void frame() {
    Clock::getInstance().advanceSeconds(kFrame);
    director()->mainLoop(kFrame);
}

void tap(Node* node) {
    const Size size = node->getContentSize();
    const Vec2 world = node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    const Vec2 view = director()->getOpenGLView()->worldToWindow(world);
    director()->getEventDispatcher()->dispatchTouch(TouchPhase::Began, 0, world, view);
    director()->getEventDispatcher()->dispatchTouch(TouchPhase::Ended, 0, world, view);
}

template <typename T> T* running() {
    Scene* scene = director()->getRunningScene();
    return scene && !scene->getChildren().empty() ? dynamic_cast<T*>(scene->getChildren().front()) : nullptr;
}

// A device for the bench: portrait layout, a scratch settings file, sound recorded, no cloud.
struct Device {
    std::string folder;
    Device() {
        folder = (std::filesystem::temp_directory_path() / ("games_bench_" + std::to_string(::getpid()))).string() + "/";
        std::filesystem::create_directories(folder);
        Clock::getInstance().useVirtual(1710504000000);
        director()->reset();
        director()->getOpenGLView()->setFrameSize(640, 1136);
        director()->getOpenGLView()->setDesignResolutionSize(640, 1136, ResolutionPolicy::FIXED_WIDTH);
        resetGameGlobals();
        screenSize = Size(640, 1136);
        ViewResolutionSize = Size(640, 1136);
        FileUtils::getInstance().setWritablePath(folder);
        SettingsStore::getInstance().setFile(folder + "UserDefault.json");
        Audio::useHeadless();
        platform::host::HostActivity::getInstance().setDataDirectory(folder);
        my_info.UserId = "user_bench";
        Computer_Player_name = "Bench";
    }
    ~Device() {
        SettingsStore::getInstance().waitForWrites();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

// One device for the whole run: the settings store saves off the main thread into its folder.
Device& device() {
    static Device d;
    return d;
}

void openAgainstComputer(int human, Scene* (*factory)()) {
    UserPlayerNo = human;
    ComputerPlayer = (human + 1) % 4 + 1;  // the colour diagonally opposite
    for (int c = 1; c < 10; ++c) isPlayerEnable[c] = false;
    isPlayerEnable[human] = isPlayerEnable[ComputerPlayer] = true;
    TotalNoPlayer = 2;
    isComputerEnable = true;
    GameType = 1;
    Scene* scene = factory();
    if (!director()->getRunningScene()) director()->runWithScene(scene);
    else director()->replaceScene(scene);
    director()->applyPendingScene();
    frame();
}

// One Ludo game against the computer to its result popup; returns the frames it took.
int playLudo(int human) {
    GameMode = 1;
    openAgainstComputer(human, &PlayArea_1::createScene);
    PlayArea_1* board = running<PlayArea_1>();
    const int computer = ComputerPlayer;
    SharedDice draws;
    int frames = 0;
    for (; board && !board->resultShown && frames < kMaxFrames; ++frames) {
        if (director()->getEventDispatcher()->isEnabled() && board->game().currentPlayer == human) {
            int offered = 0;
            for (int k = 1; k <= 4; ++k)
                if (board->cookerySprite[human][k]->getNumberOfRunningActions() == 1) offered |= 1 << k;
            if (board->diceSprite->getTag() == 1 && board->diceSprite->getNumberOfRunningActions() == 0) {
                tap(board->diceSprite);
            } else if (offered && (offered & (offered - 1))) {  // two or more pulse: the player picks
                const int k = computer::chooseCookery(board->game(), human, 1 << computer, board->game().diceValue, offered, draws);
                tap(board->cookerySprite[human][k]);
            }
        }
        frame();
    }
    return frames;
}

// One Snakes & Ladders game against the computer; the human only ever taps the dice.
int playSnakes(int human) {
    GameMode = 2;
    openAgainstComputer(human, &PlayArea_Snack::createScene);
    PlayArea_Snack* board = running<PlayArea_Snack>();
    int frames = 0;
    for (; board && !board->isResultShown() && frames < kMaxFrames; ++frames) {
        Sprite* dice = board->getDice();
        if (director()->getEventDispatcher()->isEnabled() && board->isHumanTurn() && dice->getTag() == 1 &&
            dice->getNumberOfRunningActions() == 0)
            tap(dice);
        frame();
    }
    return frames;
}

void report(benchmark::State& state, int64_t games, int64_t frames) {
    state.counters["games_per_s"] = benchmark::Counter(static_cast<double>(games), benchmark::Counter::kIsRate);
    state.counters["game_time_s"] = games ? static_cast<double>(frames) * kFrame / static_cast<double>(games) : 0;
}

void BM_LudoAgainstTheComputer(benchmark::State& state) {
    device();
    Random::getInstance().seed(2024);
    int64_t games = 0, frames = 0;
    for (auto _ : state) {
        frames += playLudo(static_cast<int>(games % 4) + 1);  // the human on each colour in turn
        ++games;
    }
    report(state, games, frames);
}
BENCHMARK(BM_LudoAgainstTheComputer)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_SnakesAndLaddersAgainstTheComputer(benchmark::State& state) {
    device();
    Random::getInstance().seed(2024);
    int64_t games = 0, frames = 0;
    for (auto _ : state) {
        frames += playSnakes(static_cast<int>(games % 4) + 1);
        ++games;
    }
    report(state, games, frames);
}
BENCHMARK(BM_SnakesAndLaddersAgainstTheComputer)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
