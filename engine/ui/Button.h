// A touch button: a normal picture, optional pressed and disabled pictures (the normal one stands
// in for a missing one), an optional title, and a press zoom: while pressed the picture (and the
// title) grow by the zoom scale about the centre. Zoom is on by default with scale 0.1;
// setPressedActionEnabled(false) or a zoom scale of 0 turns it off. The content size is the
// normal picture's size; children are placed in that space and never zoom.
#pragma once
#include <string>

#include "Widget.h"

namespace engine {
class Label;
}

namespace engine::ui {

class Button : public Widget {
public:
    static Button* create();
    static Button* create(const std::string& normal, const std::string& pressed = "", const std::string& disabled = "");
    bool init() override;
    bool init(const std::string& normal, const std::string& pressed, const std::string& disabled);
    ~Button() override;
    const char* getClassName() const override { return "Button"; }
    void describe(NodeDescription& d) const override;

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled = "");
    void loadTextureNormal(const std::string& file);
    void loadTexturePressed(const std::string& file);
    void loadTextureDisabled(const std::string& file);

    void setPressedActionEnabled(bool on) { pressedActionEnabled_ = on; }
    bool isPressedActionEnabled() const { return pressedActionEnabled_; }
    void setZoomScale(float scale) { zoomScale_ = scale; }
    float getZoomScale() const { return zoomScale_; }
    // The zoom the picture is drawn with now (1 when not pressed or zoom is off).
    float getCurrentZoom() const;

    void setTitleText(const std::string& text);
    const std::string& getTitleText() const { return titleText_; }
    void setTitleFontName(const std::string& font);
    const std::string& getTitleFontName() const { return titleFont_; }
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return titleFontSize_; }
    void setTitleColor(const Color3B& color);
    const Color3B& getTitleColor() const { return titleColor_; }

    void draw(DrawList& list, const AffineTransform& nodeToWorld) override;

private:
    Texture2D* currentTexture() const;
    const std::string& currentTextureName() const;
    void setTexture(Texture2D*& slot, std::string& name, const std::string& file);
    void rebuildTitle();

    Texture2D *normal_ = nullptr, *pressed_ = nullptr, *disabled_ = nullptr;
    std::string normalName_, pressedName_, disabledName_;
    bool pressedActionEnabled_ = true;
    float zoomScale_ = 0.1f;
    std::string titleText_, titleFont_ = "ARLRDBD.ttf";
    float titleFontSize_ = 24;
    Color3B titleColor_ = Color3B::WHITE;
    Label* title_ = nullptr;  // drawn by the button, not a child
};

}  // namespace engine::ui
