/*
 * Opens the window, connects its renderer to the director, overlay, input, text input and message
 * boxes, and drives the frame loop. run() empties the event queue through handleEvent, advances
 * the director by one capped time step, then waits out the rest of the interval. Minimising and
 * restoring pass through a background flag, so repeated window events cause one transition. The
 * pixel size last given to the view is remembered, so resize work happens just when it changes.
 * close() undoes the connections before the renderer they refer to is destroyed.
 */
#include "engine/sdl/SdlWindowApp.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/base/Log.h"
#include "engine/base/MessageBox.h"
#include "engine/base/SettingsStore.h"
#include "engine/scene/TextInput.h"
#include "engine/sdl/Overlay.h"
#include "engine/sdl/SdlRenderer.h"

namespace engine::sdl {

namespace {

// SDL counts subsystem starts, so open() and close() must pass the same mask to stay balanced.
constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER;
constexpr float kDisplayShare = 0.9f;
// Frames this many in a row finishing in under half the interval mean vsync is not waiting.
constexpr int kFastFramesBeforeTimer = 30;

// Fits the height first and takes the width from the design's aspect. With the fallback area of
// 1280 x 900 and a 640 x 1136 design, the height is 810 and the width 810 * 0.563 = 456. If that
// width would not fit, the width is fixed instead and the height derived from it.
void defaultWindowSize(const WindowOptions& options, int& width, int& height) {
    float aspect = options.designWidth > 0 && options.designHeight > 0 ? options.designWidth / options.designHeight
                                                                       : 640.0f / 1136.0f;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.h <= 0) usable = SDL_Rect{0, 0, 1280, 900};
    height = int(float(usable.h) * kDisplayShare);
    width = int(std::lround(float(height) * aspect));
    if (width > usable.w) {  // a landscape design on a narrow screen
        width = int(float(usable.w) * kDisplayShare);
        height = int(std::lround(float(width) / aspect));
    }
}

}  // namespace

SdlWindowApp::SdlWindowApp() = default;

SdlWindowApp::~SdlWindowApp() { close(); }

bool SdlWindowApp::open(const WindowOptions& options) {
    // A second call keeps the existing window and ignores the new options.
    if (window_) return true;
    if (SDL_InitSubSystem(kSubsystems) != 0) {
        log("SdlWindowApp: no display: %s", SDL_GetError());
        return false;
    }
    // Set before anything else can fail, so that close() on the failure paths below also shuts the
    // subsystems down.
    videoStarted_ = true;
    int width = options.width, height = options.height;
    if (width <= 0 || height <= 0) defaultWindowSize(options, width, height);
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
    if (!window_) {
        log("SdlWindowApp: could not open a %dx%d window: %s", width, height, SDL_GetError());
        close();
        return false;
    }
    renderer_ = SdlRenderer::createForWindow(window_, options.vsync);
    if (!renderer_) {
        close();
        return false;
    }
    Overlay& overlay = Overlay::getInstance();
    renderer_->setOverlay(&overlay);
    input_.setOverlay(&overlay);

    // Refresh rates other than the game's own still need the timer between frames.
    SDL_DisplayMode mode;
    const double interval = Director::getInstance()->getAnimationInterval();
    // Two hertz of slack lets a display reporting 59 count as 60. A 144 Hz display is 84 away from
    // a 60 fps game, so its vsync would run the game too fast and the timer is used. An unknown
    // rate, reported as 0, also means the timer.
    const bool refreshMatches = SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0 &&
                                std::fabs(double(mode.refresh_rate) - 1.0 / interval) <= 2.0;
    pacedByVsync_ = renderer_->hasVsync() && refreshMatches;
    fastFrames_ = 0;

    Director::getInstance()->setRenderer(renderer_.get());
    // Needs renderer_ in place, as it asks it for the output size. The remembered size is still 0
    // x 0 here, so a successful query reaches the view.
    updateFrameSize();

    // Text input is on only while an edit box has the focus (SDL starts with it on).
    TextInput& text = TextInput::getInstance();
    text.setKeyboardListener([](bool on) { on ? SDL_StartTextInput() : SDL_StopTextInput(); });
    if (!text.isKeyboardOpen()) SDL_StopTextInput();
    setMessageBoxPresenter(
        [](const std::string& message, const std::string& title) { Overlay::getInstance().showMessage(title, message); });
    log("SdlWindowApp: window %dx%d points, frame %dx%d pixels", width, height, frameWidth_, frameHeight_);
    return true;
}

