/*
 * Bends the progress of a timed action: each t given to update() goes through easeCurve(), and the
 * result drives the wrapped action. An ease holds its kind, its parameter and one retained inner
 * action, whose duration it takes over. EaseCurve::create() and the named factories all end in
 * makeEase(), pairing each kind with its own class. clone() and reverse() build a new ease around
 * a copied or reversed inner action, while start and stop are passed on to the inner action as
 * well.
 */
#include "ActionsEase.h"

#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kBackOvershoot = 1.70158f;  // a dip of about 10 % before the start

// Most of the rise comes late: halfway through, the value is (32 - 1) / 1023, about 0.03.
float exponentialIn(float t) { return (std::pow(2.0f, 10.0f * t) - 1.0f) / 1023.0f; }  // exactly 0 and 1 at the ends

// Four parabolas of equal steepness with their low points at 0, 0.75, 0.9375 and 0.984375. As k is
// 2.75 squared, each one reaches 1 where the next takes over: the second is centred on 1.5 / 2.75,
// and at 2 / 2.75 it gives 0.25 + 0.75 = 1. Changing k or a single offset alone would make the
// curve jump.
float bounceOut(float t) {
    const float k = 7.5625f;
    if (t < 1 / 2.75f) return k * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return k * t * t + 0.984375f;
}

// Negative while t is below s / (s + 1), about 0.63 for kBackOvershoot, and 1 at t = 1. A larger s
// deepens the dip.
float backIn(float t, float s) { return t * t * ((s + 1) * t - s); }

// A sine of period p whose swing grows from 1/1024 to 1. The p / 4 shift puts a peak at t = 1,
// where the sine is -1 and the result 1. At t = 0 a remainder of up to 1/1024 can be left, which
// is why easeCurve() answers for the ends itself. p must not be 0.
float elasticIn(float t, float p) {
    return -std::pow(2.0f, 10.0f * (t - 1)) * std::sin((t - 1 - p / 4) * 2 * kPi / p);
}

// Equals 1 - elasticIn(1 - t, p): it leaves from 0 and swings around 1 ever more weakly.
float elasticOut(float t, float p) { return std::pow(2.0f, -10.0f * t) * std::sin((t - p / 4) * 2 * kPi / p) + 1; }

}  // namespace

