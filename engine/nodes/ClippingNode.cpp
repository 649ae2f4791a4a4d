/*
 * Clips children to the shape a stencil node draws, and answers whether a point survives that
 * clipping. Drawing records the stencil, then the clipped content, into a DrawList. The point test
 * visits the same stencil into a temporary list and checks its triangles on the CPU, so both
 * follow the same transform, inversion and alpha threshold. The stencil is retained separately
 * from the children, and its enter, exit and cleanup calls are forwarded when
 * ownsStencilLifeCycle() says so.
 */
#include "ClippingNode.h"

#include <algorithm>
#include <cmath>

#include "engine/media/DrawList.h"
#include "engine/media/Texture2D.h"

namespace engine {

namespace {

// Barycentric weights of p in triangle (a, b, c); false when p is outside or the triangle is flat.
bool barycentric(const Vec2& p, const Vec2& a, const Vec2& b, const Vec2& c, float& wa, float& wb, float& wc) {
    // The signed determinant cancels out in the divisions, so either winding works. For a(0,0),
    // b(4,0), c(0,4) and p(1,1) it is 16, and the weights are 0.5, 0.25 and 0.25.
    const float det = (b.y - c.y) * (a.x - c.x) + (c.x - b.x) * (a.y - c.y);
    if (std::fabs(det) < 1e-9f) return false;
    wa = ((b.y - c.y) * (p.x - c.x) + (c.x - b.x) * (p.y - c.y)) / det;
    wb = ((c.y - a.y) * (p.x - c.x) + (a.x - c.x) * (p.y - c.y)) / det;
    wc = 1.0f - wa - wb;
    // Slightly negative weights pass, so rounding opens no gap along an edge shared by two
    // triangles.
    const float eps = -1e-4f;
    return wa >= eps && wb >= eps && wc >= eps;
}

// Alpha (0..1) of the texture at (u, v), nearest pixel; 1 for a flat-colour triangle.
float sampleAlpha(const Texture2D* texture, float u, float v) {
    if (!texture) return 1.0f;
    const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
    const auto& pixels = texture->getPixels();
    if (w <= 0 || h <= 0 || pixels.size() < size_t(w) * size_t(h) * 4) return 1.0f;
    // u = 1 would give column w, one past the end; the clamp keeps it on the last pixel.
    const int x = std::clamp(int(std::floor(u * float(w))), 0, w - 1);
    const int y = std::clamp(int(std::floor(v * float(h))), 0, h - 1);
    // The + 3 picks the alpha byte: in a picture 4 wide, x = 2 and y = 1 read byte 27.
    return pixels[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] / 255.0f;
}

// Whether the stencil's drawing covers the point, honouring the alpha test.
bool commandsCover(const std::vector<DrawCommand>& commands, const Vec2& p, float alphaThreshold) {
    // A threshold of 1 or more turns the test off, and plain geometry then decides.
    const bool alphaTest = alphaThreshold < 1.0f;
    for (const DrawCommand& c : commands) {
        if (c.kind != DrawCommand::Kind::Triangles) continue;  // a clip inside a stencil is drawn whole
        for (size_t i = 0; i + 2 < c.vertices.size(); i += 3) {
            const Vertex &a = c.vertices[i], &b = c.vertices[i + 1], &d = c.vertices[i + 2];
            float wa, wb, wc;
            if (!barycentric(p, a.pos, b.pos, d.pos, wa, wb, wc)) continue;
            if (!alphaTest) return true;
            const float u = wa * a.u + wb * b.u + wc * d.u;
            const float v = wa * a.v + wb * b.v + wc * d.v;
            const float vertexAlpha = (wa * a.color.a + wb * b.color.a + wc * d.color.a) / 255.0f;
            // A pixel too transparent here does not end the search; a later triangle may still
            // cover the point.
            if (sampleAlpha(c.texture, u, v) * vertexAlpha > alphaThreshold) return true;
        }
    }
    return false;
}

}  // namespace

ClippingNode* ClippingNode::create() { return createAutoreleased<ClippingNode>(); }

ClippingNode* ClippingNode::create(Node* stencil) { return createAutoreleased<ClippingNode>(stencil); }

bool ClippingNode::init() { return init(nullptr); }

bool ClippingNode::init(Node* stencil) {
    setStencil(stencil);
    return true;
}

ClippingNode::~ClippingNode() {
    if (stencil_) stencil_->release();
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == stencil_) return;
    // Retained before the old stencil is released, in case that release drops the last other
    // reference to the new one.
    if (stencil) stencil->retain();
    if (stencil_) {
        if (ownsStencilLifeCycle() && stencil_->isRunning()) stencil_->onExit();
        stencil_->release();
    }
    stencil_ = stencil;
    // stencil_ is used without a null check, so ownsStencilLifeCycle() has to be false when there
    // is no stencil. A node already on stage enters its new stencil at once, since its own onEnter
    // has passed.
    if (ownsStencilLifeCycle() && isRunning() && !stencil_->isRunning()) stencil_->onEnter();
}

