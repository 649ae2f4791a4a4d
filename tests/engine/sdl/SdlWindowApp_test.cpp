// The window backend on SDL's dummy video driver (no display needed): it sets the view's frame
// size, tells the game about resizes, turns minimising into the background event, shows message
// boxes in its overlay, and runs the director on real time, capped and paced.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/base/MessageBox.h"
#include "engine/base/SettingsStore.h"
#include "engine/support/TempDir.h"
#include "engine/scene/Scene.h"
#include "engine/sdl/Overlay.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SdlWindowApp.h"

using namespace engine;

namespace {

// Opens a small window on the dummy driver and feeds it hand-made SDL events through handleEvent,
// so no test waits for a desktop to send them. Results are read back from the director, the
// overlay and the callbacks. The director and overlay are singletons shared with other tests, so
// each test starts from a reset director and TearDown undoes what the window changed.
class SdlWindowAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        director_->reset();
        // The hint has to be in place before open(), because SDL picks its video driver when the
        // video subsystem starts.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        sdl::WindowOptions options;
        options.width = 320;
        options.height = 568;
        ASSERT_TRUE(window_.open(options));
        director_->runWithScene(scene());
    }
    void TearDown() override {
        // Closing comes first: it clears the director's renderer, so the reset that follows
        // doesn't run with a pointer to this window's renderer.
        window_.close();
        sdl::Overlay::getInstance().clear();
        director_->reset();
        // Opening the window wrote 320 x 568 into the shared view; later tests find 640 x 1136
        // there.
        director_->getOpenGLView()->setFrameSize(640, 1136);
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    static Scene* scene() {
        Scene* s = Scene::create();
        s->addChild(LayerColor::create(Color4B(20, 90, 60, 255)));
        return s;
    }
    // For a size change, a and b are the new width and height; fields not set here stay zero, the
    // window id included.
    static SDL_Event windowEvent(Uint8 what, int a = 0, int b = 0) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        e.window.data1 = a;
        e.window.data2 = b;
        return e;
    }
    Director* director_ = Director::getInstance();
    sdl::SdlWindowApp window_;
};

TEST_F(SdlWindowAppTest, OpeningSetsTheFrameSizeAndTheRenderer) {
    EXPECT_EQ(director_->getOpenGLView()->getFrameSize(), Size(320, 568));
    EXPECT_EQ(director_->getRenderer(), window_.renderer());
    EXPECT_TRUE(window_.renderer()->presentsFrames());
    // TearDown closes the window again, so close() must bear a second call.
    window_.close();
    EXPECT_EQ(director_->getRenderer(), nullptr);  // nothing left pointing at a dead renderer
}

TEST_F(SdlWindowAppTest, AResizeIsANewFrameSizeAndTheGameHearsOfIt) {
    std::vector<Size> told;
    window_.setResizeCallback([&](int w, int h) {
        // The view already has the new size when the game lays itself out again.
        EXPECT_EQ(director_->getOpenGLView()->getFrameSize(), Size(float(w), float(h)));
        told.emplace_back(float(w), float(h));
    });
    // The real window is resized too, so it agrees with the size carried by the events below.
    SDL_SetWindowSize(window_.window(), 400, 600);
    window_.handleEvent(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 400, 600));
    window_.handleEvent(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 400, 600));  // unchanged: not told again
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], Size(400, 600));
}

TEST_F(SdlWindowAppTest, MinimisingIsTheBackgroundAndRestoringTheForegroundOnceEach) {
    std::vector<std::string> events;
    window_.setBackgroundCallbacks([&] { events.push_back("background"); }, [&] { events.push_back("foreground"); });
    // Only a change of state is reported: two events going away give one "background", three
    // coming back give one "foreground".
    for (Uint8 e : {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN,
                    SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_RESTORED})
        window_.handleEvent(windowEvent(e));
    EXPECT_EQ(events, (std::vector<std::string>{"background", "foreground"}));
    EXPECT_FALSE(window_.isInBackground());
}

TEST_F(SdlWindowAppTest, WhatTheGameSavesOnGoingToTheBackgroundIsOnDiskWhenTheEventReturns) {
    testsupport::TempDir dir;
    SettingsStore& store = SettingsStore::getInstance();
    ASSERT_TRUE(store.setFile(dir.file("UserDefault.json")));
    window_.setBackgroundCallbacks(
        [&] {
            store.setStringForKey("PlayerPhoto", std::string(300000, 'Q'));
            store.flush();
        },
        [] {});
    window_.handleEvent(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    // The file is read with no frame run since the event, so a write put off until later would
    // fail here.
    std::ifstream in(dir.file("UserDefault.json"), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(std::string(300000, 'Q')), std::string::npos);
}

TEST_F(SdlWindowAppTest, ClosingTheWindowEndsTheDirector) {
    window_.handleEvent(windowEvent(SDL_WINDOWEVENT_CLOSE));
    EXPECT_TRUE(director_->isEnding());
}

TEST_F(SdlWindowAppTest, MessageBoxesShowInTheOverlayWhileTheWindowIsOpen) {
    messageBox("Could not reach the server", "Network");
    EXPECT_EQ(sdl::Overlay::getInstance().messageTitle(), "Network");
    EXPECT_EQ(sdl::Overlay::getInstance().messageText(), "Could not reach the server");
    // Emptied so that a box found at the end could only come from the second call.
    sdl::Overlay::getInstance().clear();
    window_.close();
    messageBox("Only logged", "Closed");
    EXPECT_FALSE(sdl::Overlay::getInstance().isMessageShown());
}

TEST_F(SdlWindowAppTest, TheLoopRunsFramesOfRealTimeCappedAndPacedAtTheInterval) {
    std::vector<float> dts;
    // Returning false ends the loop: the twelfth call sees a size of 12 and stops it.
    window_.setFrameCallback([&](float dt) {
        dts.push_back(dt);
        // The delay falls inside the third call, so it's the fourth dt, dts[3], that measures it.
        if (dts.size() == 3) SDL_Delay(300);  // a stall: the next frame's dt is capped
        return dts.size() < 12;
    });
    const Uint64 start = SDL_GetTicks64();
    EXPECT_EQ(window_.run(), 0);
    const Uint64 elapsed = SDL_GetTicks64() - start;
    ASSERT_EQ(dts.size(), 12u);
    EXPECT_FLOAT_EQ(dts[3], sdl::SdlWindowApp::kMaxFrameSeconds);
    // Eleven frames at 1/60 s, plus the stall: paced, not spinning as fast as it can.
    EXPECT_GE(elapsed, 300u + 10 * 15);
    float paced = 0;
    // Averages the last seven frames, dts[5] to dts[11], leaving out the start and the stall; a
    // mean hides the jitter of single frames.
    for (size_t i = 5; i < dts.size(); ++i) paced += dts[i] / float(dts.size() - 5);
    EXPECT_GE(paced, 0.015f);
    for (float dt : dts) EXPECT_LE(dt, sdl::SdlWindowApp::kMaxFrameSeconds);
    EXPECT_GE(director_->getTotalFrames(), 11u);
}

}  // namespace
