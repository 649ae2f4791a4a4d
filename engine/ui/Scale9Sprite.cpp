/*
 * Draws a picture as a grid of three by three cells whose outer rows and columns act as fixed
 * caps. init() loads and retains the texture, then derives the cap insets and the starting size
 * from it, so the texture has to be set first. draw() cuts both the picture and the content size
 * along the insets and sends the cells to the draw list as one batch of triangles.
 */
#include "Scale9Sprite.h"

#include <algorithm>

#include "Widget.h"
#include "engine/media/DrawList.h"
#include "engine/media/Texture2D.h"

namespace engine::ui {

Scale9Sprite* Scale9Sprite::create(const std::string& file) { return create(file, Rect::ZERO); }

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& capInsets) {
    auto* s = new Scale9Sprite();
    if (!s->init(file, capInsets)) {
        // The destructor copes with a failed init(), because texture_ is still null then.
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

bool Scale9Sprite::init(const std::string& file, const Rect& capInsets) {
    Node::init();
    setAnchorPoint(Vec2(0.5f, 0.5f));
    texture_ = loadWidgetTexture(file);
    if (!texture_) return false;
    texture_->retain();
    file_ = file;
    setCapInsets(capInsets);
    setContentSize(texture_->getContentSize());
    return true;
}

Scale9Sprite::~Scale9Sprite() {
    if (texture_) texture_->release();
}

Size Scale9Sprite::getOriginalSize() const { return texture_ ? texture_->getContentSize() : Size::ZERO; }

void Scale9Sprite::setCapInsets(const Rect& insets) {
    const Size full = getOriginalSize();
    // Without a positive width and height the origin is ignored too: a 90 x 60 picture gets the
    // middle part (30, 20, 30, 20).
    if (insets.size.width <= 0 || insets.size.height <= 0) {
        capInsets_ = Rect(full.width / 3, full.height / 3, full.width / 3, full.height / 3);
        return;
    }
    // Held inside the picture so no part has a negative size.
    const float x = std::clamp(insets.origin.x, 0.0f, full.width), y = std::clamp(insets.origin.y, 0.0f, full.height);
    // For a picture 90 wide, an inset at x 80 with width 30 is cut to width 10.
    capInsets_ = Rect(x, y, std::min(insets.size.width, full.width - x), std::min(insets.size.height, full.height - y));
}

void Scale9Sprite::describe(NodeDescription& d) const {
    d.hasTexture = true;
    d.texture = file_;
}

void Scale9Sprite::draw(DrawList& list, const AffineTransform& t) {
    if (!texture_) return;
    const Size full = getOriginalSize();
    const Size& size = getContentSize();
    if (full.width <= 0 || full.height <= 0 || size.width <= 0 || size.height <= 0) return;
    // Picture columns and rows (pixels, y down) and where they land (units, y up). When the size
    // is smaller than the two caps together, the caps shrink in proportion.
    const float left = capInsets_.getMinX(), right = full.width - capInsets_.getMaxX();
    const float top = capInsets_.getMinY(), bottom = full.height - capInsets_.getMaxY();
    // The small lower bound avoids a division by zero when the middle part covers the whole width.
    // With caps of 30 + 30 and a size of 30, kx is 0.5 and each cap becomes 15 wide.
    const float kx = std::min(1.0f, size.width / std::max(left + right, 1e-6f));
    const float ky = std::min(1.0f, size.height / std::max(top + bottom, 1e-6f));
    const float srcX[4] = {0, left, full.width - right, full.width};
    const float srcY[4] = {0, top, full.height - bottom, full.height};
    const float dstX[4] = {0, left * kx, size.width - right * kx, size.width};
    // Falls from top to bottom, because row 0 is the picture's top row while units grow upwards.
    const float dstY[4] = {size.height, size.height - top * ky, bottom * ky, 0};
    const Color3B& c = getDisplayedColor();
    const Color4B color(c.r, c.g, c.b, getDisplayedOpacity());
    std::vector<Vertex> vertices;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Skips cells without area, such as the middle column once shrunken caps meet.
            if (dstX[col + 1] <= dstX[col] || dstY[row] <= dstY[row + 1]) continue;
            const float u0 = srcX[col] / full.width, u1 = srcX[col + 1] / full.width;
            const float v0 = srcY[row] / full.height, v1 = srcY[row + 1] / full.height;
            const Vertex tl{t.apply({dstX[col], dstY[row]}), color, u0, v0};
            const Vertex tr{t.apply({dstX[col + 1], dstY[row]}), color, u1, v0};
            const Vertex bl{t.apply({dstX[col], dstY[row + 1]}), color, u0, v1};
            const Vertex br{t.apply({dstX[col + 1], dstY[row + 1]}), color, u1, v1};
            // Two triangles that share the diagonal from the lower right to the upper left corner.
            vertices.insert(vertices.end(), {bl, br, tl, tl, br, tr});
        }
    }
    list.addTriangles(texture_, std::move(vertices));
}

}  // namespace engine::ui
