// A node whose children are drawn only where its stencil is drawn (or only where it is not,
// when inverted). The stencil is a separate node, visited with the clipping node's transform and
// never drawn itself; with an alpha threshold below 1 only stencil pixels more opaque than the
// threshold count. Clipping nodes nest. The same rule decides hits: a point the clip hides cannot
// touch anything under it, and widgets and menus ask isPointClippedOut before they claim a touch.
#pragma once
#include "engine/scene/Node.h"

namespace engine {

// Implemented by containers that can clip their children to their own content rectangle (scroll
// and list views); isPointClippedOut honours them like clipping nodes.
class ChildClipper {
public:
    virtual ~ChildClipper() = default;
    virtual bool isClippingEnabled() const = 0;
};

class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    bool init() override;
    bool init(Node* stencil);
    ~ClippingNode() override;
    const char* getClassName() const override { return "ClippingNode"; }

    // The stencil is retained, not made a child; it may also be a child elsewhere in the tree.
    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_; }
    void setInverted(bool inverted) { inverted_ = inverted; }
    bool isInverted() const { return inverted_; }
    // 1 (the default) means every drawn stencil pixel counts, transparent or not.
    void setAlphaThreshold(float threshold) { alphaThreshold_ = threshold; }
    float getAlphaThreshold() const { return alphaThreshold_; }

    // Whether this clip alone lets a world point through to its children.
    bool isPointVisible(const Vec2& worldPoint) const;
    // Whether any clipping node or clipping container above `node` hides the world point (a
    // stencil is not clipped by the node it is the stencil of).
    static bool isPointClippedOut(const Node* node, const Vec2& worldPoint);

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(DrawList& list, const AffineTransform& parentToWorld) override;

private:
    // The stencil takes part in the life cycle only when nothing else parents it.
    bool ownsStencilLifeCycle() const { return stencil_ && !stencil_->getParent(); }

    Node* stencil_ = nullptr;
    bool inverted_ = false;
    float alphaThreshold_ = 1.0f;
};

}  // namespace engine
