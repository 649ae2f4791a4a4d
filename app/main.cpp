// The desktop program and automation driver. See Options.h for the command line and
// ScriptRunner.h for the script commands.
#include <cstdio>
#include <string>
#include <vector>

#include "shell/AdNetwork.h"
#include "shell/FacebookBridge.h"
#include "ExitQuestion.h"
#include "shell/GameApp.h"
#include "Options.h"
#include "setup/RatePopup.h"
#include "ScriptRunner.h"
#include "home/SplashScreen.h"
#include "engine/media/Audio.h"
#include "engine/base/Clock.h"
#include "engine/ui/DemoScene.h"
#include "engine/scene/Director.h"
#include "engine/media/DrawList.h"
#include "engine/base/FileUtils.h"
#include "engine/base/HttpClient.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/SettingsStore.h"
#include "engine/scene/TextInput.h"
#include "engine/base/Url.h"
#include "engine/sdl/Overlay.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SdlWindowApp.h"
#include "platform/clouddb/CloudDatabase.h"
#include "platform/host/HostActivity.h"

using namespace engine;

namespace {

// Where everything the game writes lives, and which device it pretends to be.
bool prepareDataFolder(const DriverOptions& options) {
    // The folder is set first, because the settings file and the host's data directory are both
    // derived from the path FileUtils gives back.
    const std::string dir = options.dataDir.empty() ? defaultDataDir() : options.dataDir;
    if (!FileUtils::getInstance().setWritablePath(dir)) {
        std::fprintf(stderr, "ludo: cannot use the data folder '%s'\n", dir.c_str());
        return false;
    }
    SettingsStore::getInstance().setFile(FileUtils::getInstance().getWritablePath() + "UserDefault.json");
    platform::host::HostActivity::getInstance().setDataDirectory(FileUtils::getInstance().getWritablePath());
    if (!options.deviceId.empty()) platform::host::setDeviceIdOverride(options.deviceId);
    return true;
}

// The driver's screenshot: the frame as it stands, drawn off-screen, without letting time pass.
bool takeScreenshot(const std::string& path) {
    Director* director = Director::getInstance();
    FrameRenderer* renderer = director->getRenderer();
    // Without a renderer there is nothing to draw with; the false result becomes a script error.
    if (!renderer) return false;
    DrawList list;
    // Visiting only collects the draw commands of the current scene; capture() then renders that
    // list to `path`. The main loop is not run, so actions and timers stay where they are.
    director->visitScene(list);
    return renderer->capture(list, *director->getOpenGLView(), path);
}

// The host's own UI over the game: the exit question as a panel (headless too, so a script can
// see and tap it); in the window also the toast and the spinner (headless, the host logs them).
void showHostUi() {
    using platform::host::HostUiEvent;
    // The hook is the single route from host events to the screen. The exit panel is shown and
    // removed only here, so it follows the host's state whether a button or a script command gave
    // the answer.
    platform::host::HostActivity::getInstance().setUiHook([](HostUiEvent event, const std::string& text) {
        sdl::Overlay& overlay = sdl::Overlay::getInstance();
        switch (event) {
            // A message sent by the host takes precedence; the fixed text stands in for an empty
            // one.
            case HostUiEvent::NetworkErrorShown: overlay.showToast(text.empty() ? "No internet connection" : text); break;
            case HostUiEvent::LoadingBarShown: overlay.showSpinner(true); break;
            case HostUiEvent::LoadingBarHidden: overlay.showSpinner(false); break;
            case HostUiEvent::ExitDialogShown: ExitQuestion::show(); break;
            case HostUiEvent::ExitDialogClosed: ExitQuestion::hide(); break;
            case HostUiEvent::ShareSheetShown: overlay.showToast("Shared"); break;
            default: break;
        }
    });
}

// Connects script commands to the engine and the host. The screenshot hook is not set here but
// added by main().
DriverHooks makeDriverHooks() {
    DriverHooks hooks;
    // Only asks the director to end; the loop that drives the frames then stops by itself.
    hooks.quit = [] { Director::getInstance()->end(); };
    hooks.hostEvent = [](const std::string& event, const std::string& arg) {
        return platform::host::handleDriverEvent(event, arg);
    };
    hooks.typeText = [](const std::string& text) { TextInput::getInstance().insertText(text); };
    hooks.key = [](const std::string& key) {
        // The two keys named here are the only ones accepted; for others the false result makes
        // the runner report an error.
        if (key == "done") TextInput::getInstance().pressDone();
        else if (key == "backspace") TextInput::getInstance().deleteBackward();
        else return false;
        return true;
    };
    return hooks;
}

// Runs frames as fast as they can be computed, each with the same fixed dt. Without a runner it
// draws the first frame and returns 0.
int runHeadless(ScriptRunner* runner) {
    Director* director = Director::getInstance();
    const float dt = float(director->getAnimationInterval());
    director->mainLoop(dt);  // the first frame: the first scene enters
    while (runner && !director->isEnding()) {
        // Blocks while standard input has no line ready, so neither the clock nor the game moves
        // until the next command arrives. False means the script is over.
        if (!runner->step(dt, true)) break;
        // The clock moves by the same dt as the frame, before it runs, so code reading the time
        // and code counting dt agree: after 60 frames at 1/60 both have moved by about one second.
        Clock::getInstance().advanceSeconds(dt);
        director->mainLoop(dt);
    }
    return runner && runner->errors() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    DriverOptions options;
    std::string error;
    // argv + 1 leaves out the program's name.
    if (!parseDriverOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fprintf(stderr, "ludo: %s\n%s", error.c_str(), driverUsage().c_str());
        // Exit code 2 stands for a start that could not be set up from the given options: a bad
        // command line, an unreadable script or an unusable data folder. Code 1 covers later
        // failures and script errors.
        return 2;
    }
    if (options.help) {
        std::printf("%s", driverUsage().c_str());
        return 0;
    }

    std::unique_ptr<ScriptRunner> runner;
    if (!options.scriptPath.empty()) {
        // The script is opened before the data folder is prepared, so a wrong path ends the
        // program before that folder is touched.
        auto source = options.scriptPath == "-" ? openScriptStdin() : openScriptFile(options.scriptPath, error);
        if (!source) {
            std::fprintf(stderr, "ludo: %s\n", error.c_str());
            return 2;
        }
        DriverHooks hooks = makeDriverHooks();
        hooks.screenshot = takeScreenshot;
        // The runner takes over the source and the hooks, so `source` is empty after this.
        runner = std::make_unique<ScriptRunner>(std::move(source), std::move(hooks));
    }
    if (!prepareDataFolder(options)) return 2;

    if (options.headless) {
        // A fixed start date keeps headless runs repeatable; nothing plays or opens a browser.
        Clock::getInstance().useVirtual(1767225600000LL);  // 2026-01-01 00:00 UTC
        Audio::useHeadless();
        setUrlOpenerMode(UrlOpenerMode::Record);
    } else {
        Audio::useMixer();
    }
    // Must come after the choice of clock: in a headless run without a seed the virtual start time
    // becomes the seed, the same on each run, while a windowed run takes the current time.
    Random::getInstance().seed(options.seedGiven ? options.seed : uint64_t(Clock::getInstance().nowMillis()));

    Director* director = Director::getInstance();
    director->getOpenGLView()->setFrameSize(float(options.windowWidth), float(options.windowHeight));
    // Owns the headless renderer, while the director receives only a raw pointer; declared at this
    // level, it lives until main() returns.
    std::unique_ptr<sdl::SdlRenderer> offscreen;
    sdl::SdlWindowApp window;
    if (!options.headless) {
        sdl::WindowOptions windowOptions;
        // Without a size on the command line, the window keeps the defaults of WindowOptions.
        if (options.windowGiven) {
            windowOptions.width = options.windowWidth;
            windowOptions.height = options.windowHeight;
        }
        if (!window.open(windowOptions)) {
            std::fprintf(stderr, "ludo: no display could be opened; use --headless\n");
            return 1;
        }
    } else {
        offscreen = sdl::SdlRenderer::createHeadless();
        director->setRenderer(offscreen.get());
    }
    // A quit asked for by the host ends the director just as the script's `quit` does, so both
    // leave through the shutdown steps at the end.
    platform::host::HostActivity::getInstance().setQuitHook([] { Director::getInstance()->end(); });
    showHostUi();

    GameApp* app = nullptr;
    if (options.demo) {
        // The demo creates no GameApp, so the design resolution is set here, and `app` stays null,
        // which skips the application callbacks further down.
        director->getOpenGLView()->setDesignResolutionSize(640, 1136, ResolutionPolicy::FIXED_WIDTH);
        director->runWithScene(DemoScene::createScene());
    } else {
        // The hooks are registered before the launch, so they are in place for whatever the launch
        // starts.
        registerAdNetworkHooks();
        registerFacebookBridgeHooks();
        registerSplashScreenHooks();
        registerRatePopupHooks();
        app = GameApp::createApplication();
        if (!app->applicationDidFinishLaunching()) {
            std::fprintf(stderr, "ludo: the launch failed\n");
            platform::clouddb::Database::shutdownAll();
            return 1;
        }
    }
    int rc = 0;
    if (options.headless) {
        rc = runHeadless(runner.get());
    } else {
        if (app) {
            window.setResizeCallback([app](int w, int h) { app->applicationScreenSizeChanged(w, h); });
            window.setBackgroundCallbacks([app] { app->applicationDidEnterBackground(); },
                                          [app] { app->applicationWillEnterForeground(); });
        }
        // The window stays open after the script's last line; `quit` (or closing it) ends it.
        if (runner) window.setFrameCallback([&runner](float dt) {
            // Not blocking here keeps the window drawing while standard input is silent. The
            // runner is captured by reference and outlives window.run(), which returns before
            // main() does.
            runner->step(dt, false);
            return true;
        });
        rc = window.run();
        // Script errors replace the window's own exit code, so a caller can tell from code 1 that
        // some command failed.
        if (runner && runner->errors()) rc = 1;
    }
    platform::clouddb::Database::shutdownAll();
    // Waits for settings still being written; returning earlier could end the process before they
    // reach the file.
    SettingsStore::getInstance().waitForWrites();
    HttpClient::getInstance().shutdown();
    Audio::getInstance().end();
    return rc;
}
