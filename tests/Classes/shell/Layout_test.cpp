/*
 * Checks how `computeLayout` fits a window of any shape to the 640 x 1136 design. A table compares
 * complete results for narrow, tall, tablet and landscape windows. Two further tests hold rules
 * across sizes: at most one layer offset is set, and the screen size swaps its sides for windows
 * at least as wide as high.
 */
#include "shell/Layout.h"

#include <gtest/gtest.h>

namespace {

struct LayoutCase {
    const char* what;
    float windowW, windowH;
    float viewW, viewH;
    float layerX, layerY, background, tallDiff;
    LayoutPolicy policy;
};

// For 1080 x 2340 the width is fixed at 640, so the height is 2340 * 640 / 1080 = 1386.67; the
// layer moves up by (1386.67 - 1136) / 2 = 125.33, the background grows by 1386.67 / 1136 =
// 1.22066, and being above 1186 adds 50.
const LayoutCase kLayoutCases[] = {
    {"design size itself is the narrow case", 640, 1136, 640, 1136, 0, 0, 1.0f, 0, LayoutPolicy::FixedWidth},
    {"1080x1920 is a little taller than the design", 1080, 1920, 640, 1137.78f, 0, 0.889f, 1.00156f, 0, LayoutPolicy::FixedWidth},
    {"1080x2340 is a tall screen", 1080, 2340, 640, 1386.67f, 0, 125.33f, 1.22066f, 50, LayoutPolicy::FixedWidth},
    {"1536x2048 tablet takes the wide case", 1536, 2048, 852, 1136, 106, 0, 1.33125f, 0, LayoutPolicy::FixedHeight},
    {"visible height of exactly 1186 is not tall", 640, 1186, 640, 1186, 0, 25, 1186.0f / 1136, 0, LayoutPolicy::FixedWidth},
    {"one pixel beyond 1186 is tall", 640, 1187, 640, 1187, 0, 25.5f, 1187.0f / 1136, 50, LayoutPolicy::FixedWidth},
    {"very tall phone", 1080, 3240, 640, 1920, 0, 392, 1920.0f / 1136, 50, LayoutPolicy::FixedWidth},
    {"landscape 1920x1080 fixes the height", 1920, 1080, 2019.55f, 1136, 689.78f, 0, 3.15555f, 0, LayoutPolicy::FixedHeight},
};

TEST(Layout, ValuesForWindowSizes) {
    for (const auto& c : kLayoutCases) {
        SCOPED_TRACE(c.what);
        const LayoutResult r = computeLayout(c.windowW, c.windowH);
        EXPECT_NEAR(r.viewWidth, c.viewW, 0.01f);
        EXPECT_NEAR(r.viewHeight, c.viewH, 0.01f);
        EXPECT_NEAR(r.gameLayerPositionX, c.layerX, 0.01f);
        EXPECT_NEAR(r.gameLayerPositionY, c.layerY, 0.01f);
        // The scale needs a finer tolerance than the lengths: 0.01 would accept 1.0 where 1.00156
        // is expected.
        EXPECT_NEAR(r.backgroundScale, c.background, 0.00001f);
        EXPECT_EQ(r.longdeviceScaleYDiff, c.tallDiff);
        EXPECT_EQ(r.policy, c.policy);
    }
}

// The fixed side matches the design exactly, so spare room is left on the other side only. The
// comparison with 0 is exact, so even a rounding remainder on the fixed side would fail.
TEST(Layout, OnlyOneLayerOffsetIsEverSet) {
    const float sizes[][2] = {{640, 1136}, {720, 1280}, {1080, 2400}, {1536, 2048}, {1200, 1600}, {2048, 1536}};
    for (const auto& s : sizes) {
        const LayoutResult r = computeLayout(s[0], s[1]);
        EXPECT_TRUE(r.gameLayerPositionX == 0 || r.gameLayerPositionY == 0) << s[0] << "x" << s[1];
    }
}

TEST(Layout, ScreenSizeSwapsOnlyForLandscapeWindows) {
    const LayoutResult portrait = computeLayout(1080, 1920);
    // The screen size stays at the design's numbers, although the visible height for this window
    // is 1137.78.
    EXPECT_EQ(portrait.screenWidth, 640);
    EXPECT_EQ(portrait.screenHeight, 1136);
    const LayoutResult square = computeLayout(1000, 1000);  // at least as wide as high
    EXPECT_EQ(square.screenWidth, 1136);
    EXPECT_EQ(square.screenHeight, 640);
}

}  // namespace
