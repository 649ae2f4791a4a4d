// The view: how each resolution policy maps the 640 x 1136 design onto a window, what part of the
// world is visible, and how window pixels (origin top-left) and world points convert both ways.
#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "engine/scene/Layer.h"
#include "engine/support/EngineFixture.h"

using namespace engine;
using enginetest::EngineFixture;

namespace {

// Checks how the view maps a 640 x 1136 design onto windows of other shapes. One table of windows,
// policies and expected results drives a test that converts the visible area's corners in both
// directions. The tests after it set the sizes in another order and pass sizes that must be
// ignored. The fixture at the end reuses rows of the table, picked by index, on the director's own
// view, so row order matters and that view is put back afterwards.
struct PolicyCase {
    const char* what;
    ResolutionPolicy policy;
    float frameW, frameH;
    // In design points, not window pixels. The origin leaves zero when a policy crops the design,
    // as NO_BORDER does.
    Size visible;
    Vec2 origin;
    // Window pixels of the visible area's bottom-left and top-right corners.
    Vec2 bottomLeftPixel, topRightPixel;
};

// On the 1080 x 2340 window the two scales are 1080 / 640 = 1.6875 and 2340 / 1136 = 2.06.
// SHOW_ALL takes the smaller: 1136 x 1.6875 = 1917 pixels, which leaves bars of (2340 - 1917) / 2
// = 211.5. NO_BORDER takes the larger: 1080 / 2.06 = 524.308 points stay visible, starting at (640
// - 524.308) / 2 = 57.846. Add new rows at the end, because a later test uses indices 1, 2 and 5.
const PolicyCase kPolicyCases[] = {
    {"design size is one to one", ResolutionPolicy::FIXED_WIDTH, 640, 1136, Size(640, 1136), Vec2(0, 0),
     Vec2(0, 1136), Vec2(640, 0)},
    {"tall phone keeps the width and sees more height", ResolutionPolicy::FIXED_WIDTH, 1080, 2340,
     Size(640, 1386.667f), Vec2(0, 0), Vec2(0, 2340), Vec2(1080, 0)},
    {"tablet keeps the height and sees more width", ResolutionPolicy::FIXED_HEIGHT, 1536, 2048, Size(852, 1136),
     Vec2(0, 0), Vec2(0, 2048), Vec2(1536, 0)},
    {"landscape window keeps the height", ResolutionPolicy::FIXED_HEIGHT, 1920, 1080, Size(2019.55f, 1136),
     Vec2(0, 0), Vec2(0, 1080), Vec2(1920, 0)},
    {"show all letterboxes a tall window", ResolutionPolicy::SHOW_ALL, 1080, 2340, Size(640, 1136), Vec2(0, 0),
     Vec2(0, 2128.5f), Vec2(1080, 211.5f)},
    {"no border crops the sides of a tall window", ResolutionPolicy::NO_BORDER, 1080, 2340,
     Size(524.308f, 1136), Vec2(57.846f, 0), Vec2(0, 2340), Vec2(1080, 0)},
    {"exact fit stretches", ResolutionPolicy::EXACT_FIT, 1080, 2340, Size(640, 1136), Vec2(0, 0), Vec2(0, 2340),
     Vec2(1080, 0)},
};

// Wide enough for the rounding in the table: 1920 x 1136 / 1080 is 2019.5556, written there as
// 2019.55.
constexpr float kTolerance = 0.01f;

void expectNear(const Vec2& actual, const Vec2& expected) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance);
    EXPECT_NEAR(actual.y, expected.y, kTolerance);
}

TEST(GLView, EachPolicyGivesItsVisibleAreaAndMapsItsCornersOntoTheWindow) {
    for (const PolicyCase& c : kPolicyCases) {
        SCOPED_TRACE(c.what);
        GLView view;
        view.setFrameSize(c.frameW, c.frameH);
        view.setDesignResolutionSize(640, 1136, c.policy);
        EXPECT_NEAR(view.getVisibleSize().width, c.visible.width, kTolerance);
        EXPECT_NEAR(view.getVisibleSize().height, c.visible.height, kTolerance);
        expectNear(view.getVisibleOrigin(), c.origin);

        // The corner is counted from the visible origin; in the NO_BORDER row it is 57.846 +
        // 524.308 = 582.154, not the design's 640.
        const Vec2 topRight(c.origin.x + c.visible.width, c.origin.y + c.visible.height);
        // The y axis flips on the way: the lowest world point lands on the largest pixel row.
        expectNear(view.worldToWindow(c.origin), c.bottomLeftPixel);
        expectNear(view.worldToWindow(topRight), c.topRightPixel);
        expectNear(view.windowToWorld(c.bottomLeftPixel), c.origin);
        expectNear(view.windowToWorld(c.topRightPixel), topRight);
    }
}

