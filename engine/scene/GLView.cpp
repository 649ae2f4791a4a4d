/*
 * Maps the design area onto the window and converts points between the two. Both setters store
 * their input and end in update(), which derives the scales, the final design size and the
 * viewport together from the stored frame size, requested design size and policy. The conversions
 * therefore read one matching set of numbers, whichever setter ran last.
 */
#include "GLView.h"

#include <algorithm>

namespace engine {

void GLView::setFrameSize(float width, float height) {
    // A size of zero or less is ignored and the old one kept, since the scales computed from it
    // are later used as divisors.
    if (width <= 0 || height <= 0) return;
    frameSize_ = Size(width, height);
    update();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0 || height <= 0) return;
    requestedDesign_ = Size(width, height);
    policy_ = policy;
    update();
}

void GLView::update() {
    // Start again from the requested size: the FIXED_ policies overwrite one axis of designSize_,
    // and a second resize must not build on that result.
    designSize_ = requestedDesign_;
    scaleX_ = frameSize_.width / designSize_.width;
    scaleY_ = frameSize_.height / designSize_.height;
    switch (policy_) {
        case ResolutionPolicy::EXACT_FIT: break;
        case ResolutionPolicy::NO_BORDER: scaleX_ = scaleY_ = std::max(scaleX_, scaleY_); break;
        case ResolutionPolicy::SHOW_ALL: scaleX_ = scaleY_ = std::min(scaleX_, scaleY_); break;
        case ResolutionPolicy::FIXED_HEIGHT:
            scaleX_ = scaleY_;
            designSize_.width = frameSize_.width / scaleX_;
            break;
        case ResolutionPolicy::FIXED_WIDTH:
            scaleY_ = scaleX_;
            designSize_.height = frameSize_.height / scaleY_;
            break;
    }
    const float vw = designSize_.width * scaleX_, vh = designSize_.height * scaleY_;
    // Centres the area. For a 1000x1000 window and a 500x1000 design, SHOW_ALL scales by 1 and
    // leaves x at 250; NO_BORDER scales by 2 and puts y at -500, outside the window.
    viewport_ = Rect((frameSize_.width - vw) / 2, (frameSize_.height - vh) / 2, vw, vh);
}

Size GLView::getVisibleSize() const {
    if (policy_ == ResolutionPolicy::NO_BORDER)
        return Size(frameSize_.width / scaleX_, frameSize_.height / scaleY_);
    return designSize_;
}

Vec2 GLView::getVisibleOrigin() const {
    if (policy_ == ResolutionPolicy::NO_BORDER) {
        const Size v = getVisibleSize();
        return Vec2((designSize_.width - v.width) / 2, (designSize_.height - v.height) / 2);
    }
    return Vec2();
}

Vec2 GLView::windowToWorld(const Vec2& p) const {
    const float fromBottom = frameSize_.height - p.y;
    return Vec2((p.x - viewport_.origin.x) / scaleX_, (fromBottom - viewport_.origin.y) / scaleY_);
}

Vec2 GLView::worldToWindow(const Vec2& w) const {
    const float x = w.x * scaleX_ + viewport_.origin.x;
    const float y = w.y * scaleY_ + viewport_.origin.y;
    return Vec2(x, frameSize_.height - y);
}

}  // namespace engine
