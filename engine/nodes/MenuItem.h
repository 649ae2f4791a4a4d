// Menu items: the touchable entries of a Menu. An item calls its callback with itself as the
// sender when a touch that began on it ends on it. Items are enabled by default; a disabled item
// is never hit and shows its disabled picture when it has one.
//
// Pictures: an image item shows its selected picture while selected, else its disabled picture
// while disabled (the normal one when it has none), else its normal picture. selected() works on
// a disabled item too, so a row of disabled items can show "on" and "off" pictures (life dots);
// the menu itself never selects a disabled item. Each picture is a child node with its own
// opacity (item->getSelectedImage()->setOpacity(150)); the item's own opacity and colour cascade
// to all of them.
#pragma once
#include <functional>
#include <string>

#include "engine/scene/Node.h"

namespace engine {

class Label;
class Sprite;

using MenuCallback = std::function<void(Ref* sender)>;

class MenuItem : public Node {
public:
    static MenuItem* create(MenuCallback callback = nullptr);
    bool initWithCallback(MenuCallback callback);
    const char* getClassName() const override { return "MenuItem"; }

    void setCallback(MenuCallback callback) { callback_ = std::move(callback); }
    // Calls the callback (with this item as the sender) when enabled.
    virtual void activate();
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    // The item's rectangle in its parent's space (what the menu tests touches against).
    Rect rect() const { return getBoundingBox(); }

protected:
    MenuCallback callback_;
    bool selected_ = false;
    bool enabled_ = true;
};

// An item showing one of three nodes (usually sprites); its size is the normal picture's.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, MenuCallback callback);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, MenuCallback callback);
    // Null when there is no normal picture.
    bool initWithNodes(Node* normal, Node* selected, Node* disabled, MenuCallback callback);
    const char* getClassName() const override { return "MenuItemSprite"; }

    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selectedImage_; }
    Node* getDisabledImage() const { return disabled_; }
    // Swaps a picture at run time; a null normal picture is refused, null others remove the picture.
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);

    void selected() override;
    void unselected() override;
    void setEnabled(bool on) override;

protected:
    void replaceImage(Node*& slot, Node* image);
    void updateImagesVisibility();
    Node* normal_ = nullptr;
    Node* selectedImage_ = nullptr;
    Node* disabled_ = nullptr;
};

// An image item made from picture files. Null when the normal picture cannot be loaded; a
// selected or disabled picture that cannot be loaded is left out (the normal one shows instead).
class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create(const std::string& normal, const std::string& selected, MenuCallback callback);
    static MenuItemImage* create(const std::string& normal, const std::string& selected, const std::string& disabled,
                                 MenuCallback callback);
    bool initWithFiles(const std::string& normal, const std::string& selected, const std::string& disabled,
                       MenuCallback callback);
    const char* getClassName() const override { return "MenuItemImage"; }

    using MenuItemSprite::setDisabledImage;
    using MenuItemSprite::setNormalImage;
    using MenuItemSprite::setSelectedImage;
    // By file: the picture's sprite takes the new file and keeps its opacity, colour and place.
    void setNormalImage(const std::string& file);
    void setSelectedImage(const std::string& file);
    void setDisabledImage(const std::string& file);

private:
    void setImageFile(Node*& slot, const std::string& file);
};

// A text item around a label (or any node); its size is the label's. A disabled item shows its
// label in the disabled colour and gets its own colour back when enabled again.
class MenuItemLabel : public MenuItem {
public:
    static MenuItemLabel* create(Node* label, MenuCallback callback = nullptr);
    bool initWithLabel(Node* label, MenuCallback callback);
    const char* getClassName() const override { return "MenuItemLabel"; }

    Node* getLabel() const { return label_; }
    void setLabel(Node* label);
    // Sets the text when the item holds a Label, and takes its new size.
    void setString(const std::string& text);
    void setDisabledColor(const Color3B& color) { disabledColor_ = color; }
    const Color3B& getDisabledColor() const { return disabledColor_; }
    void setEnabled(bool on) override;

private:
    Node* label_ = nullptr;
    Color3B disabledColor_ = Color3B(126, 126, 126);
    Color3B enabledColor_;
};

}  // namespace engine
