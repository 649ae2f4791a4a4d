// SDL input events become the engine's touches, back key and typed text, fed here as synthetic
// events (no display needed) into a real director's dispatcher.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/TextInput.h"
#include "engine/sdl/Overlay.h"
#include "engine/sdl/SdlInput.h"

using namespace engine;

namespace {

// Builds SDL events by hand, passes them to one input translator, and compares the strings
// recorded on the engine side with the expected lines. Touches and keys come back through
// listeners on the shared director's dispatcher into heard_, while focused typing arrives in a
// recording text target. The fixture halves the view's frame first, so expected points are twice
// the window coordinates with y turned upwards. Because the director and the text input are
// singletons, teardown has to undo the focus and the frame size.
class RecordingTarget : public TextInputTarget {
public:
    std::vector<std::string> calls;
    void onInsertText(const std::string& utf8) override { calls.push_back("insert " + utf8); }
    void onDeleteBackward() override { calls.push_back("delete"); }
    void onPressDone() override { calls.push_back("done"); }
    void onFocusLost() override { calls.push_back("focus lost"); }
};

std::string point(const Vec2& p) { return "(" + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + ")"; }

class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        director_->reset();
        view()->setFrameSize(320, 568);  // half the design
        auto* touches = EventListenerTouchAllAtOnce::create();
        // Makes one recorder per phase. A dispatch that carries several touches adds one line for
        // each, in the form "began 0 (320,568)": phase, touch id, world point cut to whole
        // numbers.
        auto note = [this](const char* phase) {
            return [this, phase](const std::vector<Touch*>& ts, Event*) {
                for (Touch* t : ts) heard_.push_back(std::string(phase) + " " + std::to_string(t->getId()) + " " +
                                                     point(t->getLocation()));
            };
        };
        touches->onTouchesBegan = note("began");
        touches->onTouchesMoved = note("moved");
        touches->onTouchesEnded = note("ended");
        touches->onTouchesCancelled = note("cancelled");
        dispatcher()->addEventListenerWithFixedPriority(touches, 1);
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyPressed = [this](KeyCode k, Event*) { heard_.push_back("key " + std::to_string(int(k)) + " down"); };
        keys->onKeyReleased = [this](KeyCode k, Event*) { heard_.push_back("key " + std::to_string(int(k)) + " up"); };
        dispatcher()->addEventListenerWithFixedPriority(keys, 1);
        input_.setOverlay(&overlay_);
    }
    void TearDown() override {
        // The text input singleton outlives this fixture, so it must not keep a pointer to target_
        // after the test. This runs even for tests that never focused it.
        TextInput::getInstance().release(&target_);
        director_->reset();
        // The view belongs to the shared director, so the halved frame would otherwise carry over
        // into later tests.
        view()->setFrameSize(640, 1136);
    }
    GLView* view() { return director_->getOpenGLView(); }
    EventDispatcher* dispatcher() { return director_->getEventDispatcher(); }
    void send(const SDL_Event& e) { input_.handle(e, *view(), *dispatcher()); }

    // Coordinates are window points with y down. The parameter `which` is the button, whereas
    // SDL's own field `which` is the id of the mouse that sent the event.
    void button(Uint32 type, int x, int y, Uint8 which = SDL_BUTTON_LEFT, Uint32 mouse = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = which;
        e.button.which = mouse;
        e.button.x = x;
        e.button.y = y;
        send(e);
    }
    void motion(int x, int y, Uint32 mouse = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.which = mouse;
        e.motion.x = x;
        e.motion.y = y;
        send(e);
    }
    // SDL gives finger positions as fractions of the window, not pixels: x 0.25 across the
    // 640-unit design is world x 160.
    void fingerEvent(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        send(e);
    }
    void keyEvent(Uint32 type, SDL_Keycode key, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        e.key.repeat = repeat ? 1 : 0;
        send(e);
    }
    void typed(const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // The event holds text in a fixed array, so a longer string is cut to fit and still ends
        // in a null.
        SDL_strlcpy(e.text.text, text, sizeof e.text.text);
        send(e);
    }

    Director* director_ = Director::getInstance();
    sdl::SdlInput input_;
    sdl::Overlay overlay_;
    RecordingTarget target_;
    std::vector<std::string> heard_;
};

using Lines = std::vector<std::string>;

TEST_F(SdlInputTest, TheLeftButtonIsOneTouchAtTheWorldPointUnderIt) {
    motion(10, 10);  // no button held: nothing
    // Window (160,284) doubles to (320,568), the centre of the design. The release below at
    // (180,0) is on the window's top edge, so its y becomes 1136.
    button(SDL_MOUSEBUTTONDOWN, 160, 284);
    motion(170, 284);
    button(SDL_MOUSEBUTTONDOWN, 170, 284, SDL_BUTTON_RIGHT);  // other buttons are not touches
    button(SDL_MOUSEBUTTONUP, 180, 0);
    motion(50, 50);
    EXPECT_EQ(heard_, (Lines{"began 0 (320,568)", "moved 0 (340,568)", "ended 0 (360,1136)"}));
}

