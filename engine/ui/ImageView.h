// A picture as a widget: touch is off until setTouchEnabled(true); it takes touches at any
// opacity (a row at opacity 0 is an invisible touch area), but not while hidden or at scale 0.
#pragma once
#include <string>

#include "Widget.h"

namespace engine::ui {

class ImageView : public Widget {
public:
    static ImageView* create();
    static ImageView* create(const std::string& file);
    bool init() override;
    bool init(const std::string& file);
    ~ImageView() override;
    const char* getClassName() const override { return "ImageView"; }
    void describe(NodeDescription& d) const override;

    // Loads a picture by resource name; the content size becomes its size. A missing picture
    // leaves the view empty (log line) with its size unchanged.
    void loadTexture(const std::string& file);
    Texture2D* getTexture() const { return texture_; }
    const std::string& getTextureName() const { return textureName_; }

    void draw(DrawList& list, const AffineTransform& nodeToWorld) override;

private:
    Texture2D* texture_ = nullptr;
    std::string textureName_;
};

}  // namespace engine::ui
