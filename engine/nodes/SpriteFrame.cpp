/*
 * Builds frames that pair a texture with a pixel rectangle inside it. The file factories load
 * through TextureCache and give up with null when that fails. Creation then runs through
 * createWithTexture to init, which refuses a missing texture and clips the rectangle once more, so
 * a frame's rectangle stays inside its picture.
 */
#include "SpriteFrame.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/media/TextureCache.h"

namespace engine {

Rect wholeTextureRect(const Texture2D* texture) {
    if (!texture) return Rect::ZERO;
    return Rect(0, 0, float(texture->getPixelsWide()), float(texture->getPixelsHigh()));
}

namespace {
Rect clipToTexture(const Rect& rect, const Texture2D* texture) {
    const Rect whole = wholeTextureRect(texture);
    const float x0 = std::clamp(rect.getMinX(), 0.0f, whole.size.width);
    const float y0 = std::clamp(rect.getMinY(), 0.0f, whole.size.height);
    // The far edge is clamped from x0 up, so the width cannot go negative: on a texture 100 pixels
    // wide, x 90 to 120 gives width 10, and x 150 to 180 gives x0 100 and width 0.
    const float x1 = std::clamp(rect.getMaxX(), x0, whole.size.width);
    const float y1 = std::clamp(rect.getMaxY(), y0, whole.size.height);
    return Rect(x0, y0, x1 - x0, y1 - y0);
}
}  // namespace

SpriteFrame* SpriteFrame::create(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) return nullptr;
    return createWithTexture(texture, wholeTextureRect(texture), file);
}

SpriteFrame* SpriteFrame::create(const std::string& file, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) return nullptr;
    return createWithTexture(texture, clipToTexture(rect, texture), file);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture) {
    return createWithTexture(texture, wholeTextureRect(texture));
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, const std::string& name) {
    return createAutoreleased<SpriteFrame>(texture, rect, name);
}

bool SpriteFrame::init(Texture2D* texture, const Rect& rect, const std::string& name) {
    if (!texture) {
        log("SpriteFrame: no texture");
        return false;
    }
    texture_ = texture;
    rect_ = clipToTexture(rect, texture);
    name_ = name.empty() ? texture->getName() : name;
    return true;
}

// Compares the clipped rectangle, so a requested part that covers the entire picture counts as
// whole too.
bool SpriteFrame::isWholeTexture() const { return rect_ == wholeTextureRect(texture_.get()); }

}  // namespace engine