// An "out" curve is its "in" curve turned around, 1 - in(1 - t). An "in-out" curve plays the "in"
// at double speed and half height, then the "out" the same way, so the halves meet at 0.5.
float easeCurve(EaseKind kind, float t, float parameter) {
    // Held to 0..1 (a NaN reads as 0), with the ends exact whatever the curve's rounding.
    if (!(t > 0)) return 0.0f;
    if (t >= 1) return 1.0f;
    // A NaN parameter fails the comparison too and gets the fallback. Rate 1 leaves the progress
    // linear, and a positive period keeps the elastic curves from dividing by 0.
    const float rate = parameter > 0 ? parameter : 1.0f;
    const float period = parameter > 0 ? parameter : 0.3f;
    switch (kind) {
        case EaseKind::In: return std::pow(t, rate);
        case EaseKind::Out: return 1 - std::pow(1 - t, rate);
        case EaseKind::InOut:
            // With rate 2, t = 0.25 gives 0.5 * 0.5^2 = 0.125 and t = 0.75 gives 1 - 0.125 =
            // 0.875.
            return t < 0.5f ? 0.5f * std::pow(2 * t, rate) : 1 - 0.5f * std::pow(2 * (1 - t), rate);
        case EaseKind::SineIn: return 1 - std::cos(t * kPi / 2);
        case EaseKind::SineOut: return std::sin(t * kPi / 2);
        case EaseKind::SineInOut: return 0.5f * (1 - std::cos(kPi * t));
        case EaseKind::ExponentialIn: return exponentialIn(t);
        case EaseKind::ExponentialOut: return 1 - exponentialIn(1 - t);
        case EaseKind::ExponentialInOut:
            return t < 0.5f ? 0.5f * exponentialIn(2 * t) : 1 - 0.5f * exponentialIn(2 - 2 * t);
        case EaseKind::QuadraticIn: return t * t;
        case EaseKind::QuadraticOut: return 1 - (1 - t) * (1 - t);
        case EaseKind::QuadraticInOut: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case EaseKind::BackIn: return backIn(t, kBackOvershoot);
        case EaseKind::BackOut: return 1 - backIn(1 - t, kBackOvershoot);
        case EaseKind::BackInOut: {
            // Each half is drawn at half height, which would halve the dip too. The larger
            // overshoot, about 2.59, dips by about 20 % before halving and so by about 10 % after
            // it.
            const float s = kBackOvershoot * 1.525f;
            return t < 0.5f ? 0.5f * backIn(2 * t, s) : 1 - 0.5f * backIn(2 - 2 * t, s);
        }
        case EaseKind::BounceIn: return 1 - bounceOut(1 - t);
        case EaseKind::BounceOut: return bounceOut(t);
        case EaseKind::BounceInOut: return t < 0.5f ? 0.5f * (1 - bounceOut(1 - 2 * t)) : 0.5f + 0.5f * bounceOut(2 * t - 1);
        case EaseKind::ElasticIn: return elasticIn(t, period);
        case EaseKind::ElasticOut: return elasticOut(t, period);
        case EaseKind::ElasticInOut:
            // The period counts in the time of each half, so 0.3 here spans 0.15 of the whole run.
            return t < 0.5f ? 0.5f * elasticIn(2 * t, period) : 0.5f * elasticOut(2 * t - 1, period) + 0.5f;
    }
    // Reached only by a value that is no enumerator, which then plays linearly. Without a default
    // case, a compiler can warn about a new kind that has no curve.
    return t;
}

namespace {

// For playing backwards: the reversed action under the mirrored curve retraces the same path in
// time. In at rate 2 is at 0.0625 when t = 0.25; on the way back Out is at 0.9375 when t = 0.75,
// which leaves the same 0.0625. A new in/out pair must be entered here, or the default would
// return it unchanged.
EaseKind mirrorOf(EaseKind kind) {
    switch (kind) {
        case EaseKind::In: return EaseKind::Out;
        case EaseKind::Out: return EaseKind::In;
        case EaseKind::SineIn: return EaseKind::SineOut;
        case EaseKind::SineOut: return EaseKind::SineIn;
        case EaseKind::ExponentialIn: return EaseKind::ExponentialOut;
        case EaseKind::ExponentialOut: return EaseKind::ExponentialIn;
        case EaseKind::QuadraticIn: return EaseKind::QuadraticOut;
        case EaseKind::QuadraticOut: return EaseKind::QuadraticIn;
        case EaseKind::BackIn: return EaseKind::BackOut;
        case EaseKind::BackOut: return EaseKind::BackIn;
        case EaseKind::BounceIn: return EaseKind::BounceOut;
        case EaseKind::BounceOut: return EaseKind::BounceIn;
        case EaseKind::ElasticIn: return EaseKind::ElasticOut;
        case EaseKind::ElasticOut: return EaseKind::ElasticIn;
        default: return kind;  // the in-out curves are their own mirror
    }
}

// T has to be the class that belongs to `kind`; nothing here checks one against the other.
template <typename T>
T* makeEase(EaseKind kind, ActionInterval* action, float parameter) {
    return createAutoreleased<T>(kind, action, parameter);
}

}  // namespace

