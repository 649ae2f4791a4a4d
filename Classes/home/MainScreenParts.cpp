/*
 * Turns design coordinates, pictures, country numbers and ease kinds into values and nodes for the
 * home screen. The functions keep no state and do not call one another. The scale and point
 * helpers read the global screen sizes, which must be set, and not zero, before layout starts.
 */
#include "home/MainScreenParts.h"

#include "shell/GameGlobals.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"

namespace mainscreen {

namespace {
constexpr int kLastCountry = 193;
}

// Averages both ratios: 640 x 1136 gives 1, while 1136 x 640 gives about 1.17.
float designScale() { return (screenSize.width / 640 + screenSize.height / 1136) / 2; }

engine::Vec2 viewPoint(float x, float y) {
    return {x * ViewResolutionSize.width / screenSize.width, y * ViewResolutionSize.height / screenSize.height};
}

engine::Vec2 centreOf(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return {size.width / 2, size.height / 2};
}

engine::Sprite* makeSprite(const std::string& picture) {
    if (engine::Sprite* sprite = engine::Sprite::create(picture)) return sprite;
    return engine::Sprite::create();
}

void fitToWidth(engine::Label* label, float maxWidth) {
    if (!label) return;
    const float width = label->getContentSize().width;
    // The content size ignores the label's scale, so repeated calls do not shrink it further: 230
    // wide into 115 is 0.5 each time.
    label->setScale(width > maxWidth ? maxWidth / width : 1.0f);
}

void fitToSize(engine::Sprite* sprite, float width, float height) {
    const engine::Size size = sprite->getContentSize();
    if (size.width <= 0 || size.height <= 0) return;
    // Each axis has its own factor, so the picture may be stretched.
    sprite->setScale(width / size.width, height / size.height);
}

std::string flagPicture(int country) {
    // 193 is still valid; 194 and -1 both become 0.
    if (country < 0 || country > kLastCountry) {
        engine::log("Country %d has no flag; flag 0 shown", country);
        country = 0;
    }
    return "MN_Flag_" + std::to_string(country) + ".png";
}

engine::Action* easedCopy(int kind, const engine::Action* action) {
    // Wrapping a clone leaves the caller's action free for another run.
    auto* copy = dynamic_cast<engine::ActionInterval*>(action->clone());
    if (!copy) return nullptr;
    switch (kind) {
        case 1: return engine::EaseBounceInOut::create(copy);
        case 2: return engine::EaseElasticInOut::create(copy, 0.3f);
        case 3: return engine::EaseInOut::create(copy, 1.0f);
        case 4: return engine::EaseBackInOut::create(copy);
        case 5: return engine::EaseSineInOut::create(copy);
        case 6: return engine::EaseExponentialInOut::create(copy);
        default: return engine::EaseQuadraticInOut::create(copy);
    }
}

}  // namespace mainscreen
