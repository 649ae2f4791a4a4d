/*
 * Changes a node's position, scale, rotation, opacity or colour over time, each as a function of
 * progress t. create() stores the settings, startWithTarget() reads the node's current values, and
 * update(t) blends from there, so an action must be started before it is updated. MoveBy, JumpBy
 * and RotateBy take in changes made by others between their steps; the rest write values worked
 * out from the start and override such changes. clone() and reverse() pass on settings only, never
 * the state of a run, and DelayTime merely lets its duration pass.
 */
#include "ActionsInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

namespace {

// Linear blend that lands exactly on `to` at t = 1, whatever the rounding on the way.
float lerp(float from, float to, float t) { return t == 1.0f ? to : from + (to - from) * t; }

uint8_t lerpChannel(int from, int to, float t) {
    const long value = std::lround(float(from) + float(to - from) * t);
    return static_cast<uint8_t>(std::clamp(value, 0L, 255L));
}

// For actions built by hand, as in JumpTo::create(); a null passes through.
template <typename T>
T* autoreleased(T* action) {
    if (action) action->autorelease();
    return action;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Move

MoveBy* MoveBy::create(float duration, const Vec2& delta) { return createAutoreleased<MoveBy>(duration, delta); }

bool MoveBy::init(float duration, const Vec2& delta) {
    delta_ = delta;
    return initWithDuration(duration);
}

MoveBy* MoveBy::clone() const { return create(duration_, delta_); }
MoveBy* MoveBy::reverse() const { return create(duration_, Vec2(-delta_.x, -delta_.y)); }

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Both start out equal, so the first update() finds no outside movement to add.
    start_ = previous_ = target->getPosition();
}

void MoveBy::update(float t) {
    if (!target_) return;
    // Whatever else moved the node since our last step (another move, a jump) is kept.
    const Vec2 now = target_->getPosition();
    // Example with a delta of 100 from 0: at t = 0.5 the node is at 50 and something pushes it to
    // 60. At t = 0.6 the start moves to 10 and the node goes to 10 + 60 = 70. This is what lets
    // two MoveBy actions on one node add up.
    start_ += now - previous_;
    const Vec2 next = start_ + delta_ * t;
    target_->setPosition(next);
    previous_ = next;
}

MoveTo* MoveTo::create(float duration, const Vec2& position) { return createAutoreleased<MoveTo>(duration, position); }

bool MoveTo::init(float duration, const Vec2& position) {
    end_ = position;
    return initWithDuration(duration);
}

MoveTo* MoveTo::clone() const { return create(duration_, end_); }

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

// Sets an absolute position, so movement from elsewhere is overwritten at the next step, unlike in
// MoveBy. The end is met exactly at t = 1.
void MoveTo::update(float t) {
    if (target_) target_->setPosition(Vec2(lerp(start_.x, end_.x, t), lerp(start_.y, end_.y, t)));
}

// ---------------------------------------------------------------------------------------------
// Scale

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createAutoreleased<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    endX_ = scaleX;
    endY_ = scaleY;
    return initWithDuration(duration);
}

ScaleTo* ScaleTo::clone() const { return create(duration_, endX_, endY_); }

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!target_) return;
    const float sx = lerp(startX_, endX_, t), sy = lerp(startY_, endY_, t);
    if (sx == sy) {
        target_->setScale(sx);
    } else {
        target_->setScaleX(sx);
        target_->setScaleY(sy);
    }
}

ScaleBy* ScaleBy::create(float duration, float factor) { return create(duration, factor, factor); }

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    return createAutoreleased<ScaleBy>(duration, factorX, factorY);
}

// The factors have their own fields because startWithTarget() overwrites endX_ and endY_. The ends
// stored by ScaleTo::init() are only placeholders until then.
bool ScaleBy::init(float duration, float factorX, float factorY) {
    factorX_ = factorX;
    factorY_ = factorY;
    return ScaleTo::init(duration, factorX, factorY);
}

ScaleBy* ScaleBy::clone() const { return create(duration_, factorX_, factorY_); }

// The reverse uses reciprocals, 2 becoming 0.5. A factor of 0 has none, so the result is null and
// callers must check for it.
ScaleBy* ScaleBy::reverse() const {
    if (factorX_ == 0 || factorY_ == 0) return nullptr;
    return create(duration_, 1.0f / factorX_, 1.0f / factorY_);
}

