// A picture cut into nine parts and stretched to any size: the four corners keep their size,
// the edges stretch along one axis and the middle along both. The cap insets are the middle
// part's rectangle in the picture's pixels (origin top-left); by default the middle third.
#pragma once
#include <string>

#include "engine/scene/Node.h"

namespace engine {
class Texture2D;
}

namespace engine::ui {

class Scale9Sprite : public Node {
public:
    // Null (after the texture cache's log line) when the picture cannot be loaded.
    static Scale9Sprite* create(const std::string& file);
    static Scale9Sprite* create(const std::string& file, const Rect& capInsets);
    using Node::init;
    bool init(const std::string& file, const Rect& capInsets);
    ~Scale9Sprite() override;
    const char* getClassName() const override { return "Scale9Sprite"; }
    void describe(NodeDescription& d) const override;

    // A zero rectangle means the middle third.
    void setCapInsets(const Rect& insets);
    const Rect& getCapInsets() const { return capInsets_; }
    void setPreferredSize(const Size& size) { setContentSize(size); }
    const Size& getPreferredSize() const { return getContentSize(); }
    Size getOriginalSize() const;
    Texture2D* getTexture() const { return texture_; }

    void draw(DrawList& list, const AffineTransform& nodeToWorld) override;

private:
    Texture2D* texture_ = nullptr;
    std::string file_;
    Rect capInsets_;
};

}  // namespace engine::ui
