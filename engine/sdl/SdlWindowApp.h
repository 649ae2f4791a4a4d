// The desktop window: opens an SDL window showing the portrait design scaled to fit the screen,
// installs an SdlRenderer on the director and runs the frame loop (events, one director frame of
// the real time since the last one, capped, then a wait until the next frame is due). Resizing
// changes the view's frame size; minimising or hiding is the background event and restoring the
// foreground one; closing the window ends the director.
//
//   SdlWindowApp window;
//   if (!window.open()) ...;                 // no display: run headless instead
//   window.setResizeCallback([](int w, int h) { /* lay the screen out again */ });
//   window.setBackgroundCallbacks(onPause, onResume);
//   director->runWithScene(first);
//   return window.run();
#pragma once
#include <SDL.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/sdl/SdlInput.h"

namespace engine::sdl {

class Overlay;
class SdlRenderer;

struct WindowOptions {
    std::string title = "Ludo";
    // The window's size in screen points; 0 x 0 fits the design to 90% of the display's usable
    // height. The frame size (in real pixels) follows from it on a high-DPI screen.
    int width = 0, height = 0;
    // Only its aspect matters: it shapes the default window.
    float designWidth = 640, designHeight = 1136;
    bool vsync = true;
};

class SdlWindowApp {
public:
    static constexpr float kMaxFrameSeconds = 0.1f;

    SdlWindowApp();
    ~SdlWindowApp();
    SdlWindowApp(const SdlWindowApp&) = delete;
    SdlWindowApp& operator=(const SdlWindowApp&) = delete;

    // Opens the window and its renderer, sets the director's renderer and frame size, and hooks up
    // text input and message boxes. False (with a log line) when there is no display.
    bool open(const WindowOptions& options = WindowOptions());
    // Undoes open(); the destructor calls it too.
    void close();
    bool isOpen() const { return window_ != nullptr; }

    // Told the new frame size in pixels after the view has it.
    void setResizeCallback(std::function<void(int width, int height)> callback) { onResize_ = std::move(callback); }
    void setBackgroundCallbacks(std::function<void()> onBackground, std::function<void()> onForeground);
    // Runs before each frame with that frame's dt; returning false ends the loop (the driver's
    // script runner steps here).
    void setFrameCallback(std::function<bool(float dt)> callback) { onFrame_ = std::move(callback); }

    // The frame loop, until the director ends or the window closes. Returns the exit code (0).
    int run();
    // Handles one event as the loop would (tests feed synthetic events here).
    void handleEvent(const SDL_Event& event);

    bool isInBackground() const { return inBackground_; }
    SDL_Window* window() const { return window_; }
    SdlRenderer* renderer() const { return renderer_.get(); }
    SdlInput& input() { return input_; }

private:
    void updateFrameSize();
    void enterBackground();
    void enterForeground();
    void waitForNextFrame(double frameStart, double interval);
    double seconds() const;

    SDL_Window* window_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    SdlInput input_;
    bool videoStarted_ = false;
    bool inBackground_ = false;
    bool pacedByVsync_ = false;
    int fastFrames_ = 0;
    int frameWidth_ = 0, frameHeight_ = 0;
    std::function<void(int, int)> onResize_;
    std::function<void()> onBackground_, onForeground_;
    std::function<bool(float)> onFrame_;
};

}  // namespace engine::sdl
