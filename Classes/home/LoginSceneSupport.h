// Small building blocks the popups of the home popup layer share: design placement and the
// layout scale, width limits, safe per-axis fits, dimmers and containers, image menu items with
// their press opacities, labels in the popups' font, shine sprites and frame loops.
#pragma once
#include <functional>
#include <string>

#include "engine/base/Types.h"
#include "engine/nodes/MenuItem.h"

namespace engine {
class Animation;
class ClippingNode;
class Label;
class LayerColor;
class Node;
class Sprite;
namespace ui {
class ListView;
}
}  // namespace engine

namespace loginscene {

// The popups' highlighted text colour.
extern const engine::Color3B kAccent;
extern const char* const kFont;
// The lists' scroll bar: the buttons' green, darkened to sit on the cream panels.
extern const engine::Color3B kScrollBarGreen;

// (screenSize.width / 640 + screenSize.height / 1136) / 2: 1 in the portrait design.
float layoutScale();
float layoutScaleX();
float layoutScaleY();
// A design point of the 640 x 1136 layout.
engine::Vec2 designPoint(float x, float y);

// A node wider than `maxWidth` is scaled to maxWidth / width, otherwise to 1.
void fitWidth(engine::Node* node, float maxWidth);
// Scales a node so that it shows `width` x `height` design units (times the per-axis layout
// scale). A node without a size keeps its scale: nothing divides by zero.
void fitToSize(engine::Node* node, float width, float height);

// A fully transparent colour layer (a popup's container) and the black dimmer of alpha 200 that
// covers the window from inside a container of the layer.
engine::LayerColor* makeContainer();
engine::LayerColor* makeDimmer(float offsetY = 1.0f);

// A popup's container: hidden (scale 0), with its dimmer, added to `layer` at z 5000.
engine::LayerColor* addPopupContainer(engine::Node* layer);

// A vertical list as the popups use it: anchored at its lower left corner at `position`, clipped,
// no bounce, touch on and swallowing, with a scroll bar that never fades.
void styleList(engine::ui::ListView* list, const engine::Vec2& position, const engine::Size& size,
               const engine::Color3B& barColour, float barWidth);

// An image item with the same picture for its three looks; pressed at opacity 240 and disabled at
// 150 when `pressOpacities`. Tag, position and scale as given.
engine::MenuItemImage* makeItem(const std::string& picture, int tag, const engine::Vec2& position, float scale,
                                engine::MenuCallback callback, bool pressOpacities = true);

// A label in the popups' font.
engine::Label* makeLabel(const std::string& text, float size, const engine::Color3B& colour = kAccent);

// A sprite centred behind `owner` (z -1) that plays a clone of `animation` for ever.
engine::Sprite* addShine(engine::Node* owner, const std::string& picture, engine::Animation* animation);

// Plays a numbered frame sequence on a sprite for ever, with an optional pause after each pass.
void loopFrames(engine::Sprite* sprite, const std::string& pattern, int first, int last, float perFrame,
                float pauseAfter = 0);
// Turns a node 360 degrees a second for ever.
void spinForever(engine::Node* node);

// A country index as shown: 0 to 193, anything else (a damaged setting) shows flag 0.
int shownCountry(int index);
// Shows `preferred`, else the profile photo, else the guest photo, fitted to 109 x 131 units; with
// no photo text at all the sprite keeps its picture. Undecodable photos show the placeholder.
void showProfilePhoto(engine::Sprite* photo, const std::string& preferred);

// A panel picture centred at `panelPosition` with a see-through window shaped like
// `windowPicture` at `windowPosition` in the panel's own units (`inverted`: the window is cut out
// of the panel, so a photo drawn beneath shows through it). Both pictures take the per-axis
// layout scale. Null when the panel picture is missing.
engine::ClippingNode* makeWindowedPanel(const std::string& windowPicture, const std::string& panelPicture,
                                        const engine::Vec2& windowPosition, const engine::Vec2& panelPosition,
                                        bool inverted);

// "%d" / "%s" formatting into a std::string (texts built from the game's own formats).
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace loginscene
