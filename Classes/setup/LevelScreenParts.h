// Pieces the setup screens, the coin overlay and the spin wheel share: placement in the design
// space, the press animation, the touch lock, hit tests of plain sprite buttons, the shine and
// loading animations, the hidden name editor, and the checks applied to stored names and colours.
// Main thread only.
#pragma once
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"

namespace engine {
class Action;
class Label;
class Layer;
class Node;
class Sprite;
namespace ui { class EditBox; class EditBoxDelegate; }
}

// A point of the 640 x 1136 design spread over the visible area.
engine::Vec2 viewPoint(float x, float y);
// A point of the 640 x 1136 design inside the centred game layer.
engine::Vec2 gameLayerPoint(float x, float y);
// The one factor for sprites: the mean of the two axis ratios of the screen to the design.
float layoutScale();

// "Button_Click.mp3", then 1.1 times the node's scale in 0.2 s and back in 0.2 s.
void pressAnimation(engine::Node* node);
// True when the touch (world point) lies in the node's box, tested in its parent's space.
// A node at scale 0, or under one, is never hit.
bool touchHits(const engine::Node* node, const engine::Vec2& worldPoint);
// True when the node runs none of its own actions (a button in its press animation refuses taps).
bool isIdle(const engine::Node* node);

// The touch lock: input dispatch off for the whole app; `owner` schedules its re-enable after
// `seconds` (a pending one is replaced). Zero seconds leaves it off until someone enables it.
void lockTouches(engine::Node* owner, float seconds);
void unlockTouches();

// An endless frame animation of "pattern" (with %d) frames first..last at `delay` seconds each.
engine::Action* framesForever(const std::string& pattern, int first, int last, float delay);
// The glow sprite that runs behind a back button, at `scale`.
engine::Sprite* backShine(float scale);
// The wider glow behind a Play button.
engine::Sprite* playShine();
// "MN_media1.png" alternating with "MN_media2.png" every 2 s, forever.
engine::Action* mediaBlink();

// The loading panel: a backdrop of `alpha` at `backdropAt` (covering the visible area), the panel
// at `panelAt` with its turning spinner and caption frames. Returned invisible.
engine::Layer* createLoadingPanel(uint8_t alpha, const engine::Vec2& backdropAt, const engine::Vec2& panelAt);

// The name editor of the setup screens, hidden: 482 x 110, ten characters, single line, Done key,
// the frame and the OK icon (returned through `okIcon`) inside it.
engine::ui::EditBox* createNameEditBox(engine::ui::EditBoxDelegate* delegate, engine::Sprite*& okIcon);

// Scales the label down to `maxWidth` when it is wider, else to 1.
void fitLabelWidth(engine::Label* label, float maxWidth);

// At most this many characters in a name typed on the setup screens.
constexpr int kNameMaxCharacters = 10;
// A stored name as the setup screens may show it: well-formed UTF-8, cut to the editor's length
// at a character boundary.
std::string checkedStoredName(const std::string& name);

// Routes the all-at-once touches and the released keys to the screen's own handlers
// (onTouchesBegan, onTouchesMoved, onTouchesEnded, onKeyReleased) and turns input on.
template <typename Screen>
void listenToInput(Screen* screen) {
    using engine::Event;
    using engine::Touch;
    auto* touches = engine::EventListenerTouchAllAtOnce::create();
    touches->onTouchesBegan = [screen](const std::vector<Touch*>& t, Event* e) { screen->onTouchesBegan(t, e); };
    touches->onTouchesMoved = [screen](const std::vector<Touch*>& t, Event* e) { screen->onTouchesMoved(t, e); };
    touches->onTouchesEnded = [screen](const std::vector<Touch*>& t, Event* e) { screen->onTouchesEnded(t, e); };
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [screen](engine::KeyCode key, Event* e) { screen->onKeyReleased(key, e); };
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithSceneGraphPriority(touches, screen);
    dispatcher->addEventListenerWithSceneGraphPriority(keys, screen);
    dispatcher->setEnabled(true);
}
