// Frame animations. An Animation is a list of sprite frames shown `delayPerUnit` seconds each,
// `loops` times over; the AnimationCache keeps animations by name; Animate is the action that
// plays one on a sprite (once, or for ever inside RepeatForever).
// Every Animate holds its own copy of the animation, and a clone of an Animate copies it again,
// so two sprites playing "the same" animation step independently and a later change to the
// original changes no running action. With restoreOriginalFrame the sprite shows the frame it had
// before once the action ends or is stopped; by default it keeps the last frame.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "SpriteFrame.h"

namespace engine {

class Sprite;

class Animation : public Ref {
public:
    static Animation* create();
    static Animation* create(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops = 1);
    // Frames by picture file; a file that cannot be loaded is left out (the texture cache logs it once).
    static Animation* create(const std::vector<std::string>& files, float delayPerUnit, unsigned loops = 1);
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops = 1) {
        return create(frames, delayPerUnit, loops);
    }
    // The names of a numbered sequence: numberedFiles("Dice_Run_%d.png", 1, 8) gives "Dice_Run_1.png"
    // to "Dice_Run_8.png". Only the "%d" is replaced (the pattern is never used as a printf format).
    static std::vector<std::string> numberedFiles(const std::string& pattern, int first, int last);
    bool init() { return true; }

    void addSpriteFrame(SpriteFrame* frame);
    void addSpriteFrameWithFile(const std::string& file);
    void addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect);
    std::vector<SpriteFrame*> getFrames() const;
    size_t getFrameCount() const { return frames_.size(); }
    SpriteFrame* getFrame(size_t index) const { return index < frames_.size() ? frames_[index].get() : nullptr; }

    void setDelayPerUnit(float seconds) { delayPerUnit_ = seconds > 0 ? seconds : 0; }
    float getDelayPerUnit() const { return delayPerUnit_; }
    // 0 is taken as 1.
    void setLoops(unsigned loops) { loops_ = loops ? loops : 1; }
    unsigned getLoops() const { return loops_; }
    void setRestoreOriginalFrame(bool on) { restoreOriginalFrame_ = on; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
    // One pass over the frames, in seconds.
    float getDuration() const { return delayPerUnit_ * float(frames_.size()); }

    Animation* clone() const;

private:
    std::vector<RefPtr<SpriteFrame>> frames_;
    float delayPerUnit_ = 0;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

// Named animations shared by the screens. Main thread only.
class AnimationCache {
public:
    static AnimationCache* getInstance();
    // Keeps the animation (a new one under the same name replaces it).
    void addAnimation(Animation* animation, const std::string& name);
    Animation* getAnimation(const std::string& name) const;
    void removeAnimation(const std::string& name);
    void removeAllAnimations();

private:
    AnimationCache() = default;
    std::map<std::string, RefPtr<Animation>> animations_;
};

class Animate : public ActionInterval {
public:
    // Null (and a log line) without an animation.
    static Animate* create(Animation* animation);
    bool init(Animation* animation);

    Animate* clone() const override;
    // The frames in the opposite order.
    Animate* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    Animation* getAnimation() const { return animation_.get(); }
    // The frame shown last (index into the animation's frames), -1 before the first.
    int getCurrentFrameIndex() const { return shown_; }

private:
    RefPtr<Animation> animation_;
    RefPtr<SpriteFrame> originalFrame_;
    Sprite* sprite_ = nullptr;
    int shown_ = -1;
};

}  // namespace engine
