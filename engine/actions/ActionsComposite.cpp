/*
 * Runs actions made of other actions by turning the time a composite is given into time for its
 * parts. Sequence, Spawn and Repeat multiply the fraction passed to update by their own duration
 * and work out each part's local fraction; TargetedAction hands the fraction on, while
 * RepeatForever and Speed work on the raw dt in step. A run goes from startWithTarget, which
 * resets the per-run state, through the updates to stop, which is passed on to inner actions that
 * still have a target. Inner actions are retained during init and released in the destructor, and
 * the other methods rely on init having succeeded.
 */
#include "ActionsComposite.h"

#include <algorithm>
#include <cmath>

#include "ActionsInterval.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {

// Gives null both for a null action and for a copy that is not a FiniteTimeAction, so callers have
// one failure to test for.
FiniteTimeAction* cloneFinite(const FiniteTimeAction* action) {
    return action ? dynamic_cast<FiniteTimeAction*>(action->clone()) : nullptr;
}

// The actions a sequence or spawn keeps: nulls dropped (a trailing null ends a list on purpose;
// one in the middle is a factory that failed, worth a line), and an object listed twice gets a
// copy, since one object can hold the state of only one run. Each kept action is retained.
std::vector<FiniteTimeAction*> keepActions(const std::vector<FiniteTimeAction*>& actions, const char* owner) {
    // A null is only reported once a real action follows it: (a, null) stays silent, while (a,
    // null, b) logs on reaching b, and at most once per list. The references taken here pass to
    // the caller, which has to release them.
    std::vector<FiniteTimeAction*> kept;
    bool sawNull = false, logged = false;
    for (FiniteTimeAction* a : actions) {
        if (!a) {
            sawNull = true;
            continue;
        }
        if (sawNull && !logged) {
            log("%s: a null action in the list was skipped", owner);
            logged = true;
        }
        FiniteTimeAction* own = std::find(kept.begin(), kept.end(), a) != kept.end() ? cloneFinite(a) : a;
        if (!own) continue;
        own->retain();
        kept.push_back(own);
    }
    return kept;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Sequence

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Sequence>(actions);
}

// Lays the steps end to end on one time line. A delay of 1, a call and a move of 2 become 0 to 1,
// 1 to 1 and 1 to 3, with a duration of 3. An instant step thus has equal begin and end, which is
// how update finds it due as soon as the step before it ends.
bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    double time = 0;
    for (FiniteTimeAction* a : keepActions(actions, "Sequence")) {
        Step step;
        step.action = a;
        step.instant = a->isInstant();
        step.begin = time;
        if (!step.instant) time += a->getDuration();
        step.end = time;
        steps_.push_back(step);
    }
    if (steps_.empty()) return false;
    return initWithDuration(static_cast<float>(time));
}

Sequence::~Sequence() {
    for (Step& s : steps_) s.action->release();
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const Step& s : steps_) copies.push_back(cloneFinite(s.action));
    // One failed copy fails the whole clone. Passing the null on to create would merely skip it
    // and give a shorter sequence with different timing.
    if (std::find(copies.begin(), copies.end(), nullptr) != copies.end()) return nullptr;
    return create(copies);
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (auto it = steps_.rbegin(); it != steps_.rend(); ++it) {
        FiniteTimeAction* r = it->action->reverse();
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return create(reversed);
}

bool Sequence::isInstant() const {
    return std::all_of(steps_.begin(), steps_.end(), [](const Step& s) { return s.instant; });
}

// No step is started here. Each one starts in runStep when its turn comes, so it begins from the
// node as the earlier steps left it.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (Step& s : steps_) s.started = s.fired = false;
    current_ = 0;
    overshooting_ = false;
}

// Steps are not stopped as they end, only here, so a finished step can still be moved back by an
// ease. Steps that were never reached are left alone.
void Sequence::stop() {
    for (Step& s : steps_)
        if (s.started && s.action->getTarget()) s.action->stop();
    ActionInterval::stop();
}

void Sequence::runStep(Step& step, float t) {
    if (!step.started) {
        startInner(step.action, target_);
        step.started = true;
    }
    step.action->update(t);
}

