// The first frame of each board against a later one, in a real window: the splash screen's
// preload of its pictures first (which hands every picture to the window's renderer), then the
// home screen and each board opened once, as a session opens them, and 60 frames drawn without
// vsync. Per screen: build_ms (the scene made), first_frame_ms (the frame that first shows it),
// later_frame_ms (the median of frames 31 to 60), first_frame_uploads and _upload_kB (what that
// frame sent to the renderer: labels' text, and pictures not uploaded before), and uploaded_MB, the
// pixels the window's renderer was sent so far. Needs a display: scripts/measure-window-memory.sh runs it under Xvfb.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "boards/PlayArea.h"
#include "boards/PlayArea_1.h"
#include "boards/PlayArea_5_PL.h"
#include "boards/PlayArea_6_PL.h"
#include "boards/PlayArea_Snack.h"
#include "home/MainScreen.h"
#include "home/SplashScreenPictures.h"
#include "shell/GameGlobals.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Random.h"
#include "engine/base/SettingsStore.h"
#include "engine/media/Audio.h"
#include "engine/media/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SdlTextures.h"
#include "engine/sdl/SdlWindowApp.h"
#include "platform/host/HostActivity.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFrames = 60;

double millisSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The game in a window, its pictures preloaded as the splash screen does.
struct WindowDevice {
    std::string folder;
    sdl::SdlWindowApp window;
    bool open = false;
    size_t preloaded = 0;

    WindowDevice() {
        folder = (std::filesystem::temp_directory_path() / ("board_frame_bench_" + std::to_string(::getpid()))).string() + "/";
        std::filesystem::create_directories(folder);
        Director* director = Director::getInstance();
        director->reset();
        resetGameGlobals();
        FileUtils::getInstance().setWritablePath(folder);
        SettingsStore::getInstance().setFile(folder + "UserDefault.json");
        Audio::useHeadless();
        platform::host::HostActivity::getInstance().setDataDirectory(folder);
        Random::getInstance().seed(2024);
        sdl::WindowOptions options;
        options.width = 640;
        options.height = 1136;
        options.vsync = false;  // frames are timed, not paced
        open = window.open(options);
        if (!open) return;
        director->getOpenGLView()->setDesignResolutionSize(640, 1136, ResolutionPolicy::FIXED_WIDTH);
        screenSize = Size(640, 1136);
        ViewResolutionSize = Size(640, 1136);
        my_info.UserId = "user_bench";
        Computer_Player_name = "Bench";
        preloaded = TextureCache::getInstance()->addImages(splashPictureNames());
    }
    ~WindowDevice() {
        SettingsStore::getInstance().waitForWrites();
        window.close();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

WindowDevice& device() {
    static WindowDevice d;
    return d;
}

struct Board {
    const char* name;
    int mode, players;
    bool computer;
    Scene* (*create)();
};

void seat(const Board& board) {
    GameMode = board.mode;
    TotalNoPlayer = board.players;
    isComputerEnable = board.computer;
    GameType = board.computer ? 1 : 2;
    for (int c = 1; c < 10; ++c) isPlayerEnable[c] = board.computer ? c == 1 || c == 3 : c <= board.players;
    UserPlayerNo = 1;
    ComputerPlayer = 3;
    for (int i = 1; i <= 6; ++i) Player_name[i] = Player_name_color_wice[i] = "Player " + std::to_string(i);
}

void BM_BoardFirstFrame(benchmark::State& state, Board board) {
    WindowDevice& d = device();
    if (!d.open) {
        state.SkipWithError("no display: run under Xvfb (scripts/measure-window-memory.sh)");
        return;
    }
    Director* director = Director::getInstance();
    const sdl::TextureUploader& textures = d.window.renderer()->textures();
    double build = 0, first = 0;
    uint64_t firstUploads = 0, firstUploadBytes = 0;
    std::vector<double> frames;
    for (auto _ : state) {
        seat(board);
        auto start = std::chrono::steady_clock::now();
        Scene* scene = board.create();
        if (!director->getRunningScene()) director->runWithScene(scene);
        else director->replaceScene(scene);
        director->applyPendingScene();
        build = millisSince(start);
        for (int i = 0; i < kFrames; ++i) {
            const uint64_t uploads = textures.uploadCount(), bytes = textures.uploadedBytes();
            start = std::chrono::steady_clock::now();
            director->mainLoop(kFrame);
            frames.push_back(millisSince(start));
            if (i == 0) firstUploads = textures.uploadCount() - uploads, firstUploadBytes = textures.uploadedBytes() - bytes;
        }
        first = frames.front();
        state.SetIterationTime((build + first) / 1000.0);
    }
    std::vector<double> later(frames.begin() + kFrames / 2, frames.end());
    std::nth_element(later.begin(), later.begin() + later.size() / 2, later.end());
    state.counters["build_ms"] = build;
    state.counters["first_frame_ms"] = first;
    state.counters["later_frame_ms"] = later[later.size() / 2];
    state.counters["pictures_preloaded"] = double(d.preloaded);
    state.counters["first_frame_uploads"] = double(firstUploads);
    state.counters["first_frame_upload_kB"] = double(firstUploadBytes) / 1024.0;
    state.counters["uploaded_MB"] = double(d.window.renderer()->textures().uploadedBytes()) / 1048576.0;
}

// The home screen comes first, as in a session: the window's first frame ever is its.
const Board kBoards[] = {
    {"Home_screen", 1, 2, false, &MainScreen::createScene},
    {"Ludo_4_pass_and_play", 1, 4, false, &PlayArea::createScene},
    {"Ludo_against_the_computer", 1, 2, true, &PlayArea_1::createScene},
    {"Ludo_5_players", 1, 5, false, &PlayArea_5_PL::createScene},
    {"Ludo_6_players", 1, 6, false, &PlayArea_6_PL::createScene},
    {"Snakes_and_Ladders_4", 2, 4, false, &PlayArea_Snack::createScene},
};

const bool kRegistered = [] {
    for (const Board& b : kBoards)
        benchmark::RegisterBenchmark(b.name, BM_BoardFirstFrame, b)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
