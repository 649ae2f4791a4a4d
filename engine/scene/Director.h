// The director: the one object that runs the game. It holds the scene stack, the scheduler, the
// action manager, the event dispatcher and the view, and ticks one frame per mainLoop() call.
// Scene changes asked for during a frame take effect at the start of the next one, so a screen
// may replace itself from its own callbacks.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GLView.h"
#include "engine/base/Types.h"

namespace engine {

class ActionManager;
class DrawList;
class EventDispatcher;
class FrameRenderer;
class Scene;
class Scheduler;

class Director {
public:
    static Director* getInstance();
    // Null before the first getInstance() (node destructors at exit use it).
    static Director* getInstanceIfExists();

    // Scenes -------------------------------------------------------------------------------------
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    Scene* getRunningScene() const;
    size_t getSceneCount() const { return stack_.size(); }
    // Applies a pending replace, push or pop now (the frame loop does it at the start of a frame).
    void applyPendingScene();

    // Frame loop ---------------------------------------------------------------------------------
    // One frame of `dt` seconds: scene change, scheduler (actions first), drawing if a renderer
    // presents or a capture waits, then the autorelease pass. Does nothing while stopped.
    void mainLoop(float dt);
    void mainLoop() { mainLoop(static_cast<float>(animationInterval_)); }
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    void setAnimationInterval(double seconds) { animationInterval_ = seconds > 0 ? seconds : 1.0 / 60; }
    double getAnimationInterval() const { return animationInterval_; }
    uint64_t getTotalFrames() const { return totalFrames_; }
    double getGameTime() const { return gameTime_; }
    void end() { ending_ = true; }
    bool isEnding() const { return ending_; }

    // Services -----------------------------------------------------------------------------------
    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_.get(); }

    // View ---------------------------------------------------------------------------------------
    GLView* getOpenGLView() { return &view_; }
    Size getWinSize() const { return view_.getDesignResolutionSize(); }
    Size getVisibleSize() const { return view_.getVisibleSize(); }
    Vec2 getVisibleOrigin() const { return view_.getVisibleOrigin(); }
    void setContentScaleFactor(float f) { contentScaleFactor_ = f > 0 ? f : 1; }
    float getContentScaleFactor() const { return contentScaleFactor_; }

    // Drawing ------------------------------------------------------------------------------------
    // The renderer also receives every texture the cache makes from then on (prepareTexture).
    void setRenderer(FrameRenderer* renderer);
    FrameRenderer* getRenderer() const { return renderer_; }
    // Visits the running scene into `list`.
    void visitScene(DrawList& list);
    // Renders the next frame into `path` and calls back with (success, path) after that frame.
    void captureScreen(std::function<void(bool, const std::string&)> callback, const std::string& path);

    // Tests: drop every scene, schedule, action, listener, pending capture and cached texture or
    // animation; input on.
    void reset();

private:
    Director();
    enum class Pending { None, Replace, Push, Pop };
    void render();

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<EventDispatcher> eventDispatcher_;
    GLView view_;
    std::vector<Scene*> stack_;
    Scene* nextScene_ = nullptr;
    Pending pending_ = Pending::None;
    bool animating_ = true;
    bool ending_ = false;
    double animationInterval_ = 1.0 / 60;
    uint64_t totalFrames_ = 0;
    double gameTime_ = 0;
    float contentScaleFactor_ = 1;
    FrameRenderer* renderer_ = nullptr;
    struct Capture {
        std::function<void(bool, const std::string&)> callback;
        std::string path;
    };
    std::vector<Capture> captures_;
};

}  // namespace engine