void Sequence::update(float t) {
    if (!target_) return;
    // Take a delay of 1, a call and a move of 2, with t going from 0.3 to 0.5. T becomes 1.5, the
    // search below passes the first two steps and k is 2: the delay gets exactly 1, the call
    // fires, and the move starts and gets (1.5 - 1) / 2 = 0.25, all in one update. The tolerance
    // lets a step count as ended when rounding leaves T a hair short.
    const double T = double(t) * double(duration_);
    const size_t n = steps_.size();

    // k: the first step not complete at time T.
    size_t k = current_;
    while (k < n && steps_[k].end <= T + kTimeTolerance) ++k;
    while (k > 0 && steps_[k - 1].end > T + kTimeTolerance) --k;

    // current_ equals the number of steps once all are complete, hence the clamp to the last
    // index. The steps are rewound last to first, and step k itself gets its fraction further
    // down.
    if (k < current_) {
        // Back in time (an ease swinging back): later steps return to their start. Instant
        // steps already run stay run.
        for (size_t i = std::min(current_, n - 1); i > k; --i)
            if (!steps_[i].instant && steps_[i].started) steps_[i].action->update(0);
        overshooting_ = false;
        current_ = k;
    }
    // Forward: every step passed ends exactly, in order, and its leftover time goes on.
    for (size_t i = current_; i < k; ++i) {
        Step& s = steps_[i];
        if (s.instant) {
            if (!s.fired) {
                s.fired = true;
                runStep(s, 1.0f);
            }
        } else {
            if (isStopRequested() && !s.started) return;  // stopped: nothing timed starts
            runStep(s, 1.0f);
        }
        // Moved on after each step rather than once at the end, so that when the loop returns
        // early the next update resumes at the first step that has not been run.
        current_ = i + 1;
        if (!target_) return;
    }

    if (k < n) {
        Step& s = steps_[k];
        // An instant step can only be the incomplete one when it is the first and T is below zero,
        // as when an ease dips under its start; any later one shares its end with the step before
        // it. It waits for time to come back.
        if (s.instant || (isStopRequested() && !s.started)) return;
        const double length = s.end - s.begin;
        runStep(s, length > 0 ? static_cast<float>((T - s.begin) / length) : 1.0f);
        return;
    }
    // Past the end, which only an ease does: the last timed step overshoots with it and comes back.
    Step& last = steps_[n - 1];
    const double length = last.end - last.begin;
    if (last.instant || length <= 0) return;
    // With a duration of 3 and a last step from 1 to 3, t = 1.1 gives T = 3.3 and the step gets
    // 2.3 / 2 = 1.15. A sequence that ends in an instant step does not overshoot.
    if (T > double(duration_) + kTimeTolerance) {
        runStep(last, static_cast<float>((T - last.begin) / length));
        overshooting_ = true;
    } else if (overshooting_) {
        // Back within the end: the overshot step is set to exactly 1 once, otherwise it would keep
        // its last overshot value.
        runStep(last, 1.0f);
        overshooting_ = false;
    }
}

// ---------------------------------------------------------------------------------------------
// Spawn

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) { return createAutoreleased<Spawn>(actions); }

// Instant parts add nothing to the duration, so a spawn made only of them lasts 0.
bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    float longest = 0;
    for (FiniteTimeAction* a : keepActions(actions, "Spawn")) {
        Part part;
        part.action = a;
        part.instant = a->isInstant();
        if (!part.instant) longest = std::max(longest, a->getDuration());
        parts_.push_back(part);
    }
    if (parts_.empty()) return false;
    return initWithDuration(longest);
}

Spawn::~Spawn() {
    for (Part& p : parts_) p.action->release();
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const Part& p : parts_) copies.push_back(cloneFinite(p.action));
    if (std::find(copies.begin(), copies.end(), nullptr) != copies.end()) return nullptr;
    return create(copies);
}

Spawn* Spawn::reverse() const {
    // Played backwards the shorter parts end together with the longest, so they start late.
    std::vector<FiniteTimeAction*> reversed;
    for (const Part& p : parts_) {
        FiniteTimeAction* r = p.action->reverse();
        if (!r) return nullptr;
        // In a spawn of length 3, a part of length 1 gets a delay of 2 before its reverse. An
        // instant part, which ran at the start, waits the full 3 and so runs at the end.
        const float wait = duration_ - (p.instant ? 0.0f : p.action->getDuration());
        if (wait > float(kTimeTolerance)) r = Sequence::create(DelayTime::create(wait), r);
        reversed.push_back(r);
    }
    return create(reversed);
}