TEST_F(SdlInputTest, MousePointsScaleToPixelsOnAHighDensityScreen) {
    // The mouse reports points while the frame is in pixels: (80,142) times 2 is pixel (160,284),
    // which the view maps to world (320,568).
    input_.setPixelScale(2, 2);
    button(SDL_MOUSEBUTTONDOWN, 80, 142);
    button(SDL_MOUSEBUTTONUP, 80, 142);
    EXPECT_EQ(heard_, (Lines{"began 0 (320,568)", "ended 0 (320,568)"}));
}

TEST_F(SdlInputTest, FingersAreTouchesOfTheirOwnAndTheirMouseEchoesAreIgnored) {
    // The mouse keeps touch id 0, so fingers start at 1. SDL's own finger ids (77, 78, 79) never
    // show up in the recorded lines.
    fingerEvent(SDL_FINGERDOWN, 77, 0.5f, 0.5f);
    button(SDL_MOUSEBUTTONDOWN, 160, 284, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);  // SDL's made-up mouse press
    fingerEvent(SDL_FINGERDOWN, 78, 0.25f, 0.0f);
    fingerEvent(SDL_FINGERMOTION, 78, 0.25f, 0.25f);
    fingerEvent(SDL_FINGERUP, 77, 0.5f, 0.5f);
    fingerEvent(SDL_FINGERDOWN, 79, 1.0f, 1.0f);  // takes the freed number
    fingerEvent(SDL_FINGERUP, 78, 0.25f, 0.25f);
    fingerEvent(SDL_FINGERUP, 79, 1.0f, 1.0f);
    EXPECT_EQ(heard_, (Lines{"began 1 (320,568)", "began 2 (160,1136)", "moved 2 (160,852)", "ended 1 (320,568)",
                             "began 1 (640,0)", "ended 2 (160,852)", "ended 1 (640,0)"}));
}

TEST_F(SdlInputTest, ATouchStillDownWhenTheWindowLosesTheFocusIsCancelled) {
    button(SDL_MOUSEBUTTONDOWN, 160, 284);
    // The cancel reports the touch at its last known point and forgets it, which leaves the later
    // release with nothing to end.
    input_.cancelTouches(*view(), *dispatcher());
    button(SDL_MOUSEBUTTONUP, 160, 284);  // the release after the focus came back is not a tap
    EXPECT_EQ(heard_, (Lines{"began 0 (320,568)", "cancelled 0 (320,568)"}));
}

TEST_F(SdlInputTest, EscapeAndBackspaceAreTheBackKeyUnlessAnEditBoxTakesTheText) {
    const std::string back = std::to_string(int(KeyCode::KEY_BACK));
    keyEvent(SDL_KEYDOWN, SDLK_ESCAPE);
    keyEvent(SDL_KEYDOWN, SDLK_ESCAPE, true);  // held: one back, not many
    keyEvent(SDL_KEYUP, SDLK_ESCAPE);
    keyEvent(SDL_KEYDOWN, SDLK_BACKSPACE);
    keyEvent(SDL_KEYUP, SDLK_BACKSPACE);
    typed("lost");  // nobody is focused: dropped
    keyEvent(SDL_KEYDOWN, SDLK_RETURN);
    keyEvent(SDL_KEYUP, SDLK_RETURN);
    EXPECT_EQ(heard_, (Lines{"key " + back + " down", "key " + back + " up", "key " + back + " down",
                             "key " + back + " up"}));

    heard_.clear();
    // With a target focused, the same keys go to the text and no longer to the key listener, which
    // is why heard_ was cleared first and must stay empty.
    TextInput::getInstance().focus(&target_);
    typed("Ana");
    keyEvent(SDL_KEYDOWN, SDLK_BACKSPACE);
    // A held backspace goes on deleting, unlike the held escape above, which gave a single back
    // press. Hence two "delete" entries.
    keyEvent(SDL_KEYDOWN, SDLK_BACKSPACE, true);
    keyEvent(SDL_KEYUP, SDLK_BACKSPACE);
    keyEvent(SDL_KEYDOWN, SDLK_RETURN);
    keyEvent(SDL_KEYUP, SDLK_RETURN);
    EXPECT_EQ(target_.calls, (Lines{"insert Ana", "delete", "delete", "done"}));
    EXPECT_TRUE(heard_.empty());
}

TEST_F(SdlInputTest, AClickOnAnOverlayMessageOnlyClosesIt) {
    overlay_.showMessage("Sorry", "No network");
    // Both halves of the click must be swallowed: a release let through alone would reach the game
    // as the end of a touch that never began.
    button(SDL_MOUSEBUTTONDOWN, 160, 284);
    button(SDL_MOUSEBUTTONUP, 160, 284);
    EXPECT_FALSE(overlay_.isMessageShown());
    EXPECT_TRUE(heard_.empty());
    // The same click at the same point now reaches the game, which shows that the message took the
    // first one, not the position.
    button(SDL_MOUSEBUTTONDOWN, 160, 284);
    button(SDL_MOUSEBUTTONUP, 160, 284);
    EXPECT_EQ(heard_, (Lines{"began 0 (320,568)", "ended 0 (320,568)"}));
}

}  // namespace
