/*
 * Builds the entries of a menu: a base that holds a callback with enabled and selected flags, and
 * versions that show them through up to three pictures or through a label. The create functions
 * run an init step and return an autoreleased item, or null when the init step refuses what it was
 * given. Picture nodes are swapped through replaceImage, and the picture item's flag setters end
 * in updateImagesVisibility, which picks the one to show. Nodes passed in must not have a parent
 * yet, because the item adds them as its own children.
 */
#include "MenuItem.h"

#include "Label.h"
#include "engine/base/Log.h"
#include "Sprite.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// MenuItem

MenuItem* MenuItem::create(MenuCallback callback) {
    auto* item = new MenuItem();
    item->initWithCallback(std::move(callback));
    item->autorelease();
    return item;
}

bool MenuItem::initWithCallback(MenuCallback callback) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    callback_ = std::move(callback);
    enabled_ = true;
    selected_ = false;
    return true;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // The callback may remove this item (or its whole screen); it lives until the call returns.
    RefPtr<MenuItem> keepAlive(this);
    // Runs a copy, because the callback may call setCallback on this item, which would replace the
    // stored function while it is still executing.
    MenuCallback callback = callback_;
    callback(this);
}

// ---------------------------------------------------------------------------------------------
// MenuItemSprite

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, MenuCallback callback) {
    return create(normal, selected, nullptr, std::move(callback));
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, MenuCallback callback) {
    auto* item = new MenuItemSprite();
    if (!item->initWithNodes(normal, selected, disabled, std::move(callback))) {
        // The item joins the autorelease pool only after init succeeds, so a refused one can be
        // deleted here without a second release later.
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItemSprite::initWithNodes(Node* normal, Node* selected, Node* disabled, MenuCallback callback) {
    if (!normal || normal->getParent()) {
        log("MenuItemSprite: no free normal picture; item not made");
        return false;
    }
    // Sets the enabled and selected flags before any picture goes in, since each picture setter
    // reads them to choose what is visible. A node passed as both normal and selected is taken as
    // the normal picture only: by the second call it has a parent and is refused.
    initWithCallback(std::move(callback));
    // The item's opacity and colour (fades, tints) reach every picture.
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

// The slot is a reference to one of the three picture members, so assigning it changes the item
// itself. A refused picture leaves the old one in place, and null just empties the slot.
// Visibility is worked out last, once the slot holds its new value.
void MenuItemSprite::replaceImage(Node*& slot, Node* image) {
    if (image == slot) return;
    if (image && image->getParent()) {
        log("MenuItemSprite: picture already has a parent; not used");
        return;
    }
    if (slot) removeChild(slot, true);
    slot = image;
    if (image) {
        // Puts the picture's corner on the item's origin, so a content size equal to the picture's
        // covers it exactly.
        image->setAnchorPoint(Vec2(0, 0));
        image->setPosition(Vec2(0, 0));
        addChild(image);
    }
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image) {
    if (!image) {
        log("MenuItemSprite: a normal picture cannot be removed");
        return;
    }
    replaceImage(normal_, image);
    // replaceImage reports no result, so the slot is compared to see whether the picture was
    // taken; a refused one must not resize the item.
    if (normal_ == image) setContentSize(image->getContentSize());
}

void MenuItemSprite::setSelectedImage(Node* image) { replaceImage(selectedImage_, image); }

void MenuItemSprite::setDisabledImage(Node* image) { replaceImage(disabled_, image); }

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool on) {
    MenuItem::setEnabled(on);
    updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility() {
    // Starts from the normal picture and overrides it only with a picture that exists. A selected,
    // disabled item without a selected picture therefore falls through to the disabled one, and
    // then to the normal one.
    Node* shown = normal_;
    if (selected_ && selectedImage_) shown = selectedImage_;
    else if (!enabled_ && disabled_) shown = disabled_;
    for (Node* image : {normal_, selectedImage_, disabled_})
        if (image) image->setVisible(image == shown);
}

// ---------------------------------------------------------------------------------------------
// MenuItemImage

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected, MenuCallback callback) {
    return create(normal, selected, "", std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, MenuCallback callback) {
    auto* item = new MenuItemImage();
    if (!item->initWithFiles(normal, selected, disabled, std::move(callback))) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItemImage::initWithFiles(const std::string& normal, const std::string& selected, const std::string& disabled,
                                  MenuCallback callback) {
    Sprite* normalSprite = Sprite::create(normal);
    if (!normalSprite) return false;
    Sprite* selectedSprite = selected.empty() ? nullptr : Sprite::create(selected);
    Sprite* disabledSprite = disabled.empty() ? nullptr : Sprite::create(disabled);
    return initWithNodes(normalSprite, selectedSprite, disabledSprite, std::move(callback));
}

// A sprite already in the slot is kept and only changes its texture. An empty slot, or one holding
// another kind of node, gets a new sprite through replaceImage; if that sprite cannot be made, the
// slot stays as it was.
void MenuItemImage::setImageFile(Node*& slot, const std::string& file) {
    if (auto* sprite = dynamic_cast<Sprite*>(slot)) {
        sprite->setTexture(file);
        return;
    }
    if (Sprite* sprite = Sprite::create(file)) replaceImage(slot, sprite);
}

void MenuItemImage::setNormalImage(const std::string& file) {
    setImageFile(normal_, file);
    // The texture change bypasses the node version of setNormalImage, so the item's size has to be
    // taken over here.
    if (normal_) setContentSize(normal_->getContentSize());
}

void MenuItemImage::setSelectedImage(const std::string& file) { setImageFile(selectedImage_, file); }

void MenuItemImage::setDisabledImage(const std::string& file) { setImageFile(disabled_, file); }

// ---------------------------------------------------------------------------------------------
// MenuItemLabel

MenuItemLabel* MenuItemLabel::create(Node* label, MenuCallback callback) {
    auto* item = new MenuItemLabel();
    if (!item->initWithLabel(label, std::move(callback))) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItemLabel::initWithLabel(Node* label, MenuCallback callback) {
    if (!label) {
        log("MenuItemLabel: no label; item not made");
        return false;
    }
    initWithCallback(std::move(callback));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    setLabel(label);
    // setLabel returns nothing when it refuses a label that has a parent, so the stored pointer
    // tells whether it was accepted.
    return label_ == label;
}

void MenuItemLabel::setLabel(Node* label) {
    if (!label || label == label_) return;
    if (label->getParent()) {
        log("MenuItemLabel: label already has a parent; not used");
        return;
    }
    if (label_) removeChild(label_, true);
    label_ = label;
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(Vec2(0, 0));
    addChild(label);
    // The label's own colour is saved before the disabled colour goes on; the other way round,
    // enabling the item would bring back the disabled colour.
    enabledColor_ = label->getColor();
    if (!enabled_) label->setColor(disabledColor_);
    setContentSize(label->getContentSize());
}

void MenuItemLabel::setString(const std::string& text) {
    auto* label = dynamic_cast<Label*>(label_);
    if (!label) return;
    label->setString(text);
    setContentSize(label->getContentSize());
}

void MenuItemLabel::setEnabled(bool on) {
    // Acts only on a real change, so the base call that updates enabled_ must come last. Without
    // this test, disabling twice would save the disabled colour as the label's own.
    if (on != enabled_ && label_) {
        if (!on) enabledColor_ = label_->getColor();
        label_->setColor(on ? enabledColor_ : disabledColor_);
    }
    MenuItem::setEnabled(on);
}

}  // namespace engine