bool Spawn::isInstant() const {
    return std::all_of(parts_.begin(), parts_.end(), [](const Part& p) { return p.instant; });
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    started_ = false;
    for (Part& p : parts_) {
        p.fired = false;
        p.last = -1e30f;
    }
}

void Spawn::stop() {
    if (started_)
        for (Part& p : parts_)
            if (p.action->getTarget()) p.action->stop();
    ActionInterval::stop();
}

void Spawn::update(float t) {
    if (!target_) return;
    if (!started_) {
        started_ = true;
        // All parts are started before any is updated, so none starts from a node that another
        // part of this spawn has already changed.
        for (Part& p : parts_) startInner(p.action, target_);
    }
    const double T = double(t) * double(duration_);
    const bool pastEnd = T > double(duration_) + kTimeTolerance;
    for (Part& p : parts_) {
        if (p.instant) {
            if (!p.fired) {
                p.fired = true;
                p.action->update(1.0f);
            }
            continue;
        }
        const double d = p.action->getDuration();
        // With parts of 1 and 2, T = 1.5 gives the short part 1.5, which is cut to exactly 1
        // below, and the long one 0.75. At T = 2.2 the short part stays at 1 while the long one
        // follows the ease to 1.1.
        float local = d > 0 ? static_cast<float>(T / d) : 1.0f;
        // A part ends exactly; past the end only the longest parts follow an overshooting ease.
        if (T + kTimeTolerance >= d && (!pastEnd || d + kTimeTolerance < duration_)) local = 1.0f;
        // A finished part gets its final 1 once and is then left alone while the longer parts run
        // on. The starting value of last is far outside normal fractions, so the first update gets
        // through.
        if (local == p.last) continue;
        p.last = local;
        p.action->update(local);
    }
}

// ---------------------------------------------------------------------------------------------
// Repeat

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) { return createAutoreleased<Repeat>(action, times); }

bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    if (!action) return false;
    inner_ = action;
    inner_->retain();
    times_ = times;
    // Timed actions of practically no length are treated as instant too, because update divides by
    // the inner duration. This makes instant_ wider than isInstant(), which asks only the inner
    // action.
    instant_ = action->isInstant() || action->getDuration() <= 1e-6f;
    return initWithDuration(instant_ ? 0.0f : action->getDuration() * float(times));
}

Repeat::~Repeat() {
    if (inner_) inner_->release();
}

Repeat* Repeat::clone() const {
    FiniteTimeAction* copy = cloneFinite(inner_);
    return copy ? create(copy, times_) : nullptr;
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = inner_->reverse();
    return r ? create(r, times_) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    round_ = 0;
    innerStarted_ = false;
}

void Repeat::stop() {
    if (inner_->getTarget()) inner_->stop();
    ActionInterval::stop();
}

void Repeat::update(float t) {
    if (!target_ || times_ == 0) return;
    if (instant_) {
        // Rounds of no length all happen at once.
        for (; round_ < times_; ++round_) {
            // After a stop request the remaining rounds of a truly instant action still run, but a
            // timed one of no length does not start another round.
            if (isStopRequested() && !inner_->isInstant()) return;
            startInner(inner_, target_);
            inner_->update(1.0f);
        }
        return;
    }
    const double d = inner_->getDuration();
    const double T = double(t) * double(duration_);
    // With rounds of 0.5 repeated 3 times, t = 0.8 gives T = 1.2 and floor(2.4) = 2 whole rounds;
    // the third then gets (1.2 - 1.0) / 0.5 = 0.4. The goal is clamped before the cast, since an
    // ease can push T below zero or past the last round and unsigned cannot hold a negative value.
    const double reached = std::floor((T + kTimeTolerance) / d);
    const unsigned goal = reached <= 0 ? 0u : (reached >= double(times_) ? times_ : unsigned(reached));
    // Every round passed this frame ends exactly before the next one starts.
    while (round_ < goal) {
        if (!innerStarted_) {
            if (isStopRequested()) return;
            startInner(inner_, target_);
        }
        inner_->update(1.0f);
        ++round_;
        innerStarted_ = false;
    }
    // All rounds are done, so an ease that overshoots or swings back from here has no effect on
    // the inner action.
    if (round_ >= times_) return;
    if (!innerStarted_) {
        if (isStopRequested()) return;
        startInner(inner_, target_);
        innerStarted_ = true;
    }
    float local = static_cast<float>((T - double(round_) * d) / d);
    if (round_ > 0 && local < 0) local = 0;  // an ease swinging back does not undo whole rounds
    inner_->update(local);
}

