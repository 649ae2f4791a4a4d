// Game frames for tests on the virtual clock: each frame moves the clock and ticks the director
// by the same time, as the headless program does.
#pragma once
#include <chrono>
#include <thread>

#include "engine/base/Clock.h"
#include "engine/scene/Director.h"

namespace testsupport {

inline void frames(int n = 1, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) {
        engine::Clock::getInstance().advanceSeconds(dt);
        engine::Director::getInstance()->mainLoop(dt);
    }
}

// Runs frames until `done` holds, giving worker threads (HTTP) real time between them; false
// after about 600 frames.
template <typename Done>
bool framesUntil(Done done, int maxFrames = 600) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

}  // namespace testsupport
