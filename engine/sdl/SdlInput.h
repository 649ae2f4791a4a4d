// Turns SDL input events into the engine's: the left mouse button (down, moves while down, up)
// and each finger into touches at world points, Escape and Backspace into the back key (Backspace
// deletes instead while an edit box has the focus), Return into "done" for the edit box, and
// typed text into engine/TextInput. A click while the overlay shows a message only closes it.
#pragma once
#include <SDL.h>

#include <map>

namespace engine {
class EventDispatcher;
class GLView;
}  // namespace engine

namespace engine::sdl {

class Overlay;

class SdlInput {
public:
    // The mouse's own touch id; fingers get 1, 2, ...
    static constexpr int kMouseTouchId = 0;

    // Frame pixels per window point on a high-DPI screen (mouse positions come in points).
    void setPixelScale(float x, float y) {
        pixelScaleX_ = x;
        pixelScaleY_ = y;
    }
    void setOverlay(Overlay* overlay) { overlay_ = overlay; }

    // True when the event was input (handled or deliberately dropped).
    bool handle(const SDL_Event& event, const GLView& view, EventDispatcher& dispatcher);
    // Cancels the touches still down (the window lost the focus mid-press).
    void cancelTouches(const GLView& view, EventDispatcher& dispatcher);

private:
    void mouse(const SDL_Event& event, const GLView& view, EventDispatcher& dispatcher);
    void finger(const SDL_Event& event, const GLView& view, EventDispatcher& dispatcher);
    void key(const SDL_KeyboardEvent& event, EventDispatcher& dispatcher);

    float pixelScaleX_ = 1, pixelScaleY_ = 1;
    Overlay* overlay_ = nullptr;
    bool mouseDown_ = false;
    bool mouseSwallowed_ = false;  // the press closed an overlay message; its release goes nowhere
    float lastMouseX_ = 0, lastMouseY_ = 0;  // frame pixels
    std::map<SDL_FingerID, int> fingers_;    // finger -> touch id, while down
    std::map<SDL_FingerID, bool> swallowedFingers_;
    std::map<int, std::pair<float, float>> lastFingerPixels_;
    bool backspaceIsBack_ = false;  // what the held Backspace meant when it went down
};

}  // namespace engine::sdl