// Turns a kind known only at run time into its class, so clone() and reverse() yield an
// EaseBackOut, say, and not just some EaseCurve. A new kind needs a case here as well as in
// easeCurve().
EaseCurve* EaseCurve::create(EaseKind kind, ActionInterval* action, float parameter) {
    switch (kind) {
        case EaseKind::In: return makeEase<EaseIn>(kind, action, parameter);
        case EaseKind::Out: return makeEase<EaseOut>(kind, action, parameter);
        case EaseKind::InOut: return makeEase<EaseInOut>(kind, action, parameter);
        case EaseKind::SineIn: return makeEase<EaseSineIn>(kind, action, parameter);
        case EaseKind::SineOut: return makeEase<EaseSineOut>(kind, action, parameter);
        case EaseKind::SineInOut: return makeEase<EaseSineInOut>(kind, action, parameter);
        case EaseKind::ExponentialIn: return makeEase<EaseExponentialIn>(kind, action, parameter);
        case EaseKind::ExponentialOut: return makeEase<EaseExponentialOut>(kind, action, parameter);
        case EaseKind::ExponentialInOut: return makeEase<EaseExponentialInOut>(kind, action, parameter);
        case EaseKind::QuadraticIn: return makeEase<EaseQuadraticIn>(kind, action, parameter);
        case EaseKind::QuadraticOut: return makeEase<EaseQuadraticOut>(kind, action, parameter);
        case EaseKind::QuadraticInOut: return makeEase<EaseQuadraticInOut>(kind, action, parameter);
        case EaseKind::BackIn: return makeEase<EaseBackIn>(kind, action, parameter);
        case EaseKind::BackOut: return makeEase<EaseBackOut>(kind, action, parameter);
        case EaseKind::BackInOut: return makeEase<EaseBackInOut>(kind, action, parameter);
        case EaseKind::BounceIn: return makeEase<EaseBounceIn>(kind, action, parameter);
        case EaseKind::BounceOut: return makeEase<EaseBounceOut>(kind, action, parameter);
        case EaseKind::BounceInOut: return makeEase<EaseBounceInOut>(kind, action, parameter);
        case EaseKind::ElasticIn: return makeEase<EaseElasticIn>(kind, action, parameter);
        case EaseKind::ElasticOut: return makeEase<EaseElasticOut>(kind, action, parameter);
        case EaseKind::ElasticInOut: return makeEase<EaseElasticInOut>(kind, action, parameter);
    }
    return nullptr;
}

// Fails on a null action before anything is stored. The ease keeps its own reference to the
// action, given back in the destructor, and inner_ stays null until this has run, so the methods
// that use it unchecked rely on a successful init.
bool EaseCurve::init(EaseKind kind, ActionInterval* action, float parameter) {
    if (!action) return false;
    kind_ = kind;
    parameter_ = parameter;
    inner_ = action;
    inner_->retain();
    return initWithDuration(action->getDuration());
}

EaseCurve::~EaseCurve() {
    if (inner_) inner_->release();
}

// The inner action is copied too, so the two eases share no running state. Null if the inner copy
// is null or not an ActionInterval.
EaseCurve* EaseCurve::clone() const {
    auto* copy = dynamic_cast<ActionInterval*>(inner_->clone());
    return copy ? create(kind_, copy, parameter_) : nullptr;
}

// Null when the inner action has no reverse, as with a ScaleBy whose factor is 0. The parameter
// carries over as it is: In at rate 3 becomes Out at rate 3.
EaseCurve* EaseCurve::reverse() const {
    auto* r = dynamic_cast<ActionInterval*>(inner_->reverse());
    return r ? create(mirrorOf(kind_), r, parameter_) : nullptr;
}

void EaseCurve::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startInner(inner_, target);
}

// The inner action is stopped first, and only while it has a target.
void EaseCurve::stop() {
    if (inner_->getTarget()) inner_->stop();
    ActionInterval::stop();
}

// Back and elastic curves can hand the inner action a value below 0 or above 1, so it has to cope
// with progress outside the range. The last step gives exactly 1, which the inner actions that
// compare t with 1 depend on.
void EaseCurve::update(float t) {
    if (target_) inner_->update(easeCurve(kind_, t, parameter_));
}

