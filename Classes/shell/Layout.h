// How the 640 x 1136 portrait design is fitted to a window: which side is fixed, how large the
// visible area is in design units, where the centred game layer sits and how far tall screens
// push their top and bottom elements out. Pure arithmetic in single precision, no engine types.
#pragma once

enum class LayoutPolicy { FixedWidth, FixedHeight };

struct LayoutResult {
    float screenWidth = 0, screenHeight = 0;      // screenSize
    float viewWidth = 640, viewHeight = 1136;     // ViewResolutionSize
    float gameLayerPositionX = 0, gameLayerPositionY = 0;
    float backgroundScale = 1.0f;
    float longdeviceScaleYDiff = 0;
    LayoutPolicy policy = LayoutPolicy::FixedWidth;
};

constexpr float kDesignWidth = 640.0f;
constexpr float kDesignHeight = 1136.0f;
// A visible height beyond this counts as a tall screen.
constexpr float kTallScreenHeight = kDesignHeight + 50.0f;

// `windowWidth` x `windowHeight` is the frame size in pixels; both must be positive.
LayoutResult computeLayout(float windowWidth, float windowHeight);