TEST(GLView, PolicySetBeforeTheFrameSizeFollowsTheNewWindow) {
    // The window backend learns the real size after the game has chosen its policy, and again on
    // every resize.
    GLView view;
    view.setDesignResolutionSize(640, 1136, ResolutionPolicy::FIXED_WIDTH);
    view.setFrameSize(1080, 2340);
    // FIXED_WIDTH replaces the design height with what the window has room for: 2340 / 1.6875 =
    // 1386.667.
    EXPECT_NEAR(view.getDesignResolutionSize().height, 1386.667f, kTolerance);
    view.setFrameSize(640, 1136);
    EXPECT_EQ(view.getDesignResolutionSize(), Size(640, 1136));
}

TEST(GLView, EmptyOrNegativeSizesAreIgnored) {
    GLView view;
    view.setFrameSize(1080, 2340);
    view.setDesignResolutionSize(640, 1136, ResolutionPolicy::FIXED_WIDTH);
    view.setFrameSize(0, 0);      // a minimised window reports no size
    view.setFrameSize(-5, 100);
    // One zero side rejects the whole call, so the new policy must not be taken either.
    view.setDesignResolutionSize(0, 1136, ResolutionPolicy::FIXED_HEIGHT);
    EXPECT_EQ(view.getFrameSize(), Size(1080, 2340));
    EXPECT_EQ(view.getResolutionPolicy(), ResolutionPolicy::FIXED_WIDTH);
    // The window's middle still maps to the middle of 640 x 1386.667, so the rejected calls left
    // the scale alone too.
    expectNear(view.windowToWorld(Vec2(540, 1170)), Vec2(320, 693.333f));
}

class ColourLayerCoverTest : public EngineFixture {
protected:
    // The test resizes the director's view rather than a local one, so frame, design and policy
    // are restored before the base fixture tears down.
    void TearDown() override {
        GLView* view = director()->getOpenGLView();
        view->setFrameSize(640, 1136);
        view->setDesignResolutionSize(640, 1136, policy_);
        EngineFixture::TearDown();
    }
    // Initialised when the fixture object is built, before the test body runs, so it holds the
    // policy from before any change.
    ResolutionPolicy policy_ = director()->getOpenGLView()->getResolutionPolicy();
};

TEST_F(ColourLayerCoverTest, DefaultColourLayerCoversTheWholeWindow) {
    // These rows fill the window without stretching. The SHOW_ALL row would fail here, since its
    // bars keep the design's corners away from the window's edges.
    const PolicyCase* windowFilling[] = {&kPolicyCases[1], &kPolicyCases[2], &kPolicyCases[5]};
    for (const PolicyCase* c : windowFilling) {
        SCOPED_TRACE(c->what);
        GLView* view = director()->getOpenGLView();
        view->setFrameSize(c->frameW, c->frameH);
        view->setDesignResolutionSize(640, 1136, c->policy);
        Scene* scene = runEmptyScene();
        // No size is passed, so this tests the layer's default cover, for a view already set up
        // for this row.
        LayerColor* dim = LayerColor::create(Color4B(0, 0, 0, 150));
        ASSERT_NE(dim, nullptr);
        scene->addChild(dim);
        const Rect box = dim->getBoundingBox();
        // In the NO_BORDER row this holds when the box starts at x = 57.846, the left edge of what
        // is visible, and not at 0.
        expectNear(view->worldToWindow(box.origin), Vec2(0, c->frameH));
        expectNear(view->worldToWindow(Vec2(box.getMaxX(), box.getMaxY())), Vec2(c->frameW, 0));
    }
}

}  // namespace
