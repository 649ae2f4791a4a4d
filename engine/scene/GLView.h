// The view: the window's frame size in pixels, the design resolution the game lays out in, and
// the policy that maps one onto the other. Converts window pixels (origin top-left) into world
// coordinates (design units, origin bottom-left) and back.
#pragma once
#include "engine/base/Types.h"

namespace engine {

enum class ResolutionPolicy {
    EXACT_FIT,     // stretch both axes
    NO_BORDER,     // fill, cropping the longer side
    SHOW_ALL,      // fit, letterboxing
    FIXED_HEIGHT,  // design height fills the window; visible width follows the aspect
    FIXED_WIDTH,   // design width fills the window; visible height follows the aspect
};

class GLView {
public:
    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return frameSize_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    // The design size after the policy (FIXED_* changes one axis to the window's aspect).
    const Size& getDesignResolutionSize() const { return designSize_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Where the design area lands in the window, in pixels (x, y from the bottom-left).
    const Rect& getViewPortRect() const { return viewport_; }

    Vec2 windowToWorld(const Vec2& windowPixels) const;
    Vec2 worldToWindow(const Vec2& world) const;

private:
    void update();
    Size frameSize_{640, 1136};
    Size requestedDesign_{640, 1136};
    Size designSize_{640, 1136};
    ResolutionPolicy policy_ = ResolutionPolicy::SHOW_ALL;
    float scaleX_ = 1, scaleY_ = 1;
    Rect viewport_{0, 0, 640, 1136};
};

}  // namespace engine
