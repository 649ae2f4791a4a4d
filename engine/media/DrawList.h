// What a frame's visit produces: textured triangles in world space (design units, y up) and
// clip regions, in drawing order. Backends turn it into pixels; headless runs skip drawing unless
// a screenshot is asked for.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Types.h"

namespace engine {

class Texture2D;

enum class BlendMode : uint8_t { Alpha, Premultiplied, Additive, None };

struct Vertex {
    Vec2 pos;        // world space
    Color4B color;   // multiplied with the texture
    float u = 0, v = 0;  // texture coordinates 0..1, v down from the top of the picture
};

struct DrawCommand {
    enum class Kind : uint8_t { Triangles, BeginClip, EndClip };
    Kind kind = Kind::Triangles;
    // Triangles: every three vertices are one triangle; texture may be null (flat colour).
    Texture2D* texture = nullptr;  // kept alive by the DrawList
    BlendMode blend = BlendMode::Alpha;
    std::vector<Vertex> vertices;
    // BeginClip: what the stencil draws, and how it is read.
    std::shared_ptr<std::vector<DrawCommand>> stencil;
    bool inverted = false;
    float alphaThreshold = 1.0f;
};

class DrawList {
public:
    DrawList() = default;
    DrawList(const DrawList&) = delete;
    DrawList& operator=(const DrawList&) = delete;
    ~DrawList();

    void addTriangles(Texture2D* texture, std::vector<Vertex> vertices, BlendMode blend = BlendMode::Alpha);
    // A textured quad from the four corners (bottom-left, bottom-right, top-left, top-right) with
    // texture rectangle (u0, v0)-(u1, v1) (v down).
    void addQuad(Texture2D* texture, const Vec2 corners[4], Color4B color, float u0, float v0, float u1,
                 float v1, BlendMode blend = BlendMode::Alpha);
    // Commands added between beginStencil and beginClip make the stencil; then the clipped content
    // follows until endClip. Clips nest.
    void beginStencil();
    void beginClip(bool inverted, float alphaThreshold);
    void endClip();

    const std::vector<DrawCommand>& commands() const { return *current_; }
    size_t size() const { return commands().size(); }
    void clear();

private:
    void retainTexture(Texture2D* texture);
    std::vector<DrawCommand> root_;
    std::vector<DrawCommand>* current_ = &root_;
    // Stack of (list we were adding to, stencil being built) while stencils are open.
    std::vector<std::pair<std::vector<DrawCommand>*, std::shared_ptr<std::vector<DrawCommand>>>> stencilStack_;
    std::vector<Texture2D*> retained_;
};

}  // namespace engine
