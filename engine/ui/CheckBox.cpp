/*
 * Draws a two-state box and flips its state when a touch is released on it. loadTextures() fills
 * both picture slots and sets the size, draw() puts both pictures in that one rectangle, and
 * releaseUpEvent() flips the state before it tells anyone.
 */
#include "CheckBox.h"

#include "engine/media/Texture2D.h"

namespace engine::ui {

CheckBox* CheckBox::create() { return createAutoreleased<CheckBox>(); }

CheckBox* CheckBox::create(const std::string& background, const std::string& cross) {
    auto* c = new CheckBox();
    if (!c->init(background, cross)) {
        delete c;
        return nullptr;
    }
    c->autorelease();
    return c;
}

bool CheckBox::init() { return init("", ""); }

bool CheckBox::init(const std::string& background, const std::string& cross) {
    Widget::init();
    setTouchEnabled(true);
    loadTextures(background, cross);
    return true;
}

CheckBox::~CheckBox() {
    if (background_) background_->release();
    if (cross_) cross_->release();
}

void CheckBox::loadTextures(const std::string& background, const std::string& cross) {
    auto load = [](Texture2D*& slot, std::string& name, const std::string& file) {
        Texture2D* t = loadWidgetTexture(file);
        // Retain comes before release, so reloading the same texture cannot free it midway.
        if (t) t->retain();
        if (slot) slot->release();
        slot = t;
        name = t ? file : "";
    };
    load(background_, backgroundName_, background);
    load(cross_, crossName_, cross);
    // The background decides the size; the cross does so only without one, and with neither the
    // size stays.
    if (background_) setContentSize(background_->getContentSize());
    else if (cross_) setContentSize(cross_->getContentSize());
}

void CheckBox::describe(NodeDescription& d) const {
    const std::string& name = selected_ && !crossName_.empty() ? crossName_ : backgroundName_;
    if (name.empty()) return;
    d.hasTexture = true;
    d.texture = name;
}

void CheckBox::releaseUpEvent() {
    // A listener may remove the box, so this reference keeps it alive to the end.
    RefPtr<CheckBox> keep(this);
    selected_ = !selected_;
    Widget::releaseUpEvent();
    // Calls a copy, so a listener that replaces itself does not destroy the function being run.
    if (EventCallback callback = eventCallback_) callback(this, selected_ ? EventType::SELECTED : EventType::UNSELECTED);
}

void CheckBox::draw(DrawList& list, const AffineTransform& nodeToWorld) {
    const Size& size = getContentSize();
    const Rect rect(0, 0, size.width, size.height);
    drawPicture(list, nodeToWorld, background_, rect, displayedColor4B());
    if (selected_) drawPicture(list, nodeToWorld, cross_, rect, displayedColor4B());
}

}  // namespace engine::ui
