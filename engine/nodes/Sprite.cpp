/*
 * Shows a picture, or a rectangle cut from one, as a single textured quad. Files, textures and
 * sprite frames all end in show, which sets the texture, rectangle, name and content size together
 * so that they agree. The partOfPicture_ flag remembers whether the rectangle was chosen or simply
 * covers the whole texture, which decides what a later texture swap keeps. draw turns the
 * rectangle into texture coordinates and the content size into the quad's corners.
 */
#include "Sprite.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/media/TextureCache.h"

namespace engine {

Sprite* Sprite::create() { return createAutoreleased<Sprite>(); }

Sprite* Sprite::create(const std::string& file) {
    auto* s = new Sprite();
    if (!s->initWithFile(file)) {
        // A failed sprite has not been autoreleased yet, so it is deleted directly; the other
        // factories below follow the same order.
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    auto* s = new Sprite();
    if (!s->initWithFile(file, rect)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    auto* s = new Sprite();
    if (!s->initWithTexture(texture)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    auto* s = new Sprite();
    if (!s->initWithTexture(texture, rect)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    auto* s = new Sprite();
    if (!s->initWithSpriteFrame(frame)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

bool Sprite::init() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    // The texture is obtained before anything is set up, so a failed load leaves the sprite
    // untouched.
    if (!texture) return false;
    init();
    show(texture, wholeTextureRect(texture), false, file);
    return true;
}

bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
    // The frame is only a temporary carrier for the texture and rectangle; the sprite keeps no
    // pointer to it.
    SpriteFrame* frame = SpriteFrame::create(file, rect);
    if (!frame) return false;
    init();
    show(frame->getTexture(), frame->getRect(), true, file);
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture) {
    if (!texture) {
        log("Sprite: no texture given");
        return false;
    }
    init();
    show(texture, wholeTextureRect(texture), false, texture->getName());
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture, rect);
    if (!frame) return false;
    init();
    // Passing true marks the rectangle as chosen, even if it happens to cover the whole texture.
    show(texture, frame->getRect(), true, texture->getName());
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        log("Sprite: no sprite frame given");
        return false;
    }
    init();
    setSpriteFrame(frame);
    return true;
}

void Sprite::describe(NodeDescription& out) const {
    if (!texture_) return;
    out.hasTexture = true;
    out.texture = fileName_;
}

void Sprite::show(Texture2D* texture, const Rect& rect, bool partOfPicture, const std::string& fileName) {
    texture_ = texture;
    rect_ = rect;
    partOfPicture_ = partOfPicture;
    fileName_ = fileName;
    setContentSize(rect.size);
}

void Sprite::setTexture(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) return;
    // A chosen rectangle survives the swap: a sprite showing 32 x 32 at (64, 0) shows that same
    // area of the new picture. Otherwise the rectangle and content size follow the new texture.
    show(texture, partOfPicture_ ? rect_ : wholeTextureRect(texture), partOfPicture_, file);
}

void Sprite::setTexture(Texture2D* texture) {
    if (!texture) {
        log("Sprite: setTexture without a texture is ignored");
        return;
    }
    // Returning here also keeps the current file name and rectangle.
    if (texture == texture_.get()) return;
    show(texture, partOfPicture_ ? rect_ : wholeTextureRect(texture), partOfPicture_, texture->getName());
}

void Sprite::setTextureRect(const Rect& rect) {
    rect_ = rect;
    // From now on setTexture keeps this rectangle. The flag also lets draw work without a texture.
    partOfPicture_ = true;
    setContentSize(rect.size);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    // Ignoring null means that the overload taking a file name leaves the current picture in place
    // when no frame can be made.
    if (!frame) return;
    show(frame->getTexture(), frame->getRect(), !frame->isWholeTexture(), frame->getName());
}

void Sprite::setSpriteFrame(const std::string& file) { setSpriteFrame(SpriteFrame::create(file)); }

SpriteFrame* Sprite::getSpriteFrame() const {
    if (!texture_) return nullptr;
    // Builds a frame from the current state on each call, so compare with isFrameDisplayed rather
    // than by pointer.
    return SpriteFrame::createWithTexture(texture_.get(), rect_, fileName_);
}

bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    return frame && frame->getTexture() == texture_.get() && frame->getRect() == rect_;
}

void Sprite::draw(DrawList& list, const AffineTransform& t) {
    const Size& size = getContentSize();
    if (size.width <= 0 || size.height <= 0) return;
    // Without a texture, a quad is drawn only once setTextureRect has given it a size; it then
    // goes out with a null texture and coordinates 0 to 1.
    if (!texture_ && !partOfPicture_) return;

    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (texture_) {
        const float w = float(texture_->getPixelsWide()), h = float(texture_->getPixelsHigh());
        // Keeps sampling inside the picture. On a 64 pixel wide texture, a rectangle from 48 to 80
        // gives u from 0.75 to 1, while the quad stays 32 wide.
        u0 = std::clamp(rect_.getMinX() / w, 0.0f, 1.0f);
        u1 = std::clamp(rect_.getMaxX() / w, 0.0f, 1.0f);
        v0 = std::clamp(rect_.getMinY() / h, 0.0f, 1.0f);
        v1 = std::clamp(rect_.getMaxY() / h, 0.0f, 1.0f);
    }
    // Flipping swaps only texture coordinates, so the corners and content size stay put.
    if (flippedX_) std::swap(u0, u1);
    if (flippedY_) std::swap(v0, v1);
    // v runs down the picture while y runs up: the top corners take v0.
    const Vec2 corners[4] = {t.apply({0, 0}), t.apply({size.width, 0}), t.apply({0, size.height}),
                             t.apply({size.width, size.height})};
    const Color3B& c = getDisplayedColor();
    list.addQuad(texture_.get(), corners, Color4B(c.r, c.g, c.b, getDisplayedOpacity()), u0, v0, u1, v1, blend_);
}

}  // namespace engine
