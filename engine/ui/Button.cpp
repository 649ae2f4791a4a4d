/*
 * Draws a touch button from up to three pictures and a title label, and reports its current look.
 * Each load call goes through setTexture(), which keeps a picture and its file name in step, and
 * currentTexture() picks among them by state on each draw. Title setters store their value and
 * call rebuildTitle(), which makes, updates or drops the label. The button owns one reference to
 * each picture and to the label, and the destructor gives them back.
 */
#include "Button.h"

#include "engine/media/DrawList.h"
#include "engine/nodes/Label.h"
#include "engine/media/Texture2D.h"

namespace engine::ui {

Button* Button::create() { return createAutoreleased<Button>(); }

// A button whose init() fails is deleted directly, as it has not been handed to the autorelease
// pool yet.
Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    auto* b = new Button();
    if (!b->init(normal, pressed, disabled)) {
        delete b;
        return nullptr;
    }
    b->autorelease();
    return b;
}

bool Button::init() { return init("", "", ""); }

bool Button::init(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    Widget::init();
    setTouchEnabled(true);
    loadTextures(normal, pressed, disabled);
    return true;
}

Button::~Button() {
    for (Texture2D* t : {normal_, pressed_, disabled_})
        if (t) t->release();
    if (title_) title_->release();
}

// The new picture is retained before the old one is released, so loading the same texture again
// cannot drop its last reference in between. A failed load empties both slot and name, which
// describe() relies on.
void Button::setTexture(Texture2D*& slot, std::string& name, const std::string& file) {
    Texture2D* t = loadWidgetTexture(file);
    if (t) t->retain();
    if (slot) slot->release();
    slot = t;
    name = t ? file : "";
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    loadTextureNormal(normal);
    loadTexturePressed(pressed);
    loadTextureDisabled(disabled);
}

void Button::loadTextureNormal(const std::string& file) {
    setTexture(normal_, normalName_, file);
    // A failed load keeps the previous size. The title is placed from the content size, so it has
    // to be rebuilt after this.
    if (normal_) setContentSize(normal_->getContentSize());
    rebuildTitle();
}

void Button::loadTexturePressed(const std::string& file) { setTexture(pressed_, pressedName_, file); }

void Button::loadTextureDisabled(const std::string& file) { setTexture(disabled_, disabledName_, file); }

// Disabled outranks highlighted, and a state without its own picture falls through to the next
// test. currentTextureName() must keep the same order.
Texture2D* Button::currentTexture() const {
    if (!isEnabled() && disabled_) return disabled_;
    if (isHighlighted() && pressed_) return pressed_;
    return normal_;
}

const std::string& Button::currentTextureName() const {
    if (!isEnabled() && disabled_) return disabledName_;
    if (isHighlighted() && pressed_) return pressedName_;
    return normalName_;
}

float Button::getCurrentZoom() const {
    return isHighlighted() && pressedActionEnabled_ ? 1.0f + zoomScale_ : 1.0f;
}

void Button::describe(NodeDescription& d) const {
    if (const std::string& name = currentTextureName(); !name.empty()) {
        d.hasTexture = true;
        d.texture = name;
    }
    if (!titleText_.empty()) {
        d.hasText = true;
        d.text = titleText_;
    }
}

void Button::setTitleText(const std::string& text) {
    titleText_ = text;
    rebuildTitle();
}

void Button::setTitleFontName(const std::string& font) {
    titleFont_ = font;
    rebuildTitle();
}

void Button::setTitleFontSize(float size) {
    titleFontSize_ = size;
    rebuildTitle();
}

void Button::setTitleColor(const Color3B& color) {
    titleColor_ = color;
    rebuildTitle();
}

void Button::rebuildTitle() {
    if (titleText_.empty()) {
        if (title_) title_->release();
        title_ = nullptr;
        return;
    }
    // A new font size needs a new label, while other changes update the existing one. If no label
    // can be made, the old one stays.
    if (!title_ || title_->getFontSize() != titleFontSize_) {
        Label* label = Label::createWithTTF(titleText_, titleFont_, titleFontSize_);
        if (!label) return;
        label->retain();
        if (title_) title_->release();
        title_ = label;
    } else {
        title_->setTTFFont(titleFont_);
        title_->setString(titleText_);
    }
    title_->setTextColor(Color4B(titleColor_, 255));
    const Size& size = getContentSize();
    title_->setPosition(size.width / 2, size.height / 2);
}

void Button::draw(DrawList& list, const AffineTransform& nodeToWorld) {
    const Size& size = getContentSize();
    const float zoom = getCurrentZoom();
    drawPicture(list, nodeToWorld, currentTexture(), Rect(0, 0, size.width, size.height), displayedColor4B(), zoom);
    if (!title_) return;
    // The title zooms with the picture, about the button's centre.
    AffineTransform aboutCentre;
    aboutCentre.a = aboutCentre.d = zoom;
    // Keeps the centre fixed: at width 200 and zoom 1.1 the shift is 100 * -0.1 = -10, so x = 100
    // maps to 110 - 10 = 100.
    aboutCentre.tx = size.width / 2 * (1 - zoom);
    aboutCentre.ty = size.height / 2 * (1 - zoom);
    // The title is not a child, so the button's opacity is handed to it here.
    title_->setOpacity(getDisplayedOpacity());
    title_->visit(list, nodeToWorld.concat(aboutCentre));
}

}  // namespace engine::ui