// Works from any half-open state and can be called twice, since each step checks what exists and
// clears it.
void SdlWindowApp::close() {
    if (renderer_) {
        Director* director = Director::getInstance();
        // The director may have been given another renderer in the meantime; that one is left
        // alone.
        if (director->getRenderer() == renderer_.get()) director->setRenderer(nullptr);
        setMessageBoxPresenter(nullptr);
        TextInput::getInstance().setKeyboardListener(nullptr);
        // The renderer must go before the window it draws into.
        renderer_.reset();
    }
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (videoStarted_) SDL_QuitSubSystem(kSubsystems);
    videoStarted_ = false;
    // Forgetting the size makes a later open() report it again, even if it is the same.
    frameWidth_ = frameHeight_ = 0;
}

void SdlWindowApp::setBackgroundCallbacks(std::function<void()> onBackground, std::function<void()> onForeground) {
    onBackground_ = std::move(onBackground);
    onForeground_ = std::move(onForeground);
}

void SdlWindowApp::updateFrameSize() {
    if (!window_ || !renderer_) return;
    int pw = 0, ph = 0, ww = 0, wh = 0;
    if (SDL_GetRendererOutputSize(renderer_->sdlRenderer(), &pw, &ph) != 0 || pw <= 0 || ph <= 0) return;
    SDL_GetWindowSize(window_, &ww, &wh);
    // Converts window points to frame pixels for input: an 800 x 600 window with a 1600 x 1200
    // output gives a scale of 2. It is set before the early return below, because the window's
    // size in points can change while its pixel size does not.
    if (ww > 0 && wh > 0) input_.setPixelScale(float(pw) / float(ww), float(ph) / float(wh));
    if (pw == frameWidth_ && ph == frameHeight_) return;
    frameWidth_ = pw;
    frameHeight_ = ph;
    Director::getInstance()->getOpenGLView()->setFrameSize(float(pw), float(ph));
    if (onResize_) onResize_(pw, ph);
}

void SdlWindowApp::enterBackground() {
    // Minimised, hidden and the system's own background event can follow one another; the first
    // one does the work.
    if (inBackground_) return;
    inBackground_ = true;
    Director* director = Director::getInstance();
    // Touches are cancelled before the callback runs, so the game is not paused with a finger
    // still down. The wait for writes comes last so that it also covers settings the callback
    // saves.
    input_.cancelTouches(*director->getOpenGLView(), *director->getEventDispatcher());
    if (onBackground_) onBackground_();
    // The system may end a program in the background without a word: what it saved must be on disk.
    SettingsStore::getInstance().waitForWrites();
}

void SdlWindowApp::enterForeground() {
    if (!inBackground_) return;
    inBackground_ = false;
    // The size is refreshed first, so the callback already sees the current one.
    updateFrameSize();
    if (onForeground_) onForeground_();
}