// ---------------------------------------------------------------------------------------------
// RepeatForever

RepeatForever* RepeatForever::create(ActionInterval* action) { return createAutoreleased<RepeatForever>(action); }

bool RepeatForever::init(ActionInterval* action) {
    if (!action) return false;
    inner_ = action;
    inner_->retain();
    return true;
}

RepeatForever::~RepeatForever() {
    if (inner_) inner_->release();
}

RepeatForever* RepeatForever::clone() const {
    auto* copy = dynamic_cast<ActionInterval*>(inner_->clone());
    return copy ? create(copy) : nullptr;
}

RepeatForever* RepeatForever::reverse() const {
    auto* r = dynamic_cast<ActionInterval*>(inner_->reverse());
    return r ? create(r) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    startInner(inner_, target);
}

void RepeatForever::stop() {
    if (inner_->getTarget()) inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    if (!target_) return;
    inner_->step(dt);
    // A round that ends mid-frame hands the rest of the frame to the next round.
    for (int rounds = 0; inner_->isDone() && target_; ++rounds) {
        if (isStopRequested()) return;
        // Read before startInner, which begins a new run of the same object. If 0.15 is left over
        // and a round lasts 0.1, the next round uses 0.1 and the one after it gets 0.05.
        const float carry = inner_->getOvershoot();
        startInner(inner_, target_);
        // The new round is already started when this returns, so the next step continues it;
        // whatever time was left over is dropped. Without the two limits, rounds that use up
        // little or no time could hold the frame here.
        if (inner_->getDuration() < 1e-4f || rounds >= 10000) return;  // zero-length rounds: one a frame
        inner_->step(carry);
    }
}

// ---------------------------------------------------------------------------------------------
// TargetedAction

TargetedAction* TargetedAction::create(Node* target, FiniteTimeAction* action) {
    return createAutoreleased<TargetedAction>(target, action);
}

bool TargetedAction::init(Node* target, FiniteTimeAction* action) {
    if (!target || !action) return false;
    forced_ = target;
    forced_->retain();
    inner_ = action;
    inner_->retain();
    instant_ = action->isInstant();
    return initWithDuration(instant_ ? 0.0f : action->getDuration());
}

TargetedAction::~TargetedAction() {
    if (inner_) inner_->release();
    if (forced_) forced_->release();
}

// The copy aims at the same node, not at a copy of it.
TargetedAction* TargetedAction::clone() const {
    FiniteTimeAction* copy = cloneFinite(inner_);
    return copy ? create(forced_, copy) : nullptr;
}

TargetedAction* TargetedAction::reverse() const {
    FiniteTimeAction* r = inner_->reverse();
    return r ? create(forced_, r) : nullptr;
}

// The action itself belongs to the node that runs it, while the inner action is started on
// forced_, whatever target is passed in.
void TargetedAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    fired_ = false;
    startInner(inner_, forced_);
}

void TargetedAction::stop() {
    if (inner_->getTarget()) inner_->stop();
    ActionInterval::stop();
}

void TargetedAction::update(float t) {
    if (!target_) return;
    if (instant_) {
        if (!fired_) {
            fired_ = true;
            inner_->update(1.0f);
        }
        return;
    }
    inner_->update(t);
}

// ---------------------------------------------------------------------------------------------
// Speed

Speed* Speed::create(Action* action, float speed) { return createAutoreleased<Speed>(action, speed); }

bool Speed::init(Action* action, float speed) {
    if (!action) return false;
    inner_ = action;
    inner_->retain();
    speed_ = speed;
    return true;
}

Speed::~Speed() {
    if (inner_) inner_->release();
}

Speed* Speed::clone() const {
    Action* copy = inner_->clone();
    return copy ? create(copy, speed_) : nullptr;
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    startInner(inner_, target);
}

void Speed::stop() {
    if (inner_->getTarget()) inner_->stop();
    Action::stop();
}

// The end is decided by the inner action alone, so wrapping one that never finishes, such as
// RepeatForever, never finishes either.
bool Speed::isDone() const { return inner_->isDone(); }

// Only the time of this step is scaled, so a speed changed mid-run applies from the next step
// without shifting what has already played. At speed 2 a dt of 0.1 becomes 0.2, and at 0 the inner
// action is stepped without advancing.
void Speed::step(float dt) {
    if (target_) inner_->step(dt * speed_);
}

}  // namespace engine
