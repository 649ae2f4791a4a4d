// Actions made of actions: sequence, spawn, repeat, repeat forever, an action aimed at another
// node, and a speed change. Time carries over: when a step of a sequence or a round of a repeat
// ends part-way through a frame, the rest of that frame goes to the next step, so no step is
// lost or doubled and the total time is the sum of the parts.
#pragma once
#include <type_traits>
#include <vector>

#include "Action.h"

namespace engine {

// Runs its actions one after the other. Instant steps run in the tick in which the step before
// them ends. When a step stops the node's actions (this sequence included), the instant steps
// due in that tick still run; nothing timed starts after that.
class Sequence : public ActionInterval {
public:
    // Sequence::create(a, b, c) with any number of actions; a trailing null is allowed and
    // ignored, and so is a null from a factory that failed (with a log line).
    template <typename... Actions,
              typename = std::enable_if_t<(std::is_convertible_v<Actions, FiniteTimeAction*> && ...)>>
    static Sequence* create(Actions... actions) {
        return create(std::vector<FiniteTimeAction*>{static_cast<FiniteTimeAction*>(actions)...});
    }
    // Null when there is no action at all.
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    ~Sequence() override;

    Sequence* clone() const override;
    // Null when a step has no reverse.
    Sequence* reverse() const override;
    bool isInstant() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    size_t getActionCount() const { return steps_.size(); }
    FiniteTimeAction* getAction(size_t index) const { return index < steps_.size() ? steps_[index].action : nullptr; }

private:
    struct Step {
        FiniteTimeAction* action = nullptr;
        double begin = 0, end = 0;
        bool instant = false;
        bool started = false;
        bool fired = false;  // instant steps run once per run of the sequence, eases or not
    };
    void runStep(Step& step, float t);
    std::vector<Step> steps_;
    size_t current_ = 0;  // the first step not yet complete
    bool overshooting_ = false;
};

// Runs its actions together; it lasts as long as the longest. Instant actions run at its start.
class Spawn : public ActionInterval {
public:
    template <typename... Actions,
              typename = std::enable_if_t<(std::is_convertible_v<Actions, FiniteTimeAction*> && ...)>>
    static Spawn* create(Actions... actions) {
        return create(std::vector<FiniteTimeAction*>{static_cast<FiniteTimeAction*>(actions)...});
    }
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    ~Spawn() override;

    Spawn* clone() const override;
    Spawn* reverse() const override;
    bool isInstant() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    struct Part {
        FiniteTimeAction* action = nullptr;
        bool instant = false;
        bool fired = false;
        float last = -1e30f;
    };
    std::vector<Part> parts_;
    bool started_ = false;
};

// Runs an action `times` times in a row; each round restarts it from the node's state then.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool init(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;

    Repeat* clone() const override;
    Repeat* reverse() const override;
    bool isInstant() const override { return inner_->isInstant(); }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    FiniteTimeAction* getInnerAction() const { return inner_; }

private:
    FiniteTimeAction* inner_ = nullptr;
    unsigned times_ = 0;
    unsigned round_ = 0;  // rounds completed
    bool innerStarted_ = false;
    bool instant_ = false;
};

// Runs an action again and again until stopped.
class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* action);
    bool init(ActionInterval* action);
    ~RepeatForever() override;

    RepeatForever* clone() const override;
    RepeatForever* reverse() const;
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return false; }
    void step(float dt) override;
    ActionInterval* getInnerAction() const { return inner_; }

private:
    ActionInterval* inner_ = nullptr;
};

// Runs an action on another node, as a step of this node's sequence. Keeps that node alive
// while it is held.
class TargetedAction : public ActionInterval {
public:
    static TargetedAction* create(Node* target, FiniteTimeAction* action);
    bool init(Node* target, FiniteTimeAction* action);
    ~TargetedAction() override;

    TargetedAction* clone() const override;
    TargetedAction* reverse() const override;
    bool isInstant() const override { return instant_; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Node* getForcedTarget() const { return forced_; }

private:
    Node* forced_ = nullptr;
    FiniteTimeAction* inner_ = nullptr;
    bool instant_ = false, fired_ = false;
};

// Runs an action faster (speed > 1) or slower (< 1); the speed may change while it runs.
class Speed : public Action {
public:
    static Speed* create(Action* action, float speed);
    bool init(Action* action, float speed);
    ~Speed() override;

    Speed* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override;
    void step(float dt) override;
    void setSpeed(float speed) { speed_ = speed; }
    float getSpeed() const { return speed_; }
    Action* getInnerAction() const { return inner_; }

private:
    Action* inner_ = nullptr;
    float speed_ = 1;
};

}  // namespace engine
