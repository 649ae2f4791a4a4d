/*
 * Runs the game frame by frame over a stack of scenes, the top one being the running scene. Each
 * mainLoop applies the waiting scene change, ticks the scheduler (which also drives the actions),
 * renders, then drains the autorelease pool. Replace, push and pop requests are only recorded, so
 * a scene that asks for its own replacement is not torn down while its code still runs. The stack
 * and the waiting slot each own one reference to a scene, and applying a change moves that
 * reference from slot to stack.
 */
#include "Director.h"

#include <climits>

#include "engine/actions/ActionManager.h"
#include "engine/nodes/Animation.h"
#include "engine/media/DrawList.h"
#include "EventDispatcher.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/render/Renderer.h"
#include "Scene.h"
#include "Scheduler.h"
#include "engine/media/TextureCache.h"

namespace engine {

namespace {
Director*& instanceSlot() {
    static Director* instance = nullptr;
    return instance;
}
}  // namespace

Director* Director::getInstance() {
    // Never freed: nodes released during static destruction still reach it.
    if (!instanceSlot()) instanceSlot() = new Director();
    return instanceSlot();
}

// Null until getInstance() has run once; asking here never creates the director.
Director* Director::getInstanceIfExists() { return instanceSlot(); }

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      eventDispatcher_(std::make_unique<EventDispatcher>()) {
    view_.setDesignResolutionSize(640, 1136, ResolutionPolicy::SHOW_ALL);
    ActionManager* actions = actionManager_.get();
    scheduler_->scheduleUpdate([actions](float dt) { actions->update(dt); }, actions, INT_MIN, false);
}

Scene* Director::getRunningScene() const { return stack_.empty() ? nullptr : stack_.back(); }

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    // Only the first scene enters at once; with one already on the stack the call becomes a
    // replacement at the next frame.
    if (!stack_.empty()) {
        replaceScene(scene);
        return;
    }
    scene->retain();
    stack_.push_back(scene);
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (stack_.empty()) {
        runWithScene(scene);
        return;
    }
    // Retaining before releasing keeps a scene alive when it is requested twice in a row. There is
    // one slot, so the last request wins: replacing with A, then B, in one frame releases A
    // without it ever entering.
    scene->retain();
    if (nextScene_) nextScene_->release();
    nextScene_ = scene;
    pending_ = Pending::Replace;
}

void Director::pushScene(Scene* scene) {
    if (!scene) return;
    scene->retain();
    if (nextScene_) nextScene_->release();
    nextScene_ = scene;
    pending_ = Pending::Push;
}

void Director::popScene() {
    // A pop also discards a scene still waiting to be pushed or to replace.
    if (nextScene_) nextScene_->release();
    nextScene_ = nullptr;
    pending_ = Pending::Pop;
}

void Director::applyPendingScene() {
    // The request is copied out and cleared first, because onExit and onEnter may ask for another
    // change; that one then waits for the next frame.
    const Pending pending = pending_;
    pending_ = Pending::None;
    Scene* next = nextScene_;
    nextScene_ = nullptr;
    switch (pending) {
        case Pending::None: return;
        case Pending::Replace: {
            if (!stack_.empty()) {
                Scene* old = stack_.back();
                stack_.pop_back();
                if (old->isRunning()) old->onExit();
                old->cleanup();
                old->release();
            }
            stack_.push_back(next);  // keeps the reference taken by replaceScene
            next->onEnter();
            next->onEnterTransitionDidFinish();
            return;
        }
        case Pending::Push: {
            // The covered scene stops hearing ticks, actions and input until it is uncovered.
            if (!stack_.empty() && stack_.back()->isRunning()) stack_.back()->onExit();
            // The covered scene is neither cleaned up nor released, so a later pop can enter it
            // again.
            stack_.push_back(next);
            next->onEnter();
            next->onEnterTransitionDidFinish();
            return;
        }
        case Pending::Pop: {
            if (stack_.empty()) return;
            Scene* old = stack_.back();
            stack_.pop_back();
            if (old->isRunning()) old->onExit();
            old->cleanup();
            old->release();
            if (stack_.empty()) {
                end();
                return;
            }
            stack_.back()->onEnter();
            return;
        }
    }
}

void Director::mainLoop(float dt) {
    // While not animating, scene changes, ticks and captures wait, but the pool is still drained.
    if (!animating_) {
        AutoreleasePool::getInstance().clear();
        return;
    }
    applyPendingScene();
    scheduler_->update(dt);
    // Adds the dt passed in, unaffected by the scheduler's time scale, and after the tick, so
    // scheduled callbacks read the time of the previous frame.
    gameTime_ += dt;
    render();
    AutoreleasePool::getInstance().clear();
    ++totalFrames_;
}

void Director::visitScene(DrawList& list) {
    if (Scene* scene = getRunningScene()) scene->visit(list, AffineTransform::IDENTITY);
}

void Director::render() {
    const bool presents = renderer_ && renderer_->presentsFrames();
    // Without a presenting renderer the draw list is built only when a capture is queued.
    if (!presents && captures_.empty()) return;
    DrawList list;
    visitScene(list);
    if (presents) renderer_->present(list, view_);
    std::vector<Capture> captures;
    // Swapping the queue out lets a callback call captureScreen again without disturbing this
    // loop; the new request is served by the next render.
    captures.swap(captures_);
    for (auto& c : captures) {
        bool ok = false;
        if (renderer_) ok = renderer_->capture(list, view_, c.path);
        else log("Director: no renderer, screen capture to '%s' failed", c.path.c_str());
        if (c.callback) c.callback(ok, c.path);
    }
}

void Director::captureScreen(std::function<void(bool, const std::string&)> callback, const std::string& path) {
    captures_.push_back({std::move(callback), path});
}

void Director::reset() {
    if (nextScene_) nextScene_->release();
    nextScene_ = nullptr;
    pending_ = Pending::None;
    while (!stack_.empty()) {
        Scene* s = stack_.back();
        stack_.pop_back();
        if (s->isRunning()) s->onExit();
        s->cleanup();
        s->release();
    }
    captures_.clear();
    AutoreleasePool::getInstance().clear();
    actionManager_->removeAllActions();
    scheduler_->unscheduleAll();
    scheduler_->setTimeScale(1.0f);  // a test that sped time up must not leak it into the next
    ActionManager* actions = actionManager_.get();
    scheduler_->update(0);  // sweeps what was unscheduled
    // unscheduleAll also dropped the action tick registered in the constructor; without this line
    // no action would advance after a reset.
    scheduler_->scheduleUpdate([actions](float d) { actions->update(d); }, actions, INT_MIN, false);
    eventDispatcher_->removeAllEventListeners();
    AnimationCache::getInstance()->removeAllAnimations();
    TextureCache::getInstance()->removeAllTextures();
    eventDispatcher_->setEnabled(true);
    animating_ = true;
    ending_ = false;
    totalFrames_ = 0;
    gameTime_ = 0;
    setRenderer(nullptr);
}

void Director::setRenderer(FrameRenderer* renderer) {
    renderer_ = renderer;
    // The uploader holds the bare pointer, so detach a renderer with setRenderer(nullptr) before
    // destroying it.
    TextureCache::getInstance()->setUploader(
        renderer ? std::function<void(Texture2D*)>([renderer](Texture2D* t) { renderer->prepareTexture(*t); }) : nullptr);
}

}  // namespace engine
