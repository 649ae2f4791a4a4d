// The overlay's toasts, spinner and message boxes: their timing on the overlay's own clock, the
// queue of messages, and what a frame of it looks like.
#include <gtest/gtest.h>

#include "SdlTestSupport.h"
#include "engine/scene/Director.h"
#include "engine/sdl/Overlay.h"

using namespace engine;
using namespace sdltest;

namespace {

TEST(Overlay, AToastLastsItsSecondsFromTheFrameThatShowsItAndANewerOneReplacesIt) {
    sdl::Overlay overlay;
    overlay.showToast("Saved", 2.0f);  // asked for before the window's clock has run at all
    overlay.update(5000.0);
    overlay.update(5001.9);
    EXPECT_EQ(overlay.toastText(), "Saved");
    overlay.showToast("Shared", 1.0f);
    overlay.update(5002.0);
    overlay.update(5002.9);
    EXPECT_EQ(overlay.toastText(), "Shared");
    overlay.update(5003.0);
    EXPECT_TRUE(overlay.toastText().empty());
    EXPECT_TRUE(overlay.isIdle());
}

TEST(Overlay, MessagesQueueAndEachGetsItsFullTimeOnceInFront) {
    sdl::Overlay overlay;
    overlay.showMessage("First", "one", 4.0f);
    overlay.showMessage("Second", "two", 4.0f);
    overlay.update(10.0);
    overlay.update(13.0);
    EXPECT_EQ(overlay.messageTitle(), "First");
    EXPECT_TRUE(overlay.dismissByClick());
    EXPECT_EQ(overlay.messageTitle(), "Second");
    overlay.update(13.5);
    overlay.update(17.0);  // the second counts from reaching the front, not from being asked for
    EXPECT_EQ(overlay.messageText(), "two");
    overlay.update(17.5);
    EXPECT_FALSE(overlay.isMessageShown());
    EXPECT_FALSE(overlay.dismissByClick());  // nothing to close: the click is the game's
}

TEST(Overlay, AFrameShowsTheMessageBoxDimmingTheGameAndTheSpinner) {
    Director::getInstance()->reset();
    auto renderer = sdl::SdlRenderer::createHeadless();
    ASSERT_TRUE(renderer);
    sdl::Overlay overlay;
    overlay.showMessage("No network", "Check your connection and try again.");
    overlay.showSpinner(true);

    DrawList list;
    QuadNode* game = QuadNode::create(nullptr, Size(320, 568));
    game->setPosition(160, 284);
    game->setColor(Color3B(200, 200, 200));
    game->visit(list, AffineTransform::IDENTITY);
    overlay.build(list, 320, 568);
    sdl::RenderedFrame frame;
    ASSERT_TRUE(renderer->renderToFrame(list, pixelView(320, 568), frame));

    EXPECT_TRUE(colorNear(frame.pixel(5, 5), Color4B(90, 90, 90, 255), 4));  // the game, dimmed
    // The box: dark, with light text somewhere in its middle band.
    int light = 0, dark = 0;
    for (int y = 250; y < 320; ++y)
        for (int x = 40; x < 280; ++x) {
            const Color4B c = frame.pixel(x, y);
            light += c.r > 150;
            dark += c.r < 50;
        }
    EXPECT_GT(dark, 1000);
    EXPECT_GT(light, 50) << "no text drawn";
    Director::getInstance()->reset();  // frees the test's nodes and pictures
}

}  // namespace
