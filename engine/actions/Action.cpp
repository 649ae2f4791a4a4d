#include "Action.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Action::startWithTarget(Node* target) {
    originalTarget_ = target_ = target;
}

void Action::stop() { target_ = nullptr; }

void Action::step(float) {}

bool ActionInterval::initWithDuration(float duration) {
    // A zero duration would divide by zero; the smallest positive step keeps "done at once".
    duration_ = duration > 0 ? duration : 1e-6f;
    elapsed_ = 0;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
}

bool ActionInterval::isDone() const { return elapsed_ + kTimeTolerance >= duration_; }

float ActionInterval::getOvershoot() const {
    return static_cast<float>(std::max(0.0, elapsed_ - double(duration_)));
}

float ActionInterval::progress() const {
    if (isDone()) return 1.0f;
    return static_cast<float>(std::max(0.0, elapsed_ / std::max(double(duration_), 1e-6)));
}

void ActionInterval::step(float dt) {
    // Time never runs backwards here; a NaN frame time counts as no time.
    if (dt > 0) elapsed_ += dt;
    update(progress());
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    done_ = true;
    update(1);
}

}  // namespace engine