void SdlWindowApp::handleEvent(const SDL_Event& event) {
    Director* director = Director::getInstance();
    switch (event.type) {
        case SDL_QUIT: director->end(); return;
        case SDL_APP_WILLENTERBACKGROUND: enterBackground(); return;
        case SDL_APP_DIDENTERFOREGROUND: enterForeground(); return;
        case SDL_RENDER_DEVICE_RESET:
            // Every texture is gone with the device: a new renderer uploads them again.
            if (window_) {
                // The director lets go of the old renderer before it is destroyed, and the old one
                // is destroyed first because an SDL window can carry one renderer at a time. The
                // new uploader has a new generation, which is what makes existing texture handles
                // upload again.
                director->setRenderer(nullptr);
                renderer_.reset();
                renderer_ = SdlRenderer::createForWindow(window_);
                if (!renderer_) {
                    log("SdlWindowApp: the render device was lost for good");
                    director->end();
                    return;
                }
                renderer_->setOverlay(&Overlay::getInstance());
                director->setRenderer(renderer_.get());
            }
            return;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE: director->end(); return;
                case SDL_WINDOWEVENT_SIZE_CHANGED: updateFrameSize(); return;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN: enterBackground(); return;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN: enterForeground(); return;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // Once the focus is elsewhere, the release of a held button may not reach this
                    // window, so touches in progress end here.
                    input_.cancelTouches(*director->getOpenGLView(), *director->getEventDispatcher());
                    return;
                case SDL_WINDOWEVENT_EXPOSED:
                    // A running director redraws on its next frame anyway; a paused one would
                    // leave the exposed area blank.
                    if (renderer_ && !director->isAnimating()) renderer_->presentLastFrame();
                    return;
                default: return;
            }
        default: input_.handle(event, *director->getOpenGLView(), *director->getEventDispatcher()); return;
    }
}

// The counter's origin is arbitrary, so these values have meaning as differences, not as a time of
// day.
double SdlWindowApp::seconds() const {
    return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency());
}

void SdlWindowApp::waitForNextFrame(double frameStart, double interval) {
    const double spent = seconds() - frameStart;
    if (pacedByVsync_) {
        // When vsync works, presenting blocks and a frame takes about a whole interval. At 60 fps
        // a frame under 8.3 ms counts as fast, and one slower frame starts the count again. After
        // 30 in a row the timer takes over, from this very frame, and stays until the window is
        // opened anew.
        fastFrames_ = spent < interval * 0.5 ? fastFrames_ + 1 : 0;
        if (fastFrames_ < kFastFramesBeforeTimer) return;
        log("SdlWindowApp: vsync does not pace the frames here; a timer does");
        pacedByVsync_ = false;
    }
    const double wait = interval - spent;
    // Fractions of a millisecond are dropped: 5 ms spent out of 16.7 leaves 11.7 and sleeps 11.
    // The test also keeps a late frame's negative wait from being converted to an unsigned number.
    if (wait > 0.001) SDL_Delay(Uint32(wait * 1000.0));
}

int SdlWindowApp::run() {
    if (!window_) {
        log("SdlWindowApp: run() without an open window");
        return 1;
    }
    Director* director = Director::getInstance();
    Overlay& overlay = Overlay::getInstance();
    // Set just before the loop, so time spent loading before run() does not count towards the
    // first step.
    double last = seconds();
    while (!director->isEnding()) {
        const double frameStart = seconds();
        SDL_Event event;
        // Nobody sees a minimised window: sleep until something happens instead of drawing.
        if (inBackground_ && SDL_WaitEventTimeout(&event, 100)) handleEvent(event);
        while (SDL_PollEvent(&event)) handleEvent(event);
        // An event may have ended the director, in which case no further frame is run.
        if (director->isEnding()) break;

        const double now = seconds();
        // After a stall of two seconds the game moves on by 0.1 s. The rest is dropped, not caught
        // up later, because last takes the real time.
        const float dt = float(std::min<double>(now - last, kMaxFrameSeconds));
        last = now;
        overlay.update(now);
        if (onFrame_ && !onFrame_(dt)) {
            director->end();
            break;
        }
        director->mainLoop(dt);
        // A paused game draws nothing new, but the overlay may still be counting down.
        if (!director->isAnimating() && !inBackground_ && !overlay.isIdle()) renderer_->presentLastFrame();
        // In the background the event wait above, of up to 100 ms, already slows the loop, while
        // the director still gets its mainLoop calls.
        if (!inBackground_) waitForNextFrame(frameStart, director->getAnimationInterval());
    }
    return 0;
}

}  // namespace engine::sdl
