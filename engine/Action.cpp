/*
 * Starts, steps and stops actions: a start stores the target and resets progress, and each
 * interval or instant step turns that progress into an update call.
 */
#include "Action.h"

#include <algorithm>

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
    firstTick_ = true;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
    firstTick_ = true;
}

bool ActionInterval::isDone() const { return elapsed_ >= duration_; }

void ActionInterval::step(float dt) {
    // The first step after a start ignores dt, so a long frame before it skips nothing: with
    // duration 0.5 and dt 0.25, three steps call update with 0, 0.5 and 1.
    if (firstTick_) {
        firstTick_ = false;
        elapsed_ = 0;
    } else {
        elapsed_ += dt;
    }
    update(std::max(0.0f, std::min(1.0f, elapsed_ / std::max(duration_, 1e-6f))));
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
