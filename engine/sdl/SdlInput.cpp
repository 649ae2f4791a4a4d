/*
 * Translates SDL events into engine touches, back-key presses and text edits. handle() sorts
 * events by type to mouse(), finger() or key(); the first two go through touchAt(), which adds the
 * world point. The handlers remember what is pressed and where, so a release can be matched to its
 * press and cancelTouches() can end whatever is still down. A press that closes an overlay message
 * is remembered too, which keeps its release from the game.
 */
#include "engine/sdl/SdlInput.h"

#include "engine/scene/EventDispatcher.h"
#include "engine/scene/GLView.h"
#include "engine/scene/TextInput.h"
#include "engine/sdl/Overlay.h"

namespace engine::sdl {

namespace {

void touchAt(EventDispatcher& dispatcher, const GLView& view, TouchPhase phase, int id, float px, float py) {
    const Vec2 pixels(px, py);
    dispatcher.dispatchTouch(phase, id, view.windowToWorld(pixels), pixels);
}

}  // namespace

// Mouse, finger and key events count as consumed even when a handler drops them, such as a hover
// without a button or an unmapped key.
bool SdlInput::handle(const SDL_Event& event, const GLView& view, EventDispatcher& dispatcher) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION: mouse(event, view, dispatcher); return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: finger(event, view, dispatcher); return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP: key(event.key, dispatcher); return true;
        case SDL_TEXTINPUT:
            TextInput::getInstance().insertText(event.text.text);
            return true;
        default: return false;
    }
}

void SdlInput::mouse(const SDL_Event& event, const GLView& view, EventDispatcher& dispatcher) {
    // Touch screens also send made-up mouse events; the finger events already carry those touches.
    const Uint32 which = event.type == SDL_MOUSEMOTION ? event.motion.which : event.button.which;
    if (which == SDL_TOUCH_MOUSEID) return;
    if (event.type == SDL_MOUSEMOTION) {
        // Hovering, or dragging after a swallowed press, has no touch to move. The position stored
        // next is what cancelTouches() reports, as it has no event to read one from.
        if (!mouseDown_) return;
        lastMouseX_ = float(event.motion.x) * pixelScaleX_;
        lastMouseY_ = float(event.motion.y) * pixelScaleY_;
        touchAt(dispatcher, view, TouchPhase::Moved, kMouseTouchId, lastMouseX_, lastMouseY_);
        return;
    }
    if (event.button.button != SDL_BUTTON_LEFT) return;
    const float x = float(event.button.x) * pixelScaleX_, y = float(event.button.y) * pixelScaleY_;
    if (event.type == SDL_MOUSEBUTTONDOWN) {
        if (mouseDown_) return;
        if (overlay_ && overlay_->dismissByClick()) {
            mouseSwallowed_ = true;
            return;
        }
        mouseDown_ = true;
        lastMouseX_ = x, lastMouseY_ = y;
        touchAt(dispatcher, view, TouchPhase::Began, kMouseTouchId, x, y);
        return;
    }
    if (mouseSwallowed_) {
        mouseSwallowed_ = false;
        return;
    }
    if (!mouseDown_) return;
    mouseDown_ = false;
    touchAt(dispatcher, view, TouchPhase::Ended, kMouseTouchId, x, y);
}

void SdlInput::finger(const SDL_Event& event, const GLView& view, EventDispatcher& dispatcher) {
    const SDL_TouchFingerEvent& f = event.tfinger;
    // SDL gives finger positions as fractions of the window, so 0.5 on a frame 1080 wide is pixel
    // 540; setPixelScale() plays no part here.
    const float x = f.x * view.getFrameSize().width, y = f.y * view.getFrameSize().height;
    if (event.type == SDL_FINGERDOWN) {
        if (fingers_.count(f.fingerId) || swallowedFingers_.count(f.fingerId)) return;
        if (overlay_ && overlay_->dismissByClick()) {
            swallowedFingers_[f.fingerId] = true;
            return;
        }
        auto inUse = [this](int id) {
            for (const auto& entry : fingers_)
                if (entry.second == id) return true;
            return false;
        };
        // With ids 1 and 2 down, lifting the first frees 1 and the next finger takes it. Starting
        // at 1 leaves 0 to the mouse.
        int id = 1;  // the lowest free one, as a phone numbers its touches
        while (inUse(id)) ++id;
        fingers_[f.fingerId] = id;
        lastFingerPixels_[id] = {x, y};
        touchAt(dispatcher, view, TouchPhase::Began, id, x, y);
        return;
    }
    if (swallowedFingers_.count(f.fingerId)) {
        if (event.type == SDL_FINGERUP) swallowedFingers_.erase(f.fingerId);
        return;
    }
    auto found = fingers_.find(f.fingerId);
    // A finger that cancelTouches() has already ended, or whose press was never seen, stays silent
    // until it goes down again.
    if (found == fingers_.end()) return;
    const int id = found->second;
    if (event.type == SDL_FINGERMOTION) {
        lastFingerPixels_[id] = {x, y};
        touchAt(dispatcher, view, TouchPhase::Moved, id, x, y);
        return;
    }
    fingers_.erase(found);
    lastFingerPixels_.erase(id);
    touchAt(dispatcher, view, TouchPhase::Ended, id, x, y);
}

// Cancels at the last known positions and forgets the touches, so the real releases that come
// later find no match and send no second end.
void SdlInput::cancelTouches(const GLView& view, EventDispatcher& dispatcher) {
    if (mouseDown_) {
        mouseDown_ = false;
        touchAt(dispatcher, view, TouchPhase::Cancelled, kMouseTouchId, lastMouseX_, lastMouseY_);
    }
    for (const auto& [finger, id] : fingers_) {
        const auto& p = lastFingerPixels_[id];
        touchAt(dispatcher, view, TouchPhase::Cancelled, id, p.first, p.second);
    }
    fingers_.clear();
    lastFingerPixels_.clear();
}

void SdlInput::key(const SDL_KeyboardEvent& event, EventDispatcher& dispatcher) {
    TextInput& text = TextInput::getInstance();
    const bool down = event.type == SDL_KEYDOWN;
    switch (event.keysym.sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            if (!event.repeat) dispatcher.dispatchKey(KeyCode::KEY_BACK, down);
            return;
        case SDLK_BACKSPACE:
            // The choice between deleting and going back is made at the press and kept in
            // backspaceIsBack_. If the back press moves the focus to an edit box, the repeats of
            // the held key delete nothing and the release still sends back-up. A press that began
            // by deleting never turns into back, because repeats cannot start one.
            if (down && text.focused() && !backspaceIsBack_) {
                text.deleteBackward();  // held down, it keeps deleting
            } else if (down && !event.repeat && !backspaceIsBack_) {
                backspaceIsBack_ = true;
                dispatcher.dispatchKey(KeyCode::KEY_BACK, true);
            } else if (!down && backspaceIsBack_) {
                backspaceIsBack_ = false;
                dispatcher.dispatchKey(KeyCode::KEY_BACK, false);
            }
            return;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            if (down && !event.repeat && text.focused()) text.pressDone();
            return;
        default: return;
    }
}

}  // namespace engine::sdl
