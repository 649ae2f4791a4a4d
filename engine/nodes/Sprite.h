// A sprite: a node that draws a rectangle of a texture at its content size, tinted by its colour
// and opacity. Pictures come through the texture cache; factories return null (after the
// cache's log line) when the picture cannot be loaded. Anchor (0.5, 0.5) by default; one texture
// pixel is one design unit.
//
// Content size rule: a sprite that shows a whole picture follows the picture, so setTexture(file)
// and setTexture(texture) resize it to the new picture (a photo of another size shows whole). A
// sprite made from a part of a picture (create(file, rect), createWithTexture(tex, rect),
// setTextureRect, or a frame of part of a picture) keeps that rectangle and its size when its
// texture changes. setSpriteFrame takes the frame's rectangle and size.
#pragma once
#include <string>

#include "engine/media/DrawList.h"
#include "engine/scene/Node.h"
#include "SpriteFrame.h"
#include "engine/media/Texture2D.h"

namespace engine {

class Sprite : public Node {
public:
    // No texture: draws nothing until given a texture, or a flat quad in its colour once given a
    // rectangle with setTextureRect.
    static Sprite* create();
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);

    bool init() override;
    bool initWithFile(const std::string& file);
    bool initWithFile(const std::string& file, const Rect& rect);
    bool initWithTexture(Texture2D* texture);
    bool initWithTexture(Texture2D* texture, const Rect& rect);
    bool initWithSpriteFrame(SpriteFrame* frame);

    const char* getClassName() const override { return "Sprite"; }
    void describe(NodeDescription& out) const override;

    // Texture -------------------------------------------------------------------------------------
    // A picture that cannot be loaded leaves the sprite as it was (the cache logs it); so does null.
    void setTexture(const std::string& file);
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_.get(); }
    // The file name the sprite's picture came from ("" for pictures made in memory).
    const std::string& getTextureFileName() const { return fileName_; }
    // Texture pixels, origin at the picture's top-left corner; sets the content size to its size.
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return rect_; }
    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& file);
    // A frame of what the sprite shows now (null without a texture); Animate restores it.
    SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(const SpriteFrame* frame) const;

    // Look ------------------------------------------------------------------------------------------
    // Mirrors the picture only; children keep their places.
    void setFlippedX(bool on) { flippedX_ = on; }
    void setFlippedY(bool on) { flippedY_ = on; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }
    // Alpha (normal) or Additive (glows, shines).
    void setBlendMode(BlendMode mode) { blend_ = mode; }
    BlendMode getBlendMode() const { return blend_; }

    void draw(DrawList& list, const AffineTransform& nodeToWorld) override;

private:
    // Shows `rect` of `texture`; the size follows the rectangle.
    void show(Texture2D* texture, const Rect& rect, bool partOfPicture, const std::string& fileName);

    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool partOfPicture_ = false;
    std::string fileName_;
    bool flippedX_ = false, flippedY_ = false;
    BlendMode blend_ = BlendMode::Alpha;
};

}  // namespace engine
