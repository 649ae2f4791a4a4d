/*
 * Builds frame lists, stores them by name and plays them on sprites. Animate takes a private clone
 * of its animation and derives its length from delay, frame count and loops. Each update then
 * turns the progress fraction into a frame index and touches the sprite only when that index
 * changes. startWithTarget must run before update, as it sets the sprite, and stop lets go of it.
 */
#include "Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "Sprite.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// Animation

Animation* Animation::create() { return createAutoreleased<Animation>(); }

Animation* Animation::create(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops) {
    Animation* a = create();
    for (SpriteFrame* f : frames) a->addSpriteFrame(f);
    a->setDelayPerUnit(delayPerUnit);
    a->setLoops(loops);
    return a;
}

Animation* Animation::create(const std::vector<std::string>& files, float delayPerUnit, unsigned loops) {
    Animation* a = create();
    for (const std::string& f : files) a->addSpriteFrameWithFile(f);
    a->setDelayPerUnit(delayPerUnit);
    a->setLoops(loops);
    return a;
}

std::vector<std::string> Animation::numberedFiles(const std::string& pattern, int first, int last) {
    std::vector<std::string> names;
    // Only the first "%d" is replaced. Without one the pattern is repeated unchanged for each
    // number, and first > last gives an empty list.
    const size_t at = pattern.find("%d");
    for (int i = first; i <= last; ++i) {
        if (at == std::string::npos) names.push_back(pattern);
        else names.push_back(pattern.substr(0, at) + std::to_string(i) + pattern.substr(at + 2));
    }
    return names;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    // Ignoring null here lets the file and texture variants pass on a failed frame without a
    // check.
    if (frame) frames_.emplace_back(frame);
}

void Animation::addSpriteFrameWithFile(const std::string& file) { addSpriteFrame(SpriteFrame::create(file)); }

void Animation::addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect) {
    addSpriteFrame(SpriteFrame::createWithTexture(texture, rect));
}

std::vector<SpriteFrame*> Animation::getFrames() const {
    std::vector<SpriteFrame*> frames;
    for (const auto& f : frames_) frames.push_back(f.get());
    return frames;
}

Animation* Animation::clone() const {
    Animation* copy = create();
    copy->frames_ = frames_;  // frames are never changed, so sharing them is safe
    copy->delayPerUnit_ = delayPerUnit_;
    copy->loops_ = loops_;
    copy->restoreOriginalFrame_ = restoreOriginalFrame_;
    return copy;
}

// ---------------------------------------------------------------------------------------------
// AnimationCache

AnimationCache* AnimationCache::getInstance() {
    static AnimationCache* instance = new AnimationCache();  // lives until the process ends
    return instance;
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    // A null animation leaves an entry already stored under the name untouched.
    if (!animation) return;
    animations_[name] = animation;
}

// The pointer is borrowed from the cache: a caller that needs it after the entry is removed or
// replaced must retain it.
Animation* AnimationCache::getAnimation(const std::string& name) const {
    auto it = animations_.find(name);
    return it == animations_.end() ? nullptr : it->second.get();
}

void AnimationCache::removeAnimation(const std::string& name) { animations_.erase(name); }

void AnimationCache::removeAllAnimations() { animations_.clear(); }

// ---------------------------------------------------------------------------------------------
// Animate

Animate* Animate::create(Animation* animation) { return createAutoreleased<Animate>(animation); }

bool Animate::init(Animation* animation) {
    if (!animation) {
        log("Animate: no animation");
        return false;
    }
    animation_ = animation->clone();
    // Four frames at 0.1 s with 2 loops last 0.8 s.
    return initWithDuration(animation->getDuration() * float(animation->getLoops()));
}

Animate* Animate::clone() const { return create(animation_.get()); }

Animate* Animate::reverse() const {
    std::vector<SpriteFrame*> frames = animation_->getFrames();
    // Only the local list of pointers is reversed; animation_ keeps its order and keeps the frames
    // alive meanwhile.
    std::reverse(frames.begin(), frames.end());
    Animation* reversed = Animation::create(frames, animation_->getDelayPerUnit(), animation_->getLoops());
    reversed->setRestoreOriginalFrame(animation_->getRestoreOriginalFrame());
    return create(reversed);
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Gives null for a target that is not a sprite, and update then does nothing.
    auto* sprite = dynamic_cast<Sprite*>(target);
    // A repeat restarts the action without stopping it: the frame to restore stays the first one.
    if (sprite != sprite_ || !originalFrame_)
        originalFrame_ = sprite && animation_->getRestoreOriginalFrame() ? sprite->getSpriteFrame() : nullptr;
    sprite_ = sprite;
    // Forces the next update to set a frame, even if its index equals the last one shown before
    // the restart.
    shown_ = -1;
}

void Animate::stop() {
    // Must come before the two resets below, which drop both the frame and the sprite it is
    // restored to.
    if (sprite_ && originalFrame_ && animation_->getRestoreOriginalFrame()) sprite_->setSpriteFrame(originalFrame_.get());
    originalFrame_.reset();
    sprite_ = nullptr;
    ActionInterval::stop();
}

void Animate::update(float t) {
    const size_t count = animation_->getFrameCount();
    if (!sprite_ || count == 0) return;
    // At least 1 here, since count is not zero and setLoops turns 0 into 1; total - 1 below
    // therefore cannot wrap.
    const size_t total = count * animation_->getLoops();
    // Frame i shows from i * delay on; the small bias keeps float sums of frame times from
    // showing a frame one tick late.
    const double position = std::max(0.0, double(t) * double(total) + 1e-4);
    // With 4 frames and 2 loops total is 8: t = 0.5 gives step 4, which is frame 0 of the second
    // pass. At t = 1 the position passes 8 and the limit of 7 holds the last frame, index 3.
    const size_t step = std::min(total - 1, size_t(position));
    const int index = int(step % count);
    if (index == shown_) return;
    shown_ = index;
    sprite_->setSpriteFrame(animation_->getFrame(size_t(index)));
}

}  // namespace engine
