/*
 * Collects draw commands in order, redirecting them into a separate list while a stencil is being
 * built. The current target starts as the root list, moves to the stencil's list at beginStencil
 * and returns to the outer list at beginClip, which stores the finished stencil in its command.
 * Textures are retained as they are added and released together by clear().
 */
#include "DrawList.h"

#include "Texture2D.h"

namespace engine {

DrawList::~DrawList() { clear(); }

// Called once per command, so a texture used twice is retained twice and clear() releases it
// twice.
void DrawList::retainTexture(Texture2D* texture) {
    if (!texture) return;
    texture->retain();
    retained_.push_back(texture);
}

void DrawList::addTriangles(Texture2D* texture, std::vector<Vertex> vertices, BlendMode blend) {
    if (vertices.size() < 3) return;
    retainTexture(texture);
    DrawCommand c;
    c.kind = DrawCommand::Kind::Triangles;
    c.texture = texture;
    c.blend = blend;
    c.vertices = std::move(vertices);
    current_->push_back(std::move(c));
}

void DrawList::addQuad(Texture2D* texture, const Vec2 corners[4], Color4B color, float u0, float v0, float u1,
                       float v1, BlendMode blend) {
    // corners: 0 bottom-left, 1 bottom-right, 2 top-left, 3 top-right; v grows downwards.
    const Vertex bl{corners[0], color, u0, v1}, br{corners[1], color, u1, v1};
    const Vertex tl{corners[2], color, u0, v0}, tr{corners[3], color, u1, v0};
    // The two triangles share the diagonal from bottom-right to top-left and run in the same
    // direction.
    addTriangles(texture, {bl, br, tl, tl, br, tr}, blend);
}

void DrawList::beginStencil() {
    auto stencil = std::make_shared<std::vector<DrawCommand>>();
    // The shared pointer keeps the stencil's list at a fixed address, so current_ stays valid when
    // the stack grows.
    stencilStack_.emplace_back(current_, stencil);
    current_ = stencil.get();
}

void DrawList::beginClip(bool inverted, float alphaThreshold) {
    if (stencilStack_.empty()) return;
    auto [outer, stencil] = stencilStack_.back();
    stencilStack_.pop_back();
    current_ = outer;
    DrawCommand c;
    c.kind = DrawCommand::Kind::BeginClip;
    c.stencil = std::move(stencil);
    c.inverted = inverted;
    c.alphaThreshold = alphaThreshold;
    current_->push_back(std::move(c));
}

void DrawList::endClip() {
    DrawCommand c;
    c.kind = DrawCommand::Kind::EndClip;
    current_->push_back(std::move(c));
}

void DrawList::clear() {
    root_.clear();
    current_ = &root_;
    stencilStack_.clear();
    for (Texture2D* t : retained_) t->release();
    retained_.clear();
}

}  // namespace engine
