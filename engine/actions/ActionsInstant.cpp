/*
 * Makes one change to a node, or calls one function, in a single update() that ignores its
 * progress value. The settings given to create() are kept in the action, and clone() hands them to
 * create() again for a fresh copy. Without a target the node changes are skipped; only CallFunc
 * acts regardless, since it needs no node.
 */
#include "ActionsInstant.h"

#include "engine/scene/Node.h"

namespace engine {

Show* Show::create() { return createAutoreleased<Show>(); }
Show* Show::clone() const { return create(); }
// The reverse is a plain Hide, not a return to the earlier state: a node that was visible before
// Show ends up hidden.
ActionInstant* Show::reverse() const { return Hide::create(); }
void Show::update(float) {
    if (target_) target_->setVisible(true);
}

Hide* Hide::create() { return createAutoreleased<Hide>(); }
Hide* Hide::clone() const { return create(); }
ActionInstant* Hide::reverse() const { return Show::create(); }
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() { return createAutoreleased<ToggleVisibility>(); }
ToggleVisibility* ToggleVisibility::clone() const { return create(); }
// A toggle undoes itself, so its reverse is another toggle.
ToggleVisibility* ToggleVisibility::reverse() const { return create(); }
void ToggleVisibility::update(float) {
    if (target_) target_->setVisible(!target_->isVisible());
}

RemoveSelf* RemoveSelf::create(bool cleanup) { return createAutoreleased<RemoveSelf>(cleanup); }
RemoveSelf* RemoveSelf::clone() const { return create(cleanup_); }
void RemoveSelf::update(float) {
    if (target_) target_->removeFromParentAndCleanup(cleanup_);
}

Place* Place::create(const Vec2& position) { return createAutoreleased<Place>(position); }
Place* Place::clone() const { return create(position_); }
void Place::update(float) {
    if (target_) target_->setPosition(position_);
}

CallFunc* CallFunc::create(std::function<void()> function) {
    return createAutoreleased<CallFunc>(std::move(function));
}

bool CallFunc::init(std::function<void()> function) {
    function_ = std::move(function);
    return true;
}

// The copy has its own std::function; whatever the function captured by pointer or reference is
// still shared.
CallFunc* CallFunc::clone() const { return create(function_); }
// A call cannot be undone, so the reverse makes the same call again.
CallFunc* CallFunc::reverse() const { return clone(); }

void CallFunc::update(float) {
    // A copy: the function may stop the sequence that holds this action.
    if (function_) {
        const std::function<void()> function = function_;
        function();
    }
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    return createAutoreleased<CallFuncN>(std::move(function));
}

bool CallFuncN::init(std::function<void(Node*)> function) {
    function_ = std::move(function);
    return true;
}

CallFuncN* CallFuncN::clone() const { return create(function_); }
CallFuncN* CallFuncN::reverse() const { return clone(); }

void CallFuncN::update(float) {
    if (function_ && target_) {
        // Copied for the same reason as in CallFunc: function_ could be destroyed while it runs.
        const std::function<void(Node*)> function = function_;
        function(target_);
    }
}

}  // namespace engine
