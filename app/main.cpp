// The desktop program and automation driver. See Options.h for the command line and
// ScriptRunner.h for the script commands.
#include <cstdio>
#include <string>
#include <vector>

#include "Options.h"
#include "ScriptRunner.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Scene.h"

using namespace engine;

namespace {

Scene* createFirstScene() {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(20, 90, 60, 255)));
    return scene;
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
        DriverHooks hooks;
        hooks.quit = [] { Director::getInstance()->end(); };
        runner = std::make_unique<ScriptRunner>(std::move(source), std::move(hooks));
    }

    // A fixed start date keeps headless runs repeatable.
    if (options.headless) Clock::getInstance().useVirtual(1767225600000LL);  // 2026-01-01 00:00 UTC
    Director* director = Director::getInstance();
    director->getOpenGLView()->setFrameSize(float(options.windowWidth), float(options.windowHeight));
    director->runWithScene(createFirstScene());
    return runHeadless(runner.get());
}