void ScaleBy::startWithTarget(Node* target) {
    // Must come first: it reads startX_ and startY_, from which the ends follow. A node at scale
    // 1.5 with a factor of 2 goes to 3, and a second run from there goes to 6.
    ScaleTo::startWithTarget(target);
    endX_ = startX_ * factorX_;
    endY_ = startY_ * factorY_;
}

// ---------------------------------------------------------------------------------------------
// Jump

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    return createAutoreleased<JumpBy>(duration, delta, height, jumps);
}

bool JumpBy::init(float duration, const Vec2& delta, float height, int jumps) {
    delta_ = delta;
    height_ = height;
    // A negative count becomes 0, which leaves a straight move without hops.
    jumps_ = std::max(0, jumps);
    return initWithDuration(duration);
}

JumpBy* JumpBy::clone() const { return create(duration_, delta_, height_, jumps_); }
// The way back keeps the height's sign, so the node hops to the same side as before.
JumpBy* JumpBy::reverse() const { return create(duration_, Vec2(-delta_.x, -delta_.y), height_, jumps_); }

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

Vec2 JumpBy::offsetAt(float t) const {
    // Each hop is a parabola 0 -> height -> 0 over its share of the time; the last hop lands
    // exactly at t = 1.
    const float hops = t * float(jumps_);
    // The phase is the position within the current hop. With 2 jumps, t = 0.25 gives hops = 0.5
    // and a lift of height * 4 * 0.25, the full height; at t = 0.5 the phase is 0 and the node is
    // back on its line. floor() keeps the phase in range even for a negative t from an ease.
    const float phase = (t == 1.0f || jumps_ == 0) ? 0.0f : hops - std::floor(hops);
    const float lift = height_ * 4.0f * phase * (1.0f - phase);
    return Vec2(delta_.x * t, delta_.y * t + lift);
}

void JumpBy::update(float t) {
    if (!target_) return;
    const Vec2 now = target_->getPosition();
    // Takes in outside movement as MoveBy does.
    start_ += now - previous_;
    const Vec2 next = start_ + offsetAt(t);
    target_->setPosition(next);
    previous_ = next;
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    auto* action = new JumpTo();
    // The delta stays zero for now, as it depends on where the node is when the action starts.
    action->init(duration, Vec2(), height, jumps);
    action->end_ = position;
    return autoreleased(action);
}

JumpTo* JumpTo::clone() const { return create(duration_, end_, height_, jumps_); }

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // Needs the start_ just read by JumpBy::startWithTarget(). It is worked out anew on each
    // start, so a repeated run still heads for end_.
    delta_ = end_ - start_;
}

void JumpTo::update(float t) {
    if (!target_) return;
    // start_ + (end_ - start_) can miss end_ by a rounding error, so the last step sets it
    // directly.
    if (t == 1.0f) {
        target_->setPosition(end_);
        return;
    }
    target_->setPosition(start_ + offsetAt(t));
}

// ---------------------------------------------------------------------------------------------
// Rotate

namespace {
// The angle folded into [0, 360).
float normalizedDegrees(float angle) {
    // fmod keeps the sign: 450 gives 90, but -90 stays -90 and needs the shift to 270.
    float a = std::fmod(angle, 360.0f);
    if (a < 0) a += 360.0f;
    if (a >= 360.0f) a = 0.0f;  // fmod of a value a hair below a multiple of 360 after the shift
    return a;
}
}  // namespace

RotateTo* RotateTo::create(float duration, float angle) { return createAutoreleased<RotateTo>(duration, angle); }

bool RotateTo::init(float duration, float angle) {
    angle_ = angle;
    return initWithDuration(duration);
}

RotateTo* RotateTo::clone() const { return create(duration_, angle_); }

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = normalizedDegrees(target->getRotation());
    end_ = normalizedDegrees(angle_);
    diff_ = end_ - start_;
    // Picks the shorter way round, with diff_ in [-180, 180). From 350 to 10 the difference of
    // -340 becomes 20; from 10 to 350 it becomes -20. An exact half turn always runs towards
    // smaller angles.
    if (diff_ >= 180.0f) diff_ -= 360.0f;
    if (diff_ < -180.0f) diff_ += 360.0f;
}

