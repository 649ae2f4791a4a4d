/*
 * Holds one retained texture and draws it across the whole content size in the displayed colour
 * and opacity.
 */
#include "ImageView.h"

#include "engine/media/Texture2D.h"

namespace engine::ui {

ImageView* ImageView::create() { return createAutoreleased<ImageView>(); }

ImageView* ImageView::create(const std::string& file) {
    auto* v = new ImageView();
    if (!v->init(file)) {
        delete v;
        return nullptr;
    }
    v->autorelease();
    return v;
}

bool ImageView::init() { return init(""); }

bool ImageView::init(const std::string& file) {
    Widget::init();
    if (!file.empty()) loadTexture(file);
    return true;
}

ImageView::~ImageView() {
    if (texture_) texture_->release();
}

void ImageView::loadTexture(const std::string& file) {
    Texture2D* t = loadWidgetTexture(file);
    if (!t) return;
    // Retained before the old texture is released: when the same picture is loaded again, both
    // pointers can be one object, and releasing first could free it.
    t->retain();
    if (texture_) texture_->release();
    texture_ = t;
    textureName_ = file;
    setContentSize(t->getContentSize());
}

void ImageView::describe(NodeDescription& d) const {
    // With no picture loaded, the description is left untouched.
    if (textureName_.empty()) return;
    d.hasTexture = true;
    d.texture = textureName_;
}

void ImageView::draw(DrawList& list, const AffineTransform& nodeToWorld) {
    const Size& size = getContentSize();
    drawPicture(list, nodeToWorld, texture_, Rect(0, 0, size.width, size.height), displayedColor4B());
}

}  // namespace engine::ui