bool ClippingNode::isPointVisible(const Vec2& worldPoint) const {
    // With no stencil, or a hidden one, nothing is inside: all points are hidden, or all visible
    // when inverted.
    bool inside = false;
    if (stencil_ && stencil_->isVisible()) {
        DrawList stencilDrawing;
        stencil_->visit(stencilDrawing, getNodeToWorldTransform());
        inside = commandsCover(stencilDrawing.commands(), worldPoint, alphaThreshold_);
    }
    return inverted_ ? !inside : inside;
}

bool ClippingNode::isPointClippedOut(const Node* node, const Vec2& worldPoint) {
    // Starts at the parent, so a node's own clipping does not count against itself. child trails
    // one step behind p, and a null node gives false.
    for (const Node* child = node, *p = node ? node->getParent() : nullptr; p; child = p, p = p->getParent()) {
        if (const auto* clipper = dynamic_cast<const ChildClipper*>(p); clipper && clipper->isClippingEnabled()) {
            const Size& size = p->getContentSize();
            if (!Rect(0, 0, size.width, size.height).containsPoint(p->convertToNodeSpace(worldPoint))) return true;
        }
        const auto* clip = dynamic_cast<const ClippingNode*>(p);
        // A stencil is not cut by the clip it defines, so a path that came up through it skips
        // this test.
        if (clip && clip->getStencil() != child && !clip->isPointVisible(worldPoint)) return true;
    }
    return false;
}

void ClippingNode::onEnter() {
    Node::onEnter();
    // The isRunning() check avoids entering a stencil that already runs. onExit mirrors the order,
    // stencil first.
    if (ownsStencilLifeCycle() && !stencil_->isRunning()) stencil_->onEnter();
}

void ClippingNode::onExit() {
    if (ownsStencilLifeCycle() && stencil_->isRunning()) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (ownsStencilLifeCycle()) stencil_->cleanup();
    Node::cleanup();
}

void ClippingNode::visit(DrawList& list, const AffineTransform& parentToWorld) {
    // Leaving before beginStencil keeps the begin and end calls paired.
    if (!isVisible()) return;
    const AffineTransform toWorld = parentToWorld.concat(getNodeToParentTransform());
    list.beginStencil();
    // The stencil gets this node's transform, so it moves along with the node like a child.
    if (stencil_) stencil_->visit(list, toWorld);
    list.beginClip(inverted_, alphaThreshold_);
    const std::vector<Node*>& children = getChildren();
    size_t i = 0;
    // Relies on children being sorted by z order: with -2, 0 and 3, the first is drawn behind this
    // node's own drawing and the others in front.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) children[i]->visit(list, toWorld);
    draw(list, toWorld);
    for (; i < children.size(); ++i) children[i]->visit(list, toWorld);
    list.endClip();
}

}  // namespace engine