// On the way the angle may leave 0..360: from 350 to 10 it climbs towards 370, and the last step
// then sets 10, which looks the same.
void RotateTo::update(float t) {
    if (!target_) return;
    // The start is folded into one turn, which looks the same as the node's own angle.
    target_->setRotation(t == 1.0f ? end_ : start_ + diff_ * t);
}

RotateBy* RotateBy::create(float duration, float angle) { return createAutoreleased<RotateBy>(duration, angle); }

bool RotateBy::init(float duration, float angle) {
    angle_ = angle;
    return initWithDuration(duration);
}

RotateBy* RotateBy::clone() const { return create(duration_, angle_); }
RotateBy* RotateBy::reverse() const { return create(duration_, -angle_); }

// Nothing is folded here, so an angle of 720 makes two full turns.
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getRotation();
}

void RotateBy::update(float t) {
    if (!target_) return;
    // Counted from the start, not step by step, so n turns of a degrees end at start + n * a.
    start_ += target_->getRotation() - previous_;
    const float next = start_ + angle_ * t;
    target_->setRotation(next);
    previous_ = next;
}

// ---------------------------------------------------------------------------------------------
// Fade and tint

FadeTo* FadeTo::create(float duration, uint8_t opacity) { return createAutoreleased<FadeTo>(duration, opacity); }

bool FadeTo::init(float duration, uint8_t opacity) {
    to_ = opacity;
    return initWithDuration(duration);
}

FadeTo* FadeTo::clone() const { return create(duration_, to_); }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (target_) target_->setOpacity(lerpChannel(from_, to_, t));
}

// Fades from the opacity the node has at the start, not from 0, so an opaque node shows no change.
FadeIn* FadeIn::create(float duration) { return createAutoreleased<FadeIn>(duration, uint8_t(255)); }
FadeIn* FadeIn::clone() const { return create(duration_); }
// The reverse goes to 0, whatever the opacity was before the fade in.
FadeTo* FadeIn::reverse() const { return FadeOut::create(duration_); }

FadeOut* FadeOut::create(float duration) { return createAutoreleased<FadeOut>(duration, uint8_t(0)); }
FadeOut* FadeOut::clone() const { return create(duration_); }
FadeTo* FadeOut::reverse() const { return FadeIn::create(duration_); }

TintTo* TintTo::create(float duration, const Color3B& color) { return createAutoreleased<TintTo>(duration, color); }

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    return create(duration, Color3B(red, green, blue));
}

bool TintTo::init(float duration, const Color3B& color) {
    to_ = color;
    return initWithDuration(duration);
}

TintTo* TintTo::clone() const { return create(duration_, to_); }

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

void TintTo::update(float t) {
    if (!target_) return;
    target_->setColor(Color3B(lerpChannel(from_.r, to_.r, t), lerpChannel(from_.g, to_.g, t),
                              lerpChannel(from_.b, to_.b, t)));
}

TintBy* TintBy::create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
    return createAutoreleased<TintBy>(duration, deltaRed, deltaGreen, deltaBlue);
}

bool TintBy::init(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
    dr_ = deltaRed;
    dg_ = deltaGreen;
    db_ = deltaBlue;
    return initWithDuration(duration);
}

TintBy* TintBy::clone() const { return create(duration_, dr_, dg_, db_); }

// The clamp can keep this from restoring the colour: 200 plus 100 stops at 255, and taking 100 off
// again leaves 155. The casts are there because negating an int16_t yields an int.
TintBy* TintBy::reverse() const {
    return create(duration_, int16_t(-dr_), int16_t(-dg_), int16_t(-db_));
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

// The target channel may lie outside 0..255. From 200 with a delta of 100 it reaches 255 at t =
// 0.55 and stays there for the rest of the run.
void TintBy::update(float t) {
    if (!target_) return;
    target_->setColor(Color3B(lerpChannel(from_.r, from_.r + dr_, t), lerpChannel(from_.g, from_.g + dg_, t),
                              lerpChannel(from_.b, from_.b + db_, t)));
}

// ---------------------------------------------------------------------------------------------
// Delay

DelayTime* DelayTime::create(float duration) { return createAutoreleased<DelayTime>(duration); }
DelayTime* DelayTime::clone() const { return create(duration_); }
// Waiting is the same in both directions, so a reversed sequence keeps its pauses.
DelayTime* DelayTime::reverse() const { return create(duration_); }

}  // namespace engine
