// The desktop program and automation driver. See Options.h for the command line and
// ScriptRunner.h for the script commands.
#include <cstdio>
#include <string>
#include <vector>

#include "AdNetwork.h"
#include "FacebookBridge.h"
#include "GameApp.h"
#include "Options.h"
#include "ScriptRunner.h"
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SettingsStore.h"
#include "engine/TextInput.h"
#include "engine/Url.h"
#include "platform/host/HostActivity.h"

using namespace engine;

namespace {

// Where everything the game writes lives, and which device it pretends to be.
bool prepareDataFolder(const DriverOptions& options) {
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

DriverHooks makeDriverHooks() {
    DriverHooks hooks;
    hooks.quit = [] { Director::getInstance()->end(); };
    hooks.hostEvent = [](const std::string& event, const std::string& arg) {
        return platform::host::handleDriverEvent(event, arg);
    };
    hooks.typeText = [](const std::string& text) { TextInput::getInstance().insertText(text); };
    hooks.key = [](const std::string& key) {
        if (key == "done") TextInput::getInstance().pressDone();
        else if (key == "backspace") TextInput::getInstance().deleteBackward();
        else return false;
        return true;
    };
    return hooks;
}

int runHeadless(ScriptRunner* runner) {
    Director* director = Director::getInstance();
    const float dt = float(director->getAnimationInterval());
    director->mainLoop(dt);  // the first frame: the first scene enters
    while (runner && !director->isEnding()) {
        if (!runner->step(dt, true)) break;
        Clock::getInstance().advanceSeconds(dt);
        director->mainLoop(dt);
    }
    return runner && runner->errors() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    DriverOptions options;
    std::string error;
    if (!parseDriverOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fprintf(stderr, "ludo: %s\n%s", error.c_str(), driverUsage().c_str());
        return 2;
    }
    if (options.help) {
        std::printf("%s", driverUsage().c_str());
        return 0;
    }

    std::unique_ptr<ScriptRunner> runner;
    if (!options.scriptPath.empty()) {
        auto source = options.scriptPath == "-" ? openScriptStdin() : openScriptFile(options.scriptPath, error);
        if (!source) {
            std::fprintf(stderr, "ludo: %s\n", error.c_str());
            return 2;
        }
        runner = std::make_unique<ScriptRunner>(std::move(source), makeDriverHooks());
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
    Random::getInstance().seed(options.seedGiven ? options.seed : uint64_t(Clock::getInstance().nowMillis()));

    Director* director = Director::getInstance();
    director->getOpenGLView()->setFrameSize(float(options.windowWidth), float(options.windowHeight));
    registerAdNetworkHooks();
    registerFacebookBridgeHooks();
    GameApp* app = GameApp::createApplication();
    if (!app->applicationDidFinishLaunching()) {
        std::fprintf(stderr, "ludo: the launch failed\n");
        return 1;
    }
    const int rc = runHeadless(runner.get());
    HttpClient::getInstance().shutdown();
    Audio::getInstance().end();
    return rc;
}
