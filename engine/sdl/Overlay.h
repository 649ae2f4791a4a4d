// What the desktop stand-ins show on top of the game in the window: one toast line, a busy
// spinner and message boxes (a dark box with a title and text, closed by a click or after a few
// seconds, queued when several come). It keeps real time of its own, so it still counts while the
// game is paused. The window backend draws it after the scene, never into captures; headless runs
// keep the state only, which tests and the driver can read.
#pragma once
#include <deque>
#include <map>
#include <string>
#include <tuple>

#include "engine/base/Ref.h"
#include "engine/media/Texture2D.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {
class DrawList;
}  // namespace engine

namespace engine::sdl {

class Overlay {
public:
    static constexpr float kMessageSeconds = 4.0f;

    static Overlay& getInstance();
    Overlay() = default;
    ~Overlay();
    Overlay(const Overlay&) = delete;
    Overlay& operator=(const Overlay&) = delete;

    // A newer toast replaces the one showing.
    void showToast(const std::string& text, float seconds = 2.0f);
    void showSpinner(bool on) { spinner_ = on; }
    void showMessage(const std::string& title, const std::string& text, float seconds = kMessageSeconds);
    // A click while a message shows closes it and is used up (the game does not hear it).
    bool dismissByClick();
    // Moves the overlay's clock to `nowSeconds` (any steadily growing time) and drops what expired;
    // a toast's or message's seconds count from the first update that shows it.
    void update(double nowSeconds);
    // Appends the overlay's drawing for a frame of `width` x `height` pixels, in pixels, y up.
    void build(DrawList& list, int width, int height);
    void clear();

    const std::string& toastText() const { return toast_.text; }
    bool isSpinnerShown() const { return spinner_; }
    bool isMessageShown() const { return !messages_.empty(); }
    // The front message (empty when none).
    std::string messageTitle() const { return messages_.empty() ? "" : messages_.front().title; }
    std::string messageText() const { return messages_.empty() ? "" : messages_.front().text; }
    bool isIdle() const { return toast_.text.empty() && !spinner_ && messages_.empty(); }

private:
    struct Toast {
        std::string text;
        float seconds = 0;
        double until = -1;  // set by the first update that shows it
    };
    struct Message {
        std::string title, text;
        float seconds = kMessageSeconds;
        double until = -1;  // set by the first update after it reaches the front
    };
    Texture2D* textTexture(const std::string& text, bool bold, int pixelSize, int wrapWidth);
    TTF_Font* font(bool bold, int pixelSize);
    void buildToast(DrawList& list, int width, int height);
    void buildSpinner(DrawList& list, int width, int height);
    void buildMessage(DrawList& list, int width, int height);

    double now_ = 0;
    Toast toast_;
    bool spinner_ = false;
    std::deque<Message> messages_;

    int fontPixelSize_ = 0;
    TTF_Font* regular_ = nullptr;
    TTF_Font* bold_ = nullptr;
    bool fontMissingLogged_ = false;
    std::map<std::tuple<std::string, bool, int, int>, RefPtr<Texture2D>> texts_;
};

}  // namespace engine::sdl
