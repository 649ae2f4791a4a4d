// Shared set-up for the widget tests: a running scene on the virtual frame loop, pictures
// written as small PNG files into the test's own folder on the resource search path (restored
// afterwards, with the texture cache emptied), and touches injected through the event
// dispatcher in world coordinates.
#pragma once
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/media/DrawList.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/base/FileUtils.h"
#include "engine/media/Image.h"
#include "engine/scene/Scene.h"
#include "engine/media/TextureCache.h"
#include "../support/TempDir.h"

namespace widget_test {

// The folder of the running test's pictures (set by SceneTest), searched first.
inline std::string& pictureDirSlot() {
    static std::string dir;
    return dir;
}
inline const std::string& pictureDir() { return pictureDirSlot(); }

// Writes a w x h picture; `alphaAt(x, y)` gives each pixel's alpha (rows from the top).
template <typename AlphaFn>
inline std::string writePicture(const std::string& name, int w, int h, AlphaFn alphaAt) {
    engine::Image image;
    image.width = w;
    image.height = h;
    image.pixels.assign(size_t(w) * size_t(h) * 4, 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.pixels[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] = alphaAt(x, y);
    const std::string path = pictureDir() + name;
    EXPECT_TRUE(engine::savePNG(image, path)) << path;
    return name;
}

inline std::string writeOpaquePicture(const std::string& name, int w, int h) {
    return writePicture(name, w, h, [](int, int) { return uint8_t(255); });
}

// A running scene, reset between tests.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        director = engine::Director::getInstance();
        director->reset();
        engine::TextureCache::getInstance()->removeAllTextures();
        savedPaths_ = engine::FileUtils::getInstance().getSearchPaths();
        pictureDirSlot() = pictures_.path() + "/";
        engine::FileUtils::getInstance().addSearchPath(pictureDir(), true);
        scene = engine::Scene::create();
        director->runWithScene(scene);
        director->mainLoop(1.f / 60);
    }
    void TearDown() override {
        director->reset();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::FileUtils::getInstance().setSearchPaths(savedPaths_);
        pictureDirSlot().clear();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) director->mainLoop(1.f / 60);
    }
    void seconds(float s) { frames(int(s * 60 + 0.5f)); }

    void touch(engine::TouchPhase phase, const engine::Vec2& world, int id = 0) {
        director->getEventDispatcher()->dispatchTouch(phase, id, world, world);
    }
    void tap(const engine::Vec2& world) {
        touch(engine::TouchPhase::Began, world);
        touch(engine::TouchPhase::Ended, world);
    }
    // Down at `from`, moves in `steps` equal steps (one frame apart), up at `to`.
    void drag(const engine::Vec2& from, const engine::Vec2& to, int steps = 5) {
        touch(engine::TouchPhase::Began, from);
        for (int i = 1; i <= steps; ++i) {
            frames(1);
            touch(engine::TouchPhase::Moved, from + (to - from) * (float(i) / float(steps)));
        }
        touch(engine::TouchPhase::Ended, to);
    }

    // Every flat or textured triangle command of a visit of the running scene, clips flattened.
    static void flatten(const std::vector<engine::DrawCommand>& in, std::vector<const engine::DrawCommand*>& out) {
        for (const engine::DrawCommand& c : in) {
            out.push_back(&c);
            if (c.stencil) flatten(*c.stencil, out);
        }
    }

    engine::Director* director = nullptr;
    engine::Scene* scene = nullptr;

private:
    testsupport::TempDir pictures_;
    std::vector<std::string> savedPaths_;
};

}  // namespace widget_test