// The rate is stored as given; a value of 0 or less is replaced only inside easeCurve(), so
// getParameter() still returns the original.
EaseIn* EaseIn::create(ActionInterval* a, float rate) { return makeEase<EaseIn>(EaseKind::In, a, rate); }
EaseOut* EaseOut::create(ActionInterval* a, float rate) { return makeEase<EaseOut>(EaseKind::Out, a, rate); }
EaseInOut* EaseInOut::create(ActionInterval* a, float rate) { return makeEase<EaseInOut>(EaseKind::InOut, a, rate); }

// The 0 passed here and by the other factories without a parameter is a filler that their curves
// do not read.
EaseSineIn* EaseSineIn::create(ActionInterval* a) { return makeEase<EaseSineIn>(EaseKind::SineIn, a, 0); }
EaseSineOut* EaseSineOut::create(ActionInterval* a) { return makeEase<EaseSineOut>(EaseKind::SineOut, a, 0); }
EaseSineInOut* EaseSineInOut::create(ActionInterval* a) { return makeEase<EaseSineInOut>(EaseKind::SineInOut, a, 0); }

EaseExponentialIn* EaseExponentialIn::create(ActionInterval* a) {
    return makeEase<EaseExponentialIn>(EaseKind::ExponentialIn, a, 0);
}
EaseExponentialOut* EaseExponentialOut::create(ActionInterval* a) {
    return makeEase<EaseExponentialOut>(EaseKind::ExponentialOut, a, 0);
}
EaseExponentialInOut* EaseExponentialInOut::create(ActionInterval* a) {
    return makeEase<EaseExponentialInOut>(EaseKind::ExponentialInOut, a, 0);
}

EaseQuadraticIn* EaseQuadraticIn::create(ActionInterval* a) {
    return makeEase<EaseQuadraticIn>(EaseKind::QuadraticIn, a, 0);
}
EaseQuadraticOut* EaseQuadraticOut::create(ActionInterval* a) {
    return makeEase<EaseQuadraticOut>(EaseKind::QuadraticOut, a, 0);
}
EaseQuadraticInOut* EaseQuadraticInOut::create(ActionInterval* a) {
    return makeEase<EaseQuadraticInOut>(EaseKind::QuadraticInOut, a, 0);
}

EaseBackIn* EaseBackIn::create(ActionInterval* a) { return makeEase<EaseBackIn>(EaseKind::BackIn, a, 0); }
EaseBackOut* EaseBackOut::create(ActionInterval* a) { return makeEase<EaseBackOut>(EaseKind::BackOut, a, 0); }
EaseBackInOut* EaseBackInOut::create(ActionInterval* a) { return makeEase<EaseBackInOut>(EaseKind::BackInOut, a, 0); }

EaseBounceIn* EaseBounceIn::create(ActionInterval* a) { return makeEase<EaseBounceIn>(EaseKind::BounceIn, a, 0); }
EaseBounceOut* EaseBounceOut::create(ActionInterval* a) { return makeEase<EaseBounceOut>(EaseKind::BounceOut, a, 0); }
EaseBounceInOut* EaseBounceInOut::create(ActionInterval* a) {
    return makeEase<EaseBounceInOut>(EaseKind::BounceInOut, a, 0);
}

// As with the rate, a period of 0 or less is kept as given and read as 0.3 by easeCurve().
EaseElasticIn* EaseElasticIn::create(ActionInterval* a, float period) {
    return makeEase<EaseElasticIn>(EaseKind::ElasticIn, a, period);
}
EaseElasticOut* EaseElasticOut::create(ActionInterval* a, float period) {
    return makeEase<EaseElasticOut>(EaseKind::ElasticOut, a, period);
}
EaseElasticInOut* EaseElasticInOut::create(ActionInterval* a, float period) {
    return makeEase<EaseElasticInOut>(EaseKind::ElasticInOut, a, period);
}

}  // namespace engine
