// Actions change a node over time. The action manager steps every running action once per frame:
// an interval action maps elapsed/duration to update(t) with t in [0, 1]; an instant action does
// its work in its first step. Actions are Refs: retained by the manager while they run, and every
// action can be cloned, so one built action can be run on many nodes or run again.
// Time counts from the frame after the action is run: run at frame k, a 0.5 s action run at
// 60 fps ends in frame k + 30, the same frame as a 0.5 s one-shot schedule made at that moment.
#pragma once
#include "engine/base/Ref.h"

namespace engine {

class Node;

// Sums of per-frame float steps fall a hair short of round durations (60 x 1/60 s < 1 s);
// an action or timer this close to its end counts as ended, so it ends in the frame it should.
constexpr double kTimeTolerance = 1e-5;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    virtual Action* clone() const = 0;
    // Called when the action starts on a node (also when a sequence or repeat restarts it).
    virtual void startWithTarget(Node* target);
    // Called when it ends or is stopped; the target is cleared.
    virtual void stop();
    virtual bool isDone() const { return true; }
    // One frame of `dt` seconds.
    virtual void step(float dt);
    // Progress 0..1 (eases may pass values a little outside).
    virtual void update(float) {}

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

protected:
    Action() = default;
    // True while the run this action belongs to has been stopped from inside its own step (a call
    // in a sequence that stops its own node's actions). Composites then run only the instant steps
    // due in this tick and start nothing timed; the manager stops the run when its step returns.
    bool isStopRequested() const { return stopFlag_ && *stopFlag_; }
    // Starts a part of this action, handing it the stop flag of this run.
    void startInner(Action* inner, Node* target) const {
        inner->stopFlag_ = stopFlag_;
        inner->startWithTarget(target);
    }
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = INVALID_TAG;

private:
    friend class ActionManager;
    const bool* stopFlag_ = nullptr;  // the manager's, set when it runs this action
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }
    // The action that undoes this one over the same time, or null where there is no natural one
    // (absolute targets such as move-to).
    virtual FiniteTimeAction* reverse() const { return nullptr; }
    // Takes no time and does all its work in one step: an instant action, or a composite made
    // only of them. Sequences run such steps even after a stop, like plain calls.
    virtual bool isInstant() const { return false; }

protected:
    float duration_ = 0;
};

class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float duration);
    void startWithTarget(Node* target) override;
    bool isDone() const override;
    void step(float dt) override;
    float getElapsed() const { return static_cast<float>(elapsed_); }
    // Time stepped past the end (what a repeat carries into its next round); 0 while running.
    float getOvershoot() const;

protected:
    // Progress for the elapsed time: exactly 1 once the end is reached.
    float progress() const;
    double elapsed_ = 0;  // double: thousands of frame steps must not drift
};

class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override { return done_; }
    bool isInstant() const override { return true; }
    void step(float dt) override;

protected:
    bool done_ = false;
};

}  // namespace engine
